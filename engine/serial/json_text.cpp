#include "engine/serial/json_text.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/float_text.h"

namespace engine::json {
namespace {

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

void AppendString(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\u00";
          out += hex[u >> 4];
          out += hex[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string FormatSingle(float value) { return FormatShortest(value, 9); }
std::string FormatDouble(double value) { return FormatShortest(value, 17); }

}  // namespace engine::json
