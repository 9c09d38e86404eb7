#pragma once
// One look of a frisbee: its collider (contacts with walls, minions, other discs; trigger
// contacts with orbs), its trail and its particles. The frisbee takes them when the look is
// selected. Contacts of the look's collider reach the frisbee above it (which handles each
// contact once, however many objects hear it).

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class ParticleSystem;
class TrailRenderer;
struct Collision;
}  // namespace engine

namespace discarena {

class Disc : public engine::Component {
 public:
  engine::Ref<engine::TrailRenderer> trail;
  engine::Ref<engine::ParticleSystem> ps;
  engine::Ref<engine::Collider> discCollider;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace discarena
