#pragma once
// One-shot transitions that run from a start value to an end value over a fixed time, then
// remove themselves from their object (one frame after the time has run out).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace discarena {

// Moves the object's world position from starPosition to endPosition over duration seconds.
class MoveToPosition : public engine::Component {
 public:
  bool useTransformPosition = false;  // take the start from the object's position on its first frame
  engine::Vector3 starPosition;
  engine::Vector3 endPosition;
  float duration = 1;  // seconds

  void Start() override;
  void Update() override;
  // Restarts the transition: timer 0 and the object back at starPosition.
  void Reset();

 private:
  float _timer = 0;
};

// Moves the object from (starPosition, 0) to the target's current position over duration seconds.
class MoveToTarget : public engine::Component {
 public:
  engine::Vector2 starPosition;
  engine::Ref<engine::Transform> target;
  float duration = 1;  // seconds

  void Start() override;
  void Update() override;

 private:
  float _timer = 0;
};

// Turns the object's local rotation from rotationStar to rotationEnd over duration seconds.
class RotationTo : public engine::Component {
 public:
  engine::Quaternion rotationStar;
  engine::Quaternion rotationEnd;
  float duration = 1;  // seconds

  engine::Vector3 EulerRotationStar() const { return rotationStar.eulerAngles(); }
  void SetEulerRotationStar(engine::Vector3 degrees) { rotationStar = engine::Quaternion::Euler(degrees); }
  engine::Vector3 EulerRotationEnd() const { return rotationEnd.eulerAngles(); }
  void SetEulerRotationEnd(engine::Vector3 degrees) { rotationEnd = engine::Quaternion::Euler(degrees); }

  void Start() override;
  void Update() override;
  void Reset();

 private:
  float _timer = 0;
};

// Scales the object's local scale from starScale to endScale over duration seconds.
class ScaleTo : public engine::Component {
 public:
  engine::Vector3 starScale{1, 1, 1};
  engine::Vector3 endScale{1, 1, 1};
  float duration = 1;  // seconds

  void Start() override;
  void Update() override;
  void Reset();

 private:
  float _timer = 0;
};

}  // namespace discarena
