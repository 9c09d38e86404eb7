#pragma once
// Small helpers over lists.

#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace discarena {

namespace ListUtility {
// Shuffles in place (each order equally likely) and returns the same list. One draw from the
// game's random source per element: for position i a whole number from i to count − 1.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  const int count = int(list.size());
  for (int i = 0; i < count; ++i) {
    const int j = engine::Random::Int(i, count - 1);
    if (j != i) std::swap(list[std::size_t(i)], list[std::size_t(j)]);
  }
  return list;
}
}  // namespace ListUtility

}  // namespace discarena
