// SDL's events in a real window (under Xvfb in CI) become pointer events in drawable pixels with
// the origin at the bottom-left, and app lifecycle notices.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/app.h"
#include "tests/engine/render/graphics_driver_leaks.h"
#include "engine/core/input.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

class PauseRecorder : public Component {
 public:
  std::vector<bool> pauses;
  int quits = 0;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void OnApplicationQuit() override { ++quits; }
};

void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// The suites share one display, so another test's window can take the focus or the pointer
// while this one runs. Real pointer and focus events name their window; the pushed ones name
// none, and only those get through while the filter is set.
int OnlyPushedInput(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_MOUSEMOTION: return event->motion.windowID == 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event->button.windowID == 0;
    case SDL_WINDOWEVENT:
      if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
          event->window.event == SDL_WINDOWEVENT_ENTER || event->window.event == SDL_WINDOWEVENT_LEAVE)
        return event->window.windowID == 0;
      return 1;
    default: return 1;
  }
}

struct PushedInputOnly {
  PushedInputOnly() { SDL_SetEventFilter(OnlyPushedInput, nullptr); }
  ~PushedInputOnly() { SDL_SetEventFilter(nullptr, nullptr); }
};

TEST(WindowEvents, MouseTouchAndLifecycle) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  KeepGraphicsDriversLoaded();
  AppOptions options;
  App app(options);
  if (!app.Open()) GTEST_SKIP() << "no window could be opened: " << app.error();
  auto* recorder = app.world().CreateGameObject("Recorder")->AddComponent<PauseRecorder>();
  Input& input = Input::Of(app.world());
  std::vector<PointerEvent> heard;
  input.AddPointerListener([&](const PointerEvent& e) { heard.push_back(e); });
  ASSERT_TRUE(app.Frame());
  const PushedInputOnly filter;
  heard.clear();
  recorder->pauses.clear();  // a window manager may have moved focus while opening

  const float scale = Screen::pixelScale();
  const int height = Screen::height();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  Push(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = 30;
  e.motion.y = 20;
  Push(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 20;
  Push(e);
  e = SDL_Event{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  Push(e);
  ASSERT_TRUE(app.Frame());
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].pointerId, 0);
  EXPECT_EQ(heard[0].phase, PointerPhase::Down);
  EXPECT_NEAR(heard[0].position.x, 10 * scale, 1e-3f);
  EXPECT_NEAR(heard[0].position.y, height - 20 * scale, 1e-3f);
  EXPECT_EQ(heard[1].phase, PointerPhase::Drag);
  EXPECT_EQ(heard[2].phase, PointerPhase::Up);
  EXPECT_EQ(heard[3].pointerId, 1);
  EXPECT_NEAR(heard[3].position.x, Screen::width() * 0.5f, 1e-3f);
  EXPECT_NEAR(heard[3].position.y, height * 0.75f, 1e-3f);

  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  ASSERT_TRUE(app.Frame());
  EXPECT_EQ(recorder->pauses, std::vector<bool>{true});
  EXPECT_FALSE(input.pointerDown());  // the finger was cancelled
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  ASSERT_TRUE(app.Frame());
  EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));

  e = SDL_Event{};
  e.type = SDL_QUIT;
  Push(e);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(recorder->quits, 1);
}

// Another window taking the focus does not pause a screenshot run: its picture stays the same.
TEST(WindowEvents, AScreenshotRunIsNotPausedByTheFocusMovingAway) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  KeepGraphicsDriversLoaded();
  AppOptions options;
  options.frames = 3;
  options.screenshot = (std::filesystem::temp_directory_path() / ("focus-shot-" + std::to_string(::getpid()) + ".png")).string();
  App app(options);
  if (!app.Open()) GTEST_SKIP() << "no window could be opened: " << app.error();
  auto* recorder = app.world().CreateGameObject("Recorder")->AddComponent<PauseRecorder>();
  ASSERT_TRUE(app.Frame());
  const PushedInputOnly filter;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(recorder->pauses.empty());
  EXPECT_TRUE(std::filesystem::exists(options.screenshot));
  std::filesystem::remove(options.screenshot);
}

}  // namespace
}  // namespace engine
