#include "combat/player.h"

#include <algorithm>
#include <limits>

#include "arena/spawner_in_polygon.h"
#include "combat/frisbee.h"
#include "combat/minion_animation.h"
#include "combat/session_hooks.h"
#include "combat/touch_pad.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace discarena {

using engine::Vector3;

namespace {
constexpr float kSkin = 0.02f;  // gap kept to a wall, world units

// How far the body may go along `move` before touching a wall or the arena's edge, sliding
// along what it meets. The kinematic body alone would pass through them.
Vector3 WallLimitedMove(const Player& player, Vector3 from, Vector3 move) {
  const engine::CapsuleCollider* capsule = player.capsuleCollider.get();
  const float radius = capsule ? capsule->radius() : 0.4f;
  const Vector3 origin = from + Vector3::up() * (capsule ? std::max(capsule->center().y, radius) : 0.8f);
  const engine::LayerMask walls = engine::LayerMask::Of(engine::Layers::NameToLayer("Wall"));
  Vector3 allowed;
  for (int pass = 0; pass < 2; ++pass) {
    const float length = move.magnitude();
    if (length <= 0) break;
    const Vector3 direction = move / length;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(origin + allowed, radius, direction, hit, length + kSkin, walls,
                                     engine::QueryTriggerInteraction::Ignore)) {
      return allowed + move;
    }
    const float free = std::max(0.0f, hit.distance - kSkin);
    allowed += direction * free;
    Vector3 normal{hit.normal.x, 0, hit.normal.z};
    normal = normal.normalized();
    const Vector3 rest = direction * (length - free);
    move = rest - normal * Vector3::Dot(rest, normal);
  }
  return allowed;
}
}  // namespace

void Player::Start() {
  Minion::Start();
  _touchPad = TouchPad::instance;
  if (TouchPad* pad = _touchPad.get()) pad->player = this;
  _darkFrisbee = engine::NewGameObject("DarkFrisbee");
  const SessionHooks& hooks = SessionHooks::Of(world());
  hooks.FollowLookAt(&_darkFrisbee->transform(), frisbee ? &frisbee->transform() : nullptr);
  hooks.CameraReset();
}

void Player::OnDestroy() {
  Minion::OnDestroy();
  // The mirror image lives at the scene root; it goes with the player it mirrors.
  if (_darkFrisbee) engine::Destroy(_darkFrisbee.get());
  if (TouchPad* pad = _touchPad.get(); pad && pad->player == this) pad->player.Reset();
}

void Player::FixedUpdate() {
  if (Frisbee* disc = frisbee.get(); disc && _darkFrisbee) {
    const Vector3 at = disc->position();
    const Vector3 hand = disc->catchTransform ? disc->catchTransform->position() : at;
    _darkFrisbee->transform().SetPosition({2 * hand.x - at.x, hand.y, 2 * hand.z - at.z});
  }

  const Vector3 v = _touchPad ? _touchPad->velocityDirection() : Vector3::zero();
  engine::Animator* animator = minionAnimator.get();
  if (v.magnitude() > std::numeric_limits<float>::denorm_min()) {
    engine::Transform& body = transform();
    const Vector3 facing = Vector3::Lerp(body.forward(), v.normalized(), 0.5f);
    // Exactly opposite directions blend to nothing; then face the stick at once.
    body.SetForward(facing.sqrMagnitude() > 1e-8f ? facing : v.normalized());
    const Vector3 from = body.position();
    Vector3 target = from + WallLimitedMove(*this, from, v * (speed * engine::Time::fixedDeltaTime()));
    // The arena's edge holds at any height, whatever the wall check found.
    if (const SpawnerInPolygon* spawner = SpawnerInPolygon::spawner(); spawner && spawner->shape) {
      const float radius = capsuleCollider ? capsuleCollider->radius() : 0.4f;
      target = ClampIntoBounds(*spawner->shape, target, radius + kSkin);
    }
    if (engine::Rigidbody* bodyRb = rb.get()) {
      bodyRb->MovePosition(target);
      bodyRb->MoveRotation(body.rotation());
    } else {
      body.SetPosition(target);
    }
    MinionAnimation::SetFloat(animator, "Blend", v.magnitude());
  } else {
    const float blend = MinionAnimation::GetFloat(animator, "Blend");
    MinionAnimation::SetFloat(animator, "Blend", blend >= 0.1f ? engine::Mathf::Lerp(blend, 0, 0.1f) : 0.0f);
  }
}

void Player::KilleOne() {
  Minion::KilleOne();
  const Vector3 from = frisbee ? frisbee->position() : transform().position();
  // The count travels with the flight: the player may be knocked out (and its object gone)
  // before the icon lands, and the knock-out it scored still counts on the HUD.
  const int count = killed;
  const SessionHooks& hooks = SessionHooks::Of(world());
  hooks.KillFlight(from, [count, &hooks] { hooks.SetKiller(count); });
}

}  // namespace discarena
