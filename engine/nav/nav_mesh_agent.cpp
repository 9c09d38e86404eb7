/*
 * Holds an agent's movement settings and hands path and crowd work to the world's NavSystem.
 * Several setters only mark the parameters dirty; NavSystem::AfterUpdate applies them before the
 * crowd step, or SetDestination does so sooner. The system is created when an agent is enabled, so
 * until one exists queries fall back to an infinite distance, zero velocity and an invalid path.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace engine {

namespace {
// Keeps the old value for NaN, infinity or a value below the minimum.
float Checked(float value, float minimum, float old) { return std::isfinite(value) && value >= minimum ? value : old; }
}  // namespace

NavSystem* NavMeshAgent::system() const {
  // Looked up once: a world keeps each system from its first use until after its last component.
  if (!system_) system_ = world().GetSystem<NavSystem>();
  return system_;
}

void NavMeshAgent::SetSpeed(float unitsPerSecond) {
  speed_ = Checked(unitsPerSecond, 0, speed_);
  parametersDirty_ = true;
}

void NavMeshAgent::SetAcceleration(float unitsPerSecondSquared) {
  acceleration_ = Checked(unitsPerSecondSquared, 0, acceleration_);
  parametersDirty_ = true;
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = Checked(degreesPerSecond, 0, angularSpeed_); }

// Needs no dirty mark: arrival checks read the value directly, and AfterUpdate recomputes the
// final approach from it each frame. With radius 0.5 and distance 1 that begins 2 units from the
// target.
void NavMeshAgent::SetStoppingDistance(float distance) { stoppingDistance_ = Checked(distance, 0, stoppingDistance_); }

void NavMeshAgent::SetRadius(float radius) {
  // Checked alone would accept 0, which would shrink the crowd's query ranges, multiples of the
  // radius, to nothing.
  if (radius > 0) radius_ = Checked(radius, 0, radius_);
  parametersDirty_ = true;
}

void NavMeshAgent::SetHeight(float height) {
  if (height > 0) height_ = Checked(height, 0, height_);
  parametersDirty_ = true;
}

void NavMeshAgent::SetUpdatePosition(bool update) {
  // The transform went its own way meanwhile; that is not a move for the agent to follow.
  if (update && !updatePosition_) lastWritten_ = transform().position();
  updatePosition_ = update;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  // Stopping only sets the crowd's top speed to 0; mode and destination stay, so clearing it
  // resumes the walk.
  if (isStopped_ == stopped) return;
  isStopped_ = stopped;
  parametersDirty_ = true;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  NavSystem* navigation = system();
  if (!navigation || !isActiveAndEnabled()) return false;
  if (parametersDirty_) navigation->ApplyParameters(*this);
  return navigation->PlanPath(*this, target);
}

Vector3 NavMeshAgent::destination() const { return mode_ == Mode::Idle ? position_ : destination_; }

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  return isOnNavMesh() ? status_ : NavMeshPathStatus::PathInvalid;
}

float NavMeshAgent::remainingDistance() const {
  NavSystem* navigation = system();
  return navigation ? navigation->RemainingDistance(*this) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::RemainingDistanceBelow(float limit) const {
  NavSystem* navigation = system();
  // Without a system the distance counts as infinite, so this is false even for an infinite limit.
  return navigation ? navigation->RemainingDistanceBelow(*this, limit)
                    : std::numeric_limits<float>::infinity() < limit;
}

Vector3 NavMeshAgent::velocity() const { return isOnNavMesh() ? velocity_ : Vector3{}; }

bool NavMeshAgent::isOnNavMesh() const {
  NavSystem* navigation = system();
  return navigation && navigation->Resolve(*this) != nullptr;
}

bool NavMeshAgent::Warp(Vector3 position) {
  NavSystem* navigation = system();
  if (!navigation || !isActiveAndEnabled() || !navigation->PlaceAgent(*this, position)) return false;
  // Idle drops the old destination, so later transform moves don't replan towards it. A failed
  // placement returns before this, leaving mode and status as they were.
  mode_ = Mode::Idle;
  status_ = NavMeshPathStatus::PathComplete;
  return true;
}

void NavMeshAgent::ResetPath() {
  if (NavSystem* navigation = system()) navigation->StopAgent(*this);
  mode_ = Mode::Idle;
  if (isOnNavMesh()) status_ = NavMeshPathStatus::PathComplete;
}

void NavMeshAgent::OnEnable() {
  system_ = &world().GetOrAddSystem<NavSystem>();
  system_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  if (NavSystem* navigation = system()) navigation->RemoveAgent(*this);
}

}  // namespace engine
