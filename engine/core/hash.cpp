#include "engine/core/hash.h"

#include <cstring>

namespace engine {

std::uint64_t Hash64(std::string_view bytes, std::uint64_t seed) {
  // Eight bytes at a time, multiplied and folded, in four independent lanes so the multiplications
  // overlap: cheap enough for a font file and an atlas at every start and for every record of the
  // events journal.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
  };
  auto word = [&](std::size_t at) {
    std::uint64_t value;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
  };
  std::uint64_t lanes[4] = {seed ^ (bytes.size() * kMultiplier), seed + 1, seed + 2, seed + 3};
  std::size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32)
    for (std::size_t lane = 0; lane < 4; ++lane) lanes[lane] = mix(lanes[lane], word(i + 8 * lane));
  std::uint64_t hash = mix(mix(mix(lanes[0], lanes[1]), lanes[2]), lanes[3]);
  for (; i + 8 <= bytes.size(); i += 8) hash = mix(hash, word(i));
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < bytes.size(); ++k) tail |= std::uint64_t(std::uint8_t(bytes[i + k])) << (8 * k);
  hash = (hash ^ tail) * kMultiplier;
  return hash ^ (hash >> 32);
}

}  // namespace engine
