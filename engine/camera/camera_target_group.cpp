/*
 * Reduces a list of weighted, sized transforms to one sphere that a camera can frame. Members that
 * are gone or weightless stay in the list, but one shared test skips them in the calculations, so
 * a group with nothing to frame yields no sphere and leaves its own transform alone.
 */
#include "engine/camera/camera_target_group.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Frames(const CameraTargetGroup::Target& member) { return member.target && member.weight > 0; }
}  // namespace

void CameraTargetGroup::AddMember(Transform* target, float weight, float radius) {
  // A NaN or infinite weight would spread through the weighted sum into the centre, so it becomes
  // 0 and the member frames nothing.
  targets_.push_back({Ref<Transform>(target), std::isfinite(weight) ? std::max(weight, 0.0f) : 0.0f,
                      std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f});
}

void CameraTargetGroup::RemoveMember(const Transform* target) {
  // Takes out the first match; a transform added twice needs two calls.
  int index = FindMember(target);
  if (index >= 0) targets_.erase(targets_.begin() + index);
}

int CameraTargetGroup::FindMember(const Transform* target) const {
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i].target.get() == target) return int(i);
  }
  return -1;
}

bool CameraTargetGroup::IsEmpty() const { return std::none_of(targets_.begin(), targets_.end(), Frames); }

std::optional<BoundingSphere> CameraTargetGroup::GetBoundingSphere() const {
  Vector3 sum;
  float weights = 0;
  for (auto& member : targets_) {
    if (!Frames(member)) continue;
    sum += member.target->position() * member.weight;
    weights += member.weight;
  }
  if (weights <= 0) return std::nullopt;
  // The radius needs the finished centre, hence a second pass. Members at x = 0 (weight 1) and x =
  // 10 (weight 3), both of radius 1, give centre 7.5 and radius max(8.5, 3.5) = 8.5.
  BoundingSphere sphere{sum / weights, 0};
  for (auto& member : targets_) {
    if (!Frames(member)) continue;
    sphere.radius = std::max(sphere.radius, Vector3::Distance(member.target->position(), sphere.center) + member.radius);
  }
  return sphere;
}

void CameraTargetGroup::UpdateTransform() {
  if (auto sphere = GetBoundingSphere()) transform().SetPosition(sphere->center);
}

}  // namespace engine
