// Mesh ownership, queries and crowd upkeep of the navigation system. Agent steering is in
// nav_crowd.cpp.

#include "engine/nav/nav_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine {

// pathBuffer_ and the polygon references are handed to Detour as dtPolyRef without conversion, so
// a Detour built with 64-bit references has to stop here.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "polygon references are stored as 32-bit values");

// Sized once and reused by the const queries, which write to them, so two path queries on one
// system must not overlap. A corner takes three floats.
NavSystem::NavSystem() : pathBuffer_(nav::kMaxPath), cornerBuffer_(3 * nav::kMaxCorners) {}

// Runs before the members are destroyed, so data_ still holds the mesh that the crowd and the
// query point into.
NavSystem::~NavSystem() {
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
}

void NavSystem::SetNavMesh(std::shared_ptr<const NavMeshData> data, const void* owner) {
  if (!data) {
    RemoveNavMesh(owner);
    return;
  }
  // The crowd and the query point into the old mesh: rebuild both before letting it go.
  std::shared_ptr<const NavMeshData> previous = std::move(data_);
  data_ = std::move(data);
  owner_ = owner;
  if (!query_) query_ = dtAllocNavMeshQuery();
  // Search nodes grow with the mesh: 100 polygons give the minimum of 2048, 10000 give 10064, and
  // huge meshes stop at 65000, below the limit of Detour's 16-bit node indices.
  int nodes = std::clamp(data_->polygonCount() + 64, 2048, 65000);
  query_->init(data_->detourMesh(), nodes);
  // The capacity has room for every registered agent, and a larger one reached earlier is kept.
  // ReplaceAll has to come last, as it needs both the query and the crowd on the new mesh.
  ResetCrowd(std::max(capacity_, std::max(nav::kInitialCapacity, int(agents_.size()))));
  ReplaceAll();
}

void NavSystem::RemoveNavMesh(const void* owner) {
  // A surface that is disabled after another one has set its mesh must not take that newer mesh
  // away.
  if (!data_ || owner != owner_) return;
  // Agents leave while the crowd still exists, because LeaveCrowd has to free their slots in it.
  // It does not touch mode or destination, from which ReplaceAll plans again when the next mesh is
  // set.
  for (auto& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) LeaveCrowd(*agent);
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  data_.reset();
  owner_ = nullptr;
}

bool NavSystem::FindNearest(Vector3 position, float maxDistance, int areaMask, std::uint32_t& polygon,
                            Vector3& point) const {
  // Written as a negated comparison so that a NaN distance is refused too.
  if (!data_ || !(maxDistance > 0) || !nav::Finite(position)) return false;
  dtQueryFilter filter = nav::Filter(areaMask);
  if (filter.getIncludeFlags() == 0) return false;
  // Box search, then exact distances: the nearest point inside the sphere wins.
  struct Nearest : dtPolyQuery {
    const dtNavMeshQuery* query = nullptr;
    float center[3] = {};
    float best = 0;
    dtPolyRef ref = 0;
    float point[3] = {};
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
      for (int i = 0; i < count; ++i) {
        // The nearest point of a polygon lies within its corners' extent across the floor
        // (widened for rounding), so a polygon whose extent is already farther than the best
        // point so far cannot win: the exact search below is skipped for it.
        const dtPoly& poly = *polys[i];
        float low[2] = {center[0], center[2]}, high[2] = {center[0], center[2]};
        for (int v = 0; v < poly.vertCount; ++v) {
          const float* corner = &tile->verts[poly.verts[v] * 3];
          if (v == 0) {
            low[0] = high[0] = corner[0];
            low[1] = high[1] = corner[2];
          } else {
            low[0] = std::min(low[0], corner[0]), high[0] = std::max(high[0], corner[0]);
            low[1] = std::min(low[1], corner[2]), high[1] = std::max(high[1], corner[2]);
          }
        }
        constexpr float kSlack = 0.01f;
        // Distance per axis from the centre to the widened extent, 0 when the centre lies within
        // it. With the centre at x = 0, a polygon spanning x 3 to 5 gives dx = 2.99; its square,
        // 8.94, exceeds a best of 4, so the polygon is skipped.
        const float dx = std::max({low[0] - kSlack - center[0], center[0] - high[0] - kSlack, 0.0f});
        const float dz = std::max({low[1] - kSlack - center[2], center[2] - high[1] - kSlack, 0.0f});
        if (dx * dx + dz * dz > best) continue;
        float closest[3];
        if (dtStatusFailed(query->closestPointOnPoly(refs[i], center, closest, nullptr))) continue;
        float distance = dtVdistSqr(center, closest);
        // Equality counts, so a point at exactly maxDistance is still found; among equal distances
        // the polygon visited last wins.
        if (distance <= best) {
          best = distance;
          ref = refs[i];
          dtVcopy(point, closest);
        }
      }
    }
  } nearest;
  nearest.query = query_;
  nav::ToDetour(position, nearest.center);
  auto search = [&](float reach) {
    // Starting from the squared limit turns the box into a sphere: with maxDistance 5, a point in
    // a box corner at squared distance 30 fails against 25. The reset also keeps the second search
    // free of the first one's result.
    nearest.best = maxDistance * maxDistance;
    nearest.ref = 0;
    float extents[3] = {reach, reach, reach};
    query_->queryPolygons(nearest.center, extents, &filter, &nearest);
  };
  // Most points lie on or next to the mesh: a small box first. Every polygon it leaves out is
  // wholly outside that box, so a point found well inside it is the answer of the full search;
  // otherwise the full search runs as if the small one had not.
  constexpr float kNearReach = 1.0f;
  if (maxDistance > kNearReach) {
    search(kNearReach);
    // 0.81 is 0.9 squared. A point found 0.5 away (0.25) is accepted at once; one 0.95 away
    // (0.9025) is too near the edge of the small box, so the full search runs.
    if (!nearest.ref || !(nearest.best < 0.81f * kNearReach * kNearReach)) search(maxDistance);
  } else {
    search(maxDistance);
  }
  // On failure polygon and point keep whatever the caller had in them.
  if (!nearest.ref) return false;
  polygon = nearest.ref;
  point = nav::FromDetour(nearest.point);
  return true;
}

bool NavSystem::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) const {
  hit = NavMeshHit{};
  hit.position = sourcePosition;
  std::uint32_t polygon = 0;
  Vector3 point;
  if (!FindNearest(sourcePosition, maxDistance, areaMask, polygon, point)) return false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // This lookup skips Detour's validation of the reference, which is enough here because
  // FindNearest has just taken it from this same mesh.
  data_->detourMesh()->getTileAndPolyByRefUnsafe(polygon, &tile, &poly);
  hit.position = point;
  hit.distance = Vector3::Distance(point, sourcePosition);
  // The area number becomes a mask bit: area 3 gives mask 8.
  hit.mask = 1 << poly->getArea();
  hit.hit = true;
  return true;
}

bool NavSystem::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path) const {
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  std::uint32_t start = 0, end = 0;
  Vector3 from, to;
  if (!FindNearest(sourcePosition, nav::kEndpointReach, areaMask, start, from) ||
      !FindNearest(targetPosition, nav::kEndpointReach, areaMask, end, to))
    return false;
  dtQueryFilter filter = nav::Filter(areaMask);
  float a[3], b[3];
  nav::ToDetour(from, a);
  nav::ToDetour(to, b);
  int count = 0;
  dtStatus status = query_->findPath(start, end, a, b, &filter, pathBuffer_.data(), &count, nav::kMaxPath);
  if (dtStatusFailed(status) || count == 0) return false;
  // Detour also reports success when the end cannot be reached, with a path to the polygon that
  // came closest. A path cut off at kMaxPath polygons likewise ends on some other polygon and
  // counts as partial.
  bool complete = pathBuffer_[size_t(count - 1)] == end && !dtStatusDetail(status, DT_PARTIAL_RESULT);
  // Moves the end onto the last polygon reached, so that the straight path finishes inside the
  // corridor it is given.
  if (!complete) query_->closestPointOnPoly(pathBuffer_[size_t(count - 1)], b, b, nullptr);
  int corners = 0;
  query_->findStraightPath(a, b, pathBuffer_.data(), count, cornerBuffer_.data(), nullptr, nullptr, &corners,
                           nav::kMaxCorners);
  for (int i = 0; i < corners; ++i) path.corners.push_back(nav::FromDetour(&cornerBuffer_[size_t(3 * i)]));
  path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return true;
}

// ---- crowd upkeep ----

void NavSystem::ResetCrowd(int capacity) {
  // Handles from the old crowd must stop resolving even though the new crowd uses the same indices
  // again.
  for (std::uint32_t& generation : generations_) ++generation;
  for (auto& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) agent->slot_ = {};
  if (!data_) return;
  // The crowd sizes its placement search and its neighbour grid by the largest agent radius, taken
  // as at least 1.
  float largest = 1.0f;
  for (auto& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) largest = std::max(largest, agent->radius());
  // An existing crowd object is reused: init throws out its old agents and binds it to the new
  // mesh.
  if (!crowd_) crowd_ = dtAllocCrowd();
  crowd_->init(capacity, largest, data_->detourMesh());
  // Medium avoidance quality: a sixth of the default's cost, still smooth for small crowds.
  dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(0, &avoidance);
  dtQueryFilter* filter = crowd_->getEditableFilter(0);
  *filter = nav::Filter(NavMeshAreas::AllAreas);
  capacity_ = capacity;
  // The list never shrinks and keeps its counts, so an index that comes back into use does not
  // start again at an old generation.
  if (int(generations_.size()) < capacity) generations_.resize(size_t(capacity), 0);
}

// Puts every registered agent back on the mesh after the crowd was made anew.
void NavSystem::ReplaceAll() {
  for (auto& ref : agents_) {
    NavMeshAgent* agent = ref.get();
    if (!agent) continue;
    // An agent that does not move its transform may be simulated somewhere else, so its own
    // position counts.
    Vector3 from = agent->updatePosition_ ? agent->transform().position() : agent->position_;
    std::uint32_t polygon = 0;
    Vector3 point;
    // An agent with no mesh in reach stays out of the crowd but keeps its mode, so a walking agent
    // can plan again when another mesh arrives.
    if (!FindNearest(from, nav::kPlacementReach + agent->radius(), NavMeshAreas::AllAreas, polygon, point) ||
        !JoinCrowd(*agent, point)) {
      agent->status_ = NavMeshPathStatus::PathInvalid;
      continue;
    }
    if (agent->mode_ != NavMeshAgent::Mode::Idle && !PlanPath(*agent, agent->destination_)) {
      agent->mode_ = NavMeshAgent::Mode::Idle;
      agent->status_ = NavMeshPathStatus::PathInvalid;
    } else if (agent->mode_ == NavMeshAgent::Mode::Idle) {
      agent->status_ = NavMeshPathStatus::PathComplete;
    }
  }
}

// Turns a stored slot into the live crowd agent, or null if the slot has been freed since. An
// agent that joined slot 3 at generation 5 no longer matches once the slot is freed and moves to
// 6, even if another agent now holds slot 3.
dtCrowdAgent* NavSystem::Resolve(const NavMeshAgent& agent) const {
  int index = agent.slot_.index;
  if (!crowd_ || index < 0 || index >= capacity_ || generations_[size_t(index)] != agent.slot_.generation)
    return nullptr;
  dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(index);
  return crowdAgent && crowdAgent->active ? crowdAgent : nullptr;
}

void NavSystem::LeaveCrowd(NavMeshAgent& agent) {
  // Only a slot that is still this agent's own is freed; a stale index could throw out the agent
  // that took it over.
  if (Resolve(agent)) {
    crowd_->removeAgent(agent.slot_.index);
    ++generations_[size_t(agent.slot_.index)];
  }
  agent.slot_ = {};
  agent.velocity_ = {};
  agent.remainingFrame_ = -1;
}

bool NavSystem::JoinCrowd(NavMeshAgent& agent, Vector3 point) {
  // Leaving first means the agent never holds two slots.
  LeaveCrowd(agent);
  if (!crowd_) return false;
  dtCrowdAgentParams params = nav::Parameters(agent, agent.finalApproach_);
  float position[3];
  nav::ToDetour(point, position);
  int index = crowd_->addAgent(position, &params);
  if (index < 0) return false;
  const dtCrowdAgent* crowdAgent = crowd_->getAgent(index);
  // Detour takes an agent in even when it finds no polygon under it and marks it invalid, so the
  // slot has to be given back.
  if (crowdAgent->state == DT_CROWDAGENT_STATE_INVALID) {
    crowd_->removeAgent(index);
    ++generations_[size_t(index)];
    return false;
  }
  agent.slot_ = {index, generations_[size_t(index)]};
  agent.position_ = nav::FromDetour(crowdAgent->npos);
  agent.parametersDirty_ = false;
  if (agent.updatePosition_) agent.transform().SetPosition(agent.position_);
  // Read back instead of copied from position_, since the two differ when updatePosition_ is off.
  agent.lastWritten_ = agent.transform().position();
  return true;
}

void NavSystem::ApplyParameters(NavMeshAgent& agent) {
  // Cleared even when the agent is off the mesh, because JoinCrowd reads all parameters afresh.
  agent.parametersDirty_ = false;
  if (Resolve(agent)) {
    dtCrowdAgentParams params = nav::Parameters(agent, agent.finalApproach_);
    crowd_->updateAgentParameters(agent.slot_.index, &params);
  }
}

void NavSystem::AddAgent(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
  agents_.emplace_back(&agent);
  agent.mode_ = NavMeshAgent::Mode::Idle;
  agent.status_ = NavMeshPathStatus::PathInvalid;
  agent.position_ = agent.transform().position();
  agent.lastWritten_ = agent.position_;
  // Without a mesh the agent is only registered; SetNavMesh places it later through ReplaceAll.
  if (!data_) return;
  // A crowd's size is fixed at init, so growing means making it anew and placing everyone again.
  // Doubling, say from 100 to 200, keeps that rare. The new agent is already in agents_, so
  // ReplaceAll places it as well.
  if (int(agents_.size()) > capacity_) {
    ResetCrowd(std::max(2 * capacity_, nav::kInitialCapacity));
    ReplaceAll();
  } else if (PlaceAgent(agent, agent.position_)) {
    agent.status_ = NavMeshPathStatus::PathComplete;
  }
}

void NavSystem::RemoveAgent(NavMeshAgent& agent) {
  LeaveCrowd(agent);
  // Also sweeps out references whose agents no longer exist.
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                               [&](const Ref<NavMeshAgent>& ref) { return !ref || ref.get() == &agent; }),
                agents_.end());
  agent.mode_ = NavMeshAgent::Mode::Idle;
}

bool NavSystem::PlaceAgent(NavMeshAgent& agent, Vector3 position) {
  std::uint32_t polygon = 0;
  Vector3 point;
  // Returns before JoinCrowd when no mesh is in reach, so the agent keeps the slot and position it
  // had.
  if (!FindNearest(position, nav::kPlacementReach + agent.radius(), NavMeshAreas::AllAreas, polygon, point))
    return false;
  return JoinCrowd(agent, point);
}

// ---- queries of the current world ----

namespace {
NavSystem* CurrentSystem() {
  World* world = World::Current();
  return world ? world->GetSystem<NavSystem>() : nullptr;
}
}  // namespace

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  if (NavSystem* system = CurrentSystem()) return system->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
  // Without a world or system the caller gets the same result as for a miss: its own position,
  // infinite distance and an empty mask.
  hit = NavMeshHit{};
  hit.position = sourcePosition;
  return false;
}

bool NavMesh::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path) {
  if (NavSystem* system = CurrentSystem())
    return system->CalculatePath(sourcePosition, targetPosition, areaMask, path);
  path = NavMeshPath{};
  return false;
}

int NavMesh::polygonCount() {
  NavSystem* system = CurrentSystem();
  return system ? system->polygonCount() : 0;
}

}  // namespace engine
