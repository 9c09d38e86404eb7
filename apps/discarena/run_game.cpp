#include "apps/discarena/run_game.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/app/quit_signals.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "events/game_event_sender.h"
#include "game/autoplay.h"
#include "scenes/game_scene.h"

namespace discarena {

namespace {

bool OpenApp(engine::App& app, std::ostream& errors) {
  if (app.Open()) return true;
  errors << "discarena: " << app.error() << "\n";
  return false;
}

// The events of the last level leave before the run ends (a few seconds of real time at most);
// whatever is left is stored and goes with the next start.
void DeliverEvents(engine::App& app) {
  if (!GameEventSender::HasInstance()) return;
  GameEventSender& sender = GameEventSender::Instance();
  const auto start = std::chrono::steady_clock::now();
  while (sender.sendJobWaiting() || sender.postInFlight() || sender.readyToSend()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5) || !app.Frame()) break;
    if (app.headless()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void OpenAudio(engine::World& world, const engine::App& app) {
  if (!app.headless()) engine::AudioSystem::Of(world).OpenDevice();
}

// Opens the app with its audio and builds the game scene; false when the app could not open.
bool OpenGame(engine::App& app, engine::World& world, const GameOptions& options, GameScene* scene = nullptr) {
  if (!OpenApp(app, std::cerr)) return false;
  OpenAudio(world, app);
  GameSceneOptions sceneOptions;
  sceneOptions.eventEndpoint = options.eventEndpoint;
  sceneOptions.sendEvents = options.sendEvents;
  GameScene built = BuildGameScene(world, sceneOptions);
  if (scene) *scene = built;
  return true;
}

}  // namespace

int RunGame(engine::World& world, const GameOptions& options) {
  if (options.autoplayLevels > 0) return RunAutoplay(world, options, std::cout);
  engine::App app(options.app, world);
  if (!OpenGame(app, world, options)) return 1;
  return app.Run();
}

int RunAutoplay(engine::World& world, const GameOptions& options, std::ostream& out) {
  engine::App app(options.app, world);
  GameScene scene;
  if (!OpenGame(app, world, options, &scene)) return 1;
  engine::GameObject* botObject = world.CreateGameObject("Autoplay");
  botObject->SetActive(false);
  auto* bot = botObject->AddComponent<Autoplay>();
  bot->levelsToPlay = options.autoplayLevels;
  bot->replayWonLevels = options.autoplayReplayWon;
  bot->output = &out;
  bot->nextButton = scene.nextButton;
  bot->replayButton = scene.replayButton;
  botObject->SetActive(true);
  engine::Ref<Autoplay> botRef(bot);
  while (app.Frame()) {
    if (!botRef || botRef->finished()) break;
  }
  // Stopped by SIGINT or SIGTERM: the events stay stored for the next run.
  const bool interrupted = engine::QuitSignals::Received();
  if (!interrupted) DeliverEvents(app);
  const bool stalled = botRef && botRef->stalledLevels() > 0;
  const bool complete = botRef && botRef->finished();
  world.Quit();
  if (interrupted) return 0;
  return complete && !stalled ? 0 : 1;
}

}  // namespace discarena
