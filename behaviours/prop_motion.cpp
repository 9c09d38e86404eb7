/*
 * Attaches ready-made motion components to props and labels and returns each one for further
 * changes. The helpers fill in the fields inside the AddConfigured callback, so the values are in
 * place when Awake and OnEnable run; a change through the returned pointer comes later than that.
 */
#include "behaviours/prop_motion.h"

#include "behaviours/camera_followers.h"
#include "behaviours/drift_follow.h"
#include "behaviours/tween_motion.h"

namespace discarena {

using engine::Vector3;

Tween2MovementLocal* AddBobbing(engine::GameObject& prop, float height, float seconds) {
  // Read before the tween exists, so the bob is measured from where the prop stands now: height
  // 0.25 from y = 1 swings between 1 and 1.25.
  const Vector3 rest = prop.transform().localPosition();
  return AddConfigured<Tween2MovementLocal>(prop, [&](Tween2MovementLocal& bob) {
    bob.TweenFunction = engine::Easing::SineEaseInOut;
    // Zero or negative seconds would give the tween no usable length, so 1 is used.
    bob.duration = seconds > 0 ? seconds : 1.0f;
    bob.startP = rest;
    bob.endP = rest + Vector3{0, height, 0};
  });
}

FixRotation* AddSpinning(engine::GameObject& prop, Vector3 degreesPerSecond) {
  return AddConfigured<FixRotation>(prop, [&](FixRotation& spin) { spin.rotation = degreesPerSecond; });
}

RotationTween* AddSwaying(engine::GameObject& prop, Vector3 fromDegrees, Vector3 toDegrees, float seconds) {
  return AddConfigured<RotationTween>(prop, [&](RotationTween& sway) {
    sway.target = &prop.transform();
    sway.startAngle = fromDegrees;
    sway.endAngle = toDegrees;
    sway.TweenFunction = engine::Easing::SineEaseInOut;
    sway.duration = seconds > 0 ? seconds : 1.0f;
  });
}

FollowTransform* AddLabelFollow(engine::GameObject& label, engine::Transform& target, Vector3 offset, float speed) {
  return AddConfigured<FollowTransform>(label, [&](FollowTransform& follow) {
    follow.targetToFollow = &target;
    follow.offset = offset;
    follow.speed = speed;
  });
}

LockAtCamera* AddFaceCamera(engine::GameObject& label, bool inverse) {
  return AddConfigured<LockAtCamera>(label, [&](LockAtCamera& face) { face.inverse = inverse; });
}

}  // namespace discarena
