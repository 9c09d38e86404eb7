/*
 * Measures, checks, repairs and encodes UTF-8 text. SequenceLength holds the rules for a
 * well-formed sequence, and SequenceAt, IsValid and Repair all go through it, so they agree on
 * where a sequence ends. Append works the other way, from a code point to bytes. Nothing is kept
 * between calls.
 */
#include "engine/serial/utf8.h"

namespace engine::utf8 {
namespace {

// Length of the well-formed sequence at `pos`, or 0 with `invalidLength` set to the number of
// bytes that form its maximal invalid subpart (at least 1).
std::size_t SequenceLength(std::string_view s, std::size_t pos, std::size_t& invalidLength) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  invalidLength = 1;
  if (lead < 0x80) return 1;
  std::size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    // The second byte carries the remaining limits: the raised low bounds shut out overlong forms,
    // the lowered high bounds surrogates (ED) and values past U+10FFFF (F4).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (pos + k >= s.size()) return 0;
    const unsigned char c = byte(pos + k);
    const unsigned char lo = k == 1 ? low : 0x80;
    const unsigned char hi = k == 1 ? high : 0xBF;
    if (c < lo || c > hi) return 0;
    // For E2 82 41 the 82 is accepted and 41 fails, leaving 2 here: Repair writes one U+FFFD and
    // resumes at the 41.
    invalidLength = k + 1;
  }
  return need + 1;
}

}  // namespace

std::size_t SequenceAt(std::string_view text, std::size_t pos, std::size_t& invalidLength) {
  return SequenceLength(text, pos, invalidLength);
}

bool IsValid(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    std::size_t invalid = 0;
    const std::size_t length = SequenceLength(text, pos, invalid);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string Repair(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t invalid = 0;
    const std::size_t length = SequenceLength(text, pos, invalid);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      pos += invalid;
    } else {
      out.append(text.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

void Append(std::string& out, char32_t cp) {
  // Has to come before the length is chosen, so that the replacement takes the three-byte branch.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace engine::utf8
