/*
 * Turns local position, rotation and scale into world placement, and moves objects between
 * parents. Setters store local values and mark the subtree stale; the next read of a world value
 * refreshes the parents first and then this transform, so repeated reads cost little. The matrix
 * and scale are rebuilt together, while position and rotation have stale flags of their own.
 * Hierarchy changes work on the lists of owning pointers held by game objects and scenes, so
 * moving an object also moves its ownership.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Transform::Transform(GameObject& owner) : gameObject_(&owner) { ShareAnchor(owner); }

// The link is read from the game object each time, so changing the object's parent_ is enough to
// change the result here; the cached world values must then be marked stale separately.
Transform* Transform::parent() const {
  GameObject* p = gameObject_->parent_;
  return p ? &p->transform_ : nullptr;
}

namespace {
// Translation, then rotation, then scale, written the way the drawing matrices are.
void LocalMatrix(Vector3 p, Quaternion q, Vector3 s, float* r) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  r[0] = (1 - 2 * (yy + zz)) * s.x;
  r[1] = (2 * (xy + wz)) * s.x;
  r[2] = (2 * (xz - wy)) * s.x;
  r[3] = 0;
  r[4] = (2 * (xy - wz)) * s.y;
  r[5] = (1 - 2 * (xx + zz)) * s.y;
  r[6] = (2 * (yz + wx)) * s.y;
  r[7] = 0;
  r[8] = (2 * (xz + wy)) * s.z;
  r[9] = (2 * (yz - wx)) * s.z;
  r[10] = (1 - 2 * (xx + yy)) * s.z;
  r[11] = 0;
  r[12] = p.x;
  r[13] = p.y;
  r[14] = p.z;
  r[15] = 1;
}
}  // namespace

std::atomic<std::uint32_t> Transform::watchedChanges_{0};

void Transform::MarkStale() {
  // Stopping here is sound because Recompute refreshes the parent before clearing its own flag, so
  // a fresh transform cannot sit below a stale one.
  if (stale_) return;
  stale_ = positionStale_ = rotationStale_ = true;
  // Counts once per stale period, not once per write: three setters in a row with no read between
  // them raise it by one. Reading worldVersion() refreshes, so the following write counts again.
  ++version_;
  if (watched_) watchedChanges_.fetch_add(1, std::memory_order_relaxed);
  for (auto& child : gameObject_->children_) child->transform_.MarkStale();
}

void Transform::Recompute() const {
  const Transform* p = parent();
  if (!p) {
    LocalMatrix(localPosition_, localRotation_, localScale_, world_.m);
    lossyScale_ = localScale_;
  } else {
    // The parent must be fresh before its matrix and scale are read below, and before this
    // transform clears its own stale flag.
    p->Refresh();
    // Parent times local, each element summed in the same order as a full 4 x 4 product, four
    // rows at a time. The local matrix's fourth row is 0 0 0 1, so the terms it zeroes are left
    // out: adding a zero to a sum that started at +0 changes no bit.
    using Column = float __attribute__((vector_size(16)));
    Column a[4];
    std::memcpy(a, p->world_.m, sizeof a);
    const Quaternion& q = localRotation_;
    const Vector3& s = localScale_;
    if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && s.x == 1 && s.y == 1 && s.z == 1) {
      // Only moved (most parts of a body): the local turn and scale are exactly 1s and zeros,
      // so each of the first three sums is +0 plus one parent element plus zeros.
      const Column turned[3] = {Column{} + a[0], Column{} + a[1], Column{} + a[2]};
      std::memcpy(world_.m, turned, sizeof turned);
      const Vector3& t = localPosition_;
      // Example: under an unrotated parent with scale 3 at x = 10, a local x of 2 gives 3 * 2 + 10
      // = 16.
      Column sum = Column{} + a[0] * t.x;
      sum += a[1] * t.y;
      sum += a[2] * t.z;
      sum += a[3];
      std::memcpy(world_.m + 12, &sum, sizeof sum);
    } else {
      float l[16];
      LocalMatrix(localPosition_, localRotation_, localScale_, l);
      for (int c = 0; c < 4; ++c) {
        Column sum = Column{} + a[0] * l[c * 4];
        sum += a[1] * l[c * 4 + 1];
        sum += a[2] * l[c * 4 + 2];
        // Only the local matrix's fourth column has a 1 in its fourth row, so the parent's own
        // translation enters that sum alone.
        if (c == 3) sum += a[3];
        std::memcpy(world_.m + c * 4, &sum, sizeof sum);
      }
    }
    lossyScale_ = Vector3::Scale(p->lossyScale_, localScale_);
  }
  // positionStale_ and rotationStale_ stay set here; position() and rotation() each clear their
  // own when first asked.
  stale_ = false;
}

void Transform::RecomputeRotation() const {
  const Transform* p = parent();
  // Normalizing at each level keeps rounding from building up down a deep hierarchy. A root needs
  // none, since both rotation setters store a normalized value.
  worldRotation_ = p ? (p->rotation() * localRotation_).normalized() : localRotation_;
  rotationStale_ = false;
}

void Transform::RecomputePosition() const {
  const Transform* p = parent();
  worldPosition_ = p ? p->TransformPoint(localPosition_) : localPosition_;
  positionStale_ = false;
}

// Stores the local position that lands on the wanted world position. Where a parent's scale is
// zero on an axis, the inverse gives 0 for that coordinate.
void Transform::SetPosition(Vector3 position) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(position) : position;
  MarkStale();
}

void Transform::SetRotation(Quaternion rotation) {
  const Transform* p = parent();
  // Undoes the parent's turn first: under a parent turned 90 degrees about y, asking for that same
  // world rotation stores no local turn.
  localRotation_ = (p ? Quaternion::Inverse(p->rotation()) * rotation : rotation).normalized();
  MarkStale();
}

// The order doesn't matter, since each call solves for its own local value from the parent alone.
// The second MarkStale returns at once, so the version rises by one at most.
void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
  // Step by step up the parents rather than through the cached matrix: the two round differently
  // in the last bit, and positions are expected to match what this gave before.
  Vector3 point = localPosition_ + localRotation_ * Vector3::Scale(localScale_, localPoint);
  const Transform* p = parent();
  return p ? p->TransformPoint(point) : point;
}

// Recurses to the root first, then undoes each level on the way back: offset, rotation, scale.
// With local x = 5 and scale 2, a world x of 7 gives (7 - 5) / 2 = 1. A zero scale yields 0
// instead of dividing.
Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
  const Transform* p = parent();
  Vector3 inParent = p ? p->InverseTransformPoint(worldPoint) : worldPoint;
  Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  auto safeDivide = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
  return {safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y),
          safeDivide(unrotated.z, localScale_.z)};
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 direction = worldPoint - position();
  // The limit is on the squared length, so a target within about 1e-6 units leaves the rotation as
  // it is; such a short direction gives no usable heading.
  if (direction.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(direction, worldUp));
}

int Transform::childCount() const { return int(gameObject_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  auto& children = gameObject_->children_;
  if (index < 0 || index >= int(children.size())) return nullptr;
  return &children[size_t(index)]->transform_;
}

// Without a slash, substr takes the whole name as head. For "Arm/Hand", each child named "Arm" is
// tried in order until one has a "Hand" below it, so duplicate names don't hide a match. Inactive
// children are found too.
Transform* Transform::Find(std::string_view name) const {
  size_t slash = name.find('/');
  std::string_view head = name.substr(0, slash);
  for (auto& child : gameObject_->children_) {
    if (child->name_ == head) {
      if (slash == std::string_view::npos) return &child->transform_;
      if (Transform* found = child->transform_.Find(name.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

// Starts at this transform itself, so a transform counts as its own child. SetParent relies on
// that to refuse parenting an object to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == &other) return true;
  }
  return false;
}

// Gives the list that owns the object: its parent's children, or its scene's roots. The const_cast
// lets callers reorder or remove entries through read-only accessors.
static std::vector<std::unique_ptr<GameObject>>& SiblingList(GameObject& object) {
  if (object.parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>&>(object.parent()->children());
  return const_cast<std::vector<std::unique_ptr<GameObject>>&>(object.scene()->rootObjects());
}

int Transform::GetSiblingIndex() const {
  auto& siblings = SiblingList(*gameObject_);
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == gameObject_) return int(i);
  }
  return -1;
}

void Transform::SetAsFirstSibling() {
  auto& siblings = SiblingList(*gameObject_);
  int index = GetSiblingIndex();
  // Rotating shifts the others by one and keeps their order: [A, B, C] with index 2 becomes [C, A,
  // B].
  if (index > 0) std::rotate(siblings.begin(), siblings.begin() + index, siblings.begin() + index + 1);
}

void Transform::SetAsLastSibling() {
  auto& siblings = SiblingList(*gameObject_);
  int index = GetSiblingIndex();
  // The mirror case: [A, B, C] with index 0 becomes [B, C, A].
  if (index >= 0) std::rotate(siblings.begin() + index, siblings.begin() + index + 1, siblings.end());
}

// Each SetParent call removes the child from the list, which ends the loop. Taking the last one
// avoids shifting the rest, and A, B, C arrive at the scene root as C, B, A.
void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(childCount() - 1)->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent()) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  GameObject& object = *gameObject_;
  // World values are read before the move, because afterwards they would be worked out through the
  // new parent. Reading them also clears stale_, so the MarkStale below takes effect.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();

  // Holds ownership between the two lists; erasing the entry without moving the pointer out first
  // would free the object.
  std::unique_ptr<GameObject> owned;
  auto& from = SiblingList(object);
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() == &object) {
      owned = std::move(*it);
      from.erase(it);
      break;
    }
  }
  if (!owned) return;
  if (newParent) {
    object.parent_ = &newParent->gameObject();
    object.scene_ = newParent->gameObject().scene_;
    newParent->gameObject().children_.push_back(std::move(owned));
  } else {
    object.parent_ = nullptr;
    Scene& target = object.scene_ ? *object.scene_ : object.world_->activeScene();
    object.scene_ = &target;
    target.roots_.push_back(std::move(owned));
  }
  // Needed even when the local values are kept, since the same numbers under another parent mean a
  // different placement.
  MarkStale();
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::one();
    // A world scale of 6 under a parent scale of 2 gives a local 3. A zero parent scale keeps the
    // world value as the local one.
    auto safeDivide = [](float v, float s) { return s == 0.0f ? v : v / s; };
    SetLocalScale({safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                   safeDivide(worldScale.z, parentScale.z)});
  }
  object.RefreshActive(newParent ? newParent->gameObject().activeInHierarchy() : true);
}

}  // namespace engine
