/*
 * Turns a camera's settings and targets into a view, and keeps each world's list of enabled
 * cameras. An update picks the calculation for the body, damps from the previous result held in
 * the camera, and for the two moving bodies writes the view back to the transform. The flag
 * hasState_ ties the steps together: while it is false there is no earlier view to damp from, so
 * the update snaps. Enabling and disabling a camera add it to and remove it from the registry,
 * whose rising counter gives the activation order.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

void VirtualCamera::SetFieldOfView(float degrees) {
  fieldOfView_ = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 60.0f;
}

// Follow is searched before LookAt, so its group wins when both targets carry one.
CameraTargetGroup* VirtualCamera::targetGroup() const {
  for (const Ref<Transform>* target : {&follow_, &lookAt_}) {
    if (*target) {
      if (auto* group = (*target)->gameObject().GetComponent<CameraTargetGroup>()) return group;
    }
  }
  return nullptr;
}

void VirtualCamera::UpdateCameraState(float deltaTime, float aspect) {
  if (!hasState_) deltaTime = -1;
  state_.fieldOfView = fieldOfView_;
  switch (body_) {
    case CameraBody::Static:
      state_.position = transform().position();
      state_.rotation = transform().rotation();
      hasState_ = true;
      return;
    case CameraBody::FollowOffset: FollowUpdate(deltaTime); break;
    case CameraBody::FrameGroup: FrameGroupUpdate(deltaTime, aspect); break;
  }
  if (hasState_) transform().SetPositionAndRotation(state_.position, state_.rotation);
}

void VirtualCamera::FollowUpdate(float deltaTime) {
  if (!follow_) {
    if (!hasState_) {
      state_.position = transform().position();
      state_.rotation = transform().rotation();
      hasState_ = true;
    }
    return;
  }
  Vector3 wanted = follow_->position() + followOffset_;
  // A negative time makes DampFraction return 1, which lands exactly on the wanted position. With
  // damping 0.5 and a 0.1 s frame the fraction is 1 - exp(-0.6), about 0.45 of the gap.
  state_.position = hasState_ ? Vector3::LerpUnclamped(state_.position, wanted, DampFraction(followDamping_, deltaTime))
                              : wanted;
  // Aims from the damped position, not the wanted one, so the LookAt target stays centred while
  // the camera lags. Without LookAt the present heading is kept.
  Vector3 toward = lookAt_ ? lookAt_->position() - state_.position : transform().forward();
  // A direction of almost no length defines no rotation, so the last one stays.
  if (toward.sqrMagnitude() > 1e-8f) state_.rotation = Quaternion::LookRotation(toward);
  hasState_ = true;
}

void VirtualCamera::FrameGroupUpdate(float deltaTime, float aspect) {
  std::optional<BoundingSphere> sphere;
  if (CameraTargetGroup* group = targetGroup()) {
    sphere = group->GetBoundingSphere();
  } else if (follow_) {
    sphere = BoundingSphere{follow_->position(), 0};
  }
  if (!sphere) {
    // Nothing to frame: hold the last view (or start from this object's own pose).
    if (!hasState_) {
      state_.position = transform().position();
      state_.rotation = transform().rotation();
    }
    hasState_ = true;
    return;
  }
  const float pitch = std::clamp(framing_.pitch, 1.0f, 89.0f) * Mathf::Deg2Rad;
  const float yaw = framing_.yaw * Mathf::Deg2Rad;
  const Vector3 forward(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  // The sphere fits when it fits the narrower of the two half-angles of the view.
  const float halfVertical = fieldOfView_ * 0.5f * Mathf::Deg2Rad;
  // Aspect scales the tangent of the half-angle, not the angle itself. A 60 degree lens at 9:16
  // has half-angles of 30 and about 18 degrees, so the width decides the fit.
  const float halfHorizontal = std::atan(std::tan(halfVertical) * (aspect > 0 ? aspect : 1.0f));
  const float halfFit = std::min(halfVertical, halfHorizontal);
  // Sine, not tangent, because the edge of the view must touch the sphere's side. Radius 5 with
  // padding 0.15 and an 18 degree half-angle gives 5.75 / 0.309, about 18.6 units.
  float distance = sphere->radius * (1 + std::max(framing_.padding, 0.0f)) / std::sin(halfFit);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  distance = std::clamp(distance, framing_.minDistance, std::max(framing_.minDistance, framing_.maxDistance));
  if (!hasState_ || deltaTime < 0) {
    dampedCenter_ = sphere->center;
    dampedDistance_ = distance;
  } else {
    float k = DampFraction(framing_.damping, deltaTime);
    dampedCenter_ = Vector3::LerpUnclamped(dampedCenter_, sphere->center, k);
    dampedDistance_ += (distance - dampedDistance_) * k;
  }
  state_.rotation = Quaternion::LookRotation(forward);
  state_.position = dampedCenter_ - forward * dampedDistance_;
  hasState_ = true;
}

void VirtualCamera::OnEnable() { activationOrder_ = VirtualCameraRegistry::Of(world()).Add(*this); }
void VirtualCamera::OnDisable() { VirtualCameraRegistry::Of(world()).Remove(*this); }

std::uint64_t VirtualCameraRegistry::Add(VirtualCamera& camera) {
  // Removing first prevents a duplicate entry and moves a camera that is added again to the back,
  // matching its new, larger order number.
  Remove(camera);
  cameras_.push_back(Ref<VirtualCamera>(&camera));
  return ++lastOrder_;
}

void VirtualCameraRegistry::Remove(VirtualCamera& camera) {
  std::erase_if(cameras_, [&](const Ref<VirtualCamera>& ref) { return !ref || ref.get() == &camera; });
}

std::vector<VirtualCamera*> VirtualCameraRegistry::cameras() {
  // Expired references must go before the loop, which dereferences each entry unchecked.
  std::erase_if(cameras_, [](const Ref<VirtualCamera>& ref) { return !ref; });
  std::vector<VirtualCamera*> live;
  for (auto& ref : cameras_) {
    if (ref->isActiveAndEnabled()) live.push_back(ref.get());
  }
  return live;
}

}  // namespace engine
