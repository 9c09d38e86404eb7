/*
 * Forwards fixed steps and count queries to the PhysicsWorld it owns.
 */
#include "engine/physics/physics_system.h"

#include "engine/physics/physics_world.h"

namespace engine {

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<detail::PhysicsWorld>()) {}

// Defaulted here, where PhysicsWorld is complete, as unique_ptr's deleter requires.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::FixedStep(float seconds) {
  // Seconds skipped while this is off are not saved up.
  if (impl_->autoSimulation) impl_->Step(seconds);
}

std::int64_t PhysicsSystem::stepCount() const { return impl_->stepCount(); }
int PhysicsSystem::bodyCount() const { return impl_->bodyCount(); }
int PhysicsSystem::colliderCount() const { return impl_->colliderCount(); }

}  // namespace engine
