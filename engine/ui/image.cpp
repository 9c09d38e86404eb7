/*
 * Turns an image's sprite, material and fill settings into coloured, textured quads. Populate
 * resolves the texture, uv rectangle and gradient once into a Look, fits the drawn area, then
 * picks the plain, sliced or filled path. Each path cuts area and uv into matching parts and hands
 * them to AddColored, which keeps the gradient continuous across them.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// A quarter turn clockwise (y up), `steps` times.
Vector2 Turn(Vector2 p, int steps) {
  // (0, 1) becomes (1, 0) after one step; the mask makes four steps the same as none.
  for (int i = 0; i < (steps & 3); ++i) p = {p.y, -p.x};
  return p;
}
}  // namespace

Image::Look Image::LookFor(FramePacket& packet) const {
  Look look;
  static const std::shared_ptr<Texture> none;
  // Points at the owner's shared_ptr instead of copying it; the static `none` gives it something
  // valid to point at when there is no texture. The material's texture is used only when the
  // sprite brings none.
  const std::shared_ptr<Texture>* chosen = sprite_ && sprite_->texture ? &sprite_->texture : &none;
  if (!*chosen && material_) chosen = &material_->mainTexture();
  const std::shared_ptr<Texture>& texture = *chosen;
  look.texture = packet.UseTexture(texture);
  if (sprite_ && texture) {
    const Vector2 size = sprite_->pixelSize();
    // A sprite rectangle without a positive width and height stands for the whole sprite. In a 256
    // × 128 texture, the rectangle (64, 0, 32, 32) gives uv (0.25, 0) to (0.375, 0.25).
    const UiRect r = sprite_->rect.width > 0 && sprite_->rect.height > 0 ? sprite_->rect : UiRect{0, 0, size.x, size.y};
    const float w = float(texture->width()), h = float(texture->height());
    look.uv = {{r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h}};
  }
  look.bottom = drawColor() * (material_ ? material_->color() : Color::white());
  // Only a material with kColor2 makes a gradient; otherwise both ends are equal and the image is
  // flat.
  look.top = (material_ && material_->HasProperty(Material::kColor2)) ? drawColor() * material_->GetColor(Material::kColor2) : look.bottom;
  return look;
}

Rect Image::DrawnRect(Rect area) const {
  if (!preserveAspect_ || !sprite_ || type_ == ImageType::Sliced) return area;
  const Vector2 size = sprite_->pixelSize();
  if (size.x <= 0 || size.y <= 0 || area.width <= 0 || area.height <= 0) return area;
  const float aspect = size.x / size.y;
  const Vector2 center = area.center();
  // Shrinks the side that is too long and keeps the centre: a square sprite in a 200 × 100 area is
  // drawn 100 × 100, 50 in from the left.
  if (area.width / area.height > aspect) area.width = area.height * aspect;
  else area.height = area.width / aspect;
  return {center.x - area.width * 0.5f, center.y - area.height * 0.5f, area.width, area.height};
}

// Colours of a part follow the gradient of the whole image.
void Image::AddColored(UiDrawList& list, const Look& look, Rect whole, Rect part, UvRect uv, Corner drop) const {
  // Heights of the part's edges as fractions of the whole: a part over the middle half is coloured
  // from 0.25 to 0.75 of the gradient.
  const float low = whole.height > 0 ? (part.yMin() - whole.yMin()) / whole.height : 0;
  const float high = whole.height > 0 ? (part.yMax() - whole.yMin()) / whole.height : 1;
  list.AddRect(part, uv, Color::Lerp(look.bottom, look.top, low), Color::Lerp(look.bottom, look.top, high), look.texture,
               drop);
}

void Image::Populate(UiDrawList& list) {
  const Look look = LookFor(list.packet());
  const Rect area = DrawnRect(list.area());
  if (area.width <= 0 || area.height <= 0) return;
  if (type_ == ImageType::Sliced && sprite_ && sprite_->texture) PopulateSliced(list, look, area);
  else if (type_ == ImageType::Filled) PopulateFilled(list, look, area);
  else AddColored(list, look, area, area, look.uv);
}

void Image::PopulateSliced(UiDrawList& list, const Look& look, Rect area) const {
  const float texW = float(sprite_->texture->width()), texH = float(sprite_->texture->height());
  // Borders are in sprite pixels: 20 at pixelsPerUnit_ 2 covers 10 units of the area. If left and
  // right come to 40 each in a width of 60, the factor 0.75 makes them 30 each and leaves no
  // middle column.
  float left = border_.left / pixelsPerUnit_, right = border_.right / pixelsPerUnit_;
  float bottom = border_.bottom / pixelsPerUnit_, top = border_.top / pixelsPerUnit_;
  // A rectangle narrower than its edges shrinks them in proportion.
  if (left + right > area.width && left + right > 0) {
    const float f = area.width / (left + right);
    left *= f;
    right *= f;
  }
  if (bottom + top > area.height && bottom + top > 0) {
    const float f = area.height / (bottom + top);
    bottom *= f;
    top *= f;
  }
  const float xs[4] = {area.xMin(), area.xMin() + left, area.xMax() - right, area.xMax()};
  const float ys[4] = {area.yMin(), area.yMin() + bottom, area.yMax() - top, area.yMax()};
  // The uv cuts use the unscaled borders, so shrunken edges squeeze their artwork instead of
  // cropping it.
  const float us[4] = {look.uv.min.x, look.uv.min.x + border_.left / texW, look.uv.max.x - border_.right / texW, look.uv.max.x};
  const float vs[4] = {look.uv.min.y, look.uv.min.y + border_.bottom / texH, look.uv.max.y - border_.top / texH, look.uv.max.y};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const Rect part = Rect::MinMax({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]});
      // Parts with no extent, such as the edge of a zero border, add no quad.
      if (part.width <= 0 || part.height <= 0) continue;
      AddColored(list, look, area, part, {{us[column], vs[row]}, {us[column + 1], vs[row + 1]}});
    }
}

void Image::PopulateFilled(UiDrawList& list, const Look& look, Rect area) const {
  if (fillAmount_ <= 0) return;
  if (fillMethod_ == FillMethod::Radial360) return PopulateRadial(list, look, area);
  Rect part = area;
  UvRect uv = look.uv;
  // Area and uv are cut by the same fraction, so the fill uncovers the sprite without stretching
  // it. At 0.25 with origin 1, a 200-wide area keeps its rightmost 50 and the last quarter of the
  // u range.
  if (fillMethod_ == FillMethod::Horizontal) {
    part.width = area.width * fillAmount_;
    const float u = (look.uv.max.x - look.uv.min.x) * fillAmount_;
    if (fillOrigin_ == 1) {
      part.x = area.xMax() - part.width;
      uv.min.x = look.uv.max.x - u;
    } else {
      uv.max.x = look.uv.min.x + u;
    }
  } else {
    part.height = area.height * fillAmount_;
    const float v = (look.uv.max.y - look.uv.min.y) * fillAmount_;
    if (fillOrigin_ == 1) {
      part.y = area.yMax() - part.height;
      uv.min.y = look.uv.max.y - v;
    } else {
      uv.max.y = look.uv.min.y + v;
    }
  }
  AddColored(list, look, area, part, uv);
}

// The wipe is built in a unit square about the centre, one quarter at a time: the sweep from
// +y towards +x, turned to its quarter, mirrored for counter-clockwise and turned to the origin.
// Every piece is an axis-aligned rectangle or such a rectangle less one corner, so the sprite's
// texture coordinates map exactly.
void Image::PopulateRadial(UiDrawList& list, const Look& look, Rect area) const {
  // Clockwise quarter turns from the top, where the sweep is built, to each origin; an origin out
  // of range is clamped to the nearest entry.
  static constexpr int kOriginTurns[4] = {2, 1, 0, 3};  // bottom, right, top, left
  const int originTurns = kOriginTurns[std::clamp(fillOrigin_, 0, 3)];
  const Vector2 center = area.center();
  const float halfW = area.width * 0.5f, halfH = area.height * 0.5f;
  // Places the rectangle a..b, given in the quarter's own 0..1 coordinates, into the area.
  // `dropped` must be one of its corners, or null for a full rectangle.
  auto emit = [&](Vector2 a, Vector2 b, const Vector2* dropped, int quarter) {
    auto place = [&](Vector2 p) {
      p = Turn(p, quarter);
      if (!fillClockwise_) p.x = -p.x;
      return Turn(p, originTurns);
    };
    const Vector2 pa = place(a), pb = place(b);
    // Turning and mirroring can swap the corners, so they are sorted again. The dropped corner
    // goes through the same steps, which lets the comparisons below tell where it ended up.
    const Vector2 low{std::min(pa.x, pb.x), std::min(pa.y, pb.y)}, high{std::max(pa.x, pb.x), std::max(pa.y, pb.y)};
    Corner drop = Corner::None;
    if (dropped) {
      const Vector2 d = place(*dropped);
      const bool left = d.x <= low.x, bottomSide = d.y <= low.y;
      drop = left ? (bottomSide ? Corner::BottomLeft : Corner::TopLeft) : (bottomSide ? Corner::BottomRight : Corner::TopRight);
    }
    const Rect part = Rect::MinMax({center.x + low.x * halfW, center.y + low.y * halfH},
                                   {center.x + high.x * halfW, center.y + high.y * halfH});
    const UvRect uv{look.uv.At({(low.x + 1) * 0.5f, (low.y + 1) * 0.5f}), look.uv.At({(high.x + 1) * 0.5f, (high.y + 1) * 0.5f})};
    AddColored(list, look, area, part, uv, drop);
  };
  for (int quarter = 0; quarter < 4; ++quarter) {
    // A fill of 0.6 is 2.4 quarters: two full ones, then one with f = 0.4. Later quarters are
    // never fuller than earlier ones, so the first empty one ends the loop.
    const float f = Mathf::Clamp01(fillAmount_ * 4 - float(quarter));
    if (f <= 0) break;
    if (f >= 1) {
      emit({0, 0}, {1, 1}, nullptr, quarter);
      continue;
    }
    const float angle = f * 90.0f * Mathf::Deg2Rad;
    if (f <= 0.5f) {
      // Up to 45 degrees the sweep's edge leaves through the top of the square at x = t, about
      // 0.73 for f = 0.4. Dropping (t, 0) leaves the triangle between that edge and the y axis.
      const float t = std::tan(angle);
      const Vector2 dropped{t, 0};
      emit({0, 0}, {t, 1}, &dropped, quarter);
    } else {
      // Past 45 degrees the edge leaves through the right side at height s, about 0.41 for f =
      // 0.75. A full rectangle covers everything above s, and the piece below it loses its outer
      // bottom corner.
      const float s = std::tan(Mathf::PI * 0.5f - angle);
      const Vector2 dropped{1, 0};
      emit({0, s}, {1, 1}, nullptr, quarter);
      emit({0, 0}, {1, s}, &dropped, quarter);
    }
  }
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  const Vector2 size = sprite_->pixelSize();
  // One unit per sprite pixel; pixelsPerUnit_ plays no part here.
  rectTransform().SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
  rectTransform().SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

}  // namespace engine::ui
