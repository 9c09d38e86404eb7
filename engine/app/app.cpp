#include "engine/app/app.h"

#include "engine/platform/sdl_library.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/core/input.h"
#include "engine/app/quit_signals.h"
#include "engine/app/screenshot.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/gles_backend.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine {

// The state of the browser's loop (RunInBrowser).
struct App::Browser {
  std::function<bool()> afterFrame;
  std::function<void(int)> finished;
  int interval = 0;  // animation frames per game frame
  bool contextLost = false;
  bool contextRestored = false;
#ifdef __EMSCRIPTEN__
  static void Tick(void* self);
  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self);
  static void OnPageHide(void* self);
  static EM_BOOL OnContextLost(int, const void*, void* self);
  static EM_BOOL OnContextRestored(int, const void*, void* self);
#endif
};

namespace {
// Input first, so pointer events reach the UI before anything else runs in a frame.
void AddSystems(World& world) {
  Input::Of(world);
  RenderSystem::Of(world);
}
}  // namespace

App::App(AppOptions options) : options_(std::move(options)), ownWorld_(std::make_unique<World>()), world_(ownWorld_.get()) {
  AddSystems(*world_);
}

App::App(AppOptions options, World& world) : options_(std::move(options)), world_(&world) { AddSystems(*world_); }

bool App::Open() {
  if (opened_) return error_.empty();
  opened_ = true;
  if (options_.seedGiven) Random::InitState(options_.seed);
  if (options_.fps <= 0 || !std::isfinite(options_.fps)) options_.fps = 60;
  RenderSystem& render = RenderSystem::Of(*world_);
  if (options_.headless) {
    if (!options_.screenshot.empty()) {
      error_ = "a screenshot needs a window: run without --headless";
      return false;
    }
    Screen::SetSize(*world_, std::max(options_.width, 1), std::max(options_.height, 1));
    render.SetBackend(std::make_unique<NullBackend>());
    return true;
  }
  WindowSettings settings;
  settings.title = options_.title;
  settings.width = options_.width;
  settings.height = options_.height;
  settings.vsync = options_.vsync;
  window_ = Window::Open(settings, error_);
  if (!window_) return false;
  int width = 0, height = 0;
  window_->DrawableSize(width, height);
  Screen::SetSize(*world_, width, height, window_->dpi(), window_->pixelScale());
  render.SetBackend(std::make_unique<GlesBackend>());
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

void App::PumpEvents() {
  Input& input = Input::Of(*world_);
  const WindowEvents events = window_->Poll(input);
  RenderSystem& render = RenderSystem::Of(*world_);
  if (events.resized) {
    int width = 0, height = 0;
    window_->DrawableSize(width, height);
    Screen::SetSize(*world_, width, height, window_->dpi(), window_->pixelScale());
  }
  // A screenshot run draws the same picture every time: the focus moving to another window (a
  // display shared with other programs, a window manager) neither pauses nor resumes it.
  const bool followsFocus = options_.screenshot.empty();
  if (followsFocus && events.pause) Pause();
  if (events.background) render.SetDrawing(false);
  if (events.foreground) {
    bool made = false;
    if (!window_->RestoreContext(made)) Log::Error("cannot restore the GL context");
    if (made) render.backend().ContextLost();
    render.SetDrawing(true);
  }
  if (events.contextLost) render.backend().ContextLost();
  if (followsFocus && events.resume) Resume();
  window_->SetTextInput(input.textInputActive());
  if (events.quit) quitRequested_ = true;
}

void App::Pause() {
  if (paused_) return;
  paused_ = true;
  Input::Of(*world_).CancelAll();
  world_->SendApplicationPause(true);
}

void App::Resume() {
  if (!paused_) return;
  paused_ = false;
  world_->SendApplicationPause(false);
}

// Seconds of the next frame: fixed when headless or taking a screenshot (the picture is then
// the same every run), else measured on the window's clock and held to the target frame rate.
double App::NextFrameSeconds() {
  const double fixed = 1.0 / options_.fps;
  if (!window_ || !options_.screenshot.empty()) return fixed;
  const double frequency = double(SDL_GetPerformanceFrequency());
  const int target = world_->clock().targetFrameRate;
  std::uint64_t now = SDL_GetPerformanceCounter();
#ifndef __EMSCRIPTEN__
  // In a browser the page's animation frames set the pace (RunInBrowser): nothing waits here.
  if (target > 0) {
    const double wanted = 1.0 / target;
    double elapsed = double(now - lastCounter_) / frequency;
    if (elapsed < wanted) {
      const double wait = wanted - elapsed;
      if (wait > 0.002) SDL_Delay(Uint32((wait - 0.001) * 1000));
      while (double(SDL_GetPerformanceCounter() - lastCounter_) / frequency < wanted) {
      }
      now = SDL_GetPerformanceCounter();
    }
  }
#else
  (void)target;
#endif
  const double seconds = double(now - lastCounter_) / frequency;
  lastCounter_ = now;
  return std::max(seconds, 0.0);
}

bool App::TakeScreenshot() {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
  if (!RenderSystem::Of(*world_).backend().ReadPixels(rgba, width, height)) {
    error = "the frame could not be read back";
  } else if (WritePng(options_.screenshot, rgba, width, height, error)) {
    Log::Info("screenshot written to " + options_.screenshot);
    return true;
  }
  error_ = "screenshot failed: " + error;
  Log::Error(error_);
  return false;
}

bool App::Frame() {
  if (!opened_ && !Open()) return false;
  if (!error_.empty()) return false;
  if (window_) PumpEvents();
  if (QuitSignals::Received()) quitRequested_ = true;
  if (quitRequested_ || world_->quitting()) return false;
  RenderSystem& render = RenderSystem::Of(*world_);
  if (window_ && !render.drawing()) {
    // In the background: keep the clock from counting the time away as one long frame.
#ifndef __EMSCRIPTEN__
    SDL_Delay(50);
#endif
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
  }
  const std::int64_t drawnBefore = render.framesDrawn();
  world_->Step(float(NextFrameSeconds()));
  ++framesRun_;
  const bool drawn = render.framesDrawn() > drawnBefore;
  if (window_) {
    const bool wantShot = !options_.screenshot.empty() && !screenshotTaken_ &&
                          (options_.frames < 0 || framesRun_ > options_.frames);
    if (wantShot && drawn) {
      screenshotTaken_ = true;
      screenshotFailed_ = !TakeScreenshot();
      window_->Present();
      return false;
    }
    window_->Present();
  }
  if (options_.screenshot.empty() && options_.frames >= 0 && framesRun_ >= options_.frames) return false;
  return !world_->quitting();
}

int App::Run() {
  if (!Open()) {
    Log::Error(error_);
    return 1;
  }
  while (Frame()) {
  }
  return ExitCode();
}

int App::ExitCode() {
  if (!world_->quitting()) world_->Quit();
  if (!options_.screenshot.empty() && !screenshotTaken_ && error_.empty()) {
    error_ = "screenshot failed: the loop ended before a frame was drawn";
    Log::Error(error_);
  }
  return (screenshotFailed_ || !error_.empty()) ? 1 : 0;
}

#ifdef __EMSCRIPTEN__

// The page calls this when it is being hidden for good or put into the back-forward cache.
// `callback` is a void(void*) function's table index.
EM_JS(void, discarena_on_pagehide, (void* app, void* callback), {
  window.addEventListener("pagehide", function() { wasmTable.get(callback)(app); });
});

void App::Browser::Tick(void* self) {
    App& app = *static_cast<App*>(self);
    Browser& browser = *app.browser_;
    const int target = app.world_->clock().targetFrameRate;
    // Displays run at 60 Hz: a target of 30 takes every second animation frame.
    const int interval = target > 0 && target < 60 ? std::max(1, int(std::lround(60.0 / target))) : 1;
    if (interval != browser.interval) {
      browser.interval = interval;
      emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
    }
    RenderSystem& render = RenderSystem::Of(*app.world_);
    if (browser.contextRestored) {
      browser.contextRestored = browser.contextLost = false;
      render.backend().ContextLost();  // the GL objects went with the old context: make them again
      render.SetDrawing(true);
    }
    const bool more = app.Frame() && (!browser.afterFrame || browser.afterFrame());
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = app.ExitCode();
    std::function<void(int)> finished = std::move(browser.finished);
    if (finished) finished(code);  // may destroy the app: nothing touches it after this
  }

EM_BOOL App::Browser::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    App& app = *static_cast<App*>(self);
    if (event->hidden) {
      app.Pause();
    } else {
      app.lastCounter_ = SDL_GetPerformanceCounter();  // the hidden time is no frame
      app.Resume();
    }
    return EM_FALSE;
  }

void App::Browser::OnPageHide(void* self) { static_cast<App*>(self)->Pause(); }

EM_BOOL App::Browser::OnContextLost(int, const void*, void* self) {
    App& app = *static_cast<App*>(self);
    app.browser_->contextLost = true;
    RenderSystem::Of(*app.world_).SetDrawing(false);
    return EM_TRUE;  // lets the browser restore the context
  }

EM_BOOL App::Browser::OnContextRestored(int, const void*, void* self) {
  static_cast<App*>(self)->browser_->contextRestored = true;
  return EM_TRUE;
}

void App::RunInBrowser(std::function<bool()> afterFrame, std::function<void(int)> finished) {
  if (!Open()) {
    Log::Error(error_);
    if (finished) finished(1);
    return;
  }
  browser_ = std::make_unique<Browser>();
  browser_->afterFrame = std::move(afterFrame);
  browser_->finished = std::move(finished);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, &Browser::OnVisibility);
  discarena_on_pagehide(this, reinterpret_cast<void*>(&Browser::OnPageHide));
  if (window_) {
    emscripten_set_webglcontextlost_callback("#canvas", this, EM_FALSE, &Browser::OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", this, EM_FALSE, &Browser::OnContextRestored);
  }
  lastCounter_ = SDL_GetPerformanceCounter();
  emscripten_set_main_loop_arg(&Browser::Tick, this, 0, 0);
}

#else

void App::RunInBrowser(std::function<bool()> afterFrame, std::function<void(int)> finished) {
  // Outside a browser the same contract runs as an ordinary loop.
  if (!Open()) {
    Log::Error(error_);
    if (finished) finished(1);
    return;
  }
  while (Frame() && (!afterFrame || afterFrame())) {
  }
  const int code = ExitCode();
  if (finished) finished(code);
}

#endif

App::~App() {
  // The GL objects go while their context is still current.
  if (window_) RenderSystem::Of(*world_).SetBackend(std::make_unique<NullBackend>());
  window_.reset();
}

int RunApp(const AppOptions& options, std::function<void(World&)> buildScene) {
  App app(options);
  if (!app.Open()) {
    Log::Error(app.error());
    return 1;
  }
  if (buildScene) buildScene(app.world());
  return app.Run();
}

}  // namespace engine
