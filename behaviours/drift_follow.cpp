/*
 * Moves and turns objects frame by frame, either at a constant rate scaled by frame time or after
 * a target transform. The followers check their target reference before use and hold still without
 * one.
 */
#include "behaviours/drift_follow.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace discarena {

using engine::Quaternion;
using engine::Vector3;

void FixMovement::Update() { transform().Translate(direction * engine::Time::deltaTime()); }

// The draw includes both ends, so the factor is 0 or 1: no turn, or one whole `rotation`.
void FixRotation::Start() { transform().Rotate(rotation * float(engine::Random::Int(0, 1))); }

void FixRotation::LateUpdate() { transform().Rotate(rotation * engine::Time::deltaTime()); }

void Follow::Update() {
  if (auto* target = targetToFollow.get()) transform().SetPosition(target->position());
}

void FollowTransform::Start() { _newPosition = transform().position(); }

void FollowTransform::Update() {
  engine::Transform* target = targetToFollow.get();
  if (!target) return;
  // The step starts from the stored position, not the transform, so switched-off axes keep their
  // value from Start. At speed 3, a 0.02 s frame covers at most 0.6 units.
  _oldPosition = _newPosition;
  _newPosition = Vector3::MoveTowards(_newPosition, target->position() + offset, speed * 10 * engine::Time::deltaTime());
  if (!x) _newPosition.x = _oldPosition.x;
  if (!y) _newPosition.y = _oldPosition.y;
  if (!z) _newPosition.z = _oldPosition.z;
  transform().SetPosition(_newPosition);
}

static Quaternion LookingAt(const engine::Transform& from, const engine::Transform& to) {
  Vector3 direction = to.position() - from.position();
  // Coinciding positions give no direction, so the current rotation is kept.
  return direction.sqrMagnitude() > 1e-12f ? Quaternion::LookRotation(direction, Vector3::up()) : from.rotation();
}

void LockAt::Start() {
  if (auto* target = targetToFollow.get()) transform().SetRotation(LookingAt(transform(), *target));
}

void LockAt::Update() {
  engine::Transform* target = targetToFollow.get();
  if (!update || !target) return;
  // Speed 2 in a 0.02 s frame closes 4% of the remaining angle.
  transform().SetRotation(
      Quaternion::Slerp(transform().rotation(), LookingAt(transform(), *target), speed * engine::Time::deltaTime()));
}

}  // namespace discarena
