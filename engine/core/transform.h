#pragma once
// Placement of a game object: local position, rotation and scale under its parent.

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

// World placement as an affine matrix, column-major like the drawing matrices (m[column * 4 + row]);
// the fourth row is always 0 0 0 1 and is left out.
struct WorldMatrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// World values are computed on first use and kept until the transform or one of its parents
// changes; a change marks the transform and everything below it stale.
class Transform : public Object {
 public:
  explicit Transform(GameObject& owner);

  GameObject& gameObject() const { return *gameObject_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    MarkStale();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation) {
    localRotation_ = rotation.normalized();
    MarkStale();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    MarkStale();
  }
  // Euler angles in degrees, each in [0, 360).
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 position() const {
    Refresh();
    if (positionStale_) RecomputePosition();
    return worldPosition_;
  }
  void SetPosition(Vector3 position);
  Quaternion rotation() const {
    Refresh();
    if (rotationStale_) RecomputeRotation();
    return worldRotation_;
  }
  void SetRotation(Quaternion rotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // Product of the scales up the hierarchy (exact when no parent is both rotated and non-uniformly scaled).
  Vector3 lossyScale() const {
    Refresh();
    return lossyScale_;
  }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  // Local to world placement (parents included).
  const WorldMatrix& localToWorld() const {
    Refresh();
    return world_;
  }
  // Changes whenever the world placement may have changed (this transform's or a parent's
  // values, or the parent itself). Reading it brings the world values up to date, so a reader
  // that keeps the number and compares it later sees every move in between.
  std::uint32_t worldVersion() const {
    Refresh();
    return version_;
  }

  // For a system that mirrors some transforms (the physics world's static colliders): once a
  // transform is watched, every change that makes its world placement stale also counts in
  // watchedChanges(), shared by all worlds. While that count stays the same, no watched
  // transform changed since it was last read.
  void Watch() { watched_ = true; }
  static std::uint32_t watchedChanges() { return watchedChanges_.load(std::memory_order_relaxed); }

  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;
  Vector3 TransformDirection(Vector3 localDirection) const { return rotation() * localDirection; }
  Vector3 InverseTransformDirection(Vector3 worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
  }
  void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }
  // Turns by Euler angles in degrees about the object's own axes.
  void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  // Parent's transform, or null at the root of a scene.
  Transform* parent() const;
  // Moves the object under a new parent (null: to the scene root). With worldPositionStays the
  // world placement is kept; otherwise the local values are kept. Refuses cycles.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  // Child by index, 0 to childCount - 1; null when out of range.
  Transform* GetChild(int index) const;
  // Direct child by object name, or a path of names separated by '/'.
  Transform* Find(std::string_view name) const;
  Transform* root() const;
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetAsFirstSibling();
  void SetAsLastSibling();
  void DetachChildren();

 private:
  // Marks this transform and its children stale. A stale transform's children are stale too,
  // so the walk stops at the first one already marked.
  void MarkStale();
  void Refresh() const {
    if (stale_) Recompute();
  }
  void Recompute() const;
  void RecomputePosition() const;
  void RecomputeRotation() const;

  GameObject* gameObject_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  // World values as of the last Refresh.
  mutable WorldMatrix world_;
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 lossyScale_{1, 1, 1};
  mutable bool stale_ = true;
  // The position is worked out on its own, step by step up the parents; drawing needs only the matrix.
  mutable bool positionStale_ = true;
  mutable bool rotationStale_ = true;  // the same for the rotation
  std::uint32_t version_ = 1;
  bool watched_ = false;
  static std::atomic<std::uint32_t> watchedChanges_;
};

}  // namespace engine
