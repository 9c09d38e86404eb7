#pragma once
// A group of weighted targets that a virtual camera frames together. A member whose transform
// is missing or gone, or whose weight is 0, frames nothing.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

struct BoundingSphere {
  Vector3 center;
  float radius = 0;
};

class CameraTargetGroup : public Component {
 public:
  struct Target {
    Ref<Transform> target;
    float weight = 1;  // 0 or more; the centre is the weighted mean of the members' positions
    float radius = 0;  // world units around the member's position that must stay in view
  };

  std::vector<Target>& targets() { return targets_; }
  const std::vector<Target>& targets() const { return targets_; }
  // Adds a member; a null transform is kept as an empty member.
  void AddMember(Transform* target, float weight, float radius);
  void RemoveMember(const Transform* target);
  int FindMember(const Transform* target) const;
  void ClearMembers() { targets_.clear(); }

  // True when no member frames anything.
  bool IsEmpty() const;
  // The sphere around the weighted centre that holds every framing member with its radius;
  // nothing when the group is empty.
  std::optional<BoundingSphere> GetBoundingSphere() const;
  // Moves this object to the group's centre (kept where it is when the group is empty).
  void UpdateTransform();

 private:
  std::vector<Target> targets_;
};

}  // namespace engine
