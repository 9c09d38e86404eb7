#pragma once
// The maze scene: a circular arena on water with islands scattered in the ring around it, a
// random maze clipped to the circle (centre room, one exit, a few random openings) rebuilt
// whenever the spawner clears the arena, material sets from MapShapeMaterials, and the
// spawner's pools. Parts of the maze that the clipping cut off get an opening, so everything
// inside the circle is reachable. Built ready to run: the first frame places everything and
// starts play.

#include <functional>
#include <vector>

#include "arena/map_shape_circle.h"
#include "arena/map_shape_materials.h"
#include "arena/shape_circle.h"
#include "arena/spawner_in_polygon.h"
#include "arena/use_scale_shape_circle.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/camera.h"
#include "scenes/arena_prefabs.h"
#include "walls/maze_generator_random.h"

namespace discarena {

struct MazeSceneOptions {
  float radius = 36;        // the play circle, world units
  float outerRadius = 70;   // islands lie between radius + 10 and this
  float cellSize = 5;       // maze cell, world units
  int columns = 16;         // maze grid, a little wider than the circle: clipped to a round maze
  int rows = 16;
  float randomOpenings = 0.08f;  // chance per wall flag of an extra opening (loops to flee through)
  engine::Prefab playerPrefab;
  std::vector<GameObjectSpawner> firstWave, secondWave;  // empty: the arena's own orbs and stars
  engine::Prefab wallPrefab;  // empty: the arena's own piece
  std::function<void(engine::GameObject& spawnerObject)> configureSpawner;
  bool withCamera = true;
  bool withLights = true;
};

struct MazeScene {
  engine::Ref<engine::GameObject> root;
  engine::Ref<ShapeCircle> circle, outerCircle;
  engine::Ref<MapShapeCircle> ring;
  engine::Ref<MapShapeMaterials> materials;
  engine::Ref<UseScaleShapeCircle> scaler;
  engine::Ref<MazeGeneratorRandom> maze;
  engine::Ref<SpawnerInPolygon> spawner;
  engine::Ref<engine::NavMeshSurface> navMesh;
  engine::Ref<engine::Camera> camera;
};

// Builds the maze scene into the world's active scene.
MazeScene BuildMazeScene(engine::World& world, const MazeSceneOptions& options = {});
// A new look and a new maze: next material set, spawner cleared (maze and navigation mesh
// rebuilt), player and first wave placed.
void PrepareMaze(MazeScene& scene);

}  // namespace discarena
