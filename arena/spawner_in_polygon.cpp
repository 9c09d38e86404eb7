/*
 * Fills the arena in two waves and drives the pools while play runs. InitPLayer clears the old
 * level and places the player and the first wave; Init adds the second wave, lets the minions play
 * and opens the gate that Update checks. Positions come from random draws in the shape's bounding
 * box that the shape then accepts or rejects, and the pools receive them as a finished list. The
 * flag _initOnlyplayer links the waves, so a prepared level is not built twice.
 */
#include "arena/spawner_in_polygon.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace discarena {

using engine::GameObject;
using engine::Vector3;

engine::Ref<SpawnerInPolygon> SpawnerInPolygon::_instance;

namespace {
// More objects than this in one pool is a typing error in the level data, not a level.
constexpr double kMaxObjectsPerPool = 100000;

int TruncatedCount(double value) {
  // Written as a negated comparison because NaN fails every ordering test. Otherwise 7.9 gives 7,
  // and infinity is cut to the cap before the conversion to int.
  if (!(value > 0)) return 0;  // also NaN
  return int(std::min(std::trunc(value), kMaxObjectsPerPool));
}
}  // namespace

void SpawnerInPolygon::Awake() {
  RefreshPools();
  _instance = this;
  MakeRagdollParent();
}

void SpawnerInPolygon::Start() {
  if (initOnStart) Init();
}

void SpawnerInPolygon::OnDestroy() {
  // A newer spawner may already have registered itself in Awake; destroying the older one must not
  // unregister it.
  if (_instance == this) _instance.Reset();
}

void SpawnerInPolygon::Update() {
  // Pools run only between the end of Init and EndPlay.
  if (!_init) return;
  for (GameObjectSpawnerBase* pool : allGameObjectToSpawners()) pool->Update(*this);
}

void SpawnerInPolygon::RefreshPools() {
  // Rebuilt before each use: the four arrays are plain vectors a scene may still resize.
  _allGameObjectToSpawners.clear();
  for (auto& pool : gameObjectToSpawnersFirst) _allGameObjectToSpawners.push_back(&pool);
  for (auto& pool : gameObjectGroupToSpawnersFirst) _allGameObjectToSpawners.push_back(&pool);
  for (auto& pool : gameObjectToSpawnersSecond) _allGameObjectToSpawners.push_back(&pool);
  for (auto& pool : gameObjectGroupToSpawnersSecond) _allGameObjectToSpawners.push_back(&pool);
}

// Hands out the one shared list, which the next call refills. Its pointers refer to elements
// inside the four arrays and dangle once an array reallocates, so use the result at once and do
// not store it.
const std::vector<GameObjectSpawnerBase*>& SpawnerInPolygon::allGameObjectToSpawners() {
  RefreshPools();
  return _allGameObjectToSpawners;
}

GameObjectSpawnerBase* SpawnerInPolygon::FindPool(const std::string& poolName) {
  for (GameObjectSpawnerBase* pool : allGameObjectToSpawners())
    if (pool->enable && pool->name == poolName) return pool;
  return nullptr;
}

void SpawnerInPolygon::MakeRagdollParent() {
  ragdollParent = world().CreateGameObject("ragdoll_Parent", &transform());
}

SpawnerMinionSteps* SpawnerInPolygon::Steps() {
  if (!minionSteps) minionSteps = GetComponent<SpawnerMinionSteps>();
  return minionSteps.get();
}

// Rejection sampling: a uniform draw in the bounding box is kept only if the shape contains it.
// The fallback is the world origin, also used without a shape, and it ignores offsetY.
Vector3 SpawnerInPolygon::GetPositionInPolygon(float offsetY) {
  const Shape* area = shape.get();
  if (!area) return Vector3::zero();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const float x = engine::Random::Range(area->minX(), area->maxX());
    const float z = engine::Random::Range(area->minZ(), area->maxZ());
    if (area->PointIsInShape({x, offsetY, z})) return {x, offsetY, z};
  }
  return Vector3::zero();
}

void SpawnerInPolygon::ObjsSpawner(GameObjectSpawnerBase& pool) {
  if (!pool.enable) return;
  std::vector<Vector3> points;
  const Shape* area = shape.get();
  if (pool.useDensity) {
    if (area) {
      // Quantity is a density per unit of area here. The count covers the whole bounding box and
      // misses are dropped without a redraw, which preserves the density: a 20 × 10 box at 0.25
      // gives 50 draws, and a shape filling half of it keeps about 25.
      const int count = TruncatedCount(double(area->width()) * double(area->height()) * double(pool.Quantity));
      for (int draw = 0; draw < count; ++draw) {
        const float x = engine::Random::Range(area->minX(), area->maxX());
        const float z = engine::Random::Range(area->minZ(), area->maxZ());
        const Vector3 point{x, pool.offsetY, z};
        if (area->PointIsInShape(point)) points.push_back(point);
      }
    }
  } else {
    const int count = TruncatedCount(pool.Quantity);
    points.reserve(std::size_t(count));
    // By count, every object gets a point, if need be the origin fallback, so the number of points
    // is exact.
    for (int i = 0; i < count; ++i) points.push_back(GetPositionInPolygon(pool.offsetY));
  }
  // The parent object is created once and reused for as long as the pool still refers to it.
  if (!pool.transformParent) {
    pool.transformParent = &world().CreateGameObject(pool.name + "_Spawner", &transform())->transform();
  }
  pool.Init(points);
}

void SpawnerInPolygon::ReturnGameObject(GameObject* obj) {
  if (!obj) return;
  // Copied first, so later comparisons do not read the object after a pool has taken it back.
  // Unlike FindPool, the loop includes disabled pools.
  const std::string objectName = obj->name();
  for (GameObjectSpawnerBase* pool : allGameObjectToSpawners())
    if (pool->name == objectName) pool->ReturnObject(obj);
}

void SpawnerInPolygon::ReturnPlayer(Minion* man) {
  if (SpawnerMinionSteps* steps = Steps()) steps->ReturnPlayer(*this, man);
}

void SpawnerInPolygon::ClearAllObjectSpawner() {
  players = {};
  for (GameObjectSpawnerBase* pool : allGameObjectToSpawners())
    if (pool->enable) pool->Clear();
  onSpawneClear.Raise();
  if (ragdollParent) engine::Destroy(ragdollParent.get());
  MakeRagdollParent();
}

void SpawnerInPolygon::PlacePlayer() {
  // Without a template nothing is touched, and an earlier player object stays.
  if (!playerGenerator) return;
  if (playerObject) engine::Destroy(playerObject.get());
  youPlayer.Reset();
  GameObject* player = world().CreateGameObject(playerGenerator.name, &transform());
  // Position before building, so the template's parts are built on an object that already stands
  // at its spawn point.
  player->transform().SetPosition(GetPositionInPolygon(offsetPlayer));
  world().BuildPrefab(*player, playerGenerator);
  playerObject = player;
  if (SpawnerMinionSteps* steps = Steps()) steps->PlayerPlaced(*this, *player);
}

void SpawnerInPolygon::InitPLayer() {
  // Clearing comes first because it also empties the players list, which InitPlayers fills again
  // below.
  ClearAllObjectSpawner();
  PlacePlayer();
  RefreshPools();
  for (GameObjectSpawner& pool : gameObjectToSpawnersFirst) {
    ObjsSpawner(pool);
    // InitPlayers reads the objects the pool has in use, so it has to follow the placement of the
    // "Ai" pool.
    if (pool.name == "Ai" && pool.enable) {
      if (SpawnerMinionSteps* steps = Steps()) steps->InitPlayers(*this, pool);
    }
  }
  for (GameObjectGroupSpawner& pool : gameObjectGroupToSpawnersFirst) ObjsSpawner(pool);
  _initOnlyplayer = true;
}

void SpawnerInPolygon::Init() {
  // The flag is used up by one Init: after InitPLayer the prepared level is kept, while a second
  // Init in a row finds it false and rebuilds from the start.
  if (!_initOnlyplayer) InitPLayer();
  _initOnlyplayer = false;
  for (GameObjectSpawner& pool : gameObjectToSpawnersSecond) ObjsSpawner(pool);
  for (GameObjectGroupSpawner& pool : gameObjectGroupToSpawnersSecond) ObjsSpawner(pool);
  SpawnerMinionSteps* steps = Steps();
  // Covers an "Ai" pool that belongs to the second wave: nothing has filled players by then.
  if (players.empty() && steps) {
    for (GameObjectSpawnerBase* pool : allGameObjectToSpawners())
      if (pool->name == "Ai" && pool->enable) steps->InitPlayers(*this, *pool);
  }
  if (steps) steps->LetPlay(*this);
  onSpawneFin.Raise();
  _init = true;
}

}  // namespace discarena
