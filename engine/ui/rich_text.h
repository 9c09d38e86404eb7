#pragma once
// Rich text: the markup of labels split into the elements that are laid out.
//
// Tags: <color=#RRGGBB>, <color=#RRGGBBAA> or <color=NAME> … </color>; <size=N> (canvas units) or
// <size=N%> … </size>; <b> … </b>; <br> (a line break); and inline sprites, a cell of a sprite
// sheet registered by name: <sprite="NAME" index=N> (also <sprite name="NAME" index=N>). Tags nest;
// a closing tag ends the latest one of its kind. Anything else between angle brackets, and any
// malformed tag, is shown as written.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

struct TextElement {
  enum class Kind { Glyph, Sprite, LineBreak };
  Kind kind = Kind::Glyph;
  char32_t codepoint = 0;  // Glyph
  std::string sheet;       // Sprite: the sheet's name
  int index = 0;           // Sprite: the cell, from 0
  bool hasColor = false;   // a <color> tag applies; otherwise the text's colour
  Color color = Color::white();
  float size = 0;          // canvas units per em from a <size> tag; 0 = the text's size
  float sizeScale = 1;     // from a <size=N%> tag
  bool bold = false;
  int source = 0;          // byte offset of the element in the source text
  int sourceLength = 0;    // bytes it takes in the source text

  bool isSpace() const { return kind == Kind::Glyph && (codepoint == U' ' || codepoint == U'\t'); }
};

// Splits text (UTF-8; malformed bytes read as U+FFFD) into elements. With `rich` false, tags are
// shown as written.
std::vector<TextElement> ParseRichText(std::string_view text, bool rich = true);

// Decodes one UTF-8 codepoint at `at`, moving `at` past it.
char32_t DecodeUtf8(std::string_view text, size_t& at);
// Byte offsets of the codepoint boundaries of `text`, from 0 to text.size().
std::vector<int> Utf8Boundaries(std::string_view text);
void AppendUtf8(std::string& out, char32_t codepoint);

}  // namespace engine::ui
