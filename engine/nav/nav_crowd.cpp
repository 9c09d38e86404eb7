// Agent steering: path planning, arrival, the crowd step and the write-back to transforms.
//
// Paths are planned here rather than by the crowd's own request queue so that status and
// remaining distance are known as soon as a destination is set. The crowd then follows the
// corridor we hand it; it only replans by itself when a path was longer than its corridor.

#include <algorithm>
#include <cmath>
#include <limits>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/transform.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"

namespace engine {

namespace {
// The crowd's corridors hold 256 polygons; longer paths are cut and extended by the crowd.
constexpr int kCorridorPolygons = 250;
// Within this flat distance of the path's end an agent with no stopping distance is put
// exactly on it: the crowd's braking only ever approaches the end.
constexpr float kArrivalTolerance = 0.1f;

float FlatDistance(const float* a, Vector3 b) {
  float dx = a[0] - b.x, dz = a[2] - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

bool NavSystem::PlanPath(NavMeshAgent& agent, Vector3 destination) {
  dtCrowdAgent* crowdAgent = Resolve(agent);
  if (!crowdAgent || crowdAgent->state != DT_CROWDAGENT_STATE_WALKING || !nav::Finite(destination)) return false;
  std::uint32_t end = 0;
  Vector3 endPoint;
  if (!FindNearest(destination, nav::kDestinationReach, NavMeshAreas::AllAreas, end, endPoint)) return false;
  const dtQueryFilter* filter = crowd_->getFilter(0);
  dtPathCorridor& corridor = crowdAgent->corridor;
  float to[3];
  nav::ToDetour(endPoint, to);
  int count = 0;
  bool complete = true;
  // A target that moved within the polygon the corridor already ends in keeps the corridor.
  if (agent.mode_ != NavMeshAgent::Mode::Idle && agent.status_ == NavMeshPathStatus::PathComplete &&
      corridor.getPathCount() > 0 && corridor.getLastPoly() == end) {
    count = corridor.getPathCount();
    std::copy(corridor.getPath(), corridor.getPath() + count, pathBuffer_.begin());
  } else {
    dtStatus status = query_->findPath(corridor.getFirstPoly(), end, crowdAgent->npos, to, filter,
                                       pathBuffer_.data(), &count, nav::kMaxPath);
    if (dtStatusFailed(status) || count == 0) return false;
    complete = pathBuffer_[size_t(count - 1)] == end && !dtStatusDetail(status, DT_PARTIAL_RESULT);
  }
  dtPolyRef last = pathBuffer_[size_t(count - 1)];
  if (!complete) query_->closestPointOnPoly(last, to, to, nullptr);
  corridor.setCorridor(to, pathBuffer_.data(), std::min(count, kCorridorPolygons));
  crowdAgent->targetRef = last;
  dtVcopy(crowdAgent->targetPos, to);
  crowdAgent->targetState = DT_CROWDAGENT_TARGET_VALID;
  crowdAgent->targetReplan = false;
  crowdAgent->targetPathqRef = DT_PATHQ_INVALID;
  crowdAgent->targetReplanTime = 0;
  crowdAgent->partial = !complete;
  agent.destination_ = destination;
  agent.target_ = nav::FromDetour(to);
  agent.targetPolygon_ = last;
  agent.status_ = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  agent.mode_ = NavMeshAgent::Mode::Walking;
  agent.remainingFrame_ = -1;
  CheckArrival(agent, *crowdAgent);
  return true;
}

void NavSystem::StopAgent(NavMeshAgent& agent) {
  agent.velocity_ = {};
  agent.remainingFrame_ = -1;
  dtCrowdAgent* crowdAgent = Resolve(agent);
  if (!crowdAgent) return;
  crowd_->resetMoveTarget(agent.slot_.index);
  dtVset(crowdAgent->vel, 0, 0, 0);
  dtVset(crowdAgent->dvel, 0, 0, 0);
  dtVset(crowdAgent->nvel, 0, 0, 0);
}

float NavSystem::RemainingDistance(const NavMeshAgent& agent) const {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  const dtCrowdAgent* crowdAgent = Resolve(agent);
  if (!crowdAgent || agent.status_ == NavMeshPathStatus::PathInvalid) return infinity;
  if (agent.mode_ == NavMeshAgent::Mode::Idle) return 0;
  if (agent.mode_ == NavMeshAgent::Mode::Arrived && agent.stoppingDistance_ <= 0) return 0;
  std::int64_t frame = agent.world().clock().frameCount;
  if (agent.remainingFrame_ == frame) return agent.remaining_;
  const dtPathCorridor& corridor = crowdAgent->corridor;
  int corners = 0;
  query_->findStraightPath(crowdAgent->npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                           cornerBuffer_.data(), nullptr, nullptr, &corners, nav::kMaxCorners);
  float total = 0;
  Vector3 previous = nav::FromDetour(crowdAgent->npos);
  for (int i = 0; i < corners; ++i) {
    Vector3 corner = nav::FromDetour(&cornerBuffer_[size_t(3 * i)]);
    total += Vector3::Distance(previous, corner);
    previous = corner;
  }
  // A path cut to fit the corridor (or with too many corners) is finished in a straight line.
  total += Vector3::Distance(previous, agent.target_);
  agent.remainingFrame_ = frame;
  agent.remaining_ = total;
  return total;
}

bool NavSystem::RemainingDistanceBelow(const NavMeshAgent& agent, float limit) const {
  const dtCrowdAgent* crowdAgent = Resolve(agent);
  const bool measureOnly = !crowdAgent || agent.status_ == NavMeshPathStatus::PathInvalid ||
                        agent.mode_ != NavMeshAgent::Mode::Walking ||
                        agent.remainingFrame_ == agent.world().clock().frameCount;
  if (!measureOnly) {
    // The measured path is a chain of segments from the agent's position to the path's end, so
    // it is at least as long as the straight line; the margin covers the rounding of the sums.
    const float straight = Vector3::Distance(nav::FromDetour(crowdAgent->npos), agent.target_);
    if (straight > limit * 1.001f + 1e-3f) return false;
  }
  return RemainingDistance(agent) < limit;
}

void NavSystem::CheckArrival(NavMeshAgent& agent, dtCrowdAgent& crowdAgent) {
  float flat = FlatDistance(crowdAgent.npos, agent.target_);
  if (agent.mode_ == NavMeshAgent::Mode::Arrived) {
    // Pushed off its spot by other agents: walk back.
    float slack = agent.stoppingDistance_ + agent.radius_;
    if (flat > slack && (agent.stoppingDistance_ <= 0 || RemainingDistance(agent) > slack))
      PlanPath(agent, agent.destination_);
    return;
  }
  if (agent.mode_ != NavMeshAgent::Mode::Walking) return;
  if (agent.stoppingDistance_ > 0) {
    if (flat <= agent.stoppingDistance_ && RemainingDistance(agent) <= agent.stoppingDistance_) {
      StopAgent(agent);
      agent.mode_ = NavMeshAgent::Mode::Arrived;
    }
    return;
  }
  if (flat > kArrivalTolerance || std::fabs(crowdAgent.npos[1] - agent.target_.y) > agent.height_) return;
  float target[3];
  nav::ToDetour(agent.target_, target);
  crowdAgent.corridor.movePosition(target, query_, crowd_->getFilter(0));
  dtVcopy(crowdAgent.npos, crowdAgent.corridor.getPos());
  StopAgent(agent);
  agent.position_ = nav::FromDetour(crowdAgent.npos);
  agent.mode_ = NavMeshAgent::Mode::Arrived;
}

void NavSystem::SyncTransform(NavMeshAgent& agent, float seconds) {
  Transform& transform = agent.transform();
  if (agent.updatePosition_) {
    transform.SetPosition(agent.position_);
    agent.lastWritten_ = transform.position();
  }
  Vector3 heading{agent.velocity_.x, 0, agent.velocity_.z};
  if (agent.updateRotation_ && seconds > 0 && heading.sqrMagnitude() > 1e-4f) {
    Quaternion facing = Quaternion::LookRotation(heading);
    transform.SetRotation(Quaternion::RotateTowards(transform.rotation(), facing, agent.angularSpeed_ * seconds));
  }
}

// A transform moved by game code moves its agent: it rejoins the mesh there, keeping its path.
void NavSystem::FollowOutsideMoves() {
  for (auto& ref : agents_) {
    NavMeshAgent* agent = ref.get();
    if (!agent || !agent->updatePosition_) continue;
    Vector3 now = agent->transform().position();
    if ((now - agent->lastWritten_).sqrMagnitude() <= 1e-8f) continue;
    agent->lastWritten_ = now;
    agent->position_ = now;
    if (!data_) continue;
    if (!PlaceAgent(*agent, now)) {
      LeaveCrowd(*agent);
      continue;
    }
    if (agent->mode_ == NavMeshAgent::Mode::Idle) {
      agent->status_ = NavMeshPathStatus::PathComplete;
    } else if (!PlanPath(*agent, agent->destination_)) {
      StopAgent(*agent);
      agent->mode_ = NavMeshAgent::Mode::Idle;
      agent->status_ = NavMeshPathStatus::PathInvalid;
    }
  }
}

void NavSystem::AfterUpdate(float seconds) {
  FollowOutsideMoves();
  for (auto& ref : agents_) {
    NavMeshAgent* agent = ref.get();
    if (!agent) continue;
    bool approach = agent->mode_ == NavMeshAgent::Mode::Walking &&
                    Vector3::Distance(agent->position_, agent->target_) <=
                        2 * agent->radius_ + agent->stoppingDistance_;
    if (approach != agent->finalApproach_) {
      agent->finalApproach_ = approach;
      agent->parametersDirty_ = true;
    }
    if (agent->parametersDirty_) ApplyParameters(*agent);
  }
  if (!crowd_) return;
  if (seconds > 0) crowd_->update(seconds, nullptr);
  for (auto& ref : agents_) {
    NavMeshAgent* agent = ref.get();
    dtCrowdAgent* crowdAgent = agent ? Resolve(*agent) : nullptr;
    if (!crowdAgent) continue;
    agent->position_ = nav::FromDetour(crowdAgent->npos);
    agent->velocity_ = nav::FromDetour(crowdAgent->vel);
    agent->remainingFrame_ = -1;
    CheckArrival(*agent, *crowdAgent);
    SyncTransform(*agent, seconds);
  }
}

}  // namespace engine
