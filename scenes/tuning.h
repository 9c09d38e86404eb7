#pragma once
// Every tuning value of the combatants in one place: the prefabs read them when they build a
// minion, its frisbee and the AI. Distances in world units (a minion is about 1.6 units tall,
// a medium arena about 10 to 14 units across), times in seconds, speeds in units per second,
// spins in degrees per second.
//
// Feel we aim for: a throw crosses a medium arena in about a second and slows at its far end;
// the hover and the slow start of the return give the target time to step aside; a grown disc
// is clearly wider; the player walks a little faster than the AI so it can escape.

#include "engine/core/math.h"

namespace discarena::Tuning {

// Throw: `maxDistance` covered in maxDistance / frisbeeSpeed seconds (1 s here), 99 % of it
// in the first half thanks to the easing time constant `linearSmouth`.
inline constexpr float maxDistance = 10.0f;
inline constexpr float frisbeeSpeed = 10.0f;
// Return: maxDistance / frisbeeReturnSpeed seconds (1.25 s), starting slowly, homing on the hand.
inline constexpr float frisbeeReturnSpeed = 8.0f;
// From the second ricochet of a throw on, the return runs this many times faster.
inline constexpr float frisbeeReboundBoost = 1.5f;
inline constexpr float linearSmouth = 0.2f;
// Hover at the far point: short when the way back is clear, longer when it is blocked.
inline constexpr float onHoldTime = 0.25f;
inline constexpr float reboundOnHoldTime = 0.5f;
// Spin of the disc's look about its local axes (a flat disc spins about y).
inline constexpr engine::Vector3 angularSpeed{0.0f, 900.0f, 0.0f};
// Growth: one step per this many orbs, and per knock-out; each step widens the disc by this.
inline constexpr int orbsPerGrowth = 10;
inline constexpr float frisbeeScalePerGrowth = 0.35f;

// The player's walking speed at full stick.
inline constexpr float playerSpeed = 5.0f;

// Breakable walls: hits a wall takes before it breaks.
inline constexpr int wallHitsToBreak = 3;

}  // namespace discarena::Tuning
