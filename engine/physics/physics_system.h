#pragma once
// The world system that owns a world's physics: added by the first collider, body or physics
// call (world.GetOrAddSystem<PhysicsSystem>()), stepped at every fixed step while
// autoSimulation() holds. Each step: pending colliders and bodies join, transforms moved by game
// code are pushed in, kinematic moves are swept, the world steps, dynamic bodies write their
// poses back, contacts are collected, and only then are the contact callbacks called (so they may
// destroy or deactivate objects freely).

#include <cstdint>
#include <memory>

#include "engine/core/world.h"

namespace engine {

namespace detail {
class PhysicsWorld;
}

class PhysicsSystem : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Physics; }
  PhysicsSystem();
  ~PhysicsSystem() override;

  void FixedStep(float seconds) override;

  // Steps taken so far (automatic and manual).
  std::int64_t stepCount() const;
  // Bodies and colliders in the simulation, for tests and benchmarks.
  int bodyCount() const;
  int colliderCount() const;

  detail::PhysicsWorld& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsWorld> impl_;
};

}  // namespace engine
