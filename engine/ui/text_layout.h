#pragma once
// Lays out text elements in a rectangle: advances with kerning, greedy word wrap at the
// rectangle's width (a word longer than a line breaks between characters), line breaks,
// alignment, inline sprites sized to the line. Coordinates are the rectangle's local units.

#include <memory>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/sprite_sheet.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextSettings {
  const Font* font = nullptr;       // required: nothing is laid out without it
  const Font* boldFont = nullptr;   // for <b>; the regular font when null
  float fontSize = 40;              // canvas units per em
  float lineSpacing = 1;            // times the font's line height
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;                 // wrap at the rectangle's width
  Color color = Color::white();
  const SpriteSheetRegistry* sheets = nullptr;  // for inline sprites; none drawn without it
};

// One glyph or inline sprite, placed.
struct LaidQuad {
  Rect box;
  UvRect uv;
  UvRect shadowUv;                   // glyphs: the blurred copy, over shadowBox
  Rect shadowBox;
  Color color = Color::white();      // the text's colour, or the <color> tag's
  bool tagColor = false;             // the colour came from a <color> tag
  const Font* font = nullptr;        // the atlas of a glyph; null for a sprite
  std::shared_ptr<Texture> texture;  // the sheet of a sprite
  int element = 0;
};

struct TextLine {
  int first = 0, end = 0;  // elements [first, end)
  float left = 0, width = 0;
  float baseline = 0, ascent = 0, descent = 0;  // descent negative
};

// A place the caret can stand: before the element at byte `source`, or at the end.
struct CaretStop {
  int source = 0;
  float x = 0;
  int line = 0;
};

struct TextLayout {
  std::vector<LaidQuad> quads;
  std::vector<TextLine> lines;
  std::vector<CaretStop> carets;  // in source order; the last is the end of the text
  float width = 0, height = 0;    // the widest line and the lines' total height

  // The caret's box before byte `source` (the nearest stop at or before it).
  Rect CaretRect(int source, float caretWidth) const;
  // Byte offset of the caret stop nearest to a local point.
  int NearestCaret(Vector2 point) const;
};

// `sourceLength` is the byte length of the text the elements came from.
TextLayout LayoutText(const std::vector<TextElement>& elements, int sourceLength, const TextSettings& settings, Rect area);

}  // namespace engine::ui
