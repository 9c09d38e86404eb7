/*
 * Keeps one generator for the whole process, and each helper draws from it in turn. Seeding resets
 * that shared sequence, so a run repeats only if the seed and the order of the calls are the same.
 * The geometric helpers redraw until a point fits, so the number of draws they use varies.
 */
#include "engine/core/random.h"

namespace engine {

namespace {
// xoshiro256** seeded through splitmix64: fast, portable and reproducible.
struct Generator {
  std::uint64_t s[4];
  static std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  void Seed(std::uint64_t seed) {
    for (auto& word : s) word = SplitMix(seed);
  }
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t Next() {
    std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

// Built on first use with a fixed seed, so draws made before InitState are reproducible too.
Generator& State() {
  static Generator generator = [] {
    Generator g;
    g.Seed(0x5eed);
    return g;
  }();
  return generator;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { State().Seed(seed); }

std::uint64_t Random::Bits64() { return State().Next(); }

int Random::Int(int first, int last) {
  if (last <= first) return first;
  // Widening first keeps the subtraction from overflowing, even over the full int range. For
  // Int(2, 5) the span is 4, and a draw of 11 gives 2 + 11 % 4 = 5.
  std::uint64_t span = std::uint64_t(std::int64_t(last) - std::int64_t(first)) + 1;
  // Rejection keeps the draw exactly uniform.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw;
  do {
    draw = State().Next();
  } while (draw >= limit);
  return int(std::int64_t(first) + std::int64_t(draw % span));
}

float Random::value() {
  // 24 random bits over 0..2^24 inclusive so that both ends can come out.
  std::uint64_t draw = State().Next() % ((1u << 24) + 1);
  return float(draw) / float(1u << 24);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector3 Random::insideUnitSphere() {
  for (;;) {
    // Braces evaluate left to right, so x, y and z take their draws in a fixed order.
    Vector3 p{Range(-1, 1), Range(-1, 1), Range(-1, 1)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1, 1), Range(-1, 1)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float sq = p.sqrMagnitude();
    // Points within 0.01 of the centre are redrawn, which keeps the division away from zero.
    if (sq > 1e-4f) return p / std::sqrt(sq);
  }
}

}  // namespace engine
