/*
 * Carries the minions through a round by way of the spawner's `players` list and `youPlayer`.
 * PlayerPlaced has to run before InitPlayers, which reads `youPlayer` to build the list and choose
 * the skins. LetPlay then walks that list, and ReturnPlayer shrinks it until one minion is left.
 */
#include "combat/spawner_players.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "arena/list_utility.h"
#include "combat/ai.h"
#include "combat/player.h"
#include "combat/session_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"

namespace discarena {

void SpawnerPlayers::PlayerPlaced(SpawnerInPolygon& spawner, engine::GameObject& playerObject) {
  Player* player = playerObject.GetComponentInChildren<Player>(true);
  spawner.youPlayer = player;
  if (player) player->namePlayer = "you";
}

void SpawnerPlayers::InitPlayers(SpawnerInPolygon& spawner, GameObjectSpawnerBase& aiPool) {
  if (Player* player = spawner.youPlayer.get()) spawner.players.push_back(player);
  for (const engine::Ref<engine::GameObject>& object : aiPool.usedList()) {
    if (!object) continue;
    Minion* minion = object->GetComponentInChildren<Minion>(true);
    if (!minion) continue;
    spawner.players.push_back(minion);
    if (auto* ai = dynamic_cast<Ai*>(minion); ai && prepareAi) prepareAi(*ai);
  }
  if (spawner.players.empty()) return;

  // The player's skins set the palette; a level without a player uses the first minion's.
  const Minion* model = spawner.youPlayer ? spawner.youPlayer.get() : spawner.players.front().get();
  const int skinCount = model ? int(model->skins.size()) : 0;
  // Without skins every skinIndex stays as it was, and the modulo below never sees an empty list.
  if (skinCount <= 0) return;
  std::vector<int> indices(static_cast<std::size_t>(skinCount));
  std::iota(indices.begin(), indices.end(), 0);
  // A lone skin cannot be reserved: taking it out would leave nothing to deal. With 4 skins and
  // playerSkin 2, the others share 0, 1 and 3.
  const bool ownSkin = spawner.youPlayer && playerSkin >= 0 && playerSkin < skinCount && skinCount > 1;
  if (ownSkin) std::erase(indices, playerSkin);
  ListUtility::Shuffle(indices);
  // Counts only the skins dealt from the list, and wraps round: with 3 indices the fourth minion
  // dealt to gets the first one's skin again.
  std::size_t dealt = 0;
  for (const engine::Ref<Minion>& entry : spawner.players) {
    Minion* minion = entry.get();
    if (!minion) continue;
    if (ownSkin && minion == spawner.youPlayer.get()) minion->skinIndex = playerSkin;
    else minion->skinIndex = indices[dealt++ % indices.size()];
  }
}

void SpawnerPlayers::LetPlay(SpawnerInPolygon& spawner) {
  const float now = engine::Time::time();
  for (const engine::Ref<Minion>& entry : spawner.players) {
    Minion* minion = entry.get();
    if (!minion) continue;
    minion->canPlay = true;
    if (auto* ai = dynamic_cast<Ai*>(minion)) ai->timer = now;
  }
}

void SpawnerPlayers::ReturnPlayer(SpawnerInPolygon& spawner, Minion* man) {
  if (!man) return;
  spawner.ReturnGameObject(&man->gameObject());
  if (Player* you = spawner.youPlayer.get(); you && static_cast<Minion*>(you) == man) {
    SessionHooks::Of(spawner.world()).Lose(false);
    engine::Destroy(&man->gameObject());
    // Clearing this reference keeps the loss from being reported twice and makes the win check
    // below fail, so a player who falls against one last AI ends play without a win.
    spawner.youPlayer.Reset();
  }
  auto& players = spawner.players;
  auto it = std::find_if(players.begin(), players.end(), [man](const engine::Ref<Minion>& entry) { return entry == man; });
  if (it != players.end()) players.erase(it);
  // Minions destroyed without a knock-out no longer stand in the way of the decision.
  std::erase_if(players, [](const engine::Ref<Minion>& entry) { return !entry; });
  // Tested only after the fallen and destroyed entries are gone: with three minions the first
  // knock-out leaves two and play goes on, the second leaves one and ends it.
  if (players.size() == 1) {
    spawner.EndPlay();
    if (spawner.youPlayer && players.front() == spawner.youPlayer.get()) SessionHooks::Of(spawner.world()).Win(1);
  }
}

}  // namespace discarena
