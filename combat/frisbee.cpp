/*
 * Handles the disc apart from its flight curve: taking a look and a material, leaving the hand,
 * answering contacts and dropping when its owner falls. The throw routine and the contact code
 * share _throwDirection, _throwStartPoint and _lerpTime: the routine computes positions from them,
 * so a ricochet bends the flight by rewriting these values, not by pushing a body. A collision
 * goes through OnCollisionEnter, which either knocks out a minion or calls BackOutOf and then
 * Reflect. isReleased and _onBack tell the contact code which phase the throw is in.
 */
#include "combat/frisbee.h"

#include <algorithm>
#include <cmath>

#include "arena/spawner_in_polygon.h"
#include "combat/arena_keeper.h"
#include "combat/combat_events.h"
#include "combat/disc.h"
#include "combat/minion.h"
#include "combat/session_hooks.h"
#include "combat/wall_triger.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

namespace discarena {

namespace {

engine::Transform* LooseParent() {
  SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner || !spawner->ragdollParent) return nullptr;
  return &spawner->ragdollParent->transform();
}

engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

// Within this distance of the catch point (world units) a returning disc is as good as caught.
constexpr float kNearTheHand = 1.2f;

}  // namespace

engine::Vector3 Frisbee::position() const { return transform().position(); }

engine::Vector3 Frisbee::InsideArena(engine::Vector3 point) const {
  const SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
  if (!spawner || !spawner->shape) return point;
  float reach = 0;
  // Measures the disc's present half-width along world x by asking for the collider's point
  // nearest to a spot far to the right, so a disc widened by GrowUp keeps a larger distance from
  // the edge. Without a collider the centre itself may reach the edge.
  if (frisbeeCollider) {
    const engine::Vector3 centre = transform().position();
    reach = std::max(0.0f, frisbeeCollider->ClosestPoint(centre + engine::Vector3::right() * 100.0f).x - centre.x);
  }
  return ClampIntoBounds(*spawner->shape, point, reach);
}
engine::Quaternion Frisbee::rotation() const { return transform().rotation(); }
engine::Vector3 Frisbee::localScale() const { return transform().localScale(); }

void Frisbee::OnEnable() {
  // The size is one past the last valid index, which SetMaterial takes as a request for a random
  // material.
  if (materialRandom && !materialRandoms.empty()) SetMaterial(int(materialRandoms.size()));
}

void Frisbee::Start() {
  // The disc rests against its owner's capsule in the hand and passes it when thrown and caught,
  // so contacts between the two are switched off. SetUpSkin repeats this because another look
  // brings another collider.
  if (minion && minion->capsuleCollider && frisbeeCollider) {
    engine::Physics::IgnoreCollision(minion->capsuleCollider.get(), frisbeeCollider.get());
  }
  // Stores the pose in the hand's own space, which is what Catch writes back as local position and
  // rotation after making the hand the parent again.
  if (frisbeeParent) {
    _initPosition = frisbeeParent->InverseTransformPoint(transform().position());
    _initRotation = engine::Quaternion::Inverse(frisbeeParent->rotation()) * transform().rotation();
  } else {
    _initPosition = transform().localPosition();
    _initRotation = transform().localRotation();
  }
  EffectsOn(false);
  // Without an owner the disc keeps its own field values. With one, the owner's tuning is copied
  // here, so a later change to the owner's fields does not reach the disc by itself.
  if (!minion) return;
  _startGrabAnimation = minion->backwardAnimationDuration();
  maxDistance = minion->maxDistance;
  frisbeeSpeed = minion->frisbeeSpeed;
  frisbeeReturnSpeed = minion->frisbeeReturnSpeed;
  frisbeeReboundBoost = minion->frisbeeReboundBoost;
  linearSmouth = minion->linearSmouth;
  angularSpeed = minion->angularSpeed;
  onHoldTime = minion->onHoldTime;
  reboundOnHoldTime = minion->reboundOnHoldTime;
}

void Frisbee::SetUpSkin(int index) {
  // A bad index leaves the current look, collider and effects as they are.
  if (index < 0 || index >= int(skins.size())) return;
  for (int i = 0; i < int(skins.size()); ++i) {
    if (skins[size_t(i)] && i != index) skins[size_t(i)]->SetActive(false);
  }
  engine::GameObject* look = skins[size_t(index)].get();
  if (!look) return;
  look->SetActive(true);
  // The trail, particles and collider must change together with the look, since the effects and
  // the contact calculations work on these fields and not on the active object.
  if (Disc* disc = look->GetComponent<Disc>()) {
    trail = disc->trail;
    ps = disc->ps;
    frisbeeCollider = disc->discCollider;
  }
  _renderer = look->GetComponentInChildren<engine::MeshRenderer>(true);
  rotateTransform = &look->transform();
  if (minion && minion->capsuleCollider && frisbeeCollider) {
    engine::Physics::IgnoreCollision(minion->capsuleCollider.get(), frisbeeCollider.get());
  }
  // Without a material of its own the disc shows the look's colour, and so does the owner.
  if (!_material && _renderer && _renderer->sharedMaterial()) ballonColor = _renderer->sharedMaterial()->color();
}

void Frisbee::SetMaterial(int index) {
  if (materialRandoms.empty()) return;
  // With three materials, 0 to 2 pick one directly, while 3 or -1 draws from 0 to 2.
  if (index < 0 || index >= int(materialRandoms.size())) index = engine::Random::Int(0, int(materialRandoms.size()) - 1);
  SetMaterial(materialRandoms[size_t(index)]);
}

void Frisbee::SetMaterial(std::shared_ptr<engine::Material> value) {
  if (!value) return;
  _material = value;
  for (auto& renderer : meshRenderers) {
    if (renderer) renderer->SetMaterial(value);
  }
  ballonColor = value->GetColor("_BaseColor");
}

void Frisbee::EffectsOn(bool on) {
  if (trail) {
    trail->SetEmitting(on);
    // Clearing removes the streak already drawn, which would otherwise linger behind a disc that
    // is back in the hand.
    if (!on) trail->Clear();
  }
  if (ps) {
    if (on) ps->Play();
    else ps->Stop();
  }
}

void Frisbee::Spin(float seconds) {
  if (rotateTransform) rotateTransform->Rotate(angularSpeed * seconds);
}

// Growth is added, not multiplied: with 0.2 per growth, a scale of 1 becomes 1.2 and then 1.4 in x
// and z, while the thickness in y stays.
void Frisbee::GrowUp() {
  const float growth = minion ? minion->frisbeeScalePerGrowth : 1.0f;
  engine::Vector3 scale = transform().localScale();
  scale.x += growth;
  scale.z += growth;
  transform().SetLocalScale(scale);
  if (minion && minion->IsPlayer()) SessionHooks::Of(world()).FrisbeeSizeUp();
}

void Frisbee::Throw() {
  // A routine still running blocks a second throw, as two routines would both write the position
  // and the shared segment fields.
  if (!minion || minion->isDead || !enabled() || _throwRoutine.running()) return;
  EffectsOn(true);
  // Detached before the start point is read, keeping its world pose, so that the moving hand no
  // longer carries the disc along.
  transform().SetParent(LooseParent(), true);
  _throwDirection = minion->transform().forward();
  _throwStartPoint = transform().position();
  _throwTraveledDist = 0;
  _throwRoutine = StartCoroutine(ThrowRoutine());
}

// Turns the current segment around the contact without a jump: the direction is mirrored and
// flattened, then the start point is moved so that the routine's curve passes through the disc's
// present position.
void Frisbee::Reflect(const engine::ContactPoint& contact) {
  _throwDirection = Flat(engine::Vector3::Reflect(_throwDirection, contact.normal));
  const engine::Vector3 here = transform().position();
  _throwTraveledDist = engine::Vector3::Distance(here, _throwStartPoint);
  _isReflecting = true;
  _lerpTime = 0.5f;
  // Outbound, the distance already covered is laid out behind the disc: after 6 units the new
  // start lies 6 units back. On the return the curve restarts at progress 0.5, so the start must
  // lie as far back as the curve has come by then: with maxDistance 10 and linearSmouth 0.2 that
  // is 10 * (1 - exp(-2.5)), about 9.18 units.
  const float back = _onBack ? maxDistance * (1.0f - std::exp(-0.5f / linearSmouth)) : _throwTraveledDist;
  _throwStartPoint = here - _throwDirection.normalized() * back;
  // The old flag is copied before it is set, so the first ricochet after a catch gives no boost
  // and the second one does.
  _reflectingRoutine = _firstReflect;
  _firstReflect = true;
}

// A disc in the hand follows the hand: a touch there is no ricochet. Nor is one on the way back
// close to the hand (a hand in or against a wall), or on the way home after a long flight: the
// disc goes on to the hand.
bool Frisbee::RicochetsOnTouch() const {
  if (!isReleased) return false;
  return !(_onBack && (!_isReflectingOnBack || _bringingHome || NearTheHand()));
}

bool Frisbee::NearTheHand() const {
  if (!catchTransform) return false;
  return engine::Vector3::Distance(transform().position(), catchTransform->position()) <= kNearTheHand;
}

void Frisbee::BackOutOf(const engine::ContactPoint& contact) {
  // A fast step is swept: the contact is reported where the disc first touched, while the
  // disc already stands past it. Mirror the overshoot back in front of the surface, which is
  // where a perfect bounce would have carried it, so it never tunnels through a thin wall.
  if (!frisbeeCollider) return;
  const engine::Vector3 normal = contact.normal.normalized();
  const engine::Vector3 centre = transform().position();
  // The collider's point deepest along the reversed normal gives the disc's reach towards the
  // surface, whatever its shape and scale.
  const engine::Vector3 far = frisbeeCollider->ClosestPoint(centre - normal * 1000.0f);
  const float reach = engine::Vector3::Dot(centre - far, normal);
  const float overshoot = reach - engine::Vector3::Dot(centre - contact.point, normal);
  // With a reach of 0.5 and the centre 0.2 in front of the surface, the overshoot is 0.3 and the
  // disc moves 0.6 along the normal, ending 0.8 in front. A centre already behind the surface
  // gives a negative distance and so a larger overshoot. Zero or less means no overlap, and the
  // disc stays.
  if (overshoot > 0) transform().SetPosition(InsideArena(centre + normal * (2.0f * overshoot)));
}

void Frisbee::OnCollisionEnter(const engine::Collision& collision) {
  if (!minion || minion->isDead || !collision.gameObject) return;
  engine::GameObject& other = *collision.gameObject;
  const engine::ContactPoint* contact = collision.contacts.empty() ? nullptr : &collision.contacts.front();
  // Bodies are handled completely in this branch, which returns even when nobody falls, so a disc
  // does not ricochet off a minion.
  if (other.CompareTag("Player") && isReleased && minion->canPlay) {
    Minion* victim = other.GetComponentInParent<Minion>();
    if (victim && victim != minion.get() && !victim->isDead) {
      GrowUp();
      minion->KilleOne();
      // The normal points away from the victim, as BackOutOf also relies on, so the negative speed
      // below pushes the victim along the disc's way. Without a contact point the push is zero.
      const engine::Vector3 normal = contact ? Flat(contact->normal).normalized() : engine::Vector3::zero();
      const float speed = _onBack ? frisbeeReturnSpeed : frisbeeSpeed;
      // Raised before the victim is knocked out, so listeners still find it alive and in place.
      CombatEvents::Of(world()).knockOut.Raise(
          KnockOutEvent{victim, minion.get(), victim->transform().position(), normal * -speed});
      victim->KillYouSelf(normal * -speed);
    }
    return;
  }
  const bool bouncy = other.CompareTag("Reflect") || other.CompareTag("Wall") || other.CompareTag("Frisbee");
  if (!bouncy || !contact || !RicochetsOnTouch()) return;
  // Two discs meeting both hear the contact: when both ricochet, one of them sounds it.
  const Frisbee* partner = other.CompareTag("Frisbee") ? other.GetComponentInParent<Frisbee>() : nullptr;
  // Comparing addresses gives both discs the same answer without any shared state: the one at the
  // lower address reports the contact. If that one would not ricochet, for example because it is
  // held, the other reports it instead. Both still bounce.
  const bool partnerSounds = partner && partner != this && partner < this && partner->enabled() && partner->minion &&
                             !partner->minion->isDead && partner->RicochetsOnTouch();
  // Must come before Reflect, which builds the new segment from the disc's position. In the
  // reverse order the routine's next step would put the disc back where it overlapped the surface.
  BackOutOf(*contact);
  Reflect(*contact);
  if (!partnerSounds) {
    SessionHooks::Of(world()).Ricochet(contact->point);
    CombatEvents::Of(world()).ricochet.Raise(
        RicochetEvent{contact->point, contact->normal, minion.get(), other.CompareTag("Frisbee")});
  }
  if (other.CompareTag("Wall")) {
    if (WallTriger* wall = other.GetComponent<WallTriger>()) wall->Hit(contact->point);
  }
}

void Frisbee::OnTriggerEnter(engine::Collider& other) {
  // There is no test of isReleased here, so a disc in the hand collects orbs for its owner too.
  if (!minion || minion->isDead || !other.CompareTag("Orb")) return;
  minion->AddOrb(&other.gameObject());
}

void Frisbee::OwnerDead() {
  transform().SetParent(LooseParent(), true);
  engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
  // The body has to become dynamic before the velocities below are set, because a kinematic body
  // is not moved by them.
  if (body) body->SetIsKinematic(false);
  if (!GetComponent<ArenaKeeper>()) gameObject().AddComponent<ArenaKeeper>();
  if (_throwRoutine) {
    // The routine would go on placing the disc and override the physics, so it is stopped and its
    // direction and speed are handed to the body.
    StopCoroutine(_throwRoutine);
    if (body) {
      body->SetVelocity(_throwDirection.normalized() * (_onBack ? frisbeeReturnSpeed : frisbeeSpeed));
      // The spin is kept in degrees per second, while the body takes radians: 180 becomes about
      // 3.14.
      body->SetAngularVelocity(angularSpeed * engine::Mathf::Deg2Rad);
    }
  }
  EffectsOn(false);
  if (_renderer) {
    const auto& current = _renderer->sharedMaterials();
    std::vector<std::shared_ptr<engine::Material>> grey;
    for (size_t i = 0; i < std::min<size_t>(2, current.size()); ++i) {
      if (!current[i]) continue;
      // The materials are shared with other renderers, so copies are tinted. Colouring the
      // originals would grey out other discs as well.
      auto copy = std::make_shared<engine::Material>(*current[i]);
      copy->SetColor("_BaseColor", engine::Color{0.75f, 0.75f, 0.75f, 0.75f});
      grey.push_back(std::move(copy));
    }
    if (!grey.empty()) _renderer->SetSharedMaterials(std::move(grey));
  }
  // Disabling makes Throw refuse and keeps this disc from being chosen to report a ricochet.
  // Removing the tags stops other discs from bouncing off it as a frisbee.
  SetEnabled(false);
  gameObject().SetTag("Untagged");
  if (auto* first = GetComponentInChildren<engine::Collider>(true)) first->gameObject().SetTag("Untagged");
}

}  // namespace discarena
