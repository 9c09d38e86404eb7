/*
 * Works out rectangles from anchors, pivot and size, and keeps each object's anchored position and
 * its Transform's local position in step. Moves pass both ways: Adopt turns a move made on the
 * Transform into an anchored position, and Apply writes the anchored position back. Setters
 * therefore adopt, change their fields, then apply. They place only this object; worldMapping
 * places the whole chain of parents from the top down before it reads the Transform. Hit tests and
 * screen bounds build on that mapping.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine::ui {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
}  // namespace

// Solves d = x * xAxis + y * yAxis by determinants. With axes (2, 0) and (0, 4), origin (10, 10)
// and world (14, 18), d is (4, 8), det is 8 and local is (2, 2). Flattened axes, as with a zero
// scale, return false and leave local untouched.
bool Affine2D::Invert(Vector2 world, Vector2& local) const {
  const float det = xAxis.x * yAxis.y - xAxis.y * yAxis.x;
  if (std::fabs(det) < 1e-12f) return false;
  const Vector2 d = world - origin;
  local = {(d.x * yAxis.y - d.y * yAxis.x) / det, (xAxis.x * d.y - xAxis.y * d.x) / det};
  return true;
}

// Looks at the direct parent only: a parent without a RectTransform ends the chain, and this
// object is laid out as a top one.
RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  const RectTransform* parent = parentRect();
  if (!parent) return RectUnder(nullptr);
  const Rect area = parent->rect();
  return RectUnder(&area);
}

// The rectangle lies in the object's own space with the pivot at (0, 0). Under a parent 800 wide,
// anchors 0.25 to 0.75 and a sizeDelta of -20 give 380; with pivot 0.5, x runs from -190 to 190.
Rect RectTransform::RectUnder(const Rect* parentArea) const {
  Vector2 size = sizeDelta_;
  if (parentArea) size += Mul(parentArea->size(), anchorMax_ - anchorMin_);
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = parentRect();
  if (!parent) return {0, 0};
  const Rect area = parent->rect();
  return AnchorReferenceUnder(&area);
}

// The point in the parent's space that anchoredPosition is measured from: the pivot's share of the
// way between the anchors. For a parent from -400 to 400, anchors 0.25 to 0.75 and pivot 0 give
// -200. Without a parent it is the origin.
Vector2 RectTransform::AnchorReferenceUnder(const Rect* parentArea) const {
  if (!parentArea) return {0, 0};
  const Rect& area = *parentArea;
  const Vector2 at = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return {area.x + area.width * at.x, area.y + area.height * at.y};
}

// Takes over a move made on the Transform since the last write. An object first seen at its
// parent's origin keeps anchoredPosition (a fresh object sits on its anchors); one placed
// elsewhere keeps its place.
void RectTransform::Adopt() const {
  const Vector2 local = XY(transform().localPosition());
  // written_ is the local position last seen or written here, so an equal value means nobody has
  // moved the Transform since.
  if (synced_ && local == written_) return;
  if (synced_ || local != Vector2{0, 0}) anchoredPosition_ = local - AnchorReference();
  written_ = local;
  synced_ = true;
}

// The same as Adopt for a caller that already has the parent's rectangle, which saves walking up
// the parents again.
void RectTransform::AdoptUnder(const Rect* parentArea) const {
  const Vector2 local = XY(transform().localPosition());
  if (synced_ && local == written_) return;
  if (synced_ || local != Vector2{0, 0}) anchoredPosition_ = local - AnchorReferenceUnder(parentArea);
  written_ = local;
  synced_ = true;
}

void RectTransform::Apply() const {
  const RectTransform* parent = parentRect();
  if (!parent) return ApplyUnder(nullptr);
  const Rect area = parent->rect();
  ApplyUnder(&area);
}

void RectTransform::ApplyUnder(const Rect* parentArea) const {
  // Comes first, so a move made on the Transform is taken over instead of overwritten.
  AdoptUnder(parentArea);
  const Vector2 wanted = AnchorReferenceUnder(parentArea) + anchoredPosition_;
  if (wanted == written_) return;
  Transform& t = transform();
  // Only x and y belong to the layout; z is kept.
  t.SetLocalPosition({wanted.x, wanted.y, t.localPosition().z});
  written_ = wanted;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  // Has to run while the old anchors stand: a pending move would otherwise be measured from the
  // new ones.
  Adopt();
  anchorMin_ = anchor;
  Apply();
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  Adopt();
  anchorMax_ = anchor;
  Apply();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Adopt();
  anchorMin_ = min;
  anchorMax_ = max;
  Apply();
}

void RectTransform::SetPivot(Vector2 pivot) {
  Adopt();
  // anchoredPosition places the pivot, so the rectangle itself shifts: 100 wide with pivot 0.5
  // changed to 0, its left edge moves from 50 before the anchor point to the point itself.
  pivot_ = pivot;
  Apply();
}

Vector2 RectTransform::anchoredPosition() const {
  Adopt();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Adopt();
  anchoredPosition_ = position;
  Apply();
}

void RectTransform::SetSizeDelta(Vector2 size) {
  Adopt();
  sizeDelta_ = size;
  Apply();
}

// The lower-left corner measured from the lower-left anchor.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(Vector2 offset) {
  // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, sizeDelta
  // 100 and position 0, changing the offset from -50 to -30 gives size 80 and position 10, so
  // offsetMax stays 50. offsetMin() also adopts a pending move, so anchoredPosition_ is current
  // below.
  const Vector2 change = offset - offsetMin();
  sizeDelta_ -= change;
  SetAnchoredPosition(anchoredPosition_ + Mul(change, Vector2{1, 1} - pivot_));
}

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vector2{1, 1} - pivot_); }

void RectTransform::SetOffsetMax(Vector2 offset) {
  // The mirror case: raising the offset from 50 to 70 in the same setup gives size 120 and
  // position 10, so offsetMin stays -50.
  const Vector2 change = offset - offsetMax();
  sizeDelta_ += change;
  SetAnchoredPosition(anchoredPosition_ + Mul(change, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const RectTransform* parent = parentRect();
  const Vector2 parentSize = parent ? parent->rect().size() : Vector2{0, 0};
  Vector2 delta = sizeDelta_;
  // RectUnder solved for sizeDelta: a width of 300 with anchors 0 to 0.5 under a parent 800 wide
  // needs -100. A later change of the parent's size changes the result again.
  if (axis == Axis::Horizontal) delta.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else delta.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(delta);
}

void RectTransform::Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
  // Needed though the position is replaced below: it marks a pending Transform move as seen, or
  // Apply would adopt that move over the new position.
  Adopt();
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = anchoredPosition;
  Apply();
}

Affine2D RectTransform::worldMapping() const {
  // Placements down the chain first, so the Transform reads current values all the way up; each
  // level's rectangle is worked out once, from its parent's.
  constexpr size_t kKept = 24;
  // Chains of up to 24 levels need no heap allocation; deeper ones spill into the vector.
  const RectTransform* kept[kKept];
  std::vector<const RectTransform*> deeper;
  size_t depth = 0;
  for (const RectTransform* at = this; at; at = at->parentRect()) {
    if (depth < kKept) kept[depth] = at;
    else deeper.push_back(at);
    ++depth;
  }
  Rect area;
  // Runs from the topmost rectangle down to this object at index 0, whose own area no level below
  // needs.
  for (size_t i = depth; i-- > 0;) {
    const RectTransform* at = i < kKept ? kept[i] : deeper[i - kKept];
    const bool top = i + 1 == depth;
    at->ApplyUnder(top ? nullptr : &area);
    if (i > 0) area = at->RectUnder(top ? nullptr : &area);
  }
  return placedMapping();
}

// Reads the Transform as it stands, so the parents must have been placed already. The result is
// cached until the Transform's world version changes; mapped_ covers the first call, when no
// version has been stored.
Affine2D RectTransform::placedMapping() const {
  const Transform& t = transform();
  const std::uint32_t version = t.worldVersion();
  if (mapped_ && version == mappingVersion_) return mapping_;
  const Vector3 origin = t.TransformPoint({0, 0, 0});
  mapping_.origin = XY(origin);
  // Mapping unit points and subtracting the origin leaves the axes with their rotation and scale.
  mapping_.xAxis = XY(t.TransformPoint({1, 0, 0}) - origin);
  mapping_.yAxis = XY(t.TransformPoint({0, 1, 0}) - origin);
  mappingVersion_ = version;
  mapped_ = true;
  return mapping_;
}

void RectTransform::GetWorldCorners(Vector2 corners[4]) const {
  const Affine2D mapping = worldMapping();
  const Rect r = rect();
  corners[0] = mapping.Apply({r.xMin(), r.yMin()});
  corners[1] = mapping.Apply({r.xMax(), r.yMin()});
  corners[2] = mapping.Apply({r.xMax(), r.yMax()});
  corners[3] = mapping.Apply({r.xMin(), r.yMax()});
}

Rect RectTransform::screenBounds() const {
  Vector2 corners[4];
  GetWorldCorners(corners);
  Vector2 low = corners[0], high = corners[0];
  // All four corners count, since rotation can make any of them the outermost: a square of 100
  // turned by 45 degrees has bounds about 141 wide.
  for (const Vector2& c : corners) {
    low = {std::min(low.x, c.x), std::min(low.y, c.y)};
    high = {std::max(high.x, c.x), std::max(high.y, c.y)};
  }
  return Rect::MinMax(low, high);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const {
  return worldMapping().Invert(screenPoint, localPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  // Tested in local space, so a rotated rectangle is matched exactly and not by its bounds. A
  // flattened one contains nothing, and local is not read then.
  return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

}  // namespace engine::ui
