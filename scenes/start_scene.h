#pragma once
// The start scene and the demo scene table. The start scene shows the game's title and the
// required-resource loader's status line ("Dummy Resource ID#1 loading...", then "... loaded!"),
// then opens the main demo menu.
//
//   engine::World world;
//   discarena::RegisterDemoScenes(world, {.game = ..., .maze = ..., .showcase = ...});
//   discarena::BuildStartScene(world);   // or engine::SceneManager::LoadSceneNow("start")

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace discarena {

inline constexpr const char* kStartStatusText = "StatusText";

// Builders of the scenes the menu opens besides its own screens. The maze and the showcase
// default to their scene builders; an empty game builder leaves Router::kGameScene to whoever
// owns the game scene (a press before it is registered logs an error).
struct DemoSceneBuilders {
  engine::SceneBuilder game;      // Router::kGameScene
  engine::SceneBuilder maze;      // Router::kMazeScene
  engine::SceneBuilder showcase;  // Router::kShowcaseScene
};

// Registers "start", "menu", "event_demo", "maze" and "showcase" (and the game when given),
// routes scene changes through the loading screen, gives every other scene a way back to the
// menu and asks for 60 frames per second. Call once per world, before the first frame.
void RegisterDemoScenes(engine::World& world, const DemoSceneBuilders& builders = {});

// Builds the start scene into the world's active scene.
void BuildStartScene(engine::World& world);

}  // namespace discarena
