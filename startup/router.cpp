/*
 * Sends every scene change through GoTo, which uses the installed switch function or, without one,
 * a plain load that replaces the open scenes. The switch is shared by the whole program.
 */
#include "startup/router.h"

#include <utility>

#include "engine/core/scene_manager.h"

namespace discarena {

namespace {
// A function-local static is built on first use, so it is ready however early a caller installs a
// switch.
Router::SceneSwitch& Switch() {
  static Router::SceneSwitch sceneSwitch;
  return sceneSwitch;
}
}  // namespace

void Router::SetSceneSwitch(SceneSwitch sceneSwitch) { Switch() = std::move(sceneSwitch); }

void Router::GoTo(const std::string& sceneName) {
  if (Switch()) {
    Switch()(sceneName);
  } else {
    engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Single);
  }
}

void Router::GoToMainDemoScreen() { GoTo(kMainDemoScene); }
void Router::GoToGame() { GoTo(kGameScene); }
void Router::GoToMazeArena() { GoTo(kMazeScene); }
void Router::GoToShowcase() { GoTo(kShowcaseScene); }
void Router::GoToEventDemoScreen() { GoTo(kEventDemoScene); }

}  // namespace discarena
