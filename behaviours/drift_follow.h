#pragma once
// Constant drifts and followers of another object.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace discarena {

// Moves the object by `direction` world units per second.
class FixMovement : public engine::Component {
 public:
  engine::Vector3 direction;
  void Update() override;
};

// Turns the object by `rotation` degrees per second about its own axes; half of the copies start
// turned by one `rotation`, so a row of them is out of step.
class FixRotation : public engine::Component {
 public:
  engine::Vector3 rotation;
  void Start() override;
  void LateUpdate() override;
};

// Sits on the target's world position every frame.
class Follow : public engine::Component {
 public:
  engine::Ref<engine::Transform> targetToFollow;
  void Update() override;
};

// Moves toward the target's position plus offset at up to speed × 10 units per second,
// following only the axes whose flag is set.
class FollowTransform : public engine::Component {
 public:
  engine::Ref<engine::Transform> targetToFollow;
  float speed = 1;
  engine::Vector3 offset;
  bool x = true;
  bool y = true;
  bool z = true;

  void Start() override;
  void Update() override;

 private:
  engine::Vector3 _newPosition;
  engine::Vector3 _oldPosition;
};

// Faces the target; keeps turning toward it (at speed, as a blend weight per second) while `update` is set.
class LockAt : public engine::Component {
 public:
  engine::Ref<engine::Transform> targetToFollow;
  float speed = 1;
  bool update = true;

  void Start() override;
  void Update() override;
};

}  // namespace discarena
