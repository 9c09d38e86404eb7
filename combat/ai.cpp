/*
 * Steers a computer-controlled minion frame by frame. Trigger notices keep two lists, the orbs and
 * the minions in sight, and the state steps choose from them. Update first counts the minions in
 * play and holds the agent during a wind-up; otherwise it runs the stand-still check, one state
 * step and then Flee, which comes last so that it can override their state and destination.
 * AttackCheck, run at the end of roaming and collecting, is the way into an attack, and a throw or
 * a lost target leads back to roaming.
 */
#include "combat/ai.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arena/spawner_in_polygon.h"
#include "combat/frisbee.h"
#include "combat/minion_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

namespace discarena {

using engine::Vector3;

namespace {
// Enough for the minions, discs and walls one aiming ray can cross in an arena.
constexpr int kAimHits = 16;
// A hunting AI plans a new path to its moving prey at most this often, seconds.
constexpr float kHuntRepath = 0.5f;

// Looks up through the parents, so colliders on child objects count as the AI's own. A collider
// with no Ai above it yields null and is not owned.
bool Owns(const Ai& ai, const engine::Collider& collider) {
  return collider.GetComponentInParent<Ai>() == &ai;
}

constexpr float kPathEndSlack = 0.1f;   // world units left on a partial path that count as its end
constexpr float kStillSpeed = 0.05f;    // world units per second below which the agent stands

bool InPlay(const engine::Component& component) {
  return component.gameObject().activeInHierarchy() && component.enabled();
}
}  // namespace

float Ai::range() const { return maxDistance; }

bool Ai::RoamingHasArrived() const {
  const engine::NavMeshAgent* walker = agent.get();
  return walker && walker->pathStatus() == engine::NavMeshPathStatus::PathComplete &&
         walker->RemainingDistanceBelow(1.0f);
}

bool Ai::CollecteHasArrived() const {
  const engine::NavMeshAgent* walker = agent.get();
  // The distance is never below 0, so below the least positive float is exactly 0.
  return walker && walker->pathStatus() == engine::NavMeshPathStatus::PathComplete &&
         walker->RemainingDistanceBelow(std::numeric_limits<float>::denorm_min());
}

bool Ai::PathEndedShort() const {
  const engine::NavMeshAgent* walker = agent.get();
  // While a path is pending its outcome is open, so the walk is not yet called ended.
  if (!walker || !walker->isActiveAndEnabled() || walker->pathPending()) return false;
  switch (walker->pathStatus()) {
    case engine::NavMeshPathStatus::PathInvalid: return true;
    case engine::NavMeshPathStatus::PathPartial: return walker->RemainingDistanceBelow(kPathEndSlack);
    default: return false;
  }
}

void Ai::SetDestination(Vector3 target) {
  engine::NavMeshAgent* walker = agent.get();
  // Without an active agent the request is dropped, so callers need not check.
  if (walker && walker->isActiveAndEnabled()) walker->SetDestination(target);
}

void Ai::Start() {
  Minion::Start();
  state = State::Roaming;
  if (engine::SphereCollider* sight = triggerCollider.get()) {
    const float scaleX = transform().localScale().x;
    // The radius is local and grows with the scale, so the scale is divided out: range 10 at scale
    // 2 gives 7.5, which is 15 world units if no parent scales it. A zero scale is skipped to
    // avoid dividing by it.
    if (scaleX != 0) sight->SetRadius(range() * 1.5f / std::fabs(scaleX));
  }
  timer = std::numeric_limits<float>::infinity();
  if (agent) agent->SetEnabled(true);
  // Hidden until the launch routine shows it (unless that already happened).
  if (!_launched) gameObject().SetActive(false);
}

engine::Routine Ai::LanceAi() {
  // The AI may be destroyed while the routine waits, so it is held through a Ref and tested after
  // each wait before it is touched.
  engine::Ref<Ai> self(this);
  co_await engine::WaitForSeconds{engine::Random::Range(0.8f, 2.75f)};
  if (!self) co_return;
  if (self->_particleStart) {
    const engine::Transform& at = self->transform();
    engine::Instantiate(self->_particleStart, at.position(), at.rotation());
  }
  co_await engine::WaitForSeconds{0.3f};
  if (!self) co_return;
  // Set before the object is activated: a Start that runs afterwards would otherwise hide the AI
  // again.
  self->_launched = true;
  self->gameObject().SetActive(true);
}

void Ai::OnFrisbeeCaught() { timer = engine::Time::time(); }

void Ai::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Orb")) {
    engine::Ref<engine::Transform> orb(&other.transform());
    // An exit removes a single entry, so an orb listed twice would stay behind after leaving.
    if (std::find(_orbsPositions.begin(), _orbsPositions.end(), orb) == _orbsPositions.end())
      _orbsPositions.push_back(orb);
  } else if (other.CompareTag("Player") && !other.isTrigger()) {
    Minion* seen = other.GetComponentInParent<Minion>();
    // Repeats are kept on purpose of the exit rule: a minion with two body colliders gets two
    // entries, each exit removes one, and it stays in sight until the last has left.
    if (seen && seen != this) _playersInSight.push_back(seen);
  }
}

void Ai::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Orb")) {
    // The body's own collider leaving an orb is not the orb leaving the sight volume.
    if (InPlay(other) && triggerCollider && InPlay(*triggerCollider)) {
      const engine::SphereCollider& sight = *triggerCollider;
      const Vector3 scale = sight.transform().lossyScale();
      // A sphere scales by its largest axis: radius 5 under scale (1, 2, 1) reaches 10 world
      // units.
      const float radius =
          sight.radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
      const Vector3 centre = sight.transform().TransformPoint(sight.center());
      // If the orb's nearest point is still inside the sphere, the notice came from another of the
      // AI's colliders and the orb stays listed. An orb taken out of play fails the test above and
      // is removed.
      if (Vector3::Distance(other.ClosestPoint(centre), centre) < radius) return;
    }
    engine::Transform* orb = &other.transform();
    auto it = std::find_if(_orbsPositions.begin(), _orbsPositions.end(),
                           [orb](const engine::Ref<engine::Transform>& known) { return known == orb; });
    if (it != _orbsPositions.end()) _orbsPositions.erase(it);
  } else if (other.CompareTag("Player") && !other.isTrigger()) {
    Minion* seen = other.GetComponentInParent<Minion>();
    auto it = std::find_if(_playersInSight.begin(), _playersInSight.end(),
                           [seen](const engine::Ref<Minion>& known) { return known == seen; });
    if (it != _playersInSight.end()) _playersInSight.erase(it);
  }
}

Vector3 Ai::GetRandomPoint(Vector3 center, float maxDistance) {
  // The offset is three-dimensional, so the point may lie above or below the ground until sampling
  // moves it onto the mesh.
  const Vector3 point = center + engine::Random::insideUnitSphere() * maxDistance;
  engine::NavMeshHit hit;
  engine::NavMesh::SamplePosition(point, hit, maxDistance, engine::NavMesh::AllAreas);
  return hit.position;
}

void Ai::GetClosestEnemies(std::vector<Minion*>& closestEnemies, float maxDistance) {
  const Vector3 here = transform().position();
  // The index advances only when an entry is kept, because erasing moves the next one into its
  // place.
  for (std::size_t i = 0; i < _playersInSight.size();) {
    Minion* other = _playersInSight[i].get();
    if (!other || !other->gameObject().activeInHierarchy()) {
      _playersInSight.erase(_playersInSight.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (Vector3::Distance(here, other->transform().position()) < maxDistance) closestEnemies.push_back(other);
    ++i;
  }
}

bool Ai::AimingAtMinion() const {
  const Vector3 origin = transform().position() + Vector3::up();
  engine::RaycastHit hits[kAimHits];
  const int count = engine::Physics::RaycastNonAlloc(
      origin, transform().forward(), hits, kAimHits, range(),
      engine::LayerMask::Of(engine::Layers::NameToLayer("Player")), engine::QueryTriggerInteraction::Ignore);
  // Every hit is checked, since the AI's own body can be among them. Colliders outside the Player
  // layer neither count nor block the line.
  for (int i = 0; i < count; ++i) {
    const engine::Collider* collider = hits[i].collider;
    if (collider && !collider->isTrigger() && !Owns(*this, *collider)) return true;
  }
  return false;
}

bool Ai::Hunting() const {
  if (!canPlay || !std::isfinite(timer)) return false;
  // The count is -1 without a spawner, which must not pass for few minions. With huntMinions 3, a
  // count of 3 starts the hunt and a count of 4 leaves it to the quiet time.
  if (huntMinions > 0 && _minionsInPlay >= 0 && _minionsInPlay <= huntMinions) return true;
  return engine::Time::time() - _quietSince >= huntAfterQuiet;
}

Minion* Ai::NearestPrey() const {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner) return nullptr;
  const Vector3 here = transform().position();
  Minion* best = nullptr;
  float bestDistance = 0;
  // Searches everyone the spawner lists, not just the minions in sight, so the hunt can cross the
  // whole arena.
  for (const engine::Ref<Minion>& entry : spawner->players) {
    Minion* other = entry.get();
    if (!other || other == this || other->isDead || !other->gameObject().activeInHierarchy()) continue;
    float distance = Vector3::Distance(here, other->transform().position());
    // A minion that is not an Ai counts as the player. With factor 2, a player 6 units away weighs
    // 12 and loses to an AI at 10.
    if (playerDistanceFactor > 0 && !dynamic_cast<const Ai*>(other)) distance *= playerDistanceFactor;
    if (!best || distance < bestDistance) {
      best = other;
      bestDistance = distance;
    }
  }
  return best;
}

Minion* Ai::ChooseTarget() {
  // Clearing out dead and inactive entries first lets the code below use each pointer without a
  // null test.
  std::erase_if(_playersInSight, [](const engine::Ref<Minion>& seen) {
    return !seen || !seen->gameObject().activeInHierarchy();
  });
  if (_playersInSight.empty()) return nullptr;
  if (!(playerDistanceFactor > 0)) return _playersInSight.front().get();
  const Vector3 here = transform().position();
  Minion* best = nullptr;
  float bestDistance = 0;
  for (const engine::Ref<Minion>& seen : _playersInSight) {
    Minion* other = seen.get();
    float distance = Vector3::Distance(here, other->transform().position());
    if (!dynamic_cast<const Ai*>(other)) distance *= playerDistanceFactor;
    if (!best || distance < bestDistance) {
      best = other;
      bestDistance = distance;
    }
  }
  return best;
}

void Ai::StepAttacking() {
  Minion* target = _target.get();
  // The target is kept while it remains listed, so a nearer minion does not make the AI switch in
  // mid-chase.
  const bool stillInSight =
      target && target->gameObject().activeInHierarchy() &&
      std::find(_playersInSight.begin(), _playersInSight.end(), _target) != _playersInSight.end();
  if (!stillInSight) {
    target = ChooseTarget();
    _target = engine::Ref<Minion>(target);
  }
  if (!target) {
    state = State::Roaming;
    return;
  }
  // Renewed every frame because the target moves.
  SetDestination(target->transform().position());
  if (AimingAtMinion()) {
    if (canPlay) {
      AnimateThrow();
      // Only a throw that really started is stamped; WindingUp measures its limit from this
      // moment.
      if (frisbee && frisbee->isReleased) _aimedAt = engine::Time::time();
    }
    // A clear aim ends the attack even when play does not allow a throw. AttackCheck can start the
    // next one.
    state = State::Roaming;
    _target = {};
  }
}

void Ai::StepRoaming() {
  const bool hunting = Hunting();
  Minion* prey = hunting ? NearestPrey() : nullptr;
  const float now = engine::Time::time();
  if (RoamingHasArrived() || PathEndedShort()) {
    SetDestination(prey ? prey->transform().position()
                        : GetRandomPoint(transform().position(), triggerCollider ? triggerCollider->radius() : range()));
    // Reaching the end of the walk is what ends a flight begun by Flee.
    _run = false;
    _nextHuntPath = now + kHuntRepath;
  } else if (prey && !_run && now >= _nextHuntPath) {
    // Prey moves, so the path is renewed on the way, but at most every 0.5 s and never during a
    // flight.
    SetDestination(prey->transform().position());
    _nextHuntPath = now + kHuntRepath;
  }
  if (!_orbsPositions.empty() && !_run && !hunting) {
    state = State::Collecte;
    if (_orbsPositions.front()) SetDestination(_orbsPositions.front()->position());
  }
  // Comes last, so an attack replaces a choice to collect made just above.
  AttackCheck();
}

void Ai::StepCollecte() {
  // Orbs collected by others or gone from play are dropped.
  std::erase_if(_orbsPositions, [](const engine::Ref<engine::Transform>& orb) {
    return !orb || !orb->gameObject().activeInHierarchy();
  });
  if (!_orbsPositions.empty() && PathEndedShort()) DropCurrentOrb();  // out of reach
  if (_orbsPositions.empty() || Hunting()) {
    state = State::Roaming;
  } else if (CollecteHasArrived()) {
    // Copied out because erasing destroys the list's entry while the orb is still needed.
    engine::Ref<engine::Transform> orb = _orbsPositions.front();
    // Off the list first: handing the orb back deactivates it, and its exit notice comes at once.
    _orbsPositions.erase(_orbsPositions.begin());
    AddOrb(&orb->gameObject());
    if (!_orbsPositions.empty() && _orbsPositions.front()) SetDestination(_orbsPositions.front()->position());
    _run = false;
  }
  AttackCheck();
}

void Ai::DropCurrentOrb() {
  if (_orbsPositions.empty()) return;
  // This only forgets the orb; it is listed again if it re-enters sight. The state is left to the
  // caller.
  _orbsPositions.erase(_orbsPositions.begin());
  if (!_orbsPositions.empty() && _orbsPositions.front()) SetDestination(_orbsPositions.front()->position());
}

void Ai::CheckStandingStill() {
  // Roaming and collecting walk; an attack stands to aim, and an agent without speed stands.
  const engine::NavMeshAgent* walker = agent.get();
  if (state == State::Attacking || !walker || !walker->isActiveAndEnabled() || !(walker->speed() > 0) ||
      walker->velocity().magnitude() > kStillSpeed) {
    _stillSince = -1;
    return;
  }
  const double now = engine::Time::time();
  if (_stillSince < 0) _stillSince = now;
  // Still since 20.0 s, the AI gives up at 21.0 s. Any movement, attack or hold in between resets
  // the clock.
  if (now - _stillSince < kStandStillLimit) return;
  _stillSince = -1;
  if (state == State::Collecte && !_orbsPositions.empty()) {
    DropCurrentOrb();
    if (_orbsPositions.empty()) state = State::Roaming;
  } else {
    state = State::Roaming;
  }
  // After a dropped orb with another one waiting, the state is still Collecte and DropCurrentOrb
  // has already set the new destination.
  if (state == State::Roaming) {
    SetDestination(GetRandomPoint(transform().position(), triggerCollider ? triggerCollider->radius() : range()));
    _run = false;
  }
}

void Ai::AttackCheck() {
  const bool inHand = frisbee && !frisbee->isReleased;
  // An infinite `timer` makes this comparison false, which bars attacks before play. After a catch
  // at 12 s with delay 1, attacks open just past 13 s.
  if (!_playersInSight.empty() && inHand && !_run && engine::Time::time() > timer + delay &&
      state != State::Attacking) {
    state = State::Attacking;
    _target = engine::Ref<Minion>(ChooseTarget());
  }
}

void Ai::Flee() {
  _closest.clear();
  // With range 10 the AI flees from enemies nearer than 5; when hunting with a fraction of 0.2,
  // nearer than 2.
  GetClosestEnemies(_closest, range() * (Hunting() ? huntFleeFraction : 0.5f));
  if (_closest.empty()) return;
  const Vector3 here = transform().position();
  Vector3 push;
  for (Minion* enemy : _closest) {
    const Vector3 away = here - enemy->transform().position();
    const float distance = away.magnitude();
    // Nearer enemies push harder: one at 2 units adds 0.5, one at 4 adds 0.25. At distance 0 there
    // is no direction, and dividing would fail.
    if (distance > 0) push += away.normalized() / distance;
  }
  state = State::Roaming;
  engine::NavMeshHit hit;
  // Aims one full throw range away along the combined push, then looks for mesh within 4 units of
  // that point.
  engine::NavMesh::SamplePosition(here + push.normalized() * range(), hit, 4.0f, engine::NavMesh::AllAreas);
  SetDestination(hit.position);
  _run = true;
}

bool Ai::WindingUp() const {
  // The frisbee is marked released as the throw begins, but its routine runs only once the disc
  // flies; the time between is the wind-up. The limit frees the AI if that moment never comes.
  return frisbee && frisbee->isReleased && !frisbee->_throwRoutine.running() &&
         engine::Time::time() - _aimedAt < kWindUpLimit;
}

void Ai::Hold(bool hold) {
  // The agent is told only on a change, not every frame.
  if (hold == _holding) return;
  _holding = hold;
  if (engine::NavMeshAgent* walker = agent.get(); walker && walker->isActiveAndEnabled()) walker->SetIsStopped(hold);
}

void Ai::CountMinions() {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  const int inPlay = spawner ? int(spawner->players.size()) : -1;
  // Until play begins the quiet clock restarts every frame, so quiet seconds count from the start
  // of play. Later, any change in the count restarts it.
  if (inPlay != _minionsInPlay || !std::isfinite(timer)) {
    _minionsInPlay = inPlay;
    _quietSince = engine::Time::time();
  }
}

void Ai::Update() {
  Minion::Update();
  CountMinions();
  // The disc leaves along the facing of the release moment: stand still until then.
  Hold(WindingUp());
  if (_holding) {
    // Standing for a throw must not count as being stuck. The early return also keeps Flee from
    // turning the AI away.
    _stillSince = -1;
    UpdateBlend();
    return;
  }
  CheckStandingStill();
  switch (state) {
    case State::Attacking:
      StepAttacking();
      break;
    case State::Roaming:
      StepRoaming();
      break;
    case State::Collecte:
      StepCollecte();
      break;
  }
  UpdateBlend();
  Flee();
}

void Ai::UpdateBlend() {
  if (const engine::NavMeshAgent* walker = agent.get()) {
    // Blend is the share of top speed: 2 of 4 units per second gives 0.5. A top speed of 0 gives 0
    // instead of a division by zero.
    const float top = walker->speed();
    MinionAnimation::SetFloat(minionAnimator.get(), "Blend", top > 0 ? walker->velocity().magnitude() / top : 0.0f);
  }
}

}  // namespace discarena
