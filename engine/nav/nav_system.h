#pragma once
// The world's navigation: the mesh agents walk on, the queries over it, and the crowd that
// steers every agent after Update. One per world (World::GetOrAddSystem<NavSystem>()); the
// surface that built last provides the mesh.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_data.h"
#include "engine/nav/nav_types.h"

class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgent;

namespace engine {

class NavMeshAgent;

class NavSystem : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Navigation; }
  NavSystem();
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  // Replaces the mesh; every agent is put back at its nearest point on the new one and its
  // path planned again. `owner` identifies who may remove it. Null data removes the mesh if
  // `owner` set it.
  void SetNavMesh(std::shared_ptr<const NavMeshData> data, const void* owner);
  // Removes the mesh if `owner` set it; agents go off the mesh until another is set.
  void RemoveNavMesh(const void* owner);
  const NavMeshData* navMesh() const { return data_.get(); }
  int polygonCount() const { return data_ ? data_->polygonCount() : 0; }

  // Nearest mesh point within maxDistance (a sphere) on an area of areaMask.
  bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) const;
  // Path between the mesh points nearest the two positions (within two units). False when
  // either end is off the mesh; a partial path returns true with status PathPartial.
  bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path) const;

  // Agents registered and how many the crowd can hold before it grows (tests, benchmarks).
  int agentCount() const { return int(agents_.size()); }
  int crowdCapacity() const { return capacity_; }

  void AfterUpdate(float seconds) override;

 private:
  friend class NavMeshAgent;

  // Agent plumbing, used by NavMeshAgent.
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  bool PlaceAgent(NavMeshAgent& agent, Vector3 position);
  bool PlanPath(NavMeshAgent& agent, Vector3 destination);
  void StopAgent(NavMeshAgent& agent);
  float RemainingDistance(const NavMeshAgent& agent) const;
  bool RemainingDistanceBelow(const NavMeshAgent& agent, float limit) const;
  dtCrowdAgent* Resolve(const NavMeshAgent& agent) const;

  // Crowd upkeep.
  void ResetCrowd(int capacity);
  void ReplaceAll();
  void LeaveCrowd(NavMeshAgent& agent);
  bool JoinCrowd(NavMeshAgent& agent, Vector3 point);
  void ApplyParameters(NavMeshAgent& agent);
  bool FindNearest(Vector3 position, float maxDistance, int areaMask, std::uint32_t& polygon, Vector3& point) const;
  void CheckArrival(NavMeshAgent& agent, dtCrowdAgent& crowdAgent);
  void SyncTransform(NavMeshAgent& agent, float seconds);
  void FollowOutsideMoves();

  std::shared_ptr<const NavMeshData> data_;
  const void* owner_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;  // own queries; the crowd keeps another
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 0;
  std::vector<std::uint32_t> generations_;  // per crowd slot, bumped whenever the slot is freed
  std::vector<Ref<NavMeshAgent>> agents_;
  mutable std::vector<std::uint32_t> pathBuffer_;
  mutable std::vector<float> cornerBuffer_;
};

}  // namespace engine
