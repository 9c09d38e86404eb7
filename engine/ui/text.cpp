/*
 * Draws a label by laying out its text when an input has changed and sending the kept quads to the
 * draw list. Setters just store values; LayoutIn() and PreferredSize() compare a key and the text
 * with those of their last result, and each keeps its own result. Colours stay out of the key
 * because Populate() applies them afterwards.
 */
#include "engine/ui/text.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

Text::Text() : font_(Fonts::Bold()) {}

TextSettings Text::Settings() const {
  TextSettings s;
  s.font = font_.get();
  s.boldFont = boldFont_.get();
  s.fontSize = fontSize_;
  s.lineSpacing = lineSpacing_;
  s.alignment = alignment_;
  s.wrap = wrap_;
  s.sheets = &UiSystem::Of(world()).spriteSheets();
  return s;
}

// Anything that alters the layout must be in this key, or a stale one is kept. The registry
// version covers a sheet replaced under the same name.
Text::Key Text::MakeKey(Rect area) const {
  return {font_.get(), boldFont_.get(), fontSize_, lineSpacing_, alignment_, wrap_, richText_, area,
          UiSystem::Of(world()).spriteSheets().version()};
}

const TextLayout& Text::layout() const { return LayoutIn(rectTransform().rect()); }

// The reference is to the kept layout, whose contents change at the next new layout.
const TextLayout& Text::LayoutIn(Rect area) const {
  const Key key = MakeKey(area);
  if (laidOut_ && key == key_ && keyText_ == text_) return layout_;
  layout_ = LayoutText(ParseRichText(text_, richText_), int(text_.size()), Settings(), key.area);
  key_ = key;
  keyText_ = text_;
  laidOut_ = true;
  return layout_;
}

float Text::preferredWidth() const { return PreferredSize().x; }

float Text::preferredHeight() const { return PreferredSize().y; }

Vector2 Text::PreferredSize() const {
  Key key = MakeKey({});
  // With wrapping off and an empty area in the key, resizing the rectangle does not discard the
  // measured size.
  key.wrap = false;
  if (preferredKept_ && key == preferredKey_ && preferredText_ == text_) return preferredSize_;
  TextSettings s = Settings();
  s.wrap = false;
  const TextLayout laid = LayoutText(ParseRichText(text_, richText_), int(text_.size()), s, {});
  preferredSize_ = {laid.width, laid.height};
  preferredKey_ = key;
  preferredText_ = text_;
  preferredKept_ = true;
  return preferredSize_;
}

void Text::Populate(UiDrawList& list) {
  if (!font_ || text_.empty()) return;
  const TextLayout& laid = LayoutIn(list.area());
  FramePacket& packet = list.packet();
  const Color base = drawColor(), tint = stateTint();
  if (clip_) {
    const Rect bounds = rectTransform().screenBounds();
    list.SetClip(true, {bounds.x, bounds.y, bounds.width, bounds.height});
  }
  // Shadows go in a pass of their own, so one glyph's shadow cannot cover its neighbour. The
  // offset is in em: at size 60, (0.03, −0.06) is 1.8 right and 3.6 down.
  if (shadow_) {
    const Vector2 offset = shadowOffset_ * fontSize_;
    const Color shade{shadowColor_.r, shadowColor_.g, shadowColor_.b, shadowColor_.a * base.a};
    for (const LaidQuad& q : laid.quads) {
      if (!q.font) continue;
      const Rect box{q.shadowBox.x + offset.x, q.shadowBox.y + offset.y, q.shadowBox.width, q.shadowBox.height};
      list.AddRect(box, q.shadowUv, shade, packet.UseTexture(q.font->texture()));
    }
  }
  for (const LaidQuad& q : laid.quads) {
    if (q.font) {
      // A tagged glyph keeps its own hue, taking only the state tint and the label's opacity.
      const Color c = q.tagColor ? Color{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * base.a} : base;
      list.AddRect(q.box, q.uv, c, packet.UseTexture(q.font->texture()));
    } else {
      list.AddRect(q.box, q.uv, Color{tint.r, tint.g, tint.b, base.a}, packet.UseTexture(q.texture));
    }
  }
  if (clip_) list.SetClip(false);
}

}  // namespace engine::ui
