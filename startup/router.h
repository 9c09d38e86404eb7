#pragma once
// The scene table of the demo menu: each operation switches to one scene by its registered
// name, replacing the open scenes.

#include <functional>
#include <string>

namespace discarena {

class Router {
 public:
  // Registered scene names.
  static constexpr const char* kMainDemoScene = "menu";
  static constexpr const char* kStartScene = "start";
  static constexpr const char* kGameScene = "level";
  static constexpr const char* kMazeScene = "maze";
  static constexpr const char* kShowcaseScene = "showcase";
  static constexpr const char* kEventDemoScene = "event_demo";

  static void GoToMainDemoScreen();
  static void GoToGame();
  static void GoToMazeArena();
  static void GoToShowcase();
  static void GoToEventDemoScreen();

  // How a switch is made; the default is a plain scene load of the name. The demo scenes put a
  // loading screen in between. Empty restores the default.
  using SceneSwitch = std::function<void(const std::string& sceneName)>;
  static void SetSceneSwitch(SceneSwitch sceneSwitch);
  // Switches to a scene by name through the current switch.
  static void GoTo(const std::string& sceneName);
};

}  // namespace discarena
