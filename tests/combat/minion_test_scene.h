#pragma once
// Small headless scenes for the player, AI, star and spawner tests: a flat floor with its
// navigation mesh, and minions built in code with just what the tested steps use (body
// capsule on the layer "Player", kinematic body, animator with the minion's parameters, a
// frisbee with one look; AI minions also get an agent and a sight sphere).
//
// Frames are fixed at one physics step (0.02 s) so that every frame runs exactly one step.

#include <cstdint>
#include <string>

#include "engine/core/world.h"  // before prefab.h, which needs Component declared
#include "engine/core/math.h"
#include "engine/core/prefab.h"

namespace discarena {
class Ai;
class Minion;
class Player;
}  // namespace discarena

namespace discarena::minion_scene {

inline constexpr float kFrame = 0.02f;

// A world made current, seeded, with the engine log quiet.
struct MinionWorld {
  explicit MinionWorld(std::uint64_t seed = 7);
  // Runs `count` frames of kFrame.
  void Step(int count = 1) { world.StepFrames(count, kFrame); }
  // Runs frames until `seconds` of game time have passed.
  void StepSeconds(float seconds);
  float time() const;

  engine::World world;
};

// A static floor of `size` × `size` centred at the origin, top at y = 0, with a built mesh.
engine::GameObject* MakeFloor(engine::World& world, float size = 40);

// Template of a minion of type T (Player or Ai) with `skinCount` empty skin slots.
engine::Prefab PlayerTemplate(int skinCount = 0);
engine::Prefab AiTemplate(int skinCount = 0);
Player* MakePlayer(engine::World& world, engine::Vector3 position);
Ai* MakeAi(engine::World& world, engine::Vector3 position);

// Moves a minion's body (transform, rigid body, agent) to a point at once.
void Teleport(Minion& minion, engine::Vector3 position);
// Turns a minion to face a world direction.
void Face(Minion& minion, engine::Vector3 direction);
// Shows a hidden AI at once (as its launch routine does at its end) and lets it decide.
void Launch(engine::World& world, Ai& ai);

// An orb: tag "Orb", trigger sphere of radius 0.3, named `name`.
engine::Prefab OrbTemplate(std::string name = "Orb");

// Trigger and float parameter reads of a minion's animator.
bool TriggerSet(Minion& minion, const char* trigger);
float Blend(Minion& minion);
void SetBlend(Minion& minion, float value);

}  // namespace discarena::minion_scene
