/*
 * Swings objects between two end values in two ways. The service-driven components look up their
 * curve in Start, run one leg through StartLeg, and let the leg's completion swap the ends and
 * call StartLeg again, so the stored ends themselves carry the direction. The self-stepped ones
 * keep a timer and the flag _inLeft, which StepLeg advances and flips in place on each Update.
 */
#include "behaviours/tween_motion.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace discarena {

using engine::Quaternion;
using engine::TweenService;
using engine::Vector3;

namespace {

// The instance id separates targets and the prefix separates kinds of motion. MovementTween and
// MovementTweenCouple use the same prefix, so on one target they produce the same key.
std::string Key(const char* prefix, const engine::Transform& target) {
  return prefix + std::to_string(target.gameObject().instanceId());
}

// One frame of the self-stepped pair: advances the leg and returns the point reached between
// the two ends (the eased progress is clamped, so the object never passes an end point).
Vector3 StepLeg(float& currentTime, float& currentProgress, bool& inLeft, float duration,
                const engine::EasingFunction& ease, Vector3 startP, Vector3 endP) {
  currentTime += engine::Time::deltaTime();
  // A duration of 0 or less counts as a finished leg, which avoids the division. On a leg's last
  // frame t can exceed 1, and the curve receives it unclamped.
  const float t = duration > 0 ? currentTime / duration : 1.0f;
  currentProgress = ease ? ease(t) : t;
  const Vector3 from = inLeft ? endP : startP;
  const Vector3 to = inLeft ? startP : endP;
  const float k = engine::Mathf::Clamp01(currentProgress);
  const Vector3 point = from + (to - from) * k;
  // The point is computed before the flip, so the last frame still belongs to the old leg. With
  // duration 1 and steps of 0.4 the timer reads 0.4, 0.8, 1.2; the third frame flips, drops the
  // extra 0.2 and the way back starts from 0.
  if (currentTime > duration) {
    currentTime = 0;
    inLeft = !inLeft;
  }
  return point;
}

}  // namespace

// ---- MovementTween ----

void MovementTween::Start() {
  _scaleFunctions = engine::Tween::Function(TweenFunction);
  StartLeg();
}

void MovementTween::StartLeg() {
  engine::Transform* moved = target.get();
  if (!moved) return;
  // The update callback holds this handle and checks it on every value, since the target may be
  // destroyed during a leg.
  engine::Ref<engine::Transform> handle = target;
  _movementTween = TweenService::Of(world()).Run(
      Key("MovementCircle", *moved), startPosition, endPosition, duration, _scaleFunctions,
      [handle](Vector3 value) {
        if (auto* t = handle.get()) t->SetLocalPosition(value);
      },
      [this] {
        // After the swap startPosition is where the target now stands: a leg from x = 0 to 4 is
        // followed by one from 4 to 0. A Reset during that second leg therefore puts the target at
        // 4.
        std::swap(startPosition, endPosition);
        StartLeg();
      },
      engine::Ref<engine::Object>(this));
}

void MovementTween::Reset() {
  TweenService::Of(world()).Stop(_movementTween);
  _movementTween = {};
  if (auto* moved = target.get()) moved->SetLocalPosition(startPosition);
}

bool MovementTween::running() const { return TweenService::Of(world()).IsRunning(_movementTween); }

// The completion callback holds a plain this pointer, so the leg must not outlive the component.
void MovementTween::OnDestroy() { TweenService::Of(world()).Stop(_movementTween); }

// ---- MovementTweenCouple ----

void MovementTweenCouple::Start() {
  _scaleFunctions1 = engine::Tween::Function(TweenFunction1);
  _scaleFunctions2 = engine::Tween::Function(TweenFunction2);
  StartLeg();
}

void MovementTweenCouple::StartLeg() {
  engine::Transform* moved = target.get();
  if (!moved) return;
  engine::Ref<engine::Transform> handle = target;
  _movementTween = TweenService::Of(world()).Run(
      Key("MovementCircle", *moved), startPosition, endPosition, duration1, _scaleFunctions1,
      [handle](Vector3 value) {
        if (auto* t = handle.get()) t->SetLocalPosition(value);
      },
      [this] {
        std::swap(startPosition, endPosition);
        // StartLeg reads the first duration and curve, so both must change places along with the
        // ends. With durations 2 and 0.5, duration1 holds 0.5 during the return leg.
        std::swap(duration1, duration2);
        std::swap(_scaleFunctions1, _scaleFunctions2);
        StartLeg();
      },
      engine::Ref<engine::Object>(this));
}

void MovementTweenCouple::Reset() {
  TweenService::Of(world()).Stop(_movementTween);
  _movementTween = {};
  if (auto* moved = target.get()) moved->SetLocalPosition(startPosition);
}

bool MovementTweenCouple::running() const { return TweenService::Of(world()).IsRunning(_movementTween); }

void MovementTweenCouple::OnDestroy() { TweenService::Of(world()).Stop(_movementTween); }

// ---- RotationTween ----

void RotationTween::Start() {
  // The Euler fields replace any rotation given earlier through the setters. Later legs swap just
  // the quaternions, so startAngle and endAngle keep their configured values.
  _startAngle = Quaternion::Euler(startAngle);
  _endAngle = Quaternion::Euler(endAngle);
  _scaleFunctions = engine::Tween::Function(TweenFunction);
  StartLeg();
}

void RotationTween::StartLeg() {
  engine::Transform* turned = target.get();
  if (!turned) return;
  engine::Ref<engine::Transform> handle = target;
  _quaternionTween = TweenService::Of(world()).Run(
      Key("RotateCircle", *turned), _startAngle, _endAngle, duration, _scaleFunctions,
      [handle](Quaternion value) {
        if (auto* t = handle.get()) t->SetLocalRotation(value);
      },
      [this] {
        std::swap(_startAngle, _endAngle);
        StartLeg();
      },
      engine::Ref<engine::Object>(this));
}

void RotationTween::Reset() {
  TweenService::Of(world()).Stop(_quaternionTween);
  _quaternionTween = {};
  if (auto* turned = target.get()) turned->SetLocalRotation(_startAngle);
}

bool RotationTween::running() const { return TweenService::Of(world()).IsRunning(_quaternionTween); }

void RotationTween::OnDestroy() { TweenService::Of(world()).Stop(_quaternionTween); }

// ---- Tween2Movement ----

void Tween2Movement::OnEnable() {
  _scaleFunctions = engine::Tween::Function(TweenFunction);
  _startPosition = transform().position();
}

void Tween2Movement::Update() {
  Vector3 point = StepLeg(_currentTime, _currentProgress, _inLeft, duration, _scaleFunctions, startP, endP);
  transform().SetPosition(_startPosition + point);
}

void Tween2Movement::Switch() {
  // With the timer at 0 the new leg begins at its own end point, not at the object's current
  // place, so a switch in mid-leg makes the object jump.
  _currentTime = 0;
  _inLeft = !_inLeft;
}

void Tween2Movement::Reset() {
  _startPosition = transform().position();
  _inLeft = !_inLeft;
  _currentTime = engine::Random::value();
}

// ---- Tween2MovementLocal ----

void Tween2MovementLocal::OnEnable() { _scaleFunctions = engine::Tween::Function(TweenFunction); }

// Scaled by duration, unlike in Reset: a random 0.25 with duration 4 starts 1 second in, a quarter
// of the leg.
void Tween2MovementLocal::Start() { _currentTime = engine::Random::value() * duration; }

void Tween2MovementLocal::Update() {
  transform().SetLocalPosition(
      StepLeg(_currentTime, _currentProgress, _inLeft, duration, _scaleFunctions, startP, endP));
}

void Tween2MovementLocal::Switch() {
  _currentTime = 0;
  _inLeft = !_inLeft;
}

void Tween2MovementLocal::Reset() {
  _inLeft = !_inLeft;
  _currentTime = engine::Random::value();
}

}  // namespace discarena
