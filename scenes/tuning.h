#pragma once
// Every tuning value of the combatants in one place: the prefabs read them when they build a
// minion, its frisbee and the AI. Distances in world units (a minion is about 1.6 units tall,
// the smallest arena 32 × 27, a medium one about 45 across), times in seconds, speeds in units
// per second, spins in degrees per second.
//
// Feel we aim for: a throw crosses a medium arena in about a second and slows at its far end;
// the hover and the slow start of the return give the target time to step aside; a grown disc
// is clearly wider; the player walks a little faster than the AI so it can escape.

#include "engine/core/math.h"

namespace discarena::Tuning {

// Throw: `maxDistance` covered in maxDistance / frisbeeSpeed seconds (1 s here), 81 % of it
// in the first half, slowing towards the far point (easing time constant `linearSmouth`).
inline constexpr float maxDistance = 16.0f;
inline constexpr float frisbeeSpeed = 16.0f;
// Return: a run of T = maxDistance / frisbeeReturnSpeed seconds (1.23 s) that starts slowly and
// speeds up into the hand. A run reaches the hand in one go only while one physics step
// (0.02 s) is at most T × e^(−1 / linearSmouth); otherwise the disc stops short, hovers and
// runs again. With 0.3 that holds down to T = 0.55 s, the boosted return included.
inline constexpr float frisbeeReturnSpeed = 13.0f;
// From the second ricochet of a throw on, the return runs this many times faster.
inline constexpr float frisbeeReboundBoost = 1.5f;
inline constexpr float linearSmouth = 0.3f;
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

// AI opponents. On level 1 an AI waits 2.5 s after play begins and after each catch before it
// may attack, walks slower than the player and turns slowly, so its aim lags behind a moving
// target: beatable. Each level tightens all three a little, up to the values of the last level,
// which still leave a second between attacks and a turn a walking player can outpace. The
// sharpening is spread over every level so that each one is a small step, also the levels
// where the number of opponents no longer grows.
struct AiTuning {
  float delay;              // seconds before an attack may start (after play begins, after a catch)
  float agentSpeed;         // top walking speed, world units per second
  float agentAcceleration;  // world units per second squared
  float agentAngularSpeed;  // turning, degrees per second
};
inline constexpr AiTuning aiLevel1{2.5f, 3.2f, 10.0f, 200.0f};
inline constexpr AiTuning aiHardest{1.2f, 4.4f, 16.0f, 360.0f};
inline constexpr int aiHardestLevel = 32;
// The AI's tuning for a level (1-based; levels below 1 count as 1, beyond the hardest as it).
constexpr AiTuning AiForLevel(int level) {
  const int clamped = level < 1 ? 1 : (level > aiHardestLevel ? aiHardestLevel : level);
  const float t = float(clamped - 1) / float(aiHardestLevel - 1);
  auto mix = [t](float easy, float hard) { return easy + (hard - easy) * t; };
  return {mix(aiLevel1.delay, aiHardest.delay), mix(aiLevel1.agentSpeed, aiHardest.agentSpeed),
          mix(aiLevel1.agentAcceleration, aiHardest.agentAcceleration),
          mix(aiLevel1.agentAngularSpeed, aiHardest.agentAngularSpeed)};
}

// How many AI minions a level brings: three on level 1, one more every third level, at most 7
// (from level 13 on). From there the levels grow harder by their larger arenas and walls and the
// sharper AIs, not by more opponents: a player has to win every duel, and each opponent more
// was a step the rest of the curve could not smooth.
inline constexpr int aiCountLevel1 = 3;
inline constexpr int aiCountLevelsPerStep = 3;
inline constexpr int aiCountMost = 7;
constexpr int AiCountForLevel(int level) {
  const int count = aiCountLevel1 + ((level < 1 ? 1 : level) - 1) / aiCountLevelsPerStep;
  return count > aiCountMost ? aiCountMost : count;
}

// End game: with at most `aiHuntMinions` minions left (the player counted), or after
// `aiHuntAfterQuiet` seconds of play without a knock-out, every AI walks towards the nearest
// other minion and flees only from enemies closer than `aiHuntFleeFraction` × the throw range
// (4 units instead of 8), so the last ones meet within throwing range and the level ends.
inline constexpr int aiHuntMinions = 3;
inline constexpr float aiHuntAfterQuiet = 25.0f;
inline constexpr float aiHuntFleeFraction = 0.25f;

// Rivalry: an AI attacks (and, in the end game, hunts) the nearest minion it knows of, where
// the player counts as this many times farther than it is. 1 on level 1 (simply the nearest),
// growing every level to 3 on the last: on the late levels the AIs fight each other
// more, and come for the player mostly when it is the one close by.
inline constexpr float aiPlayerDistanceFactorLevel1 = 1.0f;
inline constexpr float aiPlayerDistanceFactorLast = 3.0f;
constexpr float AiPlayerDistanceFactorForLevel(int level) {
  const int clamped = level < 1 ? 1 : (level > aiHardestLevel ? aiHardestLevel : level);
  const float t = float(clamped - 1) / float(aiHardestLevel - 1);
  return aiPlayerDistanceFactorLevel1 + (aiPlayerDistanceFactorLast - aiPlayerDistanceFactorLevel1) * t;
}

// ---- Pick-up pools: the orbs of the first wave and the stars of the second, in every scene
// that has them (the game's level, the level preview, the maze). ----
struct PickUpPool {
  bool useDensity;    // quantity per square unit of the arena's bounding box, else a count
  float quantity;
  float offsetY;      // height the pick-ups float at
  float respawnTime;  // seconds of game time until a collected one comes back
};
// Orbs: about 8 in the smallest arena, 140 in the largest, back 5 s after they are collected.
inline constexpr PickUpPool orbPool{true, 0.01f, 0.6f, 5.0f};
// Stars: three at a time, each back 8 s after it is picked up.
inline constexpr PickUpPool starPool{false, 3.0f, 0.2f, 8.0f};
// ---- end of the pick-up pools ----

}  // namespace discarena::Tuning
