#pragma once
// A virtual camera: a wanted view with a priority. The CameraBrain on the real camera shows the
// enabled virtual camera of highest priority (the most recently enabled one among equals).
//
// Bodies: Static takes the pose of the camera's own transform; FollowOffset keeps a world
// offset from the Follow target and turns toward LookAt; FrameGroup looks down at a fixed angle
// and backs off until the CameraTargetGroup on the Follow (or LookAt) target fits the view.

#include <vector>

#include "engine/camera/camera_state.h"
#include "engine/camera/camera_target_group.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

enum class CameraBody { Static, FollowOffset, FrameGroup };

struct GroupFraming {
  float pitch = 52;        // degrees below the horizon, 1..89
  float yaw = 0;           // degrees about +y of the viewing direction; 0 looks along +z
  float padding = 0.15f;   // extra room around the group, as a fraction of its radius
  float minDistance = 6;   // world units from the group's centre
  float maxDistance = 80;
  float damping = 0.6f;    // seconds to close most of the gap to a new framing; 0 snaps
};

class VirtualCamera : public Component {
 public:
  int priority() const { return priority_; }
  void SetPriority(int priority) { priority_ = priority; }
  const Ref<Transform>& Follow() const { return follow_; }
  void SetFollow(Ref<Transform> target) { follow_ = std::move(target); }
  const Ref<Transform>& LookAt() const { return lookAt_; }
  void SetLookAt(Ref<Transform> target) { lookAt_ = std::move(target); }
  // Vertical field of view of this camera's lens, degrees 1..179.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);

  CameraBody body() const { return body_; }
  void SetBody(CameraBody body) { body_ = body; }
  GroupFraming& groupFraming() { return framing_; }
  const GroupFraming& groupFraming() const { return framing_; }
  // FollowOffset body: world offset from the Follow target and damping in seconds.
  Vector3 followOffset() const { return followOffset_; }
  void SetFollowOffset(Vector3 offset) { followOffset_ = offset; }
  float followDamping() const { return followDamping_; }
  void SetFollowDamping(float seconds) { followDamping_ = seconds > 0 ? seconds : 0; }

  // The view computed by the last update.
  const CameraState& state() const { return state_; }
  // The group this camera frames, or null.
  CameraTargetGroup* targetGroup() const;

  // Computes the wanted view for a screen of `aspect` (width / height), damped over
  // `deltaTime` seconds; a negative time snaps. The brain calls it every frame; a Static,
  // FollowOffset or FrameGroup body also moves this object's transform to the view.
  void UpdateCameraState(float deltaTime, float aspect);
  // Makes the next update snap instead of damping.
  void ResetDamping() { hasState_ = false; }

  // Order of enabling among the world's virtual cameras; later is larger.
  std::uint64_t activationOrder() const { return activationOrder_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void FrameGroupUpdate(float deltaTime, float aspect);
  void FollowUpdate(float deltaTime);

  int priority_ = 10;
  Ref<Transform> follow_;
  Ref<Transform> lookAt_;
  float fieldOfView_ = 60;
  CameraBody body_ = CameraBody::Static;
  GroupFraming framing_;
  Vector3 followOffset_{0, 10, -10};
  float followDamping_ = 0.5f;
  CameraState state_;
  bool hasState_ = false;
  Vector3 dampedCenter_;
  float dampedDistance_ = 0;
  std::uint64_t activationOrder_ = 0;
};

// The enabled virtual cameras of a world, in the order they were enabled.
class VirtualCameraRegistry : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::State; }
  static VirtualCameraRegistry& Of(World& world) { return world.GetOrAddSystem<VirtualCameraRegistry>(); }
  std::uint64_t Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);
  // Live, enabled cameras, oldest activation first.
  std::vector<VirtualCamera*> cameras();

 private:
  std::vector<Ref<VirtualCamera>> cameras_;
  std::uint64_t lastOrder_ = 0;
};

}  // namespace engine
