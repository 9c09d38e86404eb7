#include "engine/serial/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/float_text.h"
#include "engine/serial/utf8.h"

namespace engine::json {
namespace {

// Per byte: 0 copies it, 'h' starts or continues a multi-byte sequence, 'u' writes \u00XX, any
// other character c writes a backslash and c.
constexpr std::array<char, 256> MakeEscapes() {
  std::array<char, 256> kinds{};
  for (int c = 0; c < 0x20; ++c) kinds[c] = 'u';
  for (int c = 0x80; c < 0x100; ++c) kinds[c] = 'h';
  kinds['\b'] = 'b';
  kinds['\f'] = 'f';
  kinds['\n'] = 'n';
  kinds['\r'] = 'r';
  kinds['\t'] = 't';
  kinds['"'] = '"';
  kinds['\\'] = '\\';
  return kinds;
}
constexpr std::array<char, 256> kEscapes = MakeEscapes();

// Lays out shortest round-trip digits as the platform's general format does: fixed notation
// unless the decimal point lies past max(digits, round-trip precision) or more than 3 zeros after it.
template <class T>
std::string FormatShortest(T value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::string out = std::signbit(value) ? "-" : "";
  if (value == 0) return out + "0";
  const std::string scientific = ShortestScientific(std::fabs(value));
  const std::string_view text(scientific);
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const int scale = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  const int maxDigits = std::max(static_cast<int>(digits.size()), precision);
  if (scale > maxDigits || scale < -3) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int exponent = scale - 1;
    out += exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) out += '0';
    return out + magnitude;
  }
  const auto count = static_cast<int>(digits.size());
  if (scale > 0) {
    out += digits.substr(0, static_cast<std::size_t>(std::min(scale, count)));
    for (int i = count; i < scale; ++i) out += '0';
    if (scale < count) out += "." + digits.substr(static_cast<std::size_t>(scale));
    return out;
  }
  out += "0.";
  for (int i = scale; i < 0; ++i) out += '0';
  return out + digits;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t runStart = 0;  // bytes copied as they are, in one append per run
  std::size_t i = 0;
  while (i < size) {
    const char kind = kEscapes[static_cast<unsigned char>(data[i])];
    if (kind == 0) {
      ++i;
      continue;
    }
    if (kind == 'h') {  // a byte of a multi-byte sequence: kept when the sequence is well formed
      std::size_t invalid = 0;
      const std::size_t length = utf8::SequenceAt(text, i, invalid);
      if (length != 0) {
        i += length;
        continue;
      }
      out.append(data + runStart, i - runStart);
      out.append("\xEF\xBF\xBD", 3);
      i += invalid;
      runStart = i;
      continue;
    }
    out.append(data + runStart, i - runStart);
    if (kind == 'u') {
      const auto byte = static_cast<unsigned char>(data[i]);
      const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      out.append(escape, sizeof escape);
    } else {
      const char escape[2] = {'\\', kind};
      out.append(escape, sizeof escape);
    }
    runStart = ++i;
  }
  out.append(data + runStart, size - runStart);
}

void AppendString(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  AppendEscaped(out, text);
  out.push_back('"');
}

std::string FormatSingle(float value) { return FormatShortest(value, 9); }
std::string FormatDouble(double value) { return FormatShortest(value, 17); }

}  // namespace engine::json
