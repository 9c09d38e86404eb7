#pragma once
// One look of a frisbee: its collider (contacts with walls, minions, other discs; trigger
// contacts with orbs), its trail and its particles. The frisbee takes them when the look is
// selected. Contacts of the look's collider reach the frisbee through the frisbee's body.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace discarena {

class Disc : public engine::Component {
 public:
  engine::Ref<engine::TrailRenderer> trail;
  engine::Ref<engine::ParticleSystem> ps;
  engine::Ref<engine::Collider> discCollider;
};

}  // namespace discarena
