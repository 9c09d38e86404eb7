#pragma once
// The rectangle of a UI object, beside its Transform. Under an overlay canvas the world space of
// UI objects is the screen: one world unit is one pixel of the drawable, origin bottom-left, y up,
// so a UI object's transform().position() is its pivot's screen position.
//
// The rectangle follows its parent's: its size is the parent's size times (anchorMax − anchorMin)
// plus sizeDelta, and its pivot sits at anchoredPosition from the anchor reference point (the
// anchors' point that matches the pivot). The Transform's local x and y are kept equal to that
// point; moving the Transform directly moves anchoredPosition with it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/frame_packet.h"

namespace engine::ui {

// An axis-aligned rectangle: corner (x, y) and size, y up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

enum class Axis { Horizontal, Vertical };

// Where a point of a local rectangle lands in world (screen) space: origin + x·xAxis + y·yAxis.
struct Affine2D {
  Vector2 origin{0, 0}, xAxis{1, 0}, yAxis{0, 1};
  Vector2 Apply(Vector2 local) const { return origin + xAxis * local.x + yAxis * local.y; }
  // The local point of a world point; false when the mapping is degenerate (zero scale).
  bool Invert(Vector2 world, Vector2& local) const;
};

class RectTransform : public Component {
 public:
  using ComponentFamilyClass = RectTransform;
  static constexpr unsigned char kComponentFamily = RectTransformFamily;
  RectTransform() { JoinFamily(kComponentFamily); }

  // Fractions 0..1 of the parent's rectangle; equal anchors pin a point, different ones stretch.
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor);
  void SetAnchors(Vector2 min, Vector2 max);
  // The point the object turns and scales about, 0..1 of its own rectangle.
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);
  // Offset of the pivot from the anchor reference point, in the parent's local units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  // Size beyond the anchors' span (the size itself when the anchors meet), local units.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 size);
  // Lower-left and upper-right corners relative to their anchors.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 offset);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 offset);
  // Makes the rectangle `size` long along an axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors, pivot, position and size in one call.
  void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);

  // The rectangle in local space: the pivot is at (0, 0).
  Rect rect() const;
  // The parent's RectTransform, or null (a root or a parent without one).
  RectTransform* parentRect() const;

  // The mapping from this rectangle's local space to world (screen) space. It is worked out
  // again only when the Transform's world placement has changed since the last call.
  Affine2D worldMapping() const;
  // worldMapping() for a caller that has just placed every rectangle up the chain (the UI
  // system, drawing right after its layout): the placements are not applied again.
  Affine2D placedMapping() const;
  // Corners in world space: bottom-left, bottom-right, top-right, top-left.
  void GetWorldCorners(Vector2 corners[4]) const;
  // The smallest screen rectangle holding the corners.
  Rect screenBounds() const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // The local point under a screen point; false when the object is scaled to nothing.
  bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;

  // Writes the placement into the Transform (the UI system does it every frame, parents first).
  void Apply() const;
  // rect() and Apply() for a caller walking down the tree with the parent's rect() at hand:
  // `parentArea` is parentRect()->rect(), or null when there is no parent RectTransform.
  Rect RectUnder(const Rect* parentArea) const;
  void ApplyUnder(const Rect* parentArea) const;

 private:
  Vector2 AnchorReference() const;
  Vector2 AnchorReferenceUnder(const Rect* parentArea) const;
  void Adopt() const;
  void AdoptUnder(const Rect* parentArea) const;

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{0, 0};
  mutable Vector2 written_{0, 0};  // local x, y last written into the Transform
  mutable bool synced_ = false;
  // worldMapping() as of the Transform's world version `mappingVersion_`.
  mutable bool mapped_ = false;
  mutable std::uint32_t mappingVersion_ = 0;
  mutable Affine2D mapping_;
};

}  // namespace engine::ui
