// Level preparation and maze building: what a player waits for between two levels.
#include <benchmark/benchmark.h>

#include "arena/shape_circle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "scenes/arena_prefabs.h"
#include "scenes/level_scene.h"
#include "walls/maze_generator_random.h"

namespace {

using namespace discarena;

// The stored map with the largest grid, most walls first among equals.
int LargestLevel(const LevelControler& controller) {
  int best = 0;
  auto walls = [](const Array2DX2Cell& map) {
    int count = 0;
    for (const Bool2dArray* layer : {&map.array2DleftRight, &map.array2DUpDown, &map.array2DX1, &map.array2DX2})
      for (bool wall : layer->m) count += wall;
    return count;
  };
  for (int k = 1; k < int(controller.levels.size()); ++k) {
    const Array2DX2Cell& map = *controller.levels[std::size_t(k)]->array2DX2Cell;
    const Array2DX2Cell& top = *controller.levels[std::size_t(best)]->array2DX2Cell;
    if (map.x * map.y > top.x * top.y || (map.x * map.y == top.x * top.y && walls(map) > walls(top))) best = k;
  }
  return best + 1;
}

// Map chosen, arena sized and coloured, walls built, navigation mesh rebuilt, first wave placed.
void BM_PrepareLargestLevel(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::World world;
  engine::Random::InitState(1);
  LevelSceneOptions options;
  options.withLights = false;
  LevelScene scene = BuildLevelScene(world, options);
  const int level = LargestLevel(*scene.levelControler);
  for (auto _ : state) {
    scene.levelControler->level = -1;  // not the level loaded last: prepared in full every time
    PrepareLevel(scene, level);
    state.PauseTiming();
    world.Step(1.0f / 60);  // frees what the clearing destroyed
    state.ResumeTiming();
  }
  state.counters["walls"] = double(scene.walls->_wallObjs.size());
  state.counters["polygons"] = scene.navMesh->polygonCount();
  state.SetLabel(scene.levelControler->levels[std::size_t(level - 1)]->name());
  engine::Log::SetQuiet(false);
}
BENCHMARK(BM_PrepareLargestLevel)->Unit(benchmark::kMillisecond);

// A 16 × 16 random maze with a centre room, the walk, one exit, random openings and clipping
// to a circle, built from the arena's wall piece.
void BM_RandomMaze16(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::World world;
  engine::Random::InitState(1);
  auto* circle = world.CreateGameObject("arena")->AddComponent<ShapeCircle>();
  circle->OnValidate();
  circle->SetRaduis(44);
  circle->OnValidate();
  auto* maze = world.CreateGameObject("maze")->AddComponent<MazeGeneratorRandom>();
  maze->cellSize = 5;
  maze->_mazeColumns = 16;
  maze->_mazeRows = 16;
  maze->_createCenter = true;
  maze->_runAlgorithm = true;
  maze->_makeOneExit = true;
  maze->_destroyWall = true;
  maze->_randomDestroyWall = 0.08f;
  maze->_checkIfInShape = true;
  maze->_shape = circle;
  maze->_wallPrefab = WallPiece(WallPieceKind::Plain, ArenaMaterials::Make().border);
  int walls = 0;
  for (auto _ : state) {
    maze->GenerateMaze();
    state.PauseTiming();
    walls = 0;
    for (auto& cell : maze->mazeParent->children()) walls += int(cell->children().size());
    state.ResumeTiming();
  }
  state.counters["walls"] = walls;
  engine::Log::SetQuiet(false);
}
BENCHMARK(BM_RandomMaze16)->Unit(benchmark::kMillisecond);

}  // namespace
