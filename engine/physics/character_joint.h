#pragma once
// A ball-and-socket joint with a swing cone and a twist range, as between the limbs of a
// ragdoll. It sits on an object with a Rigidbody and ties that body to `connectedBody` (or to
// a fixed point in the world when there is none) at `anchor`. The joint takes the bodies'
// placement when it is made as its rest pose. It holds while both bodies are in the world; a
// joint whose connected body has been destroyed stays inactive (it never falls back to the world).

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Rigidbody;

namespace detail {
struct JointImpl;
class PhysicsWorld;
}  // namespace detail

class CharacterJoint : public Component {
 public:
  CharacterJoint();
  ~CharacterJoint() override;

  // The other body; null ties this body to the world.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  // Pivot in this object's local space (scaled with it).
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(Vector3 anchor);
  // Twist axis in this object's local space. Default (1, 0, 0).
  Vector3 axis() const { return axis_; }
  void SetAxis(Vector3 axis);
  // Axis of the first swing, in this object's local space; made square to `axis`. Default (0, 1, 0).
  Vector3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(Vector3 axis);
  // Twist range about `axis`, degrees, -180 to 180 (the wider side counts both ways).
  float lowTwistLimit() const { return lowTwistLimit_; }
  void SetLowTwistLimit(float degrees);
  float highTwistLimit() const { return highTwistLimit_; }
  void SetHighTwistLimit(float degrees);
  // Swing cone half-angles, degrees 0 to 177: about `swingAxis` and about the third axis.
  float swing1Limit() const { return swing1Limit_; }
  void SetSwing1Limit(float degrees);
  float swing2Limit() const { return swing2Limit_; }
  void SetSwing2Limit(float degrees);
  // Whether the two joined bodies collide with each other. Default false.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  void Changed();

  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_{};
  Vector3 axis_{1, 0, 0};
  Vector3 swingAxis_{0, 1, 0};
  float lowTwistLimit_ = -20.0f;
  float highTwistLimit_ = 70.0f;
  float swing1Limit_ = 40.0f;
  float swing2Limit_ = 40.0f;
  bool enableCollision_ = false;
  bool connectedSet_ = false;  // a body was given: its loss leaves the joint inactive
  std::unique_ptr<detail::JointImpl> impl_;
};

}  // namespace engine
