#include "combat/player.h"

#include <limits>

#include "combat/frisbee.h"
#include "combat/minion_animation.h"
#include "combat/session_hooks.h"
#include "combat/touch_pad.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/camera_manager.h"

namespace discarena {

using engine::Vector3;

void Player::Start() {
  Minion::Start();
  _touchPad = TouchPad::instance;
  if (TouchPad* pad = _touchPad.get()) pad->player = this;
  _darkFrisbee = engine::NewGameObject("DarkFrisbee");
  if (CameraManager* cameras = CameraManager::instance.get()) {
    cameras->FollowLookAt(&_darkFrisbee->transform(), frisbee ? &frisbee->transform() : nullptr);
    cameras->CameraReset();
  }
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
    const Vector3 target = body.position() + v * (speed * engine::Time::fixedDeltaTime());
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
  engine::Ref<Player> self(this);
  SessionHooks::KillFlight(from, [self] {
    if (self) SessionHooks::SetKiller(self->killed);
  });
}

}  // namespace discarena
