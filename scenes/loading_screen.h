#pragma once
// Scene changes of the demo screens: a loading screen with a progress bar over the old scene
// while the new one loads in the background, and a way back to the menu on every screen.

#include <string>

#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace discarena {

class LoadeSceneBar;

// Names of the loading screen's objects.
inline constexpr const char* kLoadingScreen = "LoadingScreen";
inline constexpr const char* kLoadingBar = "LoadingBarFill";

// Seconds the loading screen shows before the load starts, and after it, with the full bar.
inline constexpr float kLoadingDelay = 0.35f;
inline constexpr float kLoadingLinger = 0.25f;

// Shows the loading screen and loads `sceneName` behind it (replacing the open scenes); the
// screen removes itself once the new scene is up. Returns the loader, or null when the scene is
// not registered (an error line names it) or a load is already under way.
LoadeSceneBar* ShowLoadingScreen(engine::World& world, const std::string& sceneName);

// Kept across scene loads: gives every loaded scene except the start scene and the menu a
// "Menu" button when the scene has none of its own. When it goes (the world ends), Router's
// switches are plain scene loads again.
class DemoNavigation : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SceneLoaded(engine::Scene& scene);
  engine::Notification<engine::Scene&>::Token _token = 0;
};

// Routes Router's switches through the loading screen and adds the navigation object (once per
// world). The switch acts on the world running at the time of the call.
void InstallDemoNavigation(engine::World& world);

}  // namespace discarena
