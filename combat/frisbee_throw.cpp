// The throw routine of the frisbee: outbound flight, look back and hover, homing return, catch.

#include <cmath>

#include "combat/frisbee.h"
#include "combat/minion.h"
#include "combat/minion_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

namespace discarena {

namespace {

// In world units; a return that ends farther from the catch point is followed by another hover and
// return.
constexpr float kCatchRadius = 0.5f;
// A disc out this long (seconds) comes straight home on its next return, through whatever is
// in the way, and is caught there.
constexpr float kBringHomeSeconds = 5.0f;

// Easing time constants of 0 or less would freeze or jump the disc; they fall back to 0.2.
float Smoothing(float linearSmouth) { return linearSmouth > 0 ? linearSmouth : 0.2f; }

}  // namespace

// Runs one throw from release to catch, repeating hover and return until the disc ends close
// enough to the hand. If the owner or catch point disappears, it ends without a catch.
engine::Routine Frisbee::ThrowRoutine() {
  const double thrown = engine::Time::time();
  _bringingHome = false;
  co_await Outbound();
  for (;;) {
    bool onSight = true;
    co_await LookBackAndHover(onSight);
    if (!minion || !catchTransform) co_return;
    // Checked between hover and return, so a return already under way when the time runs out is
    // finished under the old rules.
    if (engine::Time::time() - thrown > kBringHomeSeconds) _bringingHome = true;
    co_await ReturnRun(onSight || _bringingHome);
    if (!minion || !catchTransform) co_return;
    if (_bringingHome ||
        engine::Vector3::Distance(transform().position(), catchTransform->position()) <= kCatchRadius) {
      _bringingHome = false;
      Catch();
      // The routine still counts as running for one more frame, so Throw is refused in the frame
      // of the catch.
      co_await engine::NextFrame{};
      co_return;
    }
  }
}

engine::Routine Frisbee::Outbound() {
  const engine::Vector3 initUp = transform().up();
  const float duration = frisbeeSpeed > 0 ? maxDistance / frisbeeSpeed : 0.0f;
  // Zero or unusable speed or distance skips the outbound phase; the disc then hovers where it was
  // released.
  if (!(duration > 0) || !std::isfinite(duration)) co_return;
  const float smoothing = Smoothing(linearSmouth);
  const float step = engine::Time::fixedDeltaTime() / duration;
  float t = 0;
  float t2 = 0;
  while (t2 < 1) {
    t += step;
    const engine::Vector3 up = engine::Vector3::Lerp(initUp, engine::Vector3::up(), t);
    // Two opposite up vectors can cancel out in the blend, and a zero vector gives no rotation.
    if (up.magnitude() > engine::Mathf::Epsilon) {
      transform().SetRotation(engine::Quaternion::FromToRotation(transform().up(), up) * transform().rotation());
    }
    Spin(engine::Time::deltaTime());
    // Fast at first, then slowing: with smoothing 0.2, half the time covers about 92% of the
    // distance and the full time about 99%.
    const float k = engine::Mathf::Clamp01(1.0f - std::exp(-t2 / smoothing));
    // Start point and direction are read afresh each frame, which is how a Reflect between frames
    // takes effect here.
    transform().SetPosition(InsideArena(_throwStartPoint + _throwDirection.normalized() * (maxDistance * k)));
    t2 += engine::Time::deltaTime() / duration;
    co_await engine::NextFrame{};
  }
}

engine::Routine Frisbee::LookBackAndHover(bool& onSight) {
  if (!catchTransform) co_return;
  const engine::Vector3 here = transform().position();
  const engine::Vector3 diff = catchTransform->position() - here;
  engine::RaycastHit hit;
  // Bodies and loose physics objects are left out, so a minion standing in between does not count
  // as blocking the way.
  const engine::LayerMask mask = ~engine::LayerMask::GetMask("Player", "PhysicObject");
  // Trigger volumes (orbs, stars, sight spheres) do not block the way back.
  const bool blocked = diff.magnitude() > engine::Mathf::Epsilon &&
                       engine::Physics::Raycast(here, diff, hit, diff.magnitude(), mask,
                                                engine::QueryTriggerInteraction::Ignore);
  if (blocked) {
    // A blocked way counts as not in sight when the disc may ricochet on its return, which selects
    // the longer hover and keeps an earned boost. Without such ricochets the boost is dropped, as
    // with a clear way.
    onSight = !_isReflectingOnBack;
    if (!_isReflectingOnBack) _reflectingRoutine = false;
  } else {
    onSight = true;
    _reflectingRoutine = false;
  }
  _onBack = false;
  _throwDirection = engine::Vector3::zero();
  const float hold = onSight ? onHoldTime : reboundOnHoldTime;
  float t = 0;
  while (t < hold) {
    Spin(engine::Time::deltaTime());
    t += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
}

engine::Routine Frisbee::ReturnRun(bool onSight) {
  _onBack = true;
  _isReflecting = false;
  _throwDirection = catchTransform->position() - transform().position();
  _throwStartPoint = transform().position();
  _lerpTime = 0;
  bool once = true;
  const float smoothing = Smoothing(linearSmouth);
  // Evaluated again in each step because a ricochet can switch the boost on midway: 10 units at
  // speed 20 take 0.5 seconds, and with a factor of 1.5 about 0.33. The throw distance sets the
  // time, not the actual distance to the hand.
  auto duration = [this] {
    const float boost = _reflectingRoutine ? frisbeeReboundBoost : 1.0f;
    return maxDistance / (frisbeeReturnSpeed * boost);
  };
  if (_renderer) _renderer->SetInterpolate(true);
  for (;;) {
    if (!minion || !catchTransform) break;
    const float dt = engine::Time::fixedDeltaTime();
    float run = duration();
    if (!(run > 0) || !std::isfinite(run)) {
      // With no usable return speed the disc is put at the catch point, so that ThrowRoutine can
      // catch it instead of looping.
      transform().SetPosition(catchTransform->position());
      break;
    }
    // Stops before progress reaches 1, where the logarithm below has no finite value. With steps
    // of 0.02 seconds and a run of 0.5, progress grows by 0.04 and the loop ends from 0.96.
    if (_lerpTime >= 1.0f - dt / run) break;
    _lerpTime += dt / run;
    // A homing run follows the hand as it moves; after a ricochet the disc follows its straight
    // segment instead.
    const engine::Vector3 target = _isReflecting ? _throwStartPoint + _throwDirection.normalized() * maxDistance
                                                 : catchTransform->position();
    // The homing curve starts slowly and speeds up: with smoothing 0.2, half the progress gives
    // only about 14% of the way. A ricochet uses the slowing outbound curve, matching the start
    // point set by Reflect.
    const float ease = _isReflecting ? 1.0f - std::exp(-_lerpTime / smoothing)
                                     : -smoothing * std::log(1.0f - _lerpTime);
    transform().SetPosition(InsideArena(_throwStartPoint + (target - _throwStartPoint) * engine::Mathf::Clamp01(ease)));
    Spin(dt);
    run = duration();
    if (_startGrabAnimation > run - _lerpTime && once && !_isReflecting) {
      engine::Animator* animator = minion->minionAnimator.get();
      if (onSight) {
        MinionAnimation::ResetTrigger(animator, "CalmDown");
        MinionAnimation::SetTrigger(animator, "Grab");
        once = false;
      } else {
        MinionAnimation::SetTrigger(animator, "CalmDown");
      }
    }
    co_await engine::WaitForFixedUpdate{};
  }
  if (_renderer) _renderer->SetInterpolate(false);
}

void Frisbee::Catch() {
  _onBack = false;
  _reflectingRoutine = false;
  _firstReflect = false;
  if (frisbeeParent) {
    // The hand must be the parent first, because the stored pose is relative to it.
    transform().SetParent(frisbeeParent.get(), true);
    transform().SetLocalPosition(_initPosition);
    transform().SetLocalRotation(_initRotation);
  }
  // Cleared before the owner is told, so the owner's handler already sees the disc as held.
  isReleased = false;
  if (minion) minion->OnFrisbeeCaught();
  EffectsOn(false);
}

}  // namespace discarena
