// Rich text parsing (inline sprites, colours, sizes, malformed tags) and the layout of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {
namespace {

// The elements as a readable string: glyphs as themselves, sprites as [sheet#index], breaks as |.
std::string Show(const std::vector<TextElement>& elements) {
  std::string out;
  for (const TextElement& e : elements) {
    // The sheet and index are written out so that a parsed sprite cannot be mistaken for a tag
    // left as plain text.
    if (e.kind == TextElement::Kind::Sprite) out += "[" + e.sheet + "#" + std::to_string(e.index) + "]";
    else if (e.kind == TextElement::Kind::LineBreak) out += "|";
    else AppendUtf8(out, e.codepoint);
  }
  return out;
}

struct ParseCase {
  const char* text;
  const char* shown;
};

// A tag that cannot be read in full stays in the text character for character, so the expected
// string of those rows equals the input. The parser does not ask whether a sheet or cell exists;
// that is left to the layout.
TEST(RichText, InlineSpritesAndMalformedTags) {
  const ParseCase cases[] = {
      {"<sprite=\"AllFlags\" index=7>  Bob", "[AllFlags#7]  Bob"},
      {"<sprite name=\"Icons\" index=0>x", "[Icons#0]x"},
      {"<sprite=AllFlags index=12>", "[AllFlags#12]"},
      {"<sprite=\"AllFlags\">", "<sprite=\"AllFlags\">"},            // no index
      {"<sprite=\"AllFlags\" index=-1>", "<sprite=\"AllFlags\" index=-1>"},
      {"<sprite=\"AllFlags\" index=x>", "<sprite=\"AllFlags\" index=x>"},
      {"<sprite=\"AllFlags index=3>", "<sprite=\"AllFlags index=3>"},  // unclosed quote
      {"a < b > c", "a < b > c"},
      {"<unknown>x</b>", "<unknown>x</b>"},
      {"<color=#zz0000>x", "<color=#zz0000>x"},
      {"one<br>two\nthree", "one|two|three"},
      {"tail <", "tail <"},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(Show(ParseRichText(c.text)), c.shown) << c.text;
  // With the second argument false even a well-formed tag is kept as text.
  EXPECT_EQ(Show(ParseRichText("<b>as typed</b>", false)), "<b>as typed</b>");
}

TEST(RichText, ColourSizeAndBoldNestAndCloseInOrder) {
  const auto e = ParseRichText("<color=#FF0000>r<size=50%>s<color=blue>b</color>s</size></color>p<b>B</b>");
  // Tags yield no elements of their own, so the indices below count only the six visible letters.
  // The check is fatal because those indices rely on it.
  ASSERT_EQ(Show(e), "rsbspB");
  EXPECT_TRUE(e[0].hasColor);
  EXPECT_EQ(e[0].color, Color::red());
  EXPECT_FLOAT_EQ(e[1].sizeScale, 0.5f);
  EXPECT_EQ(e[2].color, Color::blue());
  // This is the second s: closing blue brings back the enclosing red, while the half size, opened
  // outside blue, still applies.
  EXPECT_EQ(e[3].color, Color::red());
  EXPECT_FLOAT_EQ(e[3].sizeScale, 0.5f);
  EXPECT_FALSE(e[4].hasColor);
  EXPECT_FLOAT_EQ(e[4].sizeScale, 1);
  EXPECT_TRUE(e[5].bold);
  EXPECT_FALSE(e[4].bold);
  // Source offsets point into the text as written.
  EXPECT_EQ(e[0].source, 15);
  // A bare number sets an absolute size, whereas a percentage goes into sizeScale.
  EXPECT_EQ(ParseRichText("<size=80>x")[0].size, 80);
}

TEST(RichText, Utf8IsDecodedAndBrokenBytesShowAsReplacements) {
  // Five elements come from eight bytes: two for é, one for t, three for the euro sign, then 0xFF,
  // which is never valid, and a lead byte with nothing after it. Each broken byte gives one
  // replacement. A C++ hex escape takes in every hex digit that follows, so the letter after one
  // must not be a to f.
  const auto e = ParseRichText("\xC3\xA9t\xE2\x82\xAC\xFF\xC3");
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].codepoint, U'\u00E9');
  EXPECT_EQ(e[1].codepoint, U't');
  EXPECT_EQ(e[2].codepoint, U'\u20AC');
  EXPECT_EQ(e[3].codepoint, char32_t(0xFFFD));
  EXPECT_EQ(e[4].codepoint, char32_t(0xFFFD));
  // The offsets are in bytes and include the end of the text; 1 is absent because it falls inside
  // é.
  EXPECT_EQ(Utf8Boundaries("\xC3\xA9t"), (std::vector<int>{0, 2, 3}));
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Fonts::Bold();
    // The expectations are built from measured widths, so without the font there is nothing to
    // measure.
    if (!font) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    // The settings hold a bare pointer, so the font member has to keep the font alive for the
    // whole test.
    settings.font = font.get();
    settings.fontSize = 40;
    settings.sheets = &sheets;
  }
  TextLayout Lay(const std::string& text, float width, bool wrap = true) {
    settings.wrap = wrap;
    return LayoutText(ParseRichText(text), int(text.size()), settings, {0, 0, width, 400});
  }
  // The width is large enough that none of the measured texts wraps, so the result is the natural
  // width of the text.
  float Width(const std::string& text) { return Lay(text, 10000).width; }
  std::vector<std::string> Lines(const std::string& text, float width, bool wrap = true) {
    const auto elements = ParseRichText(text);
    settings.wrap = wrap;
    // A line stores a range of element indices, so the same parsed elements are needed to turn it
    // back into text. A space dropped by the wrap lies outside each range and does not show.
    const TextLayout laid = LayoutText(elements, int(text.size()), settings, {0, 0, width, 400});
    std::vector<std::string> lines;
    for (const TextLine& line : laid.lines)
      lines.push_back(Show(std::vector<TextElement>(elements.begin() + line.first, elements.begin() + line.end)));
    return lines;
  }

  std::shared_ptr<Font> font;
  SpriteSheetRegistry sheets;
  TextSettings settings;
};

TEST_F(TextLayoutTest, WrapsAtWordsAndBreaksWordsLongerThanALine) {
  // The 2 spare units keep rounding from wrapping a text that should just fit.
  const float fits = Width("hello world") + 2;
  EXPECT_EQ(Lines("hello world foo", fits), (std::vector<std::string>{"hello world", "foo"}));
  EXPECT_EQ(Lines("hello world foo", 10000), (std::vector<std::string>{"hello world foo"}));
  EXPECT_EQ(Lines("hello world foo", fits, false), (std::vector<std::string>{"hello world foo"}));
  EXPECT_EQ(Lines("a\n\nb", 10000), (std::vector<std::string>{"a", "", "b"}));
  const float word = std::max(Width("hello"), Width("world")) + 2;
  // The wrap drops only the last of the three spaces; the other two stay on the first line, and
  // the next begins with its word.
  EXPECT_EQ(Lines("hello   world", word), (std::vector<std::string>{"hello  ", "world"}));

  const std::string longWord = "Supercalifragilistic";
  const float narrow = Width("Super") + 1;
  const std::vector<std::string> pieces = Lines(longWord, narrow);
  ASSERT_GE(pieces.size(), 3u);
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    EXPECT_LE(Width(piece), narrow + 1e-3f) << piece;
    joined += piece;
  }
  // Joining the pieces shows that breaking inside a word neither loses nor repeats a letter.
  EXPECT_EQ(joined, longWord);
  // Narrower than one letter: one letter a line, never an empty line.
  EXPECT_EQ(Lines("abc", 1).size(), 3u);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
  settings.alignment = TextAnchor::UpperLeft;
  TextLayout laid = Lay("Stage 01", 600);
  ASSERT_EQ(laid.lines.size(), 1u);
  EXPECT_FLOAT_EQ(laid.lines[0].left, 0);
  // Heights run upwards from the bottom of the 400 unit rectangle, and the ascent is a fraction of
  // the font size, hence the factor 40.
  EXPECT_NEAR(laid.lines[0].baseline, 400 - font->ascent() * 40, 1e-3f);
  settings.alignment = TextAnchor::MiddleCenter;
  laid = Lay("Stage 01", 600);
  EXPECT_NEAR(laid.lines[0].left + laid.lines[0].width * 0.5f, 300, 1e-3f);
  // Descent is a signed offset that is added to the baseline, as ascent is, so both edges are
  // sums.
  const float top = laid.lines[0].baseline + laid.lines[0].ascent, bottom = laid.lines[0].baseline + laid.lines[0].descent;
  EXPECT_NEAR((top + bottom) * 0.5f, 200, 1e-3f);
  settings.alignment = TextAnchor::LowerRight;
  laid = Lay("Stage 01", 600);
  EXPECT_NEAR(laid.lines[0].left + laid.lines[0].width, 600, 1e-3f);
  EXPECT_NEAR(laid.lines[0].baseline + laid.lines[0].descent, 0, 1e-3f);
  // Every glyph quad lies inside the line's span.
  for (const LaidQuad& q : laid.quads) {
    // The layout left from the last step is the right-aligned one, so the line ends at 600. The 5
    // units allow for shapes that reach slightly past their line.
    EXPECT_GE(q.box.xMin(), laid.lines[0].left - 5);
    EXPECT_LE(q.box.xMax(), 600 + 5);
  }
}

TEST_F(TextLayoutTest, InlineSpritesShowTheirCellAndUnknownOnesTakeNoRoom) {
  SpriteSheet flags;
  // Four columns and two rows make cells of 64 × 48 pixels, numbered 0 to 7 from the top left.
  flags.texture = std::make_shared<Texture>(256, 96);
  flags.columns = 4;
  flags.rows = 2;
  ASSERT_TRUE(sheets.Register("AllFlags", flags));
  TextLayout laid = Lay("<sprite=\"AllFlags\" index=5>  Bob", 1000);
  ASSERT_FALSE(laid.quads.empty());
  const LaidQuad& sprite = laid.quads.front();
  EXPECT_EQ(sprite.font, nullptr);
  EXPECT_EQ(sprite.texture, flags.texture);
  // Cell 5 is the second cell of the bottom row: pixels (64..128, 0..48).
  EXPECT_NEAR(sprite.uv.min.x, 0.25f, 1e-5f);
  EXPECT_NEAR(sprite.uv.max.x, 0.5f, 1e-5f);
  EXPECT_NEAR(sprite.uv.min.y, 0.0f, 1e-5f);
  EXPECT_NEAR(sprite.uv.max.y, 0.5f, 1e-5f);
  EXPECT_NEAR(sprite.box.height, font->ascent() * 40, 1e-3f);
  // The height follows the font's ascent and the width keeps the proportions of the cell.
  EXPECT_NEAR(sprite.box.width, sprite.box.height * (64.0f / 48.0f), 1e-3f);
  // Spaces take up room but give no quads.
  EXPECT_EQ(laid.quads.size(), 4u);  // the sprite and B, o, b
  EXPECT_GT(laid.quads[1].box.xMin(), sprite.box.xMax());

  const float plain = Width("  Bob");
  EXPECT_NEAR(Width("<sprite=\"Nope\" index=0>  Bob"), plain, 1e-3f);
  EXPECT_NEAR(Width("<sprite=\"AllFlags\" index=8>  Bob"), plain, 1e-3f);  // past the last cell
  EXPECT_EQ(Lay("<sprite=\"Nope\" index=0>  Bob", 1000).quads.size(), 3u);
}

TEST_F(TextLayoutTest, CaretStopsRunThroughTheTextAndFindTheNearestPlace) {
  const std::string text = "ab cd";
  const float width = Width("ab") + 2;
  const TextLayout laid = Lay(text, width);
  ASSERT_EQ(laid.lines.size(), 2u);
  ASSERT_EQ(laid.carets.size(), 6u);  // before each character and at the end
  // The space dropped by the wrap keeps its caret stop, so the source offsets run from 0 to 5
  // without a gap.
  for (size_t i = 0; i < laid.carets.size(); ++i) EXPECT_EQ(laid.carets[i].source, int(i));
  EXPECT_LT(laid.carets[0].x, laid.carets[1].x);
  EXPECT_EQ(laid.carets[2].line, 0);  // the space the wrap dropped ends the first line
  EXPECT_EQ(laid.carets[3].line, 1);
  const Rect caret = laid.CaretRect(4, 4);
  EXPECT_NEAR(caret.center().x, laid.carets[4].x, 1e-3f);
  EXPECT_NEAR(caret.yMin(), laid.lines[1].baseline + laid.lines[1].descent, 1e-3f);
  EXPECT_EQ(laid.NearestCaret({laid.carets[4].x + 1, laid.lines[1].baseline}), 4);
  // The height picks the line first, then a point far to the left settles on that line's first
  // stop.
  EXPECT_EQ(laid.NearestCaret({-100, laid.lines[0].baseline + 5}), 0);
}

}  // namespace
}  // namespace engine::ui
