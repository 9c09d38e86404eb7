#pragma once
// The one seedable random source of the game. Same seed, same sequence, on every platform.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

namespace Random {
void InitState(std::uint64_t seed);
// Whole number uniform over first..last, both included (Int(0, count - 1) picks an index).
// Returns `first` when last < first.
int Int(int first, int last);
// Float uniform over min..max; either end may be drawn.
float Range(float min, float max);
// Float uniform over 0..1 inclusive.
float value();
// A point inside (or on) the unit sphere.
Vector3 insideUnitSphere();
// A point inside (or on) the unit disc.
Vector2 insideUnitCircle();
// A unit-length direction.
Vector3 onUnitSphere();
// Raw 64 random bits, for identifiers.
std::uint64_t Bits64();
}  // namespace Random

}  // namespace engine
