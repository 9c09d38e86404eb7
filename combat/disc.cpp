/*
 * Passes collisions and trigger contacts heard by a look up to the frisbee above it, unless both
 * share one game object, where the frisbee has its own handlers.
 */
#include "combat/disc.h"

#include "combat/frisbee.h"
#include "engine/core/game_object.h"

namespace discarena {

void Disc::OnCollisionEnter(const engine::Collision& collision) {
  if (Frisbee* frisbee = GetComponentInParent<Frisbee>(); frisbee && &frisbee->gameObject() != &gameObject()) {
    frisbee->OnCollisionEnter(collision);
  }
}

void Disc::OnTriggerEnter(engine::Collider& other) {
  if (Frisbee* frisbee = GetComponentInParent<Frisbee>(); frisbee && &frisbee->gameObject() != &gameObject()) {
    frisbee->OnTriggerEnter(other);
  }
}

}  // namespace discarena
