/*
 * Compares the engine's own search for the shortest scientific text of a number with
 * std::to_chars, which serves as the reference. SearchShortestScientific takes a double plus a
 * flag that selects single precision, so floats are widened before the call and the flag tells it
 * which rounding interval applies. Hand-picked edge cases come first, then random bit patterns and
 * the powers of two, and last the public ShortestScientific.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/float_text.h"

using engine::detail::SearchShortestScientific;

namespace {

template <class T>
std::string ToChars(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  // to_chars writes no terminating zero, so the string's end comes from result.ptr.
  return std::string(buffer, result.ptr);
}

// The search that stands in for floating-point to_chars where a standard library lacks it must
// write the very text to_chars writes: shortest digits, nearest among the shortest.
TEST(FloatText, SearchMatchesToCharsOnEdgeCases) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal becomes
  // 9007199254740992. 16777217 (2^24 + 1) does the same among the floats.
  const double doubles[] = {1.0, 0.1, 0.3, 1.0 / 3, 2.0 / 3, 1e23, 9007199254740993.0, 123456789012345678.0,
                            5e-324, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                            std::ldexp(1.0, -1022), std::ldexp(1.0, 1023), std::ldexp(1.0, -1074), 100.0, 1e-7,
                            -2.5, -0.0, 0.0, 4.35, 2.675, 1e21, 1e-5, 299792458.0};
  for (double value : doubles) EXPECT_EQ(SearchShortestScientific(value, false), ToChars(value)) << value;
  const float floats[] = {1.0f, 0.1f, 0.3f, 1.0f / 3, 16777217.0f, 3.4028235e38f, 1e-45f, 1.17549435e-38f,
                          std::ldexp(1.0f, -126), std::ldexp(1.0f, 127), 7.038531e-26f, 9.5f, -0.0f, 0.2f,
                          33554432.0f, 1e10f};
  for (float value : floats) EXPECT_EQ(SearchShortestScientific(double(value), true), ToChars(value)) << value;
}

// Powers of two have a rounding interval twice as wide above as below; random bit patterns
// cover every exponent, subnormals included.
TEST(FloatText, SearchMatchesToCharsOnRandomBitsAndPowersOfTwo) {
  // The fixed seed makes a failure repeatable, and the printed bits identify the value.
  std::mt19937_64 random(20261226);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(SearchShortestScientific(value, false), ToChars(value)) << bits;
    // The low 32 bits of the same draw serve as a float pattern.
    std::uint32_t small = std::uint32_t(bits);
    float single;
    std::memcpy(&single, &small, sizeof single);
    if (!std::isfinite(single)) continue;
    ASSERT_EQ(SearchShortestScientific(double(single), true), ToChars(single)) << small;
  }
  // From the smallest subnormal double to the largest power of two a double can hold; the float
  // loop below does the same with -149 to 127.
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    const double value = std::ldexp(1.0, exponent);
    ASSERT_EQ(SearchShortestScientific(value, false), ToChars(value)) << exponent;
  }
  for (int exponent = -149; exponent <= 127; ++exponent) {
    const float value = std::ldexp(1.0f, exponent);
    ASSERT_EQ(SearchShortestScientific(double(value), true), ToChars(value)) << exponent;
  }
}

TEST(FloatText, PublicTextReadsBack) {
  EXPECT_EQ(engine::ShortestScientific(0.1), "1e-01");
  // The float overload has to work in single precision: 0.1f read as a double is 0.10000000149...,
  // which would need many more digits.
  EXPECT_EQ(engine::ShortestScientific(0.1f), "1e-01");
  EXPECT_EQ(engine::ShortestScientific(-1.5), "-1.5e+00");
  EXPECT_EQ(std::strtod(engine::ShortestScientific(1.0 / 3).c_str(), nullptr), 1.0 / 3);
}

}  // namespace
