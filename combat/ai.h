#pragma once
// The computer-controlled minion: a navigation agent walks it over the arena, a sphere trigger
// is its sight, and a three-state machine decides every frame: roam to random points, collect
// the orbs it has seen, or chase a minion in sight (the first one seen, or the nearest, see
// `playerDistanceFactor`) and throw once a minion is straight ahead. Whenever a minion comes closer than half the throw range it flees, which
// blocks collecting and attacking until it reaches its roaming destination or an orb.
//
// After the first frame the AI hides itself until its launch routine (started by the session
// controller when the countdown begins) shows it. It attacks only once play has begun: `timer`
// is infinite until then, and it waits `delay` seconds after play begins and after every catch.
//
// From an aimed throw until the disc leaves the hand (the throw animation's release moment, at
// most kWindUpLimit later) the AI stands and keeps its facing, so the disc flies along the line
// its aiming ray checked.
//
// End game: with few minions left in play, or when nobody has been knocked out for a while, the
// AI hunts. It roams towards the nearest other minion (the player included) instead of random
// points, leaves orbs alone, and flees only from enemies much closer than half the throw range,
// so that the last minions close in on each other and the level comes to an end.
//
// Sight counts bodies only: another collider that is a trigger volume (a minion's sight sphere,
// a star) is never taken for the minion or orb that carries it, except that orbs, which are
// trigger volumes themselves, are seen through theirs.

#include <cstdint>
#include <limits>
#include <vector>

#include "combat/minion.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
class NavMeshAgent;
class SphereCollider;
class Transform;
}  // namespace engine

namespace discarena {

class Ai : public Minion {
 public:
  enum class State : std::int32_t {
    Collecte = 0,   // walking to the first known orb
    Roaming = 1,    // walking to random points
    Attacking = 2,  // chasing the first minion in sight and aiming
  };

  engine::Ref<engine::NavMeshAgent> agent;             // moves the minion; enabled on the first frame
  engine::Ref<engine::SphereCollider> triggerCollider;  // the sight volume
  float delay = 1;  // seconds to wait after play begins and after each catch before attacking
  // Game time (seconds) from which `delay` counts; infinite until play begins.
  float timer = std::numeric_limits<float>::infinity();
  engine::Prefab _particleStart;  // effect where the AI pops up at the start of a level
  State state = State::Roaming;
  std::vector<engine::Ref<engine::Transform>> _orbsPositions;  // orbs in sight, in entry order, no duplicates
  std::vector<engine::Ref<Minion>> _playersInSight;  // minions in sight, one entry per entry notice
  bool _run = false;                                  // fleeing: no collecting, no attacking
  // End game (see above): hunt with at most `huntMinions` minions left in play (0: never), or
  // after `huntAfterQuiet` seconds of play without a knock-out; while hunting, flee only from
  // enemies closer than `huntFleeFraction` × the throw range.
  int huntMinions = 0;
  float huntAfterQuiet = std::numeric_limits<float>::infinity();
  float huntFleeFraction = 0.5f;
  // Choice of the minion to attack. 0 (the standard): the first one that came into sight. Above
  // 0: the nearest one in sight, the player counted as this many times farther than it is, so
  // with a factor above 1 the AIs go for each other more than for the player. The choice holds
  // until the attack ends or its minion leaves sight. The end game's hunt weighs its prey alike.
  float playerDistanceFactor = 0;

  // Path complete and less than 1 unit left.
  bool RoamingHasArrived() const;
  // Path complete and exactly 0 left.
  bool CollecteHasArrived() const;
  // The walk has ended short of its target: no path, or a partial one walked to its end.
  bool PathEndedShort() const;
  // Seconds an AI that should be walking may stand still before it gives up its target.
  static constexpr float kStandStillLimit = 1.0f;

  // The launch routine: after 0.8 to 2.75 s the start effect plays where the AI stands, 0.3 s
  // later the AI shows. Start it on a component whose object stays active (the AI's is not).
  engine::Routine LanceAi();
  // Appends every minion in sight closer than `maxDistance` (3D, strictly); drops entries whose
  // minion no longer exists.
  void GetClosestEnemies(std::vector<Minion*>& closestEnemies, float maxDistance);
  // The navigation-mesh point nearest to a random point within `maxDistance` of `center`
  // (searched within `maxDistance`); the random point itself when no mesh is near.
  engine::Vector3 GetRandomPoint(engine::Vector3 center, float maxDistance);
  // Throw range, world units: the frisbee's, which it copies from the minion's maxDistance.
  float range() const;
  // True when the aiming ray from one unit above the AI along its facing meets another minion's
  // body within the throw range (own body, triggers and other layers never count).
  bool AimingAtMinion() const;

  // Longest wait for the throw animation's release, seconds.
  static constexpr float kWindUpLimit = 1.0f;
  // True from an aimed throw until its disc has left the hand (or kWindUpLimit has passed).
  bool WindingUp() const;

  // True while the end game's hunt is on for this AI.
  bool Hunting() const;
  // The nearest other minion still in play, or null.
  Minion* NearestPrey() const;
  // The minion in sight to attack (see `playerDistanceFactor`), or null.
  Minion* ChooseTarget();

  // A catch restarts the attack timer.
  void OnFrisbeeCaught() override;

  void Start() override;
  // The decision step.
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void StepAttacking();
  void StepRoaming();
  void StepCollecte();
  void AttackCheck();
  void Flee();
  void SetDestination(engine::Vector3 target);
  // Keeps `_minionsInPlay` and `_quietSince` up to date.
  void CountMinions();

  void Hold(bool hold);
  void UpdateBlend();
  // Gives up the current target after standing still too long: the next orb or a new point.
  void CheckStandingStill();
  void DropCurrentOrb();

  bool _launched = false;  // the launch routine has shown the AI
  float _aimedAt = -std::numeric_limits<float>::infinity();  // game time of the last aimed throw
  bool _holding = false;   // the agent is stopped for a wind-up
  double _stillSince = -1;  // game time the agent last stopped moving, −1 while it moves
  std::vector<Minion*> _closest;  // scratch list of the flee step
  int _minionsInPlay = -1;        // minions in play when last counted
  float _quietSince = 0;          // game time of the last change of that count
  float _nextHuntPath = 0;        // game time from which the hunt may plan a new path
  engine::Ref<Minion> _target;    // the minion of the current attack
};

}  // namespace discarena
