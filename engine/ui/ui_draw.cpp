#include "engine/ui/ui_draw.h"

namespace engine::ui {

// The quad's corners run bottom-left, bottom-right, top-right, top-left and take the texture
// rectangle's corners in that order; it is drawn as the triangles (0, 1, 2) and (0, 2, 3). To drop
// the bottom-left or top-right corner the rectangle is written mirrored (bottom-right first, the
// u range reversed), which moves the diagonal so the kept triangle is one of the two.
void UiDrawList::AddRect(Rect local, UvRect uv, Color bottom, Color top, TextureId texture, Corner drop) {
  if (local.width <= 0 || local.height <= 0) return;
  const Vector2 bl{local.xMin(), local.yMin()}, br{local.xMax(), local.yMin()};
  const Vector2 tr{local.xMax(), local.yMax()}, tl{local.xMin(), local.yMax()};
  UiQuad quad;
  const bool mirrored = drop == Corner::BottomLeft || drop == Corner::TopRight;
  if (!mirrored) {
    quad.corners[0] = mapping_.Apply(bl);
    quad.corners[1] = mapping_.Apply(br);
    quad.corners[2] = mapping_.Apply(tr);
    quad.corners[3] = mapping_.Apply(tl);
    quad.uvMin = uv.min;
    quad.uvMax = uv.max;
  } else {
    quad.corners[0] = mapping_.Apply(br);
    quad.corners[1] = mapping_.Apply(bl);
    quad.corners[2] = mapping_.Apply(tl);
    quad.corners[3] = mapping_.Apply(tr);
    quad.uvMin = {uv.max.x, uv.min.y};
    quad.uvMax = {uv.min.x, uv.max.y};
  }
  // Corner 1 or 3 folds onto corner 0, which empties one of the two triangles.
  if (drop == Corner::BottomRight || drop == Corner::BottomLeft) quad.corners[1] = quad.corners[0];
  if (drop == Corner::TopLeft || drop == Corner::TopRight) quad.corners[3] = quad.corners[0];
  quad.color = bottom;
  quad.color2 = top;
  quad.gradient = !(bottom == top);
  quad.texture = texture;
  quad.sortOrder = sortOrder_;
  quad.clip = clip_;
  quad.clipRect = clipRect_;
  packet_->uiQuads.push_back(quad);
  ++count_;
}

}  // namespace engine::ui
