#include "engine/core/float_text.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

bool RoundTrips(const char* text, double value, bool asFloat) {
  if (asFloat) return std::strtof(text, nullptr) == float(value);
  return std::strtod(text, nullptr) == value;
}

// "m" with `digits` digits (the first one not zero) and a decimal exponent, as to_chars lays it out.
std::string Layout(bool negative, std::uint64_t mantissa, int exponent) {
  std::string digits = std::to_string(mantissa);
  exponent += int(digits.size()) - 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) out += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

}  // namespace

namespace detail {

// For each digit count from 1 up, the nearest decimal of that many digits is printed and read back.
// Next to a power of two the rounding interval is lopsided, so a neighbour of the nearest decimal
// can read back where the nearest does not: both neighbours are tried too, nearest first.
std::string SearchShortestScientific(double value, bool asFloat) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return negative ? "-0e+00" : "0e+00";
  const int maxDigits = asFloat ? 9 : 17;
  for (int count = 1; count <= maxDigits; ++count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    std::uint64_t mantissa = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
      if (*p != '.') mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    }
    const int exponent = std::atoi(p + 1) - (count - 1);  // value = mantissa * 10^exponent
    const std::uint64_t candidates[] = {mantissa, mantissa + 1, mantissa - 1};
    for (std::uint64_t candidate : candidates) {
      char probe[64];
      std::snprintf(probe, sizeof probe, "%" PRIu64 "e%d", candidate, exponent);
      if (candidate != 0 && RoundTrips(probe, magnitude, asFloat)) return Layout(negative, candidate, exponent);
    }
  }
  // Unreachable for finite input: 17 (or 9) digits always read back.
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", maxDigits - 1, magnitude);
  return (negative ? "-" : "") + std::string(text);
}

}  // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
namespace {
template <class T>
std::string ToChars(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return std::string(buffer, result.ptr);
}
}  // namespace
std::string ShortestScientific(double value) { return ToChars(value); }
std::string ShortestScientific(float value) { return ToChars(value); }
#else
std::string ShortestScientific(double value) { return detail::SearchShortestScientific(value, false); }
std::string ShortestScientific(float value) { return detail::SearchShortestScientific(double(value), true); }
#endif

}  // namespace engine
