/*
 * Turns UTF-8 label text into a flat list of elements that already carry their style, so layout
 * needs no knowledge of tags. ParseRichText makes a Parser that walks the bytes once: a tag it
 * accepts changes the colour, size or bold state, or emits a break or sprite, and other text is
 * decoded one codepoint at a time and stamped with the state of that moment. Elements come out in
 * source order with byte offsets into the original string, which caret placement relies on. The
 * UTF-8 helpers keep no state.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine::ui {

// `at` must be below text.size(), because the lead byte is read unchecked. The lead's high bits
// give the number of continuation bytes, and each of those adds six bits: C3 A9 gives 0x03, then
// (0x03 << 6) | 0x29 = 0xE9. `at` moves by at least one byte even on bad input, so loops over a
// string end.
char32_t DecodeUtf8(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    ++at;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    if (at + size_t(i) >= text.size() || (byte(at + size_t(i)) & 0xC0) != 0x80) {
      ++at;  // a broken sequence costs one byte, so the next character still reads
      return 0xFFFD;
    }
    value = (value << 6) | (byte(at + size_t(i)) & 0x3F);
  }
  at += size_t(extra) + 1;
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, surrogates and values past the Unicode range. Unlike a broken
  // sequence, these cost their full length: C0 80 decodes to 0, below the 0x80 minimum for two
  // bytes, and gives one U+FFFD for both.
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return value;
}

// Steps with DecodeUtf8, so a malformed byte gets the same boundary here as in the parser. Empty
// text gives just {0}.
std::vector<int> Utf8Boundaries(std::string_view text) {
  std::vector<int> bounds{0};
  for (size_t at = 0; at < text.size();) {
    DecodeUtf8(text, at);
    bounds.push_back(int(at));
  }
  return bounds;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The whole trimmed string must be a number: "12x", an empty string and an overflowing value fail.
// `value` may already be written when the result is false.
bool ParseInt(std::string_view s, int& value) {
  s = Trim(s);
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  return result.ec == std::errc() && result.ptr == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& value) {
  s = Trim(s);
  if (s.empty() || s.size() > 32) return false;
  // strtof needs a terminating zero, which a string_view does not promise.
  const std::string copy(s);
  char* end = nullptr;
  value = std::strtof(copy.c_str(), &end);
  // The finite check turns away "inf", "nan" and numbers too large for a float, which strtof would
  // otherwise let through.
  return end == copy.c_str() + copy.size() && std::isfinite(value);
}

bool ParseColor(std::string_view s, Color& color) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  if (!s.empty() && s[0] == '#') {
    // Seven characters are # with RRGGBB, nine add AA. The digits are checked first, so FromHex
    // gets well-formed input.
    if (s.size() != 7 && s.size() != 9) return false;
    for (char c : s.substr(1))
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    color = Color::FromHex(std::string(s).c_str());
    return true;
  }
  static const std::pair<const char*, Color> names[] = {
      {"white", Color::white()}, {"black", Color::black()}, {"red", Color::red()}, {"green", Color::green()},
      {"blue", Color::blue()}, {"yellow", Color::yellow()}, {"orange", Color::FromRgb(0xFF, 0x8A, 0x1F)},
      {"purple", Color::FromRgb(0x8E, 0x44, 0xD8)}, {"grey", Color::gray()}, {"gray", Color::gray()}};
  for (const auto& [name, value] : names)
    if (s == name) {
      color = value;
      return true;
    }
  return false;
}

// Reads `key=value` pairs of a sprite tag's body; the value may be quoted.
bool ParseSprite(std::string_view body, std::string& sheet, int& index) {
  // The body still begins with the word "sprite", which is either a key with the sheet's name as
  // its value or a bare word before name=. Keys may come in either order and a repeated one
  // overrides the earlier. The outputs may be partly filled on failure, so the caller must discard
  // them.
  bool haveName = false, haveIndex = false;
  size_t at = 0;
  auto skipSpaces = [&] {
    while (at < body.size() && body[at] == ' ') ++at;
  };
  while (true) {
    skipSpaces();
    if (at >= body.size()) break;
    size_t keyEnd = at;
    while (keyEnd < body.size() && body[keyEnd] != '=' && body[keyEnd] != ' ') ++keyEnd;
    const std::string_view key = body.substr(at, keyEnd - at);
    at = keyEnd;
    skipSpaces();
    if (at >= body.size() || body[at] != '=') {
      if (key == "sprite") continue;  // <sprite name="…" index=…>
      return false;
    }
    ++at;
    skipSpaces();
    std::string_view value;
    if (at < body.size() && body[at] == '"') {
      const size_t close = body.find('"', at + 1);
      if (close == std::string_view::npos) return false;
      value = body.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      size_t end = at;
      while (end < body.size() && body[end] != ' ') ++end;
      value = body.substr(at, end - at);
      at = end;
    }
    if (key == "sprite" || key == "name") {
      if (value.empty()) return false;
      sheet = std::string(value);
      haveName = true;
    } else if (key == "index") {
      if (!ParseInt(value, index) || index < 0) return false;
      haveIndex = true;
    } else {
      return false;
    }
  }
  return haveName && haveIndex;
}

// Runs once: Run() moves the result out. Colours and sizes are stacks so that a closing tag
// restores the enclosing style, while bold needs just a depth count.
class Parser {
 public:
  Parser(std::string_view text, bool rich) : text_(text), rich_(rich) {}

  std::vector<TextElement> Run() {
    size_t at = 0;
    while (at < text_.size()) {
      if (rich_ && text_[at] == '<') {
        const size_t close = text_.find('>', at + 1);
        // When Tag() refuses, control falls through and the '<' becomes an ordinary glyph; the
        // rest of the would-be tag then follows as text.
        if (close != std::string_view::npos && Tag(text_.substr(at + 1, close - at - 1), int(at), int(close + 1 - at))) {
          at = close + 1;
          continue;
        }
      }
      const size_t start = at;
      const char32_t c = DecodeUtf8(text_, at);
      // Dropped without an element, so "\r\n" makes one line break.
      if (c == U'\r') continue;
      TextElement e = Styled(int(start), int(at - start));
      if (c == U'\n') e.kind = TextElement::Kind::LineBreak;
      else e.codepoint = c;
      out_.push_back(e);
    }
    return std::move(out_);
  }

 private:
  struct SizeTag {
    bool percent;
    float value;
  };

  TextElement Styled(int source, int length) const {
    TextElement e;
    e.hasColor = !colors_.empty();
    if (e.hasColor) e.color = colors_.back();
    // Sizes are applied from the outermost tag inwards. A percentage multiplies what is there, and
    // an absolute size replaces it and resets the scale: 40 then 50% gives size 40 at scale 0.5,
    // while 50% then 40 gives plain 40.
    for (const SizeTag& tag : sizes_) {
      if (tag.percent) {
        e.sizeScale *= tag.value;
      } else {
        e.size = tag.value;
        e.sizeScale = 1;
      }
    }
    e.bold = bold_ > 0;
    e.source = source;
    e.sourceLength = length;
    return e;
  }

  // Applies a tag; false leaves it to be shown as text.
  bool Tag(std::string_view tag, int source, int length) {
    if (tag == "b") return ++bold_, true;
    // A closing tag with nothing open is refused, so it shows as text and the depth never goes
    // below zero.
    if (tag == "/b") return bold_ > 0 ? (--bold_, true) : false;
    if (tag == "/color") return !colors_.empty() ? (colors_.pop_back(), true) : false;
    if (tag == "/size") return !sizes_.empty() ? (sizes_.pop_back(), true) : false;
    if (tag == "br") {
      TextElement e = Styled(source, length);
      e.kind = TextElement::Kind::LineBreak;
      out_.push_back(e);
      return true;
    }
    if (tag.starts_with("color=")) {
      Color color;
      if (!ParseColor(tag.substr(6), color)) return false;
      colors_.push_back(color);
      return true;
    }
    if (tag.starts_with("size=")) {
      std::string_view value = Trim(tag.substr(5));
      const bool percent = !value.empty() && value.back() == '%';
      if (percent) value.remove_suffix(1);
      float number = 0;
      // The limit applies to the number as written, so a percentage can reach 10000, a scale of
      // 100.
      if (!ParseFloat(value, number) || number <= 0 || number > 10000) return false;
      sizes_.push_back({percent, percent ? number / 100.0f : number});
      return true;
    }
    if (tag.starts_with("sprite")) {
      TextElement e = Styled(source, length);
      // Filled into a local element that is emitted only on success, so a malformed sprite tag
      // leaves nothing behind.
      if (!ParseSprite(tag, e.sheet, e.index)) return false;
      e.kind = TextElement::Kind::Sprite;
      out_.push_back(e);
      return true;
    }
    return false;
  }

  std::string_view text_;
  bool rich_;
  std::vector<Color> colors_;
  std::vector<SizeTag> sizes_;
  int bold_ = 0;
  std::vector<TextElement> out_;
};

}  // namespace

std::vector<TextElement> ParseRichText(std::string_view text, bool rich) { return Parser(text, rich).Run(); }

}  // namespace engine::ui
