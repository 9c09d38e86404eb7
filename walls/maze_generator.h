#pragma once
// Base of the wall builders: cell size, wall template, optional clipping by the arena shape, the
// "Maze" object that holds every wall of one build, and when a build happens: on the first frame
// (generateMazeOnStart), on every clearing of the arena spawner (genreteBySpawner), or on a call
// of GenerateMaze. A rebuild destroys the previous "Maze" object at once.

#include <vector>

#include "arena/shape.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/nav/nav_mesh_surface.h"

namespace discarena {

class SpawnerInPolygon;

// A line of the authoring overlay, in the generator's local frame.
struct DebugSegment {
  engine::Vector3 from, to;
  engine::Color color;
};

class MazeGenerator : public engine::Component {
 public:
  bool generateMazeOnStart = false;  // build once on the first frame
  bool genreteBySpawner = false;     // rebuild whenever the scene's spawner clears the arena
  float cellSize = 1;                // cell edge in local units; also the scale of every wall
  bool _debugLine = false;           // authoring overlay wanted
  engine::Prefab _wallPrefab;        // one wall piece: long axis local x, 1 long, standing on y = 0
  bool _checkIfInShape = false;      // after a build, leave out walls outside _shape
  engine::Ref<Shape> _shape;         // the arena outline for the clipping
  engine::Ref<engine::GameObject> mazeParent;  // "Maze": every wall of the current build
  // Rebuilt after every build, so the navigation mesh always has the walls that stand.
  engine::Ref<engine::NavMeshSurface> navMeshSurface;

  virtual int mazeRows() const = 0;
  virtual int mazeColumns() const = 0;

  // Builds the walls anew: the previous build goes at once, then CreateLayout, then the
  // navigation mesh of navMeshSurface (when set).
  virtual void GenerateMaze();
  // Destroys the current build at once, if there is one.
  virtual void DeleteMaze();
  // Lays the walls under a fresh parent.
  virtual void CreateLayout() = 0;
  // Makes a new empty "Maze" child at local (0, 0, 0) with no rotation.
  virtual void InitValues();
  // The authoring overlay: the cell grid in blue, in the generator's local frame.
  virtual std::vector<DebugSegment> DebugLine() const;
  // The overlay when it is wanted (_debugLine set and the component enabled), else nothing.
  std::vector<DebugSegment> DrawDebugLine() const;

  // Subscribes GenerateMaze to a spawner's clearing (once per spawner); the first frame does it
  // with the scene's spawner when genreteBySpawner is set.
  void ListenToSpawner(SpawnerInPolygon& spawner);

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<SpawnerInPolygon> _listenedSpawner;
  engine::Notification<>::Token _listenToken = 0;
};

}  // namespace discarena
