#include "engine/app/app.h"

#include <SDL.h>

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

App::~App() {
  // The GL objects go while their context is still current.
  if (window_) RenderSystem::Of(*world_).SetBackend(std::make_unique<NullBackend>());
  window_.reset();
}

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
  if (followsFocus && events.pause && !paused_) {
    paused_ = true;
    input.CancelAll();
    world_->SendApplicationPause(true);
  }
  if (events.background) render.SetDrawing(false);
  if (events.foreground) {
    bool made = false;
    if (!window_->RestoreContext(made)) Log::Error("cannot restore the GL context");
    if (made) render.backend().ContextLost();
    render.SetDrawing(true);
  }
  if (events.contextLost) render.backend().ContextLost();
  if (followsFocus && events.resume && paused_) {
    paused_ = false;
    world_->SendApplicationPause(false);
  }
  window_->SetTextInput(input.textInputActive());
  if (events.quit) quitRequested_ = true;
}

// Seconds of the next frame: fixed when headless or taking a screenshot (the picture is then
// the same every run), else measured on the window's clock and held to the target frame rate.
double App::NextFrameSeconds() {
  const double fixed = 1.0 / options_.fps;
  if (!window_ || !options_.screenshot.empty()) return fixed;
  const double frequency = double(SDL_GetPerformanceFrequency());
  const int target = world_->clock().targetFrameRate;
  std::uint64_t now = SDL_GetPerformanceCounter();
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
    SDL_Delay(50);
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
  if (!world_->quitting()) world_->Quit();
  if (!options_.screenshot.empty() && !screenshotTaken_ && error_.empty()) {
    error_ = "screenshot failed: the loop ended before a frame was drawn";
    Log::Error(error_);
  }
  return (screenshotFailed_ || !error_.empty()) ? 1 : 0;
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
