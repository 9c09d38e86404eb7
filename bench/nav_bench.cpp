// Navigation costs that decide a level's loading pause and the per-frame budget: a full mesh
// build of the largest arena, and one crowd step of a level's worth of agents.
//
// The arena: 119 x 120 units of floor and a 16 x 16 cell wall grid (both wall layers, about
// half of the walls set; walls 0.3 thick, one cell ≈ 7.4 units long, 1.5 high), laid out the
// way the wall generator lays a map. Build settings are the defaults of NavMeshBuildSettings
// (printed in the label): goal at most 15 ms on one core. Crowd goal: at most 0.1 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"

namespace {

using namespace engine;

constexpr float kWidth = 119, kDepth = 120;
constexpr int kCells = 16;

struct Arena {
  World world;
  NavMeshSurface* surface = nullptr;
  int walls = 0;

  Arena() {
    surface = world.CreateGameObject("Arena")->AddComponent<NavMeshSurface>();
    GameObject* floor = world.CreateGameObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<NavMeshSource>()->SetSize({kWidth, 1, kDepth});
    GameObject* maze = world.CreateGameObject("Maze");
    std::mt19937 random(7);
    const float cellX = kWidth / kCells, cellZ = kDepth / kCells;
    // Up-down walls lie on row boundaries along x, left-right walls on column boundaries along z.
    for (int layer = 0; layer < 2; ++layer)
      for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
          bool upDown = layer == 0;
          if ((upDown && i == kCells) || (!upDown && j == kCells) || random() % 2) continue;
          GameObject* wall = world.CreateGameObject("WallL", &maze->transform());
          float x = upDown ? cellX * (float(i) + 0.5f) : cellX * float(i);
          float z = upDown ? cellZ * float(j) : cellZ * (float(j) + 0.5f);
          wall->transform().SetLocalPosition({x - kWidth / 2, 0, z - kDepth / 2});
          wall->transform().SetLocalEulerAngles({0, upDown ? 0.0f : 90.0f, 0});
          auto* source = wall->AddComponent<NavMeshSource>();
          source->SetCenter({0, 0.75f, 0});
          source->SetSize({upDown ? cellX : cellZ, 1.5f, 0.3f});
          source->SetObstacle();
          ++walls;
        }
  }
};

std::string SettingsLabel(const NavMeshBuildSettings& s) {
  char text[200];
  std::snprintf(text, sizeof text,
                "cell %.2f x %.2f, radius %.2f, height %.1f, climb %.2f, %s, edge error %.2f, detail %s",
                double(s.cellSize), double(s.cellHeight), double(s.agentRadius), double(s.agentHeight),
                double(s.agentClimb), s.partition == NavMeshPartition::Monotone ? "monotone" : "watershed",
                double(s.maxEdgeError), s.detailSampleDistance > 0 ? "sampled" : "off");
  return text;
}

void BM_NavMeshBuildLargestArena(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) {
    bool built = arena.surface->BuildNavMesh();
    benchmark::DoNotOptimize(built);
  }
  const NavMeshBuildReport& report = arena.surface->lastBuild();
  state.counters["walls"] = arena.walls;
  state.counters["polygons"] = report.polygonCount;
  state.counters["cells"] = double(report.gridWidth) * report.gridDepth;
  state.SetLabel(SettingsLabel(arena.surface->settings()));
}
BENCHMARK(BM_NavMeshBuildLargestArena)->Unit(benchmark::kMillisecond);

Vector3 RandomPoint(std::mt19937& random, NavSystem& navigation) {
  std::uniform_real_distribution<float> x(-kWidth / 2, kWidth / 2), z(-kDepth / 2, kDepth / 2);
  NavMeshHit hit;
  for (int attempt = 0; attempt < 50; ++attempt)
    if (navigation.SamplePosition({x(random), 0, z(random)}, hit, 4, NavMeshAreas::AllAreas)) return hit.position;
  return {};
}

void BM_CrowdUpdate16(benchmark::State& state) {
  Arena arena;
  arena.surface->BuildNavMesh();
  NavSystem& navigation = arena.world.GetOrAddSystem<NavSystem>();
  std::mt19937 random(11);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 16; ++i) {
    GameObject* minion = arena.world.CreateGameObject("Ai");
    minion->transform().SetPosition(RandomPoint(random, navigation));
    agents.push_back(minion->AddComponent<NavMeshAgent>());
    agents.back()->SetDestination(RandomPoint(random, navigation));
  }
  const float frame = 1.0f / 60;
  for (int i = 0; i < 30; ++i) navigation.AfterUpdate(frame);  // everyone under way
  int arrivals = 0;
  for (auto _ : state) {
    navigation.AfterUpdate(frame);
    for (NavMeshAgent* agent : agents) {
      if (agent->remainingDistance() > 0.5f) continue;
      state.PauseTiming();  // a new target now and then is the game's cost, not the crowd's
      agent->SetDestination(RandomPoint(random, navigation));
      ++arrivals;
      state.ResumeTiming();
    }
  }
  state.counters["arrivals"] = arrivals;
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_CrowdUpdate16)->Unit(benchmark::kMicrosecond);

}  // namespace
