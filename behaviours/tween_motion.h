#pragma once
// Back-and-forth motion along easing curves for level props and menu elements. The first three
// hand each leg to the world's tween service and start the next leg when it completes; the
// Tween2 pair step themselves every frame and can be flipped from outside with Switch.

#include <string>

#include "engine/anim/easing.h"
#include "engine/anim/tween_service.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace discarena {

// Moves `target`'s local position from startPosition to endPosition and back, forever.
class MovementTween : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 startPosition;  // local position at the start of the current leg
  engine::Vector3 endPosition;    // local position at its end
  engine::Easing TweenFunction = engine::Easing::CubicEaseInOut;
  float duration = 2;  // seconds per leg

  void Start() override;
  void OnDestroy() override;
  // Stops the running leg where it stands and puts the target back at startPosition.
  void Reset();
  bool running() const;

 private:
  void StartLeg();

  engine::EasingFunction _scaleFunctions;
  engine::TweenHandle _movementTween;
};

// As MovementTween, with a curve and a duration of its own for each direction: the first pair
// carries the target out, the second brings it back.
class MovementTweenCouple : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 startPosition;
  engine::Vector3 endPosition;
  engine::Easing TweenFunction1 = engine::Easing::CubicEaseInOut;
  float duration1 = 2;  // seconds of the outward leg
  engine::Easing TweenFunction2 = engine::Easing::CubicEaseInOut;
  float duration2 = 2;  // seconds of the return leg

  void Start() override;
  void OnDestroy() override;
  void Reset();
  bool running() const;

 private:
  void StartLeg();

  engine::EasingFunction _scaleFunctions1;
  engine::EasingFunction _scaleFunctions2;
  engine::TweenHandle _movementTween;
};

// Turns `target`'s local rotation between two Euler settings (degrees) and back, forever.
class RotationTween : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 startAngle;  // Euler angles, degrees
  engine::Vector3 endAngle;
  engine::Easing TweenFunction = engine::Easing::CubicEaseInOut;
  float duration = 2;  // seconds per leg

  engine::Vector3 EulerRotationStar() const { return _startAngle.eulerAngles(); }
  void SetEulerRotationStar(engine::Vector3 degrees) { _startAngle = engine::Quaternion::Euler(degrees); }
  engine::Vector3 EulerRotationEnd() const { return _endAngle.eulerAngles(); }
  void SetEulerRotationEnd(engine::Vector3 degrees) { _endAngle = engine::Quaternion::Euler(degrees); }

  void Start() override;
  void OnDestroy() override;
  // Stops the running leg where it stands and sets the target's local rotation to the start.
  void Reset();
  bool running() const;

 private:
  void StartLeg();

  engine::Quaternion _startAngle;
  engine::Quaternion _endAngle;
  engine::EasingFunction _scaleFunctions;
  engine::TweenHandle _quaternionTween;
};

// Moves its own object between two offsets from the world position it had when it became
// active, stepping the curve itself every frame.
class Tween2Movement : public engine::Component {
 public:
  engine::Easing TweenFunction = engine::Easing::CubicEaseInOut;
  float duration = 1;  // seconds per leg, above 0
  engine::Vector3 startP;  // first end point, offset from the base position
  engine::Vector3 endP;    // second end point, offset from the base position

  void OnEnable() override;
  void Update() override;
  // Restarts the leg in the other direction.
  void Switch();
  // Takes the current world position as the base, flips the direction and starts at a random
  // time 0..1 s into the leg.
  void Reset();

  bool inLeft() const { return _inLeft; }
  float currentTime() const { return _currentTime; }

 private:
  engine::Vector3 _startPosition;
  engine::EasingFunction _scaleFunctions;
  bool _inLeft = false;
  float _currentTime = 0;
  float _currentProgress = 0;
};

// As Tween2Movement, between two local positions; copies start at random points of the leg.
class Tween2MovementLocal : public engine::Component {
 public:
  engine::Easing TweenFunction = engine::Easing::CubicEaseInOut;
  float duration = 1;  // seconds per leg, above 0
  engine::Vector3 startP;  // local position
  engine::Vector3 endP;    // local position

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void Switch();
  // Flips the direction and starts at a random time 0..1 s into the leg.
  void Reset();

  bool inLeft() const { return _inLeft; }
  float currentTime() const { return _currentTime; }

 private:
  engine::EasingFunction _scaleFunctions;
  bool _inLeft = false;
  float _currentTime = 0;
  float _currentProgress = 0;
};

}  // namespace discarena
