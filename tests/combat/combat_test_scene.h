#pragma once
// Small headless scenes for the minion, frisbee and knock-out tests: minions built from the
// game's own prefab (skins, animator, disc looks, ragdoll), plain static walls and a floor.
// Each scene seeds the random source and quiets the log; its world starts with empty session hooks.

#include <cstdint>
#include <functional>

#include "combat/minion.h"
#include "engine/core/world.h"  // before prefab.h, which needs Component declared
#include "engine/core/math.h"

namespace discarena::testing {

// A minion that tells the tests when it catches its disc, and can stand in for the player.
class TestMinion : public Minion {
 public:
  int catches = 0;
  bool player = false;
  bool IsPlayer() const override { return player; }
  void OnFrisbeeCaught() override { ++catches; }
};

struct CombatScene {
  explicit CombatScene(float frameSeconds = 0.02f, std::uint64_t seed = 11);
  // Runs `count` frames of `frame` seconds.
  void Step(int count = 1) { world.StepFrames(count, frame); }
  double time() const { return world.clock().time; }

  engine::World world;
  float frame;
};

// Test tuning: a 10-unit throw at 20 units per second (0.5 s out), a 1.25 s return run that
// reaches the hand in one go, hovers of 0.2 s on a clear line and 0.4 s on a blocked one.
void FlightTuning(Minion& minion);

// A prefab minion at `position` facing `facing`, tuned by `tune` before its first frame (which
// has run when this returns), wearing skin `skin`.
TestMinion* SpawnMinion(CombatScene& scene, engine::Vector3 position, engine::Vector3 facing,
                        const std::function<void(TestMinion&)>& tune = FlightTuning, int skin = 0);

// A static box tagged `tag` on the layer "Wall".
engine::GameObject* MakeWall(engine::World& world, engine::Vector3 center, engine::Vector3 size,
                             const char* tag = "Wall");
// A static floor of 60 × 60 with its top at y = 0 (untagged).
engine::GameObject* MakeFloor(engine::World& world);

// The disc is hovering at its far point (out, not yet on its way back).
bool Hovering(const Minion& minion);

}  // namespace discarena::testing
