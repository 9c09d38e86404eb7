#pragma once
// Shortest round-trip text of a floating-point number in scientific form, as
// std::to_chars(first, last, value, std::chars_format::scientific) writes it: "1.5e+00",
// "1e-07", "3.4028235e+38". Reading the text back gives the same value. Standard libraries
// without floating-point to_chars get the same text from a search over printf precisions.

#include <string>

namespace engine {

// `value` must be finite; the sign is kept ("-0e+00" for -0.0).
std::string ShortestScientific(double value);
std::string ShortestScientific(float value);

namespace detail {
// The search itself, always compiled so that it is tested against to_chars where both exist.
std::string SearchShortestScientific(double value, bool asFloat);
}  // namespace detail

}  // namespace engine
