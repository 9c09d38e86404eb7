#pragma once
// The level scene: the rectangular arena sized by the level controller to the level's stored
// wall map, its colours from the palette, walls rebuilt by the wall generator whenever the
// spawner clears the arena (genreteBySpawner), a navigation mesh rebuilt after every wall
// build, and the spawner with its pools. The session controller (or PrepareLevel) prepares
// levels on it.
//
//   engine::World world;
//   discarena::LevelScene scene = discarena::BuildLevelScene(world, {});
//   discarena::PrepareLevel(scene, 7);
//   std::puts(discarena::LevelSummary(scene, 7).c_str());

#include <functional>
#include <string>
#include <vector>

#include "arena/map_shape_colors.h"
#include "arena/map_shape_rectangle.h"
#include "arena/shape_rectangle.h"
#include "arena/spawner_in_polygon.h"
#include "arena/use_scale_shape_rectangle.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "scenes/tuning.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/camera.h"
#include "game/level_controler.h"
#include "scenes/arena_prefabs.h"
#include "walls/wall_generator.h"

namespace discarena {

inline constexpr float kLevelCellSize = 6.94f;  // a wall cell, world units

struct LevelSceneOptions {
  float cellSize = kLevelCellSize;
  // The player minion; none when empty.
  engine::Prefab playerPrefab;
  // Pools of the two waves. When all four lists are empty the arena places its own orbs (first
  // wave, by density) and stars (second wave).
  std::vector<GameObjectSpawner> firstWave;
  std::vector<GameObjectGroupSpawner> firstWaveGroups;
  std::vector<GameObjectSpawner> secondWave;
  std::vector<GameObjectGroupSpawner> secondWaveGroups;
  // Wall pieces; empty ones take the arena's own.
  engine::Prefab wallPrefab, reflectPrefab, breakablePrefab;
  // Runs on the breakable pieces the arena makes itself (adds the breaking behaviour).
  std::function<void(engine::GameObject&)> decorateBreakable;
  // Runs on the spawner's object once the spawner is set up (e.g. adds the minion steps).
  std::function<void(engine::GameObject& spawnerObject)> configureSpawner;
  bool withCamera = true;  // a start camera tagged "MainCamera" framing the whole arena
  bool withLights = true;
};

// Handles into a built level scene.
struct LevelScene {
  engine::Ref<engine::GameObject> root;
  engine::Ref<LevelControler> levelControler;
  engine::Ref<WallGenerator> walls;
  engine::Ref<SpawnerInPolygon> spawner;
  engine::Ref<ShapeRectangle> shape;
  engine::Ref<MapShapeRectangle> size;
  engine::Ref<MapShapeColors> colors;
  engine::Ref<UseScaleShapeRectangle> scaler;
  engine::Ref<engine::NavMeshSurface> navMesh;
  engine::Ref<engine::Camera> camera;
  ArenaMaterials materials;
};

// Builds the level scene into the world's active scene; every stored map is loaded.
LevelScene BuildLevelScene(engine::World& world, const LevelSceneOptions& options = {});

// A pick-up pool of `prefab` with the values of scenes/tuning.h (Tuning::orbPool, starPool).
GameObjectSpawner PickUpPool(std::string name, engine::Prefab prefab, const Tuning::PickUpPool& tuning);
// Prepares level N (1-based) the way the session controller does: map chosen, arena sized and
// coloured, spawner cleared (walls and navigation mesh rebuilt), player and first wave placed,
// start camera framed.
void PrepareLevel(LevelScene& scene, int level);
// Frames the whole arena from high above at a steep angle, for a portrait screen.
void FrameStartCamera(engine::Camera& camera, float arenaWidth, float arenaHeight);
// One line about the prepared level: map name, grid, arena size, walls (reflectors, breakable),
// navigation mesh polygons and the objects placed per pool, e.g.
// "level 7 | map Level7 | grid 6 x 6 | arena 52.08 x 48.50 | walls 14 (reflect 4, breakable 0) |
//  navmesh 61 polygons | placed Orb 38, Star 0".
std::string LevelSummary(LevelScene& scene, int level);
// Builds the level scene into `world` (with `options`), prepares level N and returns its summary.
std::string PrepareLevelSummary(engine::World& world, int level, const LevelSceneOptions& options = {});

}  // namespace discarena
