#pragma once
// Named object pools: every object a pool creates carries the pool's name, goes back to the
// pool by that name, is kept inactive for reuse (or destroyed with reInstantiate) and comes back
// after respawnTime when respawn is set.

#include <deque>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace discarena {

class SpawnerInPolygon;

class GameObjectSpawnerBase {
 public:
  GameObjectSpawnerBase() = default;
  explicit GameObjectSpawnerBase(std::string poolName) : name(std::move(poolName)) {}
  virtual ~GameObjectSpawnerBase() = default;

  std::string name;             // object name of every pooled object; "Ai" marks the AI minions
  bool enable = true;           // a disabled pool places nothing and is not cleared
  float offsetY = 0;            // world height of every point the pool uses
  bool rotation = true;         // new objects get a random yaw in [−180, 180] degrees
  bool useDensity = false;      // Quantity is per square unit of the shape's bounding box
  float Quantity = 0.1f;        // count (truncated) or density
  bool respawn = true;          // handed-back objects come back after respawnTime
  bool reInstantiate = false;   // handed-back objects are destroyed instead of kept
  float respawnTime = 5;        // seconds of game time
  engine::Ref<engine::Transform> transformParent;  // "<name>_Spawner", made on first placement

  // The template to instantiate next; an empty prefab when there is none.
  virtual const engine::Prefab& generatorObeject() = 0;

  // Clear, then put one object on each point: reused ones first (from the end of the free
  // list, keeping their rotation), new ones after.
  void Init(const std::vector<engine::Vector3>& points);
  // An object put in play: the last free one, or a new one when none is free. Null only when
  // the pool has no template.
  engine::GameObject* GetObject();
  // Takes an object out of play (deactivated and kept, or destroyed with reInstantiate) and
  // schedules a respawn. Objects that are not in play in this pool are ignored.
  void ReturnObject(engine::GameObject* obj);
  // Runs the oldest due respawn (at most one per frame) at a random point of the spawner.
  void Update(SpawnerInPolygon& spawnerIn);
  // Takes every object out of play; drops pending respawns.
  void Clear();

  const std::vector<engine::Ref<engine::GameObject>>& usedList() const { return _usedList; }
  const std::vector<engine::Ref<engine::GameObject>>& freeList() const { return _freeList; }
  // Respawns waiting, newest first (game time in seconds when each is due).
  const std::deque<double>& respawnTimer() const { return _respawnTimer; }

 private:
  engine::GameObject* Create(const engine::Vector3* point);
  void DropDeadEntries();

  std::vector<engine::Ref<engine::GameObject>> _freeList;
  std::vector<engine::Ref<engine::GameObject>> _usedList;
  std::deque<double> _respawnTimer;
  bool _listsMade = false;
};

// A pool of one template.
class GameObjectSpawner : public GameObjectSpawnerBase {
 public:
  GameObjectSpawner() = default;
  GameObjectSpawner(std::string poolName, engine::Prefab prefab)
      : GameObjectSpawnerBase(std::move(poolName)), _generatorObeject(std::move(prefab)) {}

  engine::Prefab _generatorObeject;
  const engine::Prefab& generatorObeject() override { return _generatorObeject; }
};

// A pool of several templates; each new object takes one drawn at random.
class GameObjectGroupSpawner : public GameObjectSpawnerBase {
 public:
  GameObjectGroupSpawner() = default;
  GameObjectGroupSpawner(std::string poolName, std::vector<engine::Prefab> prefabs)
      : GameObjectSpawnerBase(std::move(poolName)), _generatorObeject(std::move(prefabs)) {}

  std::vector<engine::Prefab> _generatorObeject;
  // One draw from 0 to count − 1 on every call; an empty prefab when the list is empty.
  const engine::Prefab& generatorObeject() override;
};

}  // namespace discarena
