#pragma once
// A star pick-up's trigger volume. A minion touching it makes it play its collect effect and
// vanish; for the human player a gem icon showing `scoreToAdd` flies to the HUD and the points
// are added to the session score when the icon lands. Then the star goes back to its pool.
//
// The collect routine runs on the session controller (or, without one, on the spawner) so that
// it goes on while the star is inactive. Only bodies collect: trigger volumes (a minion's sight
// sphere) and objects not tagged "Player" (discs) pass through.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace discarena {

class SessionHooks;

class StarTriger : public engine::Component {
 public:
  // The object with the star's visible mesh, handed back to the pool; this object when unset.
  engine::Ref<engine::GameObject> root;
  int scoreToAdd = 2;     // points for the player, shown on the gem icon
  bool hasCollision = false;  // being collected; further touches are ignored
  engine::Ref<engine::ParticleSystem> onCollectedParticle;  // played at the pick-up

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Seconds after the touch at which the player's star hides (the icon has left by then).
  static constexpr float kPlayerHideDelay = 0.3f;
  // Seconds an AI's star stays hidden before it goes back to its pool.
  static constexpr float kAiReturnDelay = 0.15f;

 private:
  static engine::Routine Collect(engine::Ref<StarTriger> star, SessionHooks& hooks, bool byPlayer,
                                 engine::Vector3 position);
  static void ShowMesh(StarTriger& star, bool visible);
  engine::GameObject* Root();
};

}  // namespace discarena
