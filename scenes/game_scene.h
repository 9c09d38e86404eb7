#pragma once
// The playable level scene: the analytics kit, the session controller, the level scene with the
// player, the AI minions, orbs and stars, the camera rig (start and play cameras), the touch
// pad, the HUD with its screens, reward icons and the off-screen pointers.
//
// Start-up follows the game's: the session controller restores "level", "score" and
// "vibration" from the preferences, initialises the analytics kit on its first frame, sends
// "application_start" with the number of stored maps and prepares the current level, which
// waits on the start camera with the slide-to-play hint until the first drag.
//
// Level 1 teaches throwing, the disc's return and the orbs until it is first won; the HUD then
// stores preference "taught" = 1 (deleted with the other preferences, which brings the lessons
// back).
//
//   engine::World world;
//   engine::App app(appOptions, world);
//   app.Open();
//   discarena::BuildGameScene(world);
//   return app.Run();  // plays until the window closes

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/app/app.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "events/install_analytics.h"
#include "scenes/level_scene.h"

namespace engine::ui {
class Canvas;
class Button;
class Text;
}  // namespace engine::ui

namespace discarena {

class Autoplay;
class CameraFocus;
class CameraManager;
class GameManager;
class GameUi;
class TouchPad;
class Window_QuestPointer;

// Handles into a built game scene.
struct GameScene {
  LevelScene level;
  AnalyticsServices analytics;
  engine::Ref<GameManager> manager;
  engine::Ref<GameUi> ui;
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<Window_QuestPointer> pointers;
  engine::Ref<TouchPad> touchPad;
  engine::Ref<CameraManager> cameras;
  engine::Ref<CameraFocus> focus;               // where the play camera looks
  engine::Ref<engine::ui::Button> nextButton;    // on the win screen: NextGameLevel
  engine::Ref<engine::ui::Button> replayButton;  // on the lose screen: ReplayGame
  engine::Ref<engine::ui::Button> pauseButton;
  engine::Ref<engine::GameObject> pauseMenu;
  engine::Ref<engine::ui::Button> restartButton;    // on the pause screen: RestartLevel
  engine::Ref<engine::ui::Button> menuButton;       // on the pause screen: GoToMenu
  engine::Ref<engine::GameObject> titleScreen;      // where "Menu" leads without the demo menu
  engine::Ref<engine::ui::Button> titlePlayButton;  // on the title screen: back to the level
  engine::Ref<engine::ui::Text> knockOutBanner;  // "Knocked out by NAME" over the player's fall
  engine::Ref<engine::ui::Text> loseByLine;      // the lose screen's "by NAME"
};

struct GameSceneOptions {
  std::string eventEndpoint;  // replaces the settings' events endpoint when not empty
  bool sendEvents = true;     // false sends and stores no analytics events
  bool withAnalytics = true;  // false leaves the kit out (benchmarks)
};

// Builds the game scene into the world's active scene. Open the app first: the HUD is laid out
// for the screen it finds. The level is prepared on the first frame.
GameScene BuildGameScene(engine::World& world, const GameSceneOptions& options = {});

}  // namespace discarena
