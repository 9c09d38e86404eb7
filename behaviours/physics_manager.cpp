/*
 * While automatic simulation is off, collects frame time and pays for each half-step of physics
 * with a whole step of it.
 */
#include "behaviours/physics_manager.h"

#include "engine/core/time.h"
#include "engine/physics/physics.h"

namespace discarena {

void PhysicsManager::Update() {
  if (engine::Physics::autoSimulation()) return;
  const float step = engine::Time::fixedDeltaTime();
  if (step <= 0) return;
  timer += engine::Time::deltaTime();
  // With a 0.02 s step, a timer of 0.012 runs one pass and ends at -0.008, which later frames make
  // up.
  while (timer >= step * 0.5f) {
    timer -= step;
    engine::Physics::Simulate(step * 0.5f);
  }
}

}  // namespace discarena
