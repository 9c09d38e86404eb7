/*
 * Assembles a playable level as a tree of objects under one "Level" root and reports on the result
 * as text. BuildLevelScene creates the arena first, because the edge stops, wall generator,
 * spawner and level controller are all wired to the parts it leaves in LevelScene. The spawner's
 * clearing event ties the pieces together at run time: the edge stops are refitted on it ahead of
 * the wall generator's own work. PrepareLevel then loads a numbered level into the built scene,
 * and LevelSummary reads the outcome back from the same LevelScene references.
 */
#include "scenes/level_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/layers.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/render/light.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/physics/box_collider.h"

namespace discarena {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kEdgeThickness = 1.0f;  // the invisible stops under the border ring
constexpr float kEdgeHeight = 2.5f;

// Keeps four stops along the arena's edges: solid for discs and minions, cut out of the
// navigation mesh. The floor collider's scale follows the arena only roughly, so the stops mark
// the edge exactly. Fitted on every clearing of the spawner, before the walls (and the
// navigation mesh) are rebuilt.
class ArenaEdges : public engine::Component {
 public:
  // Must be set before the first Fit; while it is empty, Fit returns early and the stops stay
  // where they are.
  engine::Ref<ShapeRectangle> shape;
  // Index order is +X, -X, +Z, -Z. The names in Make, the places in Fit and the k < 2 test for the
  // long side all rely on it.
  engine::Ref<GameObject> edges[4];

  // Creates the stops once, as children of this component's object, without sizes or places; those
  // come from Fit. Calling it again would add four more objects and drop the references to the
  // first four.
  void Make() {
    static const char* names[4] = {"Edge+X", "Edge-X", "Edge+Z", "Edge-Z"};
    for (int k = 0; k < 4; ++k) {
      GameObject* edge = world().CreateGameObject(names[k], &transform());
      edge->SetTag("Wall");
      edge->SetLayer(engine::Layers::NameToLayer("Wall"));
      // Raising the centre by half the height stands the box on the object's origin, so it spans 0
      // to 2.5 upwards. The navigation obstacle below gets the same centre to cover the same
      // volume.
      edge->AddComponent<engine::BoxCollider>()->SetCenter({0, kEdgeHeight * 0.5f, 0});
      auto* obstacle = edge->AddComponent<engine::NavMeshSource>();
      obstacle->SetCenter({0, kEdgeHeight * 0.5f, 0});
      obstacle->SetObstacle();
      edges[k] = edge;
    }
  }

  // Places each stop just outside the rectangle, with its inner face on the border line. For an
  // arena from -5 to 5 in x and -10 to 10 in z, the +X stop is centred at x = 5.5 and covers 5 to
  // 6, with a length of 20 + 2 = 22 along z.
  void Fit() {
    const ShapeRectangle* rectangle = shape.get();
    if (!rectangle) return;
    const float midX = (rectangle->minX() + rectangle->maxX()) * 0.5f;
    const float midZ = (rectangle->minZ() + rectangle->maxZ()) * 0.5f;
    // One thickness is added at both ends so that neighbouring stops overlap at the corners and
    // leave no gap for a disc to slip through.
    const float spanX = rectangle->width() + 2 * kEdgeThickness;
    const float spanZ = rectangle->height() + 2 * kEdgeThickness;
    const Vector3 places[4] = {{rectangle->maxX() + kEdgeThickness * 0.5f, 0, midZ},
                               {rectangle->minX() - kEdgeThickness * 0.5f, 0, midZ},
                               {midX, 0, rectangle->maxZ() + kEdgeThickness * 0.5f},
                               {midX, 0, rectangle->minZ() - kEdgeThickness * 0.5f}};
    for (int k = 0; k < 4; ++k) {
      GameObject* edge = edges[k].get();
      if (!edge) continue;
      edge->transform().SetPosition(places[k]);
      // The first two stops run along z and the last two along x. Collider and obstacle take the
      // same size, so what blocks a disc also blocks a path.
      const Vector3 size = k < 2 ? Vector3{kEdgeThickness, kEdgeHeight, spanZ} : Vector3{spanX, kEdgeHeight, kEdgeThickness};
      if (auto* box = edge->GetComponent<engine::BoxCollider>()) box->SetSize(size);
      if (auto* obstacle = edge->GetComponent<engine::NavMeshSource>()) obstacle->SetSize(size);
    }
  }
};

// Orbs go into the first wave and stars into the second, with amounts and respawn times taken from
// Tuning.
void AddDefaultPools(SpawnerInPolygon& spawner, const ArenaMaterials& materials) {
  spawner.gameObjectToSpawnersFirst.push_back(PickUpPool("Orb", OrbPiece(materials.orb), Tuning::orbPool));
  spawner.gameObjectToSpawnersSecond.push_back(PickUpPool("Star", StarPiece(materials.star), Tuning::starPool));
}

// A tilted key light gives the shading, and an ambient light with separate upper and ground
// colours fills in the sides it doesn't reach.
void AddLights(engine::World& world, engine::Transform& parent) {
  GameObject* key = world.CreateGameObject("KeyLight", &parent);
  key->transform().SetEulerAngles({55, -35, 0});
  auto* light = key->AddComponent<engine::Light>();
  light->SetColor(engine::Color::FromHex("#FFF1DC"));
  light->SetIntensity(0.75f);
  GameObject* fill = world.CreateGameObject("AmbientLight", &parent);
  auto* ambient = fill->AddComponent<engine::Light>();
  ambient->SetType(engine::LightType::Ambient);
  ambient->SetColor(engine::Color::FromHex("#B8C8F0"));
  ambient->SetGroundColor(engine::Color::FromHex("#4A4660"));
  ambient->SetIntensity(0.55f);
}

// The arena object: shape, size, colours, visuals, floor collider and navigation surface.
void BuildArena(engine::World& world, LevelScene& scene, GameObject& root) {
  GameObject* arena = world.CreateGameObject("Arena", &root.transform());
  GameObject* corner = world.CreateGameObject("Corner", &arena->transform());
  auto* rectangle = arena->AddComponent<ShapeRectangle>();
  rectangle->DebugShowLines = false;
  // The rectangle takes its extent from this corner node, so the node has to be in place before
  // Apply is called on the size component.
  rectangle->node1 = corner->AddComponent<Node>();
  auto* size = arena->AddComponent<MapShapeRectangle>();
  size->shapeRectangle = rectangle;
  size->Apply();

  ArenaMaterials& materials = scene.materials;
  auto* colors = arena->AddComponent<MapShapeColors>();
  colors->mapColorList = ArenaPalette();
  // These are the same material objects the ground and border meshes use below, so a colour set on
  // them shows on the meshes.
  colors->mapMaterial = materials.ground;
  colors->borderMaterial = materials.border;
  colors->paddingMaterial = materials.padding;

  auto* ground = world.CreateGameObject("Ground", &arena->transform())->AddComponent<engine::SkinnedMeshRenderer>();
  ground->SetSharedMesh(ArenaGroundMesh());
  ground->SetSharedMaterials({materials.ground, materials.padding});
  auto* border = world.CreateGameObject("Border", &arena->transform())->AddComponent<engine::SkinnedMeshRenderer>();
  border->SetSharedMesh(ArenaBorderMesh());
  border->SetSharedMaterials({materials.border});

  // The floor sits under its own parent so the scaler can stretch the collider without touching
  // the visible meshes.
  GameObject* collider = world.CreateGameObject("MapCollider", &arena->transform());
  GameObject* floor = world.CreateGameObject("Floor", &collider->transform());
  // With a height of 1 and its centre at -0.5, the floor's top face lies exactly at y = 0, where
  // the walls and stops stand.
  const Vector3 floorCenter{0, -0.5f, 0};
  const Vector3 floorSize{kFloorBaseWidth, 1, kFloorBaseDepth};
  auto* floorBox = floor->AddComponent<engine::BoxCollider>();
  floorBox->SetCenter(floorCenter);
  floorBox->SetSize(floorSize);
  auto* walkable = floor->AddComponent<engine::NavMeshSource>();
  walkable->SetCenter(floorCenter);
  walkable->SetSize(floorSize);

  auto* surface = arena->AddComponent<engine::NavMeshSurface>();
  engine::NavMeshBuildSettings settings;
  settings.agentRadius = 0.5f;
  settings.cellSize = 0.5f;
  settings.maxEdgeLength = 24;
  // Diagonal walls leave staircase outlines; keeping every step makes thousands of polygons and
  // a build ten times slower, for no better paths.
  settings.maxEdgeError = 1.3f;
  surface->SetSettings(settings);

  auto* scaler = arena->AddComponent<UseScaleShapeRectangle>();
  scaler->shapeRectangle = size;
  scaler->ringSkin = ground;
  scaler->ringBorderSkin = border;
  scaler->mapCollider = &collider->transform();
  // The wall generator rebuilds the mesh once the level's walls stand; a rebuild here would see
  // the previous level's walls.
  scaler->meshSurface = nullptr;

  // BuildLevelScene reads these right after this call: the shape for edges and spawner, the scaler
  // for the level controller, the surface for the wall generator.
  scene.shape = rectangle;
  scene.size = size;
  scene.colors = colors;
  scene.scaler = scaler;
  scene.navMesh = surface;
}

}  // namespace

// Builds the objects and their wiring only; no level is loaded until PrepareLevel runs. Options
// left empty fall back to built-in wall pieces and pick-up pools.
LevelScene BuildLevelScene(engine::World& world, const LevelSceneOptions& options) {
  LevelScene scene;
  scene.materials = ArenaMaterials::Make();
  GameObject* root = world.CreateGameObject("Level");
  scene.root = root;
  BuildArena(world, scene, *root);

  // The component sits on the arena object itself, so the stops become the arena's children. They
  // get their size on the spawner's first clearing.
  auto* edges = scene.shape->gameObject().AddComponent<ArenaEdges>();
  edges->shape = scene.shape;
  edges->Make();

  auto* walls = world.CreateGameObject("Walls", &root->transform())->AddComponent<WallGenerator>();
  walls->cellSize = options.cellSize;
  walls->genreteBySpawner = true;
  walls->loadWallsFromScriptableWalls = true;
  // A prefab from the options wins over the built-in piece. The decorateBreakable option is used
  // only when the built-in breakable piece is made.
  walls->_wallPrefab = options.wallPrefab ? options.wallPrefab : WallPiece(WallPieceKind::Plain, scene.materials.border);
  walls->reflectPrefab = options.reflectPrefab ? options.reflectPrefab : WallPiece(WallPieceKind::Reflect, scene.materials.reflector);
  walls->breakablePrefab = options.breakablePrefab
                               ? options.breakablePrefab
                               : WallPiece(WallPieceKind::Breakable, scene.materials.breakable, options.decorateBreakable);
  walls->navMeshSurface = scene.navMesh;
  walls->array2DX2Cell = std::make_shared<Array2DX2Cell>(3, 3);
  scene.walls = walls;

  GameObject* spawnerObject = world.CreateGameObject("Spawner", &root->transform());
  auto* spawner = spawnerObject->AddComponent<SpawnerInPolygon>();
  spawner->shape = scene.shape;
  spawner->playerGenerator = options.playerPrefab;
  spawner->gameObjectToSpawnersFirst = options.firstWave;
  spawner->gameObjectGroupToSpawnersFirst = options.firstWaveGroups;
  spawner->gameObjectToSpawnersSecond = options.secondWave;
  spawner->gameObjectGroupToSpawnersSecond = options.secondWaveGroups;
  // The default pools are added only if all four lists are empty. A single entry in one list is
  // enough to leave out both orbs and stars.
  if (options.firstWave.empty() && options.firstWaveGroups.empty() && options.secondWave.empty() &&
      options.secondWaveGroups.empty()) {
    AddDefaultPools(*spawner, scene.materials);
  }
  // The edges move before the walls and the navigation mesh are rebuilt on the same clearing:
  // this listener is older than the wall generator's, which subscribes on its first frame.
  engine::Ref<ArenaEdges> edgeRef(edges);
  // The listener holds a Ref and checks it on each call, so a clearing after the component is gone
  // does nothing.
  spawner->onSpawneClear.Subscribe([edgeRef] {
    if (ArenaEdges* fitter = edgeRef.get()) fitter->Fit();
  });
  // Listening from now on (not only from its first frame) lets a level be prepared at once.
  walls->ListenToSpawner(*spawner);
  // Runs after the pools and listeners are set, so the callback sees a fully wired spawner and can
  // still change it.
  if (options.configureSpawner) options.configureSpawner(*spawnerObject);
  scene.spawner = spawner;

  auto* controller = world.CreateGameObject("LevelControler", &root->transform())->AddComponent<LevelControler>();
  controller->blackLevel = walls;
  controller->shapeSacleRectangle = scene.scaler;
  scene.levelControler = controller;

  if (options.withLights) AddLights(world, root->transform());
  if (options.withCamera) {
    GameObject* cameraObject = world.CreateGameObject("StartCamera", &root->transform());
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(engine::Color::FromHex("#27304A"));
    scene.camera = camera;
    FrameStartCamera(*camera, scene.size->width, scene.size->height);
  }
  return scene;
}

// Puts the camera on a line through the world origin, far enough back for the whole arena to fit.
// With a 60 degree field of view, aspect 9/16 and a 10 x 20 arena, the width needs about 21.6 and
// the depth 18.8; the larger, times 1.05, gives 22.6, so the camera lands near (0, 20.5, -9.6).
void FrameStartCamera(engine::Camera& camera, float arenaWidth, float arenaHeight) {
  constexpr float kPitch = 65;  // degrees below the horizon
  const float halfVertical = camera.fieldOfView() * 0.5f * engine::Mathf::Deg2Rad;
  // Without a usable aspect the horizontal angle would be zero and the width distance would divide
  // by zero, so a portrait 9:16 screen is assumed.
  const float aspect = camera.aspect() > 0 ? camera.aspect() : 9.0f / 16.0f;
  // The field of view is vertical. Its tangent, not the angle, scales with the aspect.
  const float halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
  const float pitch = kPitch * engine::Mathf::Deg2Rad;
  // Far enough for the width across and for the depth seen at the pitch, with a margin.
  const float forWidth = (arenaWidth * 0.5f + 2) / std::tan(halfHorizontal);
  // Seen at the pitch, the ground's depth shrinks by the sine of that angle. The extra 4 is 2
  // units at each end, matching the 2 added to the half width.
  const float forDepth = ((arenaHeight + 4) * std::sin(pitch) * 0.5f) / std::tan(halfVertical);
  const float distance = std::max(forWidth, forDepth) * 1.05f;
  const Vector3 forward{0, -std::sin(pitch), std::cos(pitch)};
  camera.transform().SetPosition(Vector3::zero() - forward * distance);
  camera.transform().SetRotation(engine::Quaternion::LookRotation(forward));
}

// Loads the level first, then sets up the player, and frames the camera last so it uses the arena
// size the level left behind. Parts the scene lacks are skipped.
void PrepareLevel(LevelScene& scene, int level) {
  if (scene.levelControler) scene.levelControler->Init(level);
  if (scene.spawner) scene.spawner->InitPLayer();
  if (scene.camera && scene.size) FrameStartCamera(*scene.camera, scene.size->width, scene.size->height);
}

// Builds one line with " | " between its parts and leaves out those whose objects are missing, so
// it also works on a partly built scene.
std::string LevelSummary(LevelScene& scene, int level) {
  std::string text = "level " + std::to_string(level);
  WallGenerator* walls = scene.walls.get();
  LevelControler* controller = scene.levelControler.get();
  // A negative index means no map is loaded; the check also keeps the cast below from turning it
  // into a huge index.
  if (controller && controller->loadedMapIndex() >= 0) {
    text += " | map " + controller->levels[std::size_t(controller->loadedMapIndex())]->name();
  }
  if (walls && walls->array2DX2Cell) {
    text += " | grid " + std::to_string(walls->array2DX2Cell->x) + " x " + std::to_string(walls->array2DX2Cell->y);
  }
  if (scene.size) {
    char size[64];
    std::snprintf(size, sizeof size, " | arena %.2f x %.2f", scene.size->width, scene.size->height);
    text += size;
  }
  if (walls) {
    // Both counts stay 0 when there is no kind table or grid, while the total still comes from the
    // wall objects themselves.
    int reflect = 0, breakable = 0;
    if (walls->wallKinds && walls->array2DX2Cell) {
      reflect = walls->wallKinds->Count(*walls->array2DX2Cell, WallKind::Reflect);
      breakable = walls->wallKinds->Count(*walls->array2DX2Cell, WallKind::Breakable);
    }
    text += " | walls " + std::to_string(walls->_wallObjs.size()) + " (reflect " + std::to_string(reflect) +
            ", breakable " + std::to_string(breakable) + ")";
  }
  if (scene.navMesh) text += " | navmesh " + std::to_string(scene.navMesh->polygonCount()) + " polygons";
  if (SpawnerInPolygon* spawner = scene.spawner.get()) {
    // A list rather than a map keeps the pools in the order they first appear. Pools with the same
    // name are merged: an "Orb" pool with 5 in use and another with 3 print as "Orb 8".
    std::vector<std::pair<std::string, int>> placed;
    for (GameObjectSpawnerBase* pool : spawner->allGameObjectToSpawners()) {
      if (!pool->enable) continue;
      auto same = std::find_if(placed.begin(), placed.end(), [&](auto& entry) { return entry.first == pool->name; });
      if (same == placed.end()) placed.push_back({pool->name, int(pool->usedList().size())});
      else same->second += int(pool->usedList().size());
    }
    text += " | placed";
    if (spawner->playerObject) text += " player 1,";
    for (std::size_t k = 0; k < placed.size(); ++k) {
      text += (k ? ", " : " ") + placed[k].first + " " + std::to_string(placed[k].second);
    }
  }
  return text;
}

// Runs build, prepare and summary in the order they depend on each other. Only the text is
// returned, so a caller that needs the scene's references should call the three steps itself.
std::string PrepareLevelSummary(engine::World& world, int level, const LevelSceneOptions& options) {
  LevelScene scene = BuildLevelScene(world, options);
  PrepareLevel(scene, level);
  return LevelSummary(scene, level);
}

// Only these four settings come from the tuning; the pool's other fields keep their defaults. The
// name is also the key under which LevelSummary adds up pools.
GameObjectSpawner PickUpPool(std::string name, engine::Prefab prefab, const Tuning::PickUpPool& tuning) {
  GameObjectSpawner pool(std::move(name), std::move(prefab));
  pool.useDensity = tuning.useDensity;
  pool.Quantity = tuning.quantity;
  pool.offsetY = tuning.offsetY;
  pool.respawnTime = tuning.respawnTime;
  return pool;
}

}  // namespace discarena
