/*
 * Runs a minion's life in the arena: finding a place to stand, putting on a skin, throwing,
 * collecting orbs and being knocked out. A throw takes two steps: AnimateThrow marks the disc as
 * released and starts the animation, and an event in that animation calls ThrowFrisbee, which
 * sends the disc off. The disc reports back through AddOrb, KilleOne and, on its victim,
 * KillYouSelf. The minion and its disc share one skin index and each refer to the other. isDead
 * closes the throwing, orb and knock-out paths.
 */
#include "combat/minion.h"

#include <algorithm>

#include "arena/spawner_in_polygon.h"
#include "combat/combat_events.h"
#include "combat/frisbee.h"
#include "combat/minion_animation.h"
#include "combat/ragdoll.h"
#include "combat/session_hooks.h"
#include "combat/skin.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"

namespace discarena {

namespace {

constexpr int kSpawnAttempts = 60;
constexpr float kSpawnFallbackReach = 8.0f;  // world units around the spawn point
constexpr float kArrowFollowDistance = 4.0f;
constexpr float kArrowTurn = 0.4f;

engine::Transform* RagdollParent() {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner || !spawner->ragdollParent) return nullptr;
  return &spawner->ragdollParent->transform();
}

}  // namespace

// Progress towards the next growth: with orbsPerGrowth 5, a stored count of 5 reads as 0. The
// lower limit of 1 prevents a division by zero.
int Minion::orbsCollected() const { return _orbsCollected % std::max(1, orbsPerGrowth); }

engine::Color Minion::color() const { return frisbee ? frisbee->ballonColor : engine::Color::white(); }

engine::Color Minion::pointerArrowColor() const { return arrow ? arrow->color() : color(); }

float Minion::backwardAnimationDuration() const {
  return MinionAnimation::ClipLength(minionAnimator.get(), "ThrowBackward") / 4.0f;
}

void Minion::Start() {
  HookAnimationEvents();
  InitPosition();
  if (randomSkin) skinIndex = engine::Random::Int(0, int(skins.size()) - 1);
  if (!skins.empty()) SetUpSkin(skinIndex);
  // Uses the index chosen above, so the disc's look matches the body, and runs after the minion's
  // own skin has supplied the hand.
  if (frisbee) frisbee->SetUpSkin(skinIndex);
  _throwFrisbeeOnCountdown = SessionHooks::Of(world()).ThrowFrisbeeOnCountdown();
}

void Minion::Update() { ArrowUpdate(); }

void Minion::HookAnimationEvents() {
  // Hooking twice would call ThrowFrisbee twice for one animation event. Without an animator the
  // flag stays unset, so a later call can still hook.
  if (_eventsHooked || !minionAnimator) return;
  _eventsHooked = true;
  // The handler holds a reference that it tests when the event fires, since the animator's
  // callback may outlast the minion.
  engine::Ref<Minion> self(this);
  MinionAnimation::OnEvent(minionAnimator.get(), "ThrowFrisbee", [self] {
    if (self) self->ThrowFrisbee();
  });
}

void Minion::InitPosition() {
  _startPosition = transform().position();
  for (int attempt = 0; attempt < kSpawnAttempts; ++attempt) {
    // Random probes within 2 units spread out minions that share a spawn point. A probe counts if
    // the mesh lies within 1 unit of it.
    engine::Vector3 probe = transform().position() + engine::Random::insideUnitSphere() * 2.0f;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(probe, hit, 1.0f, engine::NavMesh::AllAreas)) {
      transform().SetPosition(hit.position);
      return;
    }
  }
  // A spawn point high above the floor or over a wall can miss the mesh with every probe; the
  // mesh is floor only, so its nearest point below is where the minion stands.
  engine::NavMeshHit below;
  if (engine::NavMesh::SamplePosition(_startPosition, below, kSpawnFallbackReach, engine::NavMesh::AllAreas)) {
    transform().SetPosition(below.position);
    return;
  }
  // Every search failed, so the minion stays at its spawn position.
  engine::Log::Info("No NavMeshHit position to spawn");
}

void Minion::SetUpSkin(int index) {
  if (index < 0 || index >= int(skins.size())) return;
  for (int i = 0; i < int(skins.size()); ++i) {
    if (skins[size_t(i)] && i != index) skins[size_t(i)]->SetActive(false);
  }
  engine::GameObject* body = skins[size_t(index)].get();
  if (!body) return;
  body->SetActive(true);
  Skin* skin = body->GetComponent<Skin>();
  if (!skin) return;
  MinionAnimation::CopyAvatar(minionAnimator.get(), skin->animator.get());
  arrow = skin->arrow;
  // Set before the arrow is used by ArrowUpdate, which skips a disabled one.
  if (arrow) arrow->SetEnabled(IsPlayer());
  InitArrow();
  if (frisbee) {
    frisbee->frisbeeParent = skin->frisbeeParent;
    if (skin->frisbeeParent) frisbee->transform().SetParent(skin->frisbeeParent.get(), true);
  }
}

void Minion::InitArrow() {
  // The pivot stands outside the minion's hierarchy, so the arrow can turn at its own pace instead
  // of with the body. It therefore has to be moved in ArrowUpdate and destroyed in KillPlayer.
  engine::GameObject* pivot = engine::NewGameObject("_arrowParent", RagdollParent());
  pivot->transform().SetPosition(transform().position());
  pivot->transform().SetRotation(transform().rotation());
  _arrowParent = pivot;
  if (arrow) arrow->transform().SetParent(&pivot->transform(), true);
}

void Minion::ArrowUpdate() {
  // Only a shown arrow needs its pivot: an AI's arrow stays hidden, and nothing else reads it.
  if (!_arrowParent || !arrow || !arrow->enabled()) return;
  engine::Transform& pivot = _arrowParent->transform();
  const engine::Vector3 position = transform().position();
  pivot.SetPosition(position);
  engine::Vector3 target = transform().forward();
  if (frisbee) {
    engine::Vector3 toDisc = frisbee->position() - position;
    // Farther than 4 units away, the arrow points to the disc; nearer, it points where the minion
    // faces. The distance includes height, which is removed afterwards so that the arrow stays
    // level.
    if (toDisc.magnitude() > kArrowFollowDistance) {
      toDisc.y = 0;
      target = toDisc.normalized();
    }
  }
  // Blending 40% of the target into the old direction each frame makes the arrow swing round
  // instead of snapping.
  engine::Vector3 facing = engine::Vector3::Lerp(pivot.forward(), target, kArrowTurn);
  if (facing.magnitude() > engine::Mathf::Epsilon) pivot.SetForward(facing);
}

void Minion::AnimateThrow() {
  // Before play begins, a throw is allowed only if the session permits it during the countdown.
  if (!_throwFrisbeeOnCountdown && !canPlay) return;
  if (!frisbee || frisbee->isReleased || isDead) return;
  // Set when the animation starts, not when the disc leaves, so another call during the animation
  // is refused.
  frisbee->isReleased = true;
  MinionAnimation::SetTrigger(minionAnimator.get(), "Throw");
}

void Minion::ThrowFrisbee() {
  if (frisbee && !isDead) frisbee->Throw();
}

void Minion::KillYouSelf(engine::Vector3 forceVelocity) { KillPlayer(this, forceVelocity); }

// The ragdoll prefab, skin index and arrow pivot come from this object, while the position, disc
// and dead flag are those of ballonMan. KillYouSelf passes the object itself, so they agree; a
// call for another minion would mix the two.
void Minion::KillPlayer(Minion* ballonMan, engine::Vector3 forceVelocity) {
  // Two discs can reach one minion in the same physics step: it falls once.
  if (!ballonMan || ballonMan->isDead) return;
  engine::Ref<Minion> man(ballonMan);
  const engine::Transform& place = ballonMan->transform();
  if (ragdoll) {
    engine::GameObject* body = engine::Instantiate(ragdoll, place.position(), place.rotation(), RagdollParent());
    if (Ragdoll* dummy = body ? body->GetComponent<Ragdoll>() : nullptr) {
      dummy->velocityDirection = forceVelocity;
      dummy->index = skinIndex;
    }
    if (ballonMan->IsPlayer() && body) {
      // The hook gets the first rigid part, which moves with the fall, or the ragdoll's root if it
      // has none.
      auto* first = body->GetComponentInChildren<engine::Rigidbody>(true);
      SessionHooks::Of(world()).FollowLookAt(first ? &first->transform() : &body->transform(), nullptr);
    }
  }
  // Set before the calls below, so a second hit is turned away. The disc is then dropped before
  // the minion is handed back, so that it does not go along as a child of the hand.
  ballonMan->isDead = true;
  if (ballonMan->frisbee) ballonMan->frisbee->OwnerDead();
  if (_arrowParent) engine::Destroy(_arrowParent.get());
  // The reference is tested again because the calls above may have destroyed the minion.
  if (SpawnerInPolygon* spawner = SpawnerInPolygon::spawner(); spawner && man) spawner->ReturnPlayer(man.get());
}

void Minion::AddOrb(engine::GameObject* orb) {
  // The body and its disc may touch one orb in the same step; an orb already handed back is
  // inactive and counts no more.
  if (!orb || !orb->activeInHierarchy() || isDead) return;
  // Raised while the orb is still in place, as its position is part of the event.
  CombatEvents::Of(world()).orbTaken.Raise(OrbEvent{this, orb->transform().position()});
  SetOrbsCollected(orbsCollected() + 1);
  // A remainder of 0 just after adding one means a full set: with orbsPerGrowth 3, the third orb
  // makes the disc grow. With 1 or less, each orb does.
  if (orbsCollected() == 0 && frisbee) frisbee->GrowUp();
  if (SpawnerInPolygon* spawner = SpawnerInPolygon::spawner()) spawner->ReturnGameObject(orb);
  else orb->SetActive(false);
}

void Minion::KilleOne() { killed += 1; }

void Minion::OnTriggerEnter(engine::Collider& other) {
  if (other.isTrigger() && other.CompareTag("Orb")) AddOrb(&other.gameObject());
}

}  // namespace discarena
