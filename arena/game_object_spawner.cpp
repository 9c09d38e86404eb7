/*
 * Moves pooled objects between a free list and a used list. Init refills the pool for a set of
 * points, GetObject puts one object in play, and ReturnObject takes it out again and notes when a
 * replacement is due. Update turns a due time into a GetObject at a random point. New objects come
 * from Create, which asks the subclass for a template through generatorObeject.
 */
#include "arena/game_object_spawner.h"

#include <algorithm>

#include "arena/spawner_in_polygon.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace discarena {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {
const engine::Prefab kNoTemplate{};

bool HasTemplate(const engine::Prefab& prefab) { return bool(prefab) || !prefab.name.empty(); }
}  // namespace

// Erases entries whose object is gone or being destroyed and keeps the others in order; both
// callers dereference what is left without checking.
void GameObjectSpawnerBase::DropDeadEntries() {
  // Objects destroyed from outside (a broken piece, a scene unload) must not be reused.
  auto dead = [](const Ref<GameObject>& object) { return !object || object->destroying(); };
  _freeList.erase(std::remove_if(_freeList.begin(), _freeList.end(), dead), _freeList.end());
  _usedList.erase(std::remove_if(_usedList.begin(), _usedList.end(), dead), _usedList.end());
}

GameObject* GameObjectSpawnerBase::Create(const Vector3* point) {
  // Fetched once and held: a group pool draws at random on every call, so a second call could
  // return another template.
  const engine::Prefab& prefab = generatorObeject();
  if (!HasTemplate(prefab)) {
    engine::Log::Warning("Pool '" + name + "' has no template to place");
    return nullptr;
  }
  engine::World* world = transformParent ? &transformParent->gameObject().world() : engine::World::Current();
  if (!world) return nullptr;
  GameObject* object = world->CreateGameObject(prefab.name, transformParent.get());
  object->SetName(name);
  if (point) object->transform().SetPosition(*point);
  world->BuildPrefab(*object, prefab);
  // The template may rename its root; pooling goes by the pool's name.
  object->SetName(name);
  return object;
}

void GameObjectSpawnerBase::Init(const std::vector<Vector3>& points) {
  // Clear moves what was in play to the free list, so the loop below can reuse it; with
  // reInstantiate that list comes back empty and every object is new.
  Clear();
  std::size_t next = 0;
  while (next < points.size() && !_freeList.empty()) {
    Ref<GameObject> object = _freeList.back();
    _freeList.pop_back();
    _usedList.push_back(object);
    object->SetActive(true);
    object->transform().SetPosition(points[next]);
    ++next;
  }
  for (; next < points.size(); ++next) {
    GameObject* object = Create(&points[next]);
    if (!object) return;
    if (rotation) object->transform().SetEulerAngles({0, engine::Random::Range(-180.0f, 180.0f), 0});
    _usedList.push_back(object);
  }
}

GameObject* GameObjectSpawnerBase::GetObject() {
  DropDeadEntries();
  if (_freeList.empty()) {
    GameObject* object = Create(nullptr);
    if (!object) return nullptr;
    object->SetActive(true);
    // A new object passes through the free list too, so the code below serves both cases.
    _freeList.push_back(object);
  }
  Ref<GameObject> object = _freeList.back();
  _freeList.pop_back();
  _usedList.push_back(object);
  object->SetActive(true);
  return object.get();
}

void GameObjectSpawnerBase::ReturnObject(GameObject* obj) {
  auto used = std::find(_usedList.begin(), _usedList.end(), obj);
  // Handing back an object twice would list it twice as free and respawn it twice.
  if (!obj || used == _usedList.end()) return;
  _usedList.erase(used);
  if (reInstantiate) {
    engine::Destroy(obj);
  } else {
    obj->SetActive(false);
    _freeList.push_back(obj);
  }
  // New due times go in at the front, so with a constant respawnTime the back is the earliest:
  // hand-backs at 10 and 12 with a respawnTime of 5 give {17, 15}, and Update takes 15 first.
  if (respawn) _respawnTimer.push_front(engine::Time::timeAsDouble() + respawnTime);
}

void GameObjectSpawnerBase::Update(SpawnerInPolygon& spawnerIn) {
  if (!enable || !respawn || _respawnTimer.empty()) return;
  if (!(_respawnTimer.back() < engine::Time::timeAsDouble())) return;
  _respawnTimer.pop_back();
  if (GameObject* object = GetObject()) object->transform().SetPosition(spawnerIn.GetPositionInPolygon(offsetY));
}

void GameObjectSpawnerBase::Clear() {
  if (_listsMade) {
    // Dead entries go first, as SetActive below is called on every entry left.
    DropDeadEntries();
    _freeList.insert(_freeList.end(), _usedList.begin(), _usedList.end());
    _usedList.clear();
    for (const Ref<GameObject>& object : _freeList) object->SetActive(false);
  } else {
    _freeList.clear();
    _usedList.clear();
    _listsMade = true;
  }
  if (reInstantiate) {
    for (const Ref<GameObject>& object : _freeList) engine::Destroy(object.get());
    _freeList.clear();
  }
  if (respawn) _respawnTimer.clear();
}

const engine::Prefab& GameObjectGroupSpawner::generatorObeject() {
  if (_generatorObeject.empty()) return kNoTemplate;
  return _generatorObeject[std::size_t(engine::Random::Int(0, int(_generatorObeject.size()) - 1))];
}

}  // namespace discarena
