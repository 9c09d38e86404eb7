#pragma once
// A text label: rich text (see rich_text.h) laid out in its rectangle with a baked font, with
// alignment, wrapping, colour and an optional soft drop shadow. Sizes are canvas units; on the
// 1080 × 1920 reference canvas the HUD keeps text at 40 units or more.

#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // DejaVu Sans Bold unless set; null draws nothing.
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
  // Font used inside <b> tags; the regular font when null.
  const std::shared_ptr<Font>& boldFont() const { return boldFont_; }
  void SetBoldFont(std::shared_ptr<Font> font) { boldFont_ = std::move(font); }
  // Canvas units per em, 1..1000.
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = Mathf::Clamp(size, 1.0f, 1000.0f); }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  // Wrap at the rectangle's width; otherwise lines run past it.
  bool wrap() const { return wrap_; }
  void SetWrap(bool wrap) { wrap_ = wrap; }
  // Times the font's line height, 0..10.
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = Mathf::Clamp(spacing, 0.0f, 10.0f); }
  // Tags are read when on; shown as written when off (typed text).
  bool richText() const { return richText_; }
  void SetRichText(bool rich) { richText_ = rich; }
  // Pixels outside the rectangle are cut (for fields that scroll their text).
  bool clipToRect() const { return clip_; }
  void SetClipToRect(bool clip) { clip_ = clip; }

  // A soft shadow under the glyphs, offset by shadowOffset() em (down and right by default).
  bool shadow() const { return shadow_; }
  void SetShadow(bool shadow) { shadow_ = shadow; }
  Color shadowColor() const { return shadowColor_; }
  void SetShadowColor(Color color) { shadowColor_ = color; }
  Vector2 shadowOffset() const { return shadowOffset_; }
  void SetShadowOffset(Vector2 em) { shadowOffset_ = em; }

  // The text laid out in the current rectangle (kept until something it depends on changes).
  const TextLayout& layout() const;
  // Size the text takes without wrapping, canvas units.
  float preferredWidth() const;
  float preferredHeight() const;

  void Populate(UiDrawList& list) override;

 private:
  // What the kept layout was made from, besides the text (kept apart: a key is made for every
  // look, and copying the text each time would cost more than the comparison).
  struct Key {
    const Font* font = nullptr;
    const Font* bold = nullptr;
    float size = 0, spacing = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false, rich = false;
    Rect area;
    int sheets = -1;
    bool operator==(const Key&) const = default;
  };
  TextSettings Settings() const;
  Key MakeKey(Rect area) const;
  const TextLayout& LayoutIn(Rect area) const;
  // Width and height without wrapping, kept like the layout.
  Vector2 PreferredSize() const;

  std::string text_;
  std::shared_ptr<Font> font_, boldFont_;
  float fontSize_ = 60;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1;
  bool richText_ = true;
  bool clip_ = false;
  bool shadow_ = false;
  Color shadowColor_{0, 0, 0, 0.45f};
  Vector2 shadowOffset_{0.03f, -0.06f};
  mutable Key key_;
  mutable std::string keyText_;
  mutable TextLayout layout_;
  mutable bool laidOut_ = false;
  mutable Key preferredKey_;
  mutable std::string preferredText_;
  mutable Vector2 preferredSize_;
  mutable bool preferredKept_ = false;
};

}  // namespace engine::ui
