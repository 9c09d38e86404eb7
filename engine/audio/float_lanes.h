#pragma once
// Four floats handled as one value (GCC and Clang vector extensions). Each lane does the
// arithmetic a single float would, in the same order, so results are the same to the bit whether
// the target has vector instructions or not; loops over long sample buffers just take a quarter
// of the steps.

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

}  // namespace engine::lanes
