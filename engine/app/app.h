#pragma once
// The main loop. Windowed: an SDL2 window with an OpenGL ES 3.0 context (portrait, resizable,
// high-DPI aware, vsync), frames timed by the window's clock and Application::targetFrameRate.
// Headless: no SDL video or audio, the null backend, a fixed frame time, as fast as possible.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"

namespace engine {

struct AppOptions {
  bool headless = false;
  int frames = -1;          // stop after this many frames; -1 runs until quit
  double fps = 60;          // frame rate of the fixed frame time (headless, and screenshots)
  std::uint64_t seed = 0;   // seed of the game's random source
  bool seedGiven = false;   // false leaves the random source alone
  int width = 540;          // window size in points, portrait by default
  int height = 960;
  // PNG of the first frame drawn after `frames` frames; the loop then ends. Frames then run at
  // the fixed frame time and the focus moving away does not pause them, so the picture is the
  // same every run. Needs a window.
  std::string screenshot;
  std::string title = "Disc Arena";
  bool vsync = true;
};

class Window;

class App {
 public:
  // Runs a world of its own.
  explicit App(AppOptions options);
  // Runs a world that the caller owns and keeps alive longer than the app.
  App(AppOptions options, World& world);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  World& world() { return *world_; }
  const AppOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }

  // Opens the window and GL context (windowed) or sets up the null backend; false with
  // error() set when the window or context cannot be made.
  bool Open();
  // Runs frames until the world quits, the window closes, the frame limit or the screenshot.
  // Returns the process exit code: 0, or 1 when opening or the screenshot failed.
  int Run();
  // One frame: events, step, draw, present. False once the loop should end.
  bool Frame();
  // The browser's loop (WebAssembly builds): returns at once; from then on the page's animation
  // frames run Frame() (every second one while the target frame rate is 30) and then
  // `afterFrame`, until either says to stop; `finished` then gets the exit code. Hidden pages
  // and pagehide pause the world at once, and a lost WebGL context is made again when restored.
  void RunInBrowser(std::function<bool()> afterFrame, std::function<void(int)> finished);
  void RequestQuit() { quitRequested_ = true; }
  const std::string& error() const { return error_; }
  std::int64_t framesRun() const { return framesRun_; }

 private:
  void PumpEvents();
  void Pause();
  void Resume();
  int ExitCode();
  struct Browser;
  friend struct Browser;
  bool TakeScreenshot();
  double NextFrameSeconds();

  AppOptions options_;
  std::unique_ptr<World> ownWorld_;
  World* world_;
  std::unique_ptr<Window> window_;
  std::string error_;
  std::int64_t framesRun_ = 0;
  std::uint64_t lastCounter_ = 0;
  bool opened_ = false;
  bool quitRequested_ = false;
  bool paused_ = false;
  bool screenshotTaken_ = false;
  bool screenshotFailed_ = false;
  std::unique_ptr<Browser> browser_;
};

// Builds the scene with `buildScene` on a new world and runs it; returns the exit code.
int RunApp(const AppOptions& options, std::function<void(World&)> buildScene);

}  // namespace engine
