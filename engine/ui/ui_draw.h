#pragma once
// What a graphic draws with: screen-space quads added to the frame packet, built from
// rectangles in the graphic's local space and the mapping of that space to the screen.

#include "engine/render/frame_packet.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// A corner of an axis-aligned rectangle.
enum class Corner { None = -1, BottomLeft = 0, BottomRight = 1, TopRight = 2, TopLeft = 3 };

// Texture coordinates of a rectangle's bottom-left and top-right corners (0..1, v up).
struct UvRect {
  Vector2 min{0, 0}, max{1, 1};
  // The texture coordinates of a point given as fractions 0..1 of the rectangle.
  Vector2 At(Vector2 fraction) const { return {min.x + (max.x - min.x) * fraction.x, min.y + (max.y - min.y) * fraction.y}; }
};

class UiDrawList {
 public:
  UiDrawList(FramePacket& packet, int sortOrder) : packet_(&packet), sortOrder_(sortOrder) {}

  FramePacket& packet() { return *packet_; }
  int sortOrder() const { return sortOrder_; }
  // The mapping and tint applied to the quads that follow.
  void SetMapping(const Affine2D& mapping) { mapping_ = mapping; }
  const Affine2D& mapping() const { return mapping_; }
  // The rectangle of the graphic being populated, as this frame's layout placed it (its
  // RectTransform's rect()).
  void SetArea(Rect area) { area_ = area; }
  Rect area() const { return area_; }
  // Screen rectangle outside which the quads that follow are not drawn; off by default.
  void SetClip(bool clip, UiRect rect = {}) { clip_ = clip; clipRect_ = rect; }

  // A local rectangle with its texture coordinates, coloured `bottom` at its lower edge and
  // `top` at its upper edge. With `drop`, only the triangle of the other three corners is drawn.
  void AddRect(Rect local, UvRect uv, Color bottom, Color top, TextureId texture, Corner drop = Corner::None);
  void AddRect(Rect local, UvRect uv, Color color, TextureId texture) { AddRect(local, uv, color, color, texture); }

  int quadCount() const { return count_; }

 private:
  FramePacket* packet_;
  int sortOrder_;
  Affine2D mapping_;
  Rect area_;
  bool clip_ = false;
  UiRect clipRect_;
  int count_ = 0;
};

}  // namespace engine::ui
