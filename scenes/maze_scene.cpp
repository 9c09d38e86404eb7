/*
 * Assembles a round arena with a random maze and keeps the maze connected each time it is rebuilt.
 * BuildMazeScene creates the circle arena, the navigation surface, the maze generator and the
 * spawner, then applies the look and adds lights and a camera. The spawner's clear notification
 * ties the parts together: the maze listens first, then MazeReachability opens ways into cut-off
 * parts and rebuilds the navigation mesh. PrepareMaze sets that chain off again on a finished
 * scene, after switching the materials.
 */
#include "scenes/maze_scene.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/nav/nav_types.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/level_scene.h"
#include "engine/physics/box_collider.h"

namespace discarena {

using engine::GameObject;
using engine::Vector3;

namespace {

// Used for both the length and the angle of the stops, so changing it keeps the ring closed.
constexpr int kEdgeStops = 32;

// Keeps the maze inside the circle one region. The walk carves a tree over the whole grid, and
// clipping to the circle cuts that tree wherever its branches ran through cells outside: after
// each build, every cut-off part gets one opening towards the room's part, then the navigation
// mesh is rebuilt.
class MazeReachability : public engine::Component {
 public:
  engine::Ref<MazeGeneratorRandom> maze;
  engine::Ref<ShapeCircle> circle;
  engine::Ref<engine::NavMeshSurface> navMesh;

  // The navigation mesh is rebuilt even when there is no maze to connect, so it follows whatever
  // stands in the arena after a clear.
  void Repair() {
    MazeGeneratorRandom* generator = maze.get();
    if (generator && circle && generator->mazeParent) Connect(*generator);
    if (navMesh) navMesh->BuildNavMesh();
  }

 private:
  // Measures on the ground plane, leaving height out, and keeps a margin of one unit. With a
  // radius of 36, a cell 34.9 from the middle counts as inside and one at 35 does not.
  bool Inside(const Cell& cell) const {
    const Vector3 p = cell.cellObject->transform().position() - circle->transform().position();
    return std::sqrt(p.x * p.x + p.z * p.z) < circle->R() - 1;
  }
  // Two neighbours each hold a wall flag for their shared edge, so the way is open only when both
  // are off. The caller passes the left cell of a pair that lies in the grid, since the results of
  // CellAt are used directly.
  static bool OpenRight(MazeGeneratorRandom& m, GridPos a) {
    return !m.CellAt(a)->cScript->wallR && !m.CellAt({a.x + 1, a.y})->cScript->wallL;
  }
  // The same test for the edge above: y grows upwards, so the position passed is the lower cell of
  // the pair.
  static bool OpenUp(MazeGeneratorRandom& m, GridPos a) {
    return !m.CellAt(a)->cScript->wallU && !m.CellAt({a.x, a.y + 1})->cScript->wallD;
  }

  // Floods from the start cell through open edges, opens one edge between a reached and an
  // unreached cell, and repeats until a pass finds nothing to open. A cut-off part of ten cells
  // that are linked among themselves therefore gets one opening, because the next flood runs
  // through all ten.
  void Connect(MazeGeneratorRandom& m) {
    const int C = m._mazeColumns, R = m._mazeRows;
    // Cells whose middle is well inside the circle: the straight way between two of them stays
    // on the ground, so an open edge between them is a real passage.
    std::vector<char> inside(std::size_t(C * R));
    // Grid positions count from 1 and are stored row by row: with 16 columns, {3, 2} becomes 2 +
    // 16 = 18.
    auto id = [C](GridPos p) { return std::size_t((p.x - 1) + (p.y - 1) * C); };
    for (auto& [position, cell] : m.allCells) inside[id(position)] = Inside(cell);
    // The range tests come first, so a position off the grid, such as {0, 5}, is turned down
    // before it is used as an index.
    auto node = [&](GridPos p) { return p.x >= 1 && p.y >= 1 && p.x <= C && p.y <= R && inside[id(p)]; };
    const Cell* start = m.centreCells[0] ? m.centreCells[0] : m.currentCell;
    // Without a start cell inside the circle there is no main part to connect to, and the walls
    // stay as built.
    if (!start || !node(start->gridPos)) return;
    for (;;) {
      // Starts empty on each pass, because one opening can join a whole group of cells and not
      // just the cell next to it.
      std::vector<char> reached(inside.size());
      std::vector<GridPos> todo{start->gridPos};
      reached[id(start->gridPos)] = 1;
      while (!todo.empty()) {
        const GridPos at = todo.back();
        todo.pop_back();
        const GridPos around[4] = {{at.x + 1, at.y}, {at.x - 1, at.y}, {at.x, at.y + 1}, {at.x, at.y - 1}};
        for (const GridPos& next : around) {
          if (!node(next) || reached[id(next)]) continue;
          // The smaller coordinate picks the left or lower cell of the pair, as the helpers
          // expect: going from {5, 3} to {4, 3} asks OpenRight about {4, 3}.
          const bool open = next.x != at.x ? OpenRight(m, {std::min(at.x, next.x), at.y}) : OpenUp(m, {at.x, std::min(at.y, next.y)});
          if (!open) continue;
          reached[id(next)] = 1;
          todo.push_back(next);
        }
      }
      // One opening from the reached part into a cell it does not reach yet, then look again.
      bool opened = false;
      for (auto& [position, cell] : m.allCells) {
        // A cell deep in a cut-off part has no reached neighbour and is passed over; one at the
        // border of that part gets the opening.
        if (!node(position) || reached[id(position)]) continue;
        const GridPos around[4] = {{position.x + 1, position.y}, {position.x - 1, position.y},
                                   {position.x, position.y + 1}, {position.x, position.y - 1}};
        for (const GridPos& next : around) {
          if (!node(next) || !reached[id(next)]) continue;
          Cell& other = *m.CellAt(next);
          // This has to clear the flags on both sides of the edge. If one stayed set, the next
          // flood would stop at the same place and the outer loop would not end.
          m.CompareWalls(cell, other);
          // The flags alone change nothing in the arena, so both cells build their wall pieces
          // anew, before Repair rebuilds the navigation mesh.
          cell.cScript->ClearAndGenereWalls();
          other.cScript->ClearAndGenereWalls();
          opened = true;
          break;
        }
        if (opened) break;
      }
      if (!opened) return;
    }
  }
};

ShapeCircle* MakeCircle(engine::World& world, engine::Transform& parent, const char* name, float radius) {
  GameObject* object = world.CreateGameObject(name, &parent);
  auto* circle = object->AddComponent<ShapeCircle>();
  circle->OnValidate();
  circle->SetRaduis(radius);
  circle->OnValidate();
  return circle;
}

// The walkable disc for the navigation mesh, in world space.
engine::NavMeshBuildSource Disc(float radius) {
  constexpr int kSides = 64;
  std::vector<Vector3> vertices{{0, 0, 0}};
  std::vector<int> indices;
  // A fan around vertex 0, with the rim in vertices 1 to 64. The modulo closes it: for k = 63 the
  // triangle is {0, 1, 64}, which joins the last rim vertex to the first.
  for (int k = 0; k < kSides; ++k) {
    const float angle = 2 * engine::Mathf::PI * k / kSides;
    vertices.push_back({std::cos(angle) * radius, 0, std::sin(angle) * radius});
    // Wound to face up.
    indices.insert(indices.end(), {0, 1 + (k + 1) % kSides, 1 + k});
  }
  return engine::NavMeshBuildSource::Mesh(std::move(vertices), std::move(indices));
}

// Stops around the circle that keep discs and minions on the ground.
void AddEdgeStops(engine::World& world, engine::Transform& parent, float radius) {
  // The side of a polygon that touches the circle from outside, plus half a unit so that
  // neighbours overlap at the corners. For a radius of 36 that is about 7.09 + 0.5 = 7.59.
  const float length = 2 * radius * std::tan(engine::Mathf::PI / kEdgeStops) + 0.5f;
  for (int k = 0; k < kEdgeStops; ++k) {
    const float degrees = 360.0f * k / kEdgeStops;
    GameObject* stop = world.CreateGameObject("Edge", &parent);
    stop->SetTag("Wall");
    stop->SetLayer(engine::Layers::NameToLayer("Wall"));
    const float angle = degrees * engine::Mathf::Deg2Rad;
    // The boxes are 1 deep, so moving them out by half a unit puts their inner faces right on the
    // radius. Positions are set around the world origin, like the navigation disc, so the arena
    // has to stay there.
    stop->transform().SetPosition({std::sin(angle) * (radius + 0.5f), 0, std::cos(angle) * (radius + 0.5f)});
    stop->transform().SetEulerAngles({0, degrees, 0});
    auto* box = stop->AddComponent<engine::BoxCollider>();
    // Half the height, so the box stands on the ground and reaches up to 2.5.
    box->SetCenter({0, 1.25f, 0});
    box->SetSize({length, 2.5f, 1});
  }
}

void AddMazeLights(engine::World& world, engine::Transform& parent) {
  auto* key = world.CreateGameObject("KeyLight", &parent)->AddComponent<engine::Light>();
  key->transform().SetEulerAngles({50, 30, 0});
  key->SetColor(engine::Color::FromHex("#FFEBD2"));
  key->SetIntensity(0.8f);
  auto* ambient = world.CreateGameObject("AmbientLight", &parent)->AddComponent<engine::Light>();
  ambient->SetType(engine::LightType::Ambient);
  ambient->SetColor(engine::Color::FromHex("#B4D2F0"));
  ambient->SetGroundColor(engine::Color::FromHex("#3C4A5A"));
  ambient->SetIntensity(0.5f);
}

// Circle, ring decorations, materials and scaling on one arena object.
GameObject* BuildCircleArena(engine::World& world, MazeScene& scene, GameObject& root, const MazeSceneOptions& options) {
  GameObject* arena = world.CreateGameObject("Arena", &root.transform());
  scene.circle = MakeCircle(world, arena->transform(), "InnerCircle", options.radius);
  scene.outerCircle = MakeCircle(world, arena->transform(), "OuterCircle", options.outerRadius);

  GameObject* map = world.CreateGameObject("Map", &arena->transform());
  auto* ground = world.CreateGameObject("Ground", &map->transform())->AddComponent<engine::MeshRenderer>();
  // Modelled around radius 1, because the scaler below sizes it through the Map object. Its
  // dimensions and scaleFrom1R have to be changed together.
  ground->SetSharedMesh(engine::Meshes::Ring(1, 1.04f, 0.02f, 0, 0, 96));
  auto* water = world.CreateGameObject("Water", &arena->transform())->AddComponent<engine::MeshRenderer>();
  // Hangs under the arena and not under Map, so scaling the map leaves the water alone. It is
  // three times the outer radius wide, 210 for the default of 70.
  water->transform().SetLocalPosition({0, -0.3f, 0});
  water->SetSharedMesh(engine::Meshes::Plane(options.outerRadius * 3, options.outerRadius * 3, 1));

  auto* ring = arena->AddComponent<MapShapeCircle>();
  ring->radiusInSide = options.radius;
  ring->radiusOuSide = options.outerRadius;
  ring->circleInSide = scene.circle;
  ring->circleInOuSid = scene.outerCircle;
  GameObjectGroupSpawner islands("Island", {IslandPiece(2.2f), IslandPiece(3.5f), IslandPiece(5)});
  islands.useDensity = true;
  islands.Quantity = 0.004f;
  ring->gameObjectToSpawners.push_back(std::move(islands));
  ring->Init();

  auto* materials = arena->AddComponent<MapShapeMaterials>();
  materials->mapMaterialList = CircleArenaMaterialSets();
  materials->_skinnedMeshMaps = ground;
  materials->_skinnedMeshWater = water;

  auto* scaler = arena->AddComponent<UseScaleShapeCircle>();
  scaler->shapeCircle = scene.circle;
  scaler->rootMap = &map->transform();
  scaler->scaleFrom1R = 1;
  scaler->shapeMaterials = materials;
  scaler->tilingFrom1R = 0.25f;

  scene.ring = ring;
  scene.materials = materials;
  scene.scaler = scaler;
  AddEdgeStops(world, arena->transform(), options.radius);
  return arena;
}

}  // namespace

MazeScene BuildMazeScene(engine::World& world, const MazeSceneOptions& options) {
  MazeScene scene;
  ArenaMaterials pieces = ArenaMaterials::Make();
  GameObject* root = world.CreateGameObject("MazeLevel");
  scene.root = root;
  GameObject* arena = BuildCircleArena(world, scene, *root, options);

  auto* surface = arena->AddComponent<engine::NavMeshSurface>();
  engine::NavMeshBuildSettings settings;
  settings.cellSize = 0.4f;
  settings.maxEdgeError = 1.0f;
  surface->SetSettings(settings);
  surface->AddSource(Disc(options.radius));
  scene.navMesh = surface;

  // Made before the spawner, so its first frame (listening) comes before the spawner's (clearing).
  auto* maze = world.CreateGameObject("Maze Generator", &root->transform())->AddComponent<MazeGeneratorRandom>();
  maze->cellSize = options.cellSize;
  maze->_mazeColumns = options.columns;
  maze->_mazeRows = options.rows;
  maze->_createCenter = true;
  maze->_runAlgorithm = true;
  maze->_makeOneExit = true;
  // A chance of 0 switches the random openings off altogether.
  maze->_destroyWall = options.randomOpenings > 0;
  maze->_randomDestroyWall = options.randomOpenings;
  maze->_checkIfInShape = true;
  maze->_shape = scene.circle;
  // The arena's own walls take the border material of the set in use when they are built.
  engine::Ref<MapShapeMaterials> look = scene.materials;
  maze->_wallPrefab = options.wallPrefab ? options.wallPrefab
                                         : WallPiece(WallPieceKind::Plain, pieces.border, [look](GameObject& wall) {
                                             MapShapeMaterials* materials = look.get();
                                             // Until the set in use offers a border material, the
                                             // wall keeps the one it was made with.
                                             if (!materials || !materials->borderMaterial) return;
                                             if (auto* body = wall.GetComponentInChildren<engine::MeshRenderer>(true))
                                               body->SetSharedMaterial(materials->borderMaterial);
                                           });
  maze->genreteBySpawner = true;
  scene.maze = maze;
  // Shares the generator's object, so the two go away together.
  auto* reachability = maze->gameObject().AddComponent<MazeReachability>();
  reachability->maze = maze;
  reachability->circle = scene.circle;
  reachability->navMesh = surface;

  GameObject* spawnerObject = world.CreateGameObject("Spawner", &root->transform());
  auto* spawner = spawnerObject->AddComponent<SpawnerInPolygon>();
  spawner->shape = scene.circle;
  spawner->playerGenerator = options.playerPrefab;
  spawner->gameObjectToSpawnersFirst = options.firstWave;
  spawner->gameObjectToSpawnersSecond = options.secondWave;
  // The arena's own pools come in only when both lists are empty. A caller who gives just a first
  // wave gets no second one.
  if (options.firstWave.empty() && options.secondWave.empty()) {
    spawner->gameObjectToSpawnersFirst.push_back(PickUpPool("Orb", OrbPiece(pieces.orb), Tuning::orbPool));
    spawner->gameObjectToSpawnersSecond.push_back(PickUpPool("Star", StarPiece(pieces.star), Tuning::starPool));
  }
  spawner->initOnStart = true;
  maze->ListenToSpawner(*spawner);
  // After the maze's own listener: the repair sees the new build.
  engine::Ref<MazeReachability> repair(reachability);
  spawner->onSpawneClear.Subscribe([repair] {
    if (MazeReachability* component = repair.get()) component->Repair();
  });
  // Runs after both clear listeners are in place, so a listener added here comes after the repair
  // and finds the new navigation mesh.
  if (options.configureSpawner) options.configureSpawner(*spawnerObject);
  scene.spawner = spawner;

  // The set is chosen first, since the scaler works with these materials too.
  scene.materials->Init();
  scene.scaler->UpdateScale();
  if (options.withLights) AddMazeLights(world, root->transform());
  if (options.withCamera) {
    GameObject* cameraObject = world.CreateGameObject("StartCamera", &root->transform());
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(engine::Color::FromHex("#1E3A5A"));
    // Frames the play circle alone, 72 by 72 for a radius of 36, without the islands around it.
    FrameStartCamera(*camera, options.radius * 2, options.radius * 2);
    scene.camera = camera;
  }
  return scene;
}

// The order matters: walls read the border material while they are being built, and InitPLayer
// starts that build through the spawner's clear. Run earlier, it would put up the new maze in the
// old colours. A handle whose object is gone is skipped.
void PrepareMaze(MazeScene& scene) {
  if (scene.materials) scene.materials->Init();
  if (scene.scaler) scene.scaler->UpdateScale();
  if (scene.spawner) scene.spawner->InitPLayer();
}

}  // namespace discarena
