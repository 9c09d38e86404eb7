#pragma once
// Four floats handled as one value (GCC and Clang vector extensions). Each lane does the
// arithmetic a single float would, in the same order, so results are the same to the bit whether
// the target has vector instructions or not; loops over long sample buffers just take a quarter
// of the steps.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine::lanes {

typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

inline Float4 Load(const float* at) {
  Float4 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline void Store(float* at, Float4 v) { std::memcpy(at, &v, sizeof v); }

// The bits of each lane with the sign cleared (the magnitude, as bits that order like it).
inline Int4 MagnitudeBits(Float4 v) {
  const Int4 noSign = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
  return Int4(v) & noSign;
}

// Each lane of `a` where `mask` is set (all ones), else of `b`.
inline Float4 Select(Int4 mask, Float4 a, Float4 b) { return Float4((mask & Int4(a)) | (~mask & Int4(b))); }

// The largest absolute value of `count` floats, four lanes at a time (the largest of any split
// is the same). Compared as floats, a NaN is never larger, as in std::max.
inline float LargestMagnitude(const float* samples, std::size_t count) {
  Float4 largest = {0, 0, 0, 0};
  const std::size_t whole = count / 4 * 4;
  for (std::size_t i = 0; i < whole; i += 4) {
    const Float4 value = Float4(MagnitudeBits(Load(samples + i)));
    largest = Select(largest < value, value, largest);
  }
  float result = 0;
  for (int j = 0; j < 4; ++j) result = std::max(result, largest[j]);
  for (std::size_t i = whole; i < count; ++i) result = std::max(result, std::fabs(samples[i]));
  return result;
}

}  // namespace engine::lanes
