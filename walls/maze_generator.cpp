/*
 * Decides when a maze is built and replaces the old build with the new one. Start either builds
 * directly or subscribes to a spawner, whose clearing then calls GenerateMaze. GenerateMaze
 * deletes the old parent object, lets the subclass lay the walls, and rebuilds the navigation mesh
 * last so that it is made from the new walls.
 */
#include "walls/maze_generator.h"

#include "arena/spawner_in_polygon.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace discarena {

using engine::Color;
using engine::Vector3;

void MazeGenerator::Start() {
  if (generateMazeOnStart) {
    GenerateMaze();
    return;
  }
  if (!genreteBySpawner) return;
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner) spawner = world().FindObjectOfType<SpawnerInPolygon>();
  if (!spawner) return;
  ListenToSpawner(*spawner);
  // A spawner that already reports itself initialised gets its maze now instead of at its next
  // clearing.
  if (spawner->hasInit() || spawner->playerHasInit()) GenerateMaze();
}

void MazeGenerator::ListenToSpawner(SpawnerInPolygon& spawner) {
  if (_listenedSpawner == &spawner) return;
  if (SpawnerInPolygon* previous = _listenedSpawner.get()) previous->onSpawneClear.Unsubscribe(_listenToken);
  // The callback holds a Ref and looks it up on each call, so it does nothing once the generator
  // is gone.
  engine::Ref<MazeGenerator> self(this);
  _listenToken = spawner.onSpawneClear.Subscribe([self] {
    if (MazeGenerator* generator = self.get()) generator->GenerateMaze();
  });
  _listenedSpawner = &spawner;
}

void MazeGenerator::OnDestroy() {
  if (SpawnerInPolygon* spawner = _listenedSpawner.get()) spawner->onSpawneClear.Unsubscribe(_listenToken);
  _listenedSpawner.Reset();
}

void MazeGenerator::GenerateMaze() {
  if (mazeParent) DeleteMaze();
  CreateLayout();
  if (engine::NavMeshSurface* surface = navMeshSurface.get()) surface->BuildNavMesh();
}

void MazeGenerator::DeleteMaze() {
  if (engine::GameObject* parent = mazeParent.get()) engine::DestroyImmediate(parent);
  mazeParent.Reset();
}

void MazeGenerator::InitValues() {
  engine::GameObject* parent = world().CreateGameObject("Maze", &transform());
  parent->transform().SetLocalPosition(Vector3::zero());
  parent->transform().SetLocalRotation(engine::Quaternion::identity());
  mazeParent = parent;
}

std::vector<DebugSegment> MazeGenerator::DebugLine() const {
  std::vector<DebugSegment> lines;
  const float c = cellSize;
  const int rows = mazeRows();
  const int columns = mazeColumns();
  const Color blue = Color::blue();
  // Centres the grid on the local origin: with cell size 2, 4 columns and 3 rows it starts at (-4,
  // 0, -3), and the inclusive loops draw 4 lines along x and 5 along z.
  const Vector3 start{-c * columns * 0.5f, 0, -c * rows * 0.5f};
  for (int j = 0; j <= rows; ++j) {
    const Vector3 from = start + Vector3{0, 0, c * j};
    lines.push_back({from, from + Vector3{c * columns, 0, 0}, blue});
  }
  for (int i = 0; i <= columns; ++i) {
    const Vector3 from = start + Vector3{c * i, 0, 0};
    lines.push_back({from, from + Vector3{0, 0, c * rows}, blue});
  }
  return lines;
}

std::vector<DebugSegment> MazeGenerator::DrawDebugLine() const {
  if (!_debugLine || !isActiveAndEnabled()) return {};
  return DebugLine();
}

}  // namespace discarena
