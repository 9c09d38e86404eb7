/*
 * Moves, turns or scales an object linearly from a start to an end value. Start puts the object at
 * its start value; Update then adds the frame's time to the component's own timer and writes the
 * value for the fraction timer / duration, capped at 1. Once Finished holds, Update writes the
 * exact end value, destroys the component and returns.
 */
#include "behaviours/timed_motion.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"

namespace discarena {

using engine::Mathf::Clamp01;
using engine::Vector3;

// The end test reads the timer from before this frame's increase, so the snap to the end value
// and the removal come one frame after the time has run out.
static bool Finished(float timer, float duration) { return duration <= 0 || timer / duration > 1; }

void MoveToPosition::Start() {
  // The start is captured before Reset, because Reset moves the object to starPosition; later
  // resets return to this captured point.
  if (useTransformPosition) starPosition = transform().position();
  Reset();
}

void MoveToPosition::Reset() {
  _timer = 0;
  transform().SetPosition(starPosition);
}

void MoveToPosition::Update() {
  if (Finished(_timer, duration)) {
    transform().SetPosition(endPosition);
    engine::Destroy(this);
    return;
  }
  _timer += engine::Time::deltaTime();
  float k = Clamp01(_timer / duration);
  transform().SetPosition(starPosition + (endPosition - starPosition) * k);
}

void MoveToTarget::Start() { transform().SetPosition({starPosition.x, starPosition.y, 0}); }

void MoveToTarget::Update() {
  engine::Transform* goal = target.get();
  // Without a target the timer stands still, so the move goes on from the same fraction if one is
  // set again.
  if (!goal) return;
  Vector3 end = goal->position();
  if (Finished(_timer, duration)) {
    transform().SetPosition(end);
    engine::Destroy(this);
    return;
  }
  _timer += engine::Time::deltaTime();
  float k = Clamp01(_timer / duration);
  // z starts from 0, so it is just the scaled goal z: at k = 0.25 and end.z = 8 it is 2.
  transform().SetPosition({starPosition.x + (end.x - starPosition.x) * k, starPosition.y + (end.y - starPosition.y) * k,
                           k * end.z});
}

void RotationTo::Start() { Reset(); }

void RotationTo::Reset() {
  _timer = 0;
  transform().SetLocalRotation(rotationStar);
}

void RotationTo::Update() {
  if (Finished(_timer, duration)) {
    transform().SetLocalRotation(rotationEnd);
    engine::Destroy(this);
    return;
  }
  _timer += engine::Time::deltaTime();
  // Finished has already returned for a duration of 0 or less, so the divisor is positive here.
  transform().SetLocalRotation(engine::Quaternion::Lerp(rotationStar, rotationEnd, std::min(1.0f, _timer / duration)));
}

void ScaleTo::Start() { transform().SetLocalScale(starScale); }

void ScaleTo::Reset() {
  _timer = 0;
  transform().SetLocalScale(starScale);
}

void ScaleTo::Update() {
  if (Finished(_timer, duration)) {
    transform().SetLocalScale(endScale);
    engine::Destroy(this);
    return;
  }
  _timer += engine::Time::deltaTime();
  float k = Clamp01(_timer / duration);
  transform().SetLocalScale(starScale + (endScale - starScale) * k);
}

}  // namespace discarena
