/*
 * Places parsed elements in a rectangle as quads and caret stops. LayoutText() runs the stages in
 * order: Measure() sizes the elements, BreakLines() splits them into index ranges, MeasureLines()
 * finds widths and baselines relative to the block's top, and PlaceLine() emits quads once
 * alignment has fixed the line's position. The measured array runs parallel to the elements, so
 * one index serves both. The caret stops follow source order and let TextLayout convert between
 * byte offsets and positions.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

namespace {

struct Measured {
  const Font* font = nullptr;
  float size = 0;        // canvas units per em
  float advance = 0;     // without kerning
  float kern = 0;        // from the previous element, dropped at the start of a line
  float ascent = 0, descent = 0, lineHeight = 0;
  const SpriteSheet* sheet = nullptr;
  UvRect spriteUv;
  float spriteWidth = 0, spriteHeight = 0;
};

constexpr float kSpriteGap = 0.1f;  // em after an inline sprite

// Needs a non-null s.font, which LayoutText() checks beforehand. Sizes are clamped so that extreme
// tags cannot give a zero or huge em.
std::vector<Measured> Measure(const std::vector<TextElement>& elements, const TextSettings& s) {
  std::vector<Measured> out(elements.size());
  const float base = std::clamp(s.fontSize, 0.01f, 10000.0f);
  for (size_t i = 0; i < elements.size(); ++i) {
    const TextElement& e = elements[i];
    Measured& m = out[i];
    m.font = (e.bold && s.boldFont) ? s.boldFont : s.font;
    m.size = std::clamp((e.size > 0 ? e.size : base) * e.sizeScale, 0.01f, 10000.0f);
    m.ascent = m.font->ascent() * m.size;
    m.descent = m.font->descent() * m.size;
    m.lineHeight = m.font->lineHeight() * m.size * std::max(s.lineSpacing, 0.0f);
    if (e.kind == TextElement::Kind::Glyph) {
      // A tab has the width of four spaces.
      const char32_t c = e.codepoint == U'\t' ? U' ' : e.codepoint;
      m.advance = m.font->Find(c).advance * m.size * (e.codepoint == U'\t' ? 4.0f : 1.0f);
      if (i > 0) {
        const TextElement& p = elements[i - 1];
        // A kerning pair has meaning only between two glyphs of one font at one size, so a style
        // change, sprite or line break resets it to 0.
        if (p.kind == TextElement::Kind::Glyph && out[i - 1].font == m.font && out[i - 1].size == m.size)
          m.kern = m.font->Kerning(p.codepoint, c) * m.size;
      }
    } else if (e.kind == TextElement::Kind::Sprite) {
      m.sheet = s.sheets ? s.sheets->Find(e.sheet) : nullptr;
      if (m.sheet && m.sheet->CellUv(e.index, m.spriteUv)) {
        // A sprite is as tall as the font's ascent. With ascent 0.9, size 40 and aspect 1.5 it is
        // 36 high and 54 wide, and advances 58 with the gap.
        m.spriteHeight = m.font->ascent() * m.size;
        m.spriteWidth = m.spriteHeight * m.sheet->cellAspect();
        m.advance = m.spriteWidth + kSpriteGap * m.size;
      } else {
        m.sheet = nullptr;  // an unknown sheet or cell draws nothing and takes no room
      }
    }
  }
  return out;
}

// Half-open: `end` is the first element not on the line. Elements may lie between two ranges,
// belonging to neither.
struct Range {
  int first, end;
};

// Greedy lines: break at the last space that fits, else between characters.
std::vector<Range> BreakLines(const std::vector<TextElement>& elements, const std::vector<Measured>& m, const TextSettings& s,
                              float width) {
  // With five elements "ab cd", each 10 wide, and a width of 35, 'c' would reach 40, so the line
  // breaks at the space: {0, 2} and {3, 5}. The space itself is in neither range.
  std::vector<Range> lines;
  const int n = int(elements.size());
  int start = 0, lastSpace = -1;
  float x = 0;
  for (int i = 0; i < n; ++i) {
    const TextElement& e = elements[size_t(i)];
    if (e.kind == TextElement::Kind::LineBreak) {
      lines.push_back({start, i});
      start = i + 1;
      x = 0;
      lastSpace = -1;
      continue;
    }
    const float step = m[size_t(i)].advance + (i > start ? m[size_t(i)].kern : 0);
    // Spaces never start a wrap; they hang past the edge. Requiring i > start leaves at least one
    // element on a line, however narrow the area. The small tolerance keeps rounding from wrapping
    // text in a rectangle exactly as wide as it.
    if (s.wrap && !e.isSpace() && i > start && x + step > width + 1e-3f) {
      // A space at the very start is no use as a break, since it would leave an empty line.
      if (lastSpace > start) {
        lines.push_back({start, lastSpace});
        start = lastSpace + 1;
      } else {
        lines.push_back({start, i});
        start = i;
      }
      x = 0;
      lastSpace = -1;
      // The part of the word already passed moves to the new line, so its width is summed again
      // without the first element's kerning.
      for (int k = start; k < i; ++k) {
        x += m[size_t(k)].advance + (k > start ? m[size_t(k)].kern : 0);
        if (elements[size_t(k)].isSpace()) lastSpace = k;
      }
    }
    if (e.isSpace()) lastSpace = i;
    // Not `step`: a wrap may have made this element the first on its line, and then its kerning is
    // dropped.
    x += m[size_t(i)].advance + (i > start ? m[size_t(i)].kern : 0);
  }
  // Added even when empty, so empty text has one line and a trailing break opens another.
  // LayoutText() relies on this when it reads lines.back().
  lines.push_back({start, n});
  return lines;
}

// Lines with their widths and metrics; baselines measured down from the top of the block.
std::vector<TextLine> MeasureLines(const std::vector<TextElement>& elements, const std::vector<Measured>& m,
                                   const std::vector<Range>& ranges, const TextSettings& s) {
  const float base = std::clamp(s.fontSize, 0.01f, 10000.0f);
  const float spacing = std::max(s.lineSpacing, 0.0f);
  std::vector<TextLine> lines;
  float baseline = 0;
  for (size_t k = 0; k < ranges.size(); ++k) {
    TextLine line;
    line.first = ranges[k].first;
    line.end = ranges[k].end;
    // An empty line keeps the text's own size.
    line.ascent = s.font->ascent() * base;
    line.descent = s.font->descent() * base;
    float height = s.font->lineHeight() * base * spacing;
    // A line with content takes its metrics from its elements alone, so one made up of small text
    // is not held to the base size.
    if (line.end > line.first) line.ascent = line.descent = height = 0;
    int lastVisible = line.first - 1;
    for (int i = line.first; i < line.end; ++i) {
      const Measured& e = m[size_t(i)];
      line.ascent = std::max(line.ascent, e.ascent);
      line.descent = std::min(line.descent, e.descent);
      height = std::max(height, e.lineHeight);
      if (!elements[size_t(i)].isSpace()) lastVisible = i;
    }
    // Trailing spaces are left out, so they do not shift centred or right-aligned lines.
    for (int i = line.first; i <= lastVisible; ++i) line.width += m[size_t(i)].advance + (i > line.first ? m[size_t(i)].kern : 0);
    // With size 40, ascent 0.9 and line height 1.2, the first baseline is −36 and the second −36 −
    // 48 = −84. Line spacing thus does not move the first line.
    baseline = k == 0 ? -line.ascent : baseline - height;
    line.baseline = baseline;
    lines.push_back(line);
  }
  return lines;
}

// The quads and caret stops of one placed line; returns the pen's position at its end.
float PlaceLine(const std::vector<TextElement>& elements, const std::vector<Measured>& m, const TextSettings& s,
                const TextLine& line, int index, TextLayout& out) {
  float pen = line.left;
  for (int i = line.first; i < line.end; ++i) {
    const TextElement& e = elements[size_t(i)];
    const Measured& me = m[size_t(i)];
    if (i > line.first) pen += me.kern;
    out.carets.push_back({e.source, pen, index});
    LaidQuad quad;
    quad.element = i;
    if (e.kind == TextElement::Kind::Glyph) {
      const Glyph& glyph = me.font->Find(e.codepoint);
      if (glyph.visible) {
        const Rect& g = glyph.box;
        quad.box = {pen + g.x * me.size, line.baseline + g.y * me.size, g.width * me.size, g.height * me.size};
        const float spread = me.font->shadowSpread() * me.size;
        // The shadow's box grows by the spread on all four sides, so its width and height gain
        // twice that.
        quad.shadowBox = {quad.box.x - spread, quad.box.y - spread, quad.box.width + 2 * spread, quad.box.height + 2 * spread};
        quad.uv = glyph.uv;
        quad.shadowUv = glyph.shadowUv;
        quad.font = me.font;
        quad.color = e.hasColor ? Color{e.color.r, e.color.g, e.color.b, e.color.a * s.color.a} : s.color;
        quad.tagColor = e.hasColor;
        out.quads.push_back(quad);
      }
    } else if (e.kind == TextElement::Kind::Sprite && me.sheet) {
      // Sprites sit on the baseline, dipping a little below it like the letters' round parts.
      quad.box = {pen, line.baseline + me.descent * 0.25f, me.spriteWidth, me.spriteHeight};
      quad.uv = me.spriteUv;
      quad.texture = me.sheet->texture;
      quad.color = {1, 1, 1, s.color.a};
      out.quads.push_back(quad);
    }
    pen += me.advance;
  }
  return pen;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextElement>& elements, int sourceLength, const TextSettings& s, Rect area) {
  TextLayout out;
  // Even without a font there is one line and one caret stop, so the caret queries have something
  // to answer with.
  if (!s.font) {
    out.lines.push_back({});
    out.carets.push_back({sourceLength, area.x, 0});
    return out;
  }
  const std::vector<Measured> m = Measure(elements, s);
  out.lines = MeasureLines(elements, m, BreakLines(elements, m, s, area.width), s);
  for (const TextLine& line : out.lines) out.width = std::max(out.width, line.width);
  // Descent is negative, so subtracting it adds the part below the last baseline: baseline −84 and
  // descent −8 give 84 + 8 = 92.
  out.height = -out.lines.back().baseline - out.lines.back().descent;

  // Relies on TextAnchor running row by row from the upper left, three to a row: value 5 is column
  // 2, row 1, the right edge at middle height.
  const int column = int(s.alignment) % 3, row = int(s.alignment) / 3;
  const float top = row == 0 ? area.yMax() : row == 1 ? area.center().y + out.height * 0.5f : area.yMin() + out.height;
  for (size_t k = 0; k < out.lines.size(); ++k) {
    TextLine& line = out.lines[k];
    // Turns the block-relative baseline into the area's coordinates; it must come before
    // PlaceLine(), which reads it.
    line.baseline += top;
    line.left = column == 0 ? area.xMin() : column == 1 ? area.center().x - line.width * 0.5f : area.xMax() - line.width;
    const float end = PlaceLine(elements, m, s, line, int(k), out);
    // Elements between this line and the next (a line break, the space a wrap dropped) put
    // their caret stops at the end of this line.
    const int next = k + 1 < out.lines.size() ? out.lines[k + 1].first : int(elements.size());
    for (int i = line.end; i < next; ++i) out.carets.push_back({elements[size_t(i)].source, end, int(k)});
    // The stop after the last element, which lets a caret stand at the end of the text.
    if (k + 1 == out.lines.size()) out.carets.push_back({sourceLength, end, int(k)});
  }
  return out;
}

Rect TextLayout::CaretRect(int source, float caretWidth) const {
  if (carets.empty() || lines.empty()) return {};
  const CaretStop* stop = &carets.front();
  // Stops are in source order, so the last match is the nearest at or before `source`. An offset
  // inside a tag thus falls back to the element ahead of it.
  for (const CaretStop& c : carets)
    if (c.source <= source) stop = &c;
  const TextLine& line = lines[size_t(std::clamp(stop->line, 0, int(lines.size()) - 1))];
  return {stop->x - caretWidth * 0.5f, line.baseline + line.descent, caretWidth, line.ascent - line.descent};
}

// Picks the line first, then the closest stop on it, so a point far to the side stays on its own
// line. Returns a byte offset into the source.
int TextLayout::NearestCaret(Vector2 point) const {
  if (carets.empty() || lines.empty()) return 0;
  int bestLine = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t k = 0; k < lines.size(); ++k) {
    const float low = lines[k].baseline + lines[k].descent, high = lines[k].baseline + lines[k].ascent;
    // Zero inside the line's band. The strict comparison below gives overlapping lines to the
    // upper one.
    const float distance = point.y < low ? low - point.y : point.y > high ? point.y - high : 0;
    if (distance < bestDistance) {
      bestDistance = distance;
      bestLine = int(k);
    }
  }
  int best = carets.back().source;
  float bestX = std::numeric_limits<float>::max();
  for (const CaretStop& c : carets) {
    if (c.line != bestLine) continue;
    const float dx = std::fabs(c.x - point.x);
    if (dx < bestX) {
      bestX = dx;
      best = c.source;
    }
  }
  return best;
}

}  // namespace engine::ui
