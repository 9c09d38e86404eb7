#pragma once
// The spawner's minion steps: keeps the player it places, builds the list of minions with their
// skins, lets every minion play and handles knock-outs, reporting the loss of the player once
// and the win when the player is the last minion standing. Put it beside the SpawnerInPolygon.

#include <functional>

#include "arena/spawner_in_polygon.h"

namespace discarena {

class Ai;

class SpawnerPlayers : public SpawnerMinionSteps {
 public:
  // Called for every AI minion as the minion list is built (e.g. the level's AI tuning).
  std::function<void(Ai&)> prepareAi;
  // The player's own skin, kept every level and dealt to no AI minion; below 0 the player draws
  // from the shuffled list like everyone else.
  int playerSkin = -1;

  // youPlayer = the new object's Player, named "you".
  void PlayerPlaced(SpawnerInPolygon& spawner, engine::GameObject& playerObject) override;
  // players = youPlayer, then every AI minion in play in `aiPool`; skins dealt from a shuffled
  // list of the player's skin indices (the first minion's when there is no player), so no two
  // minions share a skin while there are enough skins. With `playerSkin` set the player wears it
  // and the AI minions share the others.
  void InitPlayers(SpawnerInPolygon& spawner, GameObjectSpawnerBase& aiPool) override;
  // canPlay for every minion; AI attack timers start now.
  void LetPlay(SpawnerInPolygon& spawner) override;
  // Back to its pool; the player's fall reports Lose once and removes its object; when one
  // minion is left play ends, and if it is the player, Win(1).
  void ReturnPlayer(SpawnerInPolygon& spawner, Minion* man) override;
};

}  // namespace discarena
