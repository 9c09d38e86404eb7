#pragma once
// An agent that walks its object over the world's navigation mesh, steered by the crowd
// (agents avoid each other and the walls) and stepped after Update.
//
// Placement: on enable the agent joins the mesh at the nearest point within reach of its
// object (about two units); without a mesh there it waits, off the mesh, and joins when a
// mesh is built or its object is moved near one. Moving the object's transform from outside
// moves the agent there too (it keeps its destination). A rebuild of the mesh puts every agent
// at its nearest valid point on the new mesh and plans its path again.
//
// Paths are planned when the destination is set, so the status and the remaining distance are
// known at once. With stopping distance 0 the agent ends exactly on the path's end: remaining
// distance then reads exactly 0. An agent that was never given a destination stands on its
// own position: path complete, remaining distance 0, no path.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_types.h"

namespace engine {

class NavSystem;

class NavMeshAgent : public Component {
 public:
  // Top speed, world units per second (0 or more; default 3.5).
  float speed() const { return speed_; }
  void SetSpeed(float unitsPerSecond);
  // Largest change of velocity, world units per second squared (0 or more; default 8).
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float unitsPerSecondSquared);
  // Fastest turn of the object towards its motion, degrees per second (0 or more; default 120).
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);
  // The agent stops this far (world units, 0 or more) before the end of its path; default 0.
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance);
  // Body size used for avoidance, world units (radius above 0; default 0.5 and 2).
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  // Whether the agent writes its position and its turn into the transform (default both).
  // Switching updatePosition back on moves the object to the agent, not the agent to it.
  bool updatePosition() const { return updatePosition_; }
  void SetUpdatePosition(bool update);
  bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool update) { updateRotation_ = update; }
  // A stopped agent keeps its path but brakes to a halt until it is released.
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);

  // Plans a path to the mesh point nearest `target` (within a few units). Returns false, and
  // keeps the current path, when the agent is off the mesh or no mesh point is near `target`.
  bool SetDestination(Vector3 target);
  // The point last given to SetDestination; the agent's own position while it has none.
  Vector3 destination() const;
  NavMeshPathStatus pathStatus() const;
  // Distance along the path to its end, world units: exactly 0 once the agent stands on the
  // end of its path (stopping distance 0) or has no destination; infinity while off the mesh.
  float remainingDistance() const;
  // remainingDistance() < limit, without measuring the path while the agent is plainly farther
  // than `limit` from the path's end in a straight line (no path is shorter than that line).
  bool RemainingDistanceBelow(float limit) const;
  // Current velocity, world units per second.
  Vector3 velocity() const;
  // Where the agent is on the mesh (equals the object's position while updatePosition is set).
  Vector3 nextPosition() const { return position_; }
  // True from a successful SetDestination until ResetPath or Warp.
  bool hasPath() const { return mode_ != Mode::Idle && isOnNavMesh(); }
  // Paths are planned at once; reads true only while a destination waits for the agent to
  // be placed on a mesh.
  bool pathPending() const { return mode_ != Mode::Idle && !isOnNavMesh(); }
  bool isOnNavMesh() const;
  // Moves the agent to the mesh point nearest `position` and clears its path. Returns false
  // (and changes nothing) when no mesh point is within reach.
  bool Warp(Vector3 position);
  // Forgets the destination; the agent brakes and stands.
  void ResetPath();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  enum class Mode { Idle, Walking, Arrived };
  struct CrowdSlot {
    int index = -1;              // crowd slot, -1 while off the mesh
    std::uint32_t generation = 0;  // must match the slot's generation to be used
  };

  NavSystem* system() const;

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool updatePosition_ = true;
  bool updateRotation_ = true;
  bool isStopped_ = false;

  mutable NavSystem* system_ = nullptr;  // the world's, once known

  // Kept by the navigation system.
  CrowdSlot slot_;
  Mode mode_ = Mode::Idle;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathComplete;
  Vector3 destination_{};     // as requested
  Vector3 target_{};          // end of the planned path, on the mesh
  std::uint32_t targetPolygon_ = 0;
  Vector3 position_{};        // on the mesh
  Vector3 velocity_{};
  Vector3 lastWritten_{};     // transform position the agent last wrote or saw
  bool parametersDirty_ = false;
  bool finalApproach_ = false;  // near the end of the path: steering without avoidance
  mutable std::int64_t remainingFrame_ = -1;
  mutable float remaining_ = 0;
};

}  // namespace engine
