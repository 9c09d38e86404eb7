// Disc Arena in a browser page. The page turns its address's query into the game's command line
// (`?autoplay=3&seed=1` becomes `--autoplay 3 --seed 1`), so the options are the desktop's:
//   (none)                    the game: drag to walk, lift to throw
//   ?autoplay=N&seed=S        the bot plays N levels; its report goes to the status object
//   ?event-endpoint=URL       events to a collector on this machine (loopback addresses only: the
//                             application key never goes to a host a link names)
//   ?bench                    the benchmark's frame loop, headless; prints the time per frame
//   ?request-probe=URL        a fixed set of web requests against a test server on this machine;
//                             their outcomes go to the status object (the browser tests use it)
// window.discarenaStatus tells the page (and its tests) what the game is doing.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/discarena/options.h"
#include "combat/frisbee.h"
#include "combat/player.h"
#include "engine/app/app.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/browser_platform.h"
#include "engine/platform/web_request.h"
#include "engine/platform/preferences.h"
#include "engine/platform/storage_sync.h"
#include "engine/render/render_system.h"
#include "engine/serial/json_text.h"
#include "engine/ui/font.h"
#include "events/game_event_sender.h"
#include "game/autoplay.h"
#include "game/game_manager.h"
#include "scenes/game_scene.h"

namespace {

EM_JS(void, discarena_status_update,
      (int frames, int drawn, int level, int playing, double x, double z, int discOut, int throws, int done,
       int pendingEvents, int storagePending, int paused),
      {
  var status = window.discarenaStatus || (window.discarenaStatus = {report: ""});
  if (drawn > 0 && status.firstFrameMs === undefined) {
    status.firstFrameMs = performance.now();
    if (window.discarenaPage) window.discarenaPage.firstFrame();
  }
  status.frames = frames;
  status.framesDrawn = drawn;
  status.level = level;
  status.playing = !!playing;
  status.player = {x: x, z: z};
  status.discOut = !!discOut;
  status.throws = throws;
  status.done = !!done;
  status.pendingEvents = pendingEvents;
  status.storagePending = storagePending;
  status.paused = !!paused;
});

EM_JS(void, discarena_status_report, (const char* text), {
  var status = window.discarenaStatus || (window.discarenaStatus = {report: ""});
  status.report += UTF8ToString(text);
});

// Where the HUD font's glyph atlas came from: "shipped" with the page, or "baked" at start.
EM_JS(void, discarena_status_font_atlas, (const char* origin), {
  var status = window.discarenaStatus || (window.discarenaStatus = {report: ""});
  status.fontAtlas = UTF8ToString(origin);
});

EM_JS(void, discarena_status_error, (const char* text), {
  var status = window.discarenaStatus || (window.discarenaStatus = {report: ""});
  status.error = UTF8ToString(text);
  if (window.discarenaPage) window.discarenaPage.fail(status.error);
});

EM_JS(void, discarena_bench_result, (double milliseconds, int frames), {
  var status = window.discarenaStatus || (window.discarenaStatus = {report: ""});
  status.bench = {msPerFrame: milliseconds, frames: frames};
  console.log("BM_FullGameFrame (browser): " + milliseconds.toFixed(3) + " ms per frame over " + frames + " frames");
  if (window.discarenaPage) window.discarenaPage.bench(milliseconds, frames);
});

// Everything a page's run keeps: it lives until the page goes.
struct WebGame {
  engine::World world;
  std::unique_ptr<engine::App> app;
  discarena::GameScene scene;
  engine::Ref<discarena::Autoplay> bot;
  std::ostringstream report;
  std::size_t reported = 0;
  bool autoplay = false;
  bool delivering = false;
  double deliveringSince = 0;
  bool wasOut = false;
  int throws = 0;
  bool audioOpened = false;

  // The status for the page, and the end of an autoplay run once its events have left (a few
  // seconds at most; what is left stays stored for the next start).
  bool AfterFrame() {
    // The sound output opens once the first picture is on the screen (a frame after it): making
    // the page's audio context costs a tenth of a second or more, and nothing can be heard
    // before the first touch anyway.
    if (!audioOpened && engine::RenderSystem::Of(world).framesDrawn() > 1) {
      audioOpened = true;
      engine::AudioSystem::Of(world).OpenDevice();
    }
    const std::string text = report.str();
    if (text.size() > reported) {
      discarena_status_report(text.c_str() + reported);
      reported = text.size();
    }
    discarena::Player* player = world.FindObjectOfType<discarena::Player>();
    engine::Vector3 position;
    bool out = false;
    if (player) {
      position = player->transform().position();
      out = player->frisbee && player->frisbee->isReleased;
    }
    if (out && !wasOut) ++throws;
    wasOut = out;
    bool more = true;
    if (autoplay && (!bot || bot->finished())) {
      const double now = emscripten_get_now();
      if (!delivering) {
        delivering = true;
        deliveringSince = now;
      }
      const bool idle = !discarena::GameEventSender::HasInstance() ||
                        (!discarena::GameEventSender::Instance().sendJobWaiting() &&
                         !discarena::GameEventSender::Instance().postInFlight() &&
                         !discarena::GameEventSender::Instance().readyToSend());
      more = !idle && now - deliveringSince < 5000;
    }
    const int pending = discarena::GameEventSender::HasInstance() &&
                                discarena::GameEventSender::Instance().readyToSend()
                            ? 1
                            : 0;
    discarena_status_update(int(app->framesRun()), int(engine::RenderSystem::Of(world).framesDrawn()),
                            discarena::GameManager::Level(), discarena::GameManager::GameStart() ? 1 : 0,
                            position.x, position.z, out ? 1 : 0, throws, more ? 0 : 1, pending,
                            engine::StorageSync::pending(), discarena::GameManager::GamePause() ? 1 : 0);
    return more;
  }
};

// BM_FullGameFrame's workload: level 10 with the bot playing, headless, analytics left out;
// the first frames until play begins are not timed.
void RunBench() {
  engine::Log::SetQuiet(true);
  engine::World world;
  world.MakeCurrent();
  engine::Random::InitState(1);
  engine::Preferences::SetInt("level", 10);
  engine::AppOptions options;
  options.headless = true;
  engine::App app(options, world);
  app.Open();
  discarena::GameSceneOptions sceneOptions;
  sceneOptions.withAnalytics = false;
  discarena::GameScene scene = discarena::BuildGameScene(world, sceneOptions);
  auto* bot = world.CreateGameObject("Autoplay")->AddComponent<discarena::Autoplay>();
  bot->levelsToPlay = 1000;
  bot->nextButton = scene.nextButton;
  bot->replayButton = scene.replayButton;
  for (int frame = 0; frame < 600 && !discarena::GameManager::GameStart(); ++frame) app.Frame();
  for (int frame = 0; frame < 60; ++frame) app.Frame();
  const int frames = 600;
  const double start = emscripten_get_now();
  for (int frame = 0; frame < frames; ++frame) app.Frame();
  const double elapsed = emscripten_get_now() - start;
  world.Quit();
  engine::Log::SetQuiet(false);
  discarena_bench_result(elapsed / frames, frames);
}

EM_JS(void, discarena_probe_result, (const char* json), {
  var status = window.discarenaStatus || (window.discarenaStatus = {report: ""});
  status.requests = JSON.parse(UTF8ToString(json));
});

// The request probe: each case's outcome as the callers of WebRequest see it.
struct Probe {
  struct Case {
    std::string name;
    std::unique_ptr<engine::WebRequest> request;
    bool abortAtOnce = false;
  };
  std::vector<Case> cases;

  void Add(std::string name, std::string url, std::string method = "GET", std::string body = "", long timeout = 0,
           bool abort = false) {
    Case c{std::move(name), std::make_unique<engine::WebRequest>(std::move(url), std::move(method)), abort};
    if (!body.empty()) c.request->SetUploadBody(std::move(body));
    c.request->SetRequestHeader("Content-Type", "application/json");
    c.request->SetRequestHeader("X-App-Key", "probe-key");
    c.request->SetTimeout(timeout);
    cases.push_back(std::move(c));
  }

  static std::string Quote(const std::string& text) {
    std::string out;
    engine::json::AppendString(out, text);
    return out;
  }

  static void Step(void* self) {
    auto* probe = static_cast<Probe*>(self);
    bool all = true;
    for (Case& c : probe->cases) {
      c.request->Poll();
      all = all && c.request->IsDone();
    }
    if (!all) {
      emscripten_async_call(&Probe::Step, self, 10);
      return;
    }
    std::string json = "{";
    for (Case& c : probe->cases) {
      if (json.size() > 1) json += ",";
      const engine::WebRequest& r = *c.request;
      json += Quote(c.name) + ":{\"code\":" + std::to_string(r.responseCode()) +
              ",\"network\":" + (r.isNetworkError() ? "true" : "false") +
              ",\"http\":" + (r.isHttpError() ? "true" : "false") + ",\"error\":" + Quote(r.error()) +
              ",\"retryAfter\":" + std::to_string(r.retryAfterSeconds()) +
              ",\"body\":" + Quote(r.downloadText().substr(0, 1000)) + "}";
    }
    json += "}";
    discarena_probe_result(json.c_str());
    delete probe;
  }
};

void RunRequestProbe(const std::string& base) {
  auto* probe = new Probe();
  probe->Add("ok", base + "/ok");
  probe->Add("head", base + "/ok", "HEAD");
  probe->Add("post", base + "/echo", "POST", "{\"a\":1}");
  probe->Add("missing", base + "/status/404");
  probe->Add("failing", base + "/status/500");
  probe->Add("retry-seconds", base + "/retry-seconds");
  probe->Add("retry-date", base + "/retry-date");
  probe->Add("huge", base + "/huge");
  probe->Add("redirect", base + "/redirect");
  probe->Add("slow", base + "/slow", "GET", "", 1);
  probe->Add("aborted", base + "/slow", "GET", "", 0, true);
  probe->Add("refused", "http://127.0.0.1:9/ev");
  probe->Add("scheme", "ftp://127.0.0.1/ev");
  for (Probe::Case& c : probe->cases) {
    c.request->Send();
    if (c.abortAtOnce) c.request->Abort();
  }
  emscripten_async_call(&Probe::Step, probe, 10);
}

}  // namespace

int main(int argc, char** argv) {
  engine::Browser::InstallPlatform();
  std::vector<std::string> arguments;
  bool bench = false;
  std::string probe;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--bench") bench = true;
    else if (argument == "--request-probe" && i + 1 < argc) probe = argv[++i];
    else arguments.emplace_back(argument);
  }
  if (!probe.empty()) {
    if (!discarena::IsLoopbackEndpoint(probe)) {
      discarena_status_error("the request probe runs only against this machine");
      return 2;
    }
    RunRequestProbe(probe);
    return 0;
  }
  discarena::ParseResult parsed = discarena::ParseOptions(arguments);
  const discarena::Options& options = parsed.options;
  std::string refusal = parsed.error;
  if (refusal.empty() && (!options.dataDir.empty() || !options.inspectFile.empty() || !options.screenshot.empty() ||
                          options.headless || options.scene != "level" || options.level > 0))
    refusal = "the page runs the game only: --autoplay, --seed, --fps and --event-endpoint are the options it takes";
  if (refusal.empty() && !options.eventEndpoint.empty() && !discarena::IsLoopbackEndpoint(options.eventEndpoint))
    refusal = "the page sends events to a collector given in its address only when it runs on this machine";
  if (!refusal.empty()) {
    discarena_status_error(refusal.c_str());
    return 2;
  }
  if (bench) {
    RunBench();
    return 0;
  }
  const std::uint64_t seed =
      options.seedGiven ? options.seed
                        : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);

  auto* game = new WebGame();  // the page owns the run from here on
  engine::AppOptions appOptions;
  appOptions.seed = seed;
  appOptions.seedGiven = true;
  appOptions.fps = options.fps;
  game->app = std::make_unique<engine::App>(appOptions, game->world);
  if (!game->app->Open()) {
    discarena_status_error(("this browser cannot run the game: " + game->app->error()).c_str());
    return 1;
  }
  discarena::GameSceneOptions sceneOptions;
  sceneOptions.eventEndpoint = options.eventEndpoint;
  game->scene = discarena::BuildGameScene(game->world, sceneOptions);
  if (const auto font = engine::ui::Fonts::Bold())
    discarena_status_font_atlas(font->atlasOrigin() == engine::ui::AtlasOrigin::Shipped ? "shipped" : "baked");
  if (options.autoplay > 0) {
    game->autoplay = true;
    engine::GameObject* botObject = game->world.CreateGameObject("Autoplay");
    botObject->SetActive(false);
    auto* bot = botObject->AddComponent<discarena::Autoplay>();
    bot->levelsToPlay = options.autoplay;
    bot->output = &game->report;
    bot->nextButton = game->scene.nextButton;
    bot->replayButton = game->scene.replayButton;
    botObject->SetActive(true);
    game->bot = engine::Ref<discarena::Autoplay>(bot);
  }
  game->app->RunInBrowser([game] { return game->AfterFrame(); },
                          [](int code) {
                            engine::Preferences::Save();
                            if (code != 0) discarena_status_error("the game stopped with an error");
                          });
  return 0;
}
