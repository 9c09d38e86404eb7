#pragma once
// The scene's one spawner: places the player, the AI minions and the pick-ups at random points
// inside the arena shape, keeps each kind in a pool of its own, respawns what is handed back and
// owns the parent object of the knock-out ragdolls.
//
// Two waves: InitPLayer (a level is prepared) clears everything, places the player and the
// first-wave pools; Init (play begins) places the second wave and lets every minion play.
//
// Minion steps. The parts that know minions (Player, Minion, Ai) live with the combatants code
// and reach the spawner through a SpawnerMinionSteps component on the spawner's own object (or
// the one set in `minionSteps`):
//   InitPLayer step 2 — after the player object is placed: PlayerPlaced (set youPlayer, name it);
//   InitPLayer step 3 and Init step 3 — InitPlayers with the "Ai" pool (fill players, skins);
//   Init step 4 — LetPlay (canPlay for every minion, AI timers);
//   ReturnPlayer — the whole knock-out step (ReturnGameObject, Lose, Win, EndPlay).
// Without such a component those steps do nothing; the pools work on their own.

#include <memory>
#include <string>
#include <vector>

#include "arena/game_object_spawner.h"
#include "arena/shape.h"
#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace discarena {

class Minion;  // combatants code
class Player;  // combatants code
class SpawnerInPolygon;

// The minion steps of the spawner, provided by the combatants code.
class SpawnerMinionSteps : public engine::Component {
 public:
  // The player object was just created under the spawner at its spawn point: keep its Player
  // as spawner.youPlayer and set its namePlayer to "you".
  virtual void PlayerPlaced(SpawnerInPolygon& spawner, engine::GameObject& playerObject) = 0;
  // Builds spawner.players: youPlayer, then the Minion of every object in aiPool.usedList(),
  // and hands out the skins.
  virtual void InitPlayers(SpawnerInPolygon& spawner, GameObjectSpawnerBase& aiPool) = 0;
  // Play begins: canPlay for every minion of spawner.players, AI timers set to the current time.
  virtual void LetPlay(SpawnerInPolygon& spawner) = 0;
  // A minion was knocked out: hand its object back, report the loss or the win, end play.
  virtual void ReturnPlayer(SpawnerInPolygon& spawner, Minion* man) = 0;
};

class SpawnerInPolygon : public engine::Component {
 public:
  using GameObjectSpawnerBase = discarena::GameObjectSpawnerBase;
  using GameObjectSpawner = discarena::GameObjectSpawner;
  using GameObjectGroupSpawner = discarena::GameObjectGroupSpawner;

  bool initOnStart = false;                 // run Init on the first frame
  engine::Ref<Shape> shape;                 // the arena area
  engine::Prefab playerGenerator;           // the player minion's template
  float offsetPlayer = 2;                   // height of the player's spawn point
  std::vector<GameObjectSpawner> gameObjectToSpawnersFirst;
  std::vector<GameObjectGroupSpawner> gameObjectGroupToSpawnersFirst;
  std::vector<GameObjectSpawner> gameObjectToSpawnersSecond;
  std::vector<GameObjectGroupSpawner> gameObjectGroupToSpawnersSecond;

  std::vector<engine::Ref<Minion>> players;  // minions still in the level, the player first
  engine::Ref<Player> youPlayer;             // the player's minion; empty once knocked out
  engine::Ref<engine::GameObject> playerObject;  // the player object this spawner made last
  engine::Ref<engine::GameObject> ragdollParent;  // "ragdoll_Parent", child of the spawner
  engine::Ref<SpawnerMinionSteps> minionSteps;    // found on this object when left empty

  engine::Notification<> onSpawneFin;    // Init has finished
  engine::Notification<> onSpawneClear;  // every pool has been cleared (walls rebuild here)

  // The scene's spawner, or null.
  static SpawnerInPolygon* spawner() { return _instance.get(); }
  bool hasInit() const { return _init; }
  bool playerHasInit() const { return _initOnlyplayer; }

  // Prepare a level: clear everything, place the player and the first wave.
  void InitPLayer();
  // Begin play: place the second wave (after InitPLayer when that has not run), let minions play.
  void Init();
  // A random point inside the shape at height offsetY; (0, 0, 0) after 100 rejected draws.
  engine::Vector3 GetPositionInPolygon(float offsetY);
  // Hands an object back to every pool named like it (exact, case-sensitive); others ignore it.
  void ReturnGameObject(engine::GameObject* obj);
  // A minion was knocked out; the combatants' steps decide what follows.
  void ReturnPlayer(Minion* man);
  // Empties every enabled pool and the minion list, raises onSpawneClear, renews the ragdolls.
  void ClearAllObjectSpawner();
  void InitBallonMan(engine::GameObject* ballon) {}
  // Play is decided: respawns stop (used by the knock-out step when one minion is left).
  void EndPlay() { _init = false; }

  // Every pool: first singles, first groups, second singles, second groups.
  const std::vector<GameObjectSpawnerBase*>& allGameObjectToSpawners();
  // The first enabled pool with that name, or null.
  GameObjectSpawnerBase* FindPool(const std::string& poolName);
  // Places one pool inside the shape (by count or by density).
  void ObjsSpawner(GameObjectSpawnerBase& pool);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RefreshPools();
  void MakeRagdollParent();
  SpawnerMinionSteps* Steps();
  void PlacePlayer();

  static engine::Ref<SpawnerInPolygon> _instance;
  std::vector<GameObjectSpawnerBase*> _allGameObjectToSpawners;
  bool _initOnlyplayer = false;
  bool _init = false;
};

}  // namespace discarena
