#pragma once
// The combatant shared by the human player and the AI: a body with a selectable skin, one
// frisbee it throws and catches, a direction arrow, an orb counter that grows the frisbee, a
// kill counter, and the knock-out that leaves a ragdoll behind and takes the minion out of the
// arena through the spawner.
//
// Every minion object carries the tag "Player" and lies on the layer "Player". The minion
// holds the frisbee's tuning values; the frisbee copies them on its first frame.
//
// Derived classes (Player, Ai) run the start step and the per-frame step first in their own
// Start and Update (call Minion::Start() / Minion::Update()).

#include <string>
#include <vector>

#include "arena/pointer_subject.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class SpriteRenderer;
}  // namespace engine

namespace discarena {

class Frisbee;

class Minion : public engine::Component, public PointerSubject {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> ps;  // not used by any step
  std::vector<engine::Ref<engine::GameObject>> vfx;     // not used by any step
  // The selectable bodies, each carrying a Skin; exactly one is active.
  std::vector<engine::Ref<engine::GameObject>> skins;
  engine::Ref<Frisbee> frisbee;
  engine::Ref<engine::Rigidbody> rb;                   // moved by the player control
  engine::Prefab ragdoll;                              // knock-out body; carries a Ragdoll
  engine::Ref<engine::CapsuleCollider> capsuleCollider;  // never collides with the own frisbee
  // Body animation: triggers "Throw", "Grab", "CalmDown", float "Blend"; its clip "ThrowBackward"
  // sets the grab cue, its "Throw" clip's event "ThrowFrisbee" releases the disc.
  engine::Ref<engine::Animator> minionAnimator;
  float maxDistance = 10;            // how far a throw flies, world units
  float frisbeeSpeed = 20;           // outbound speed, world units per second
  float frisbeeReturnSpeed = 20;     // return speed, world units per second
  float frisbeeReboundBoost = 1.5f;  // factor on the return speed from the second ricochet on
  float linearSmouth = 0.2f;         // time constant of the frisbee's easing curves
  engine::Vector3 angularSpeed;      // spin of the disc's look, degrees per second about x, y, z
  float onHoldTime = 0.2f;           // hover at the far point when the way back is clear, seconds
  float reboundOnHoldTime = 0.4f;    // hover when the way back is blocked, seconds
  int orbsPerGrowth = 10;            // orbs per growth of the frisbee; at least 1
  float frisbeeScalePerGrowth = 1;   // added to the disc's x and z scale per growth
  std::string namePlayer;            // "you" for the player; AI names come from the pointers
  int killed = 0;                    // knock-outs this minion has scored
  bool canThrow = true;              // not used by any step
  bool isDead = false;               // knocked out; never cleared
  int skinIndex = 0;                 // index into `skins` (0 to skins.size() - 1)
  engine::Ref<engine::SpriteRenderer> arrow;  // the direction arrow of the active skin
  bool canPlay = false;              // play has begun: may throw, the frisbee may knock out
  engine::Notification<> onDead;     // raised by no step
  bool randomSkin = false;           // draw the skin at random at start

  // Raw orb counter modulo orbsPerGrowth; the setter stores the value as it is.
  int orbsCollected() const;
  void SetOrbsCollected(int value) { _orbsCollected = value; }
  // The frisbee's colour (its ballonColor); white without a frisbee.
  engine::Color color() const;
  // A quarter of the length in seconds of the first clip named "ThrowBackward" of the
  // animator's controller; 0 when there is none.
  float backwardAnimationDuration() const;

  // Seen by the off-screen pointers: the arrow takes the direction arrow's colour (the disc's
  // colour without one), the label the disc's colour, and the name lands in namePlayer.
  engine::Transform& pointedTransform() override { return transform(); }
  engine::Color pointerArrowColor() const override;
  engine::Color pointerLabelColor() const override { return color(); }
  void SetPointerName(const std::string& name) override { namePlayer = name; }

  // Starts the throw animation; refused while the frisbee is out, after death, and before
  // play unless throwing on the countdown is enabled.
  void AnimateThrow();
  // The throw animation's release moment: the frisbee flies.
  void ThrowFrisbee();
  // Hit by a frisbee with the force of the hit (world units per second).
  void KillYouSelf(engine::Vector3 forceVelocity);
  // Knock-out: ragdoll, camera (for the player), frisbee dropped, out through the spawner.
  void KillPlayer(Minion* ballonMan, engine::Vector3 forceVelocity);
  // Counts an orb, grows the frisbee every orbsPerGrowth orbs and hands the orb back.
  void AddOrb(engine::GameObject* orb);
  // One knock-out scored: killed += 1. Player overrides it (the kill icon).
  virtual void KilleOne();

  // True for the human player's minion (Player overrides it).
  virtual bool IsPlayer() const { return false; }
  // The own frisbee was just caught (Ai overrides it to restart its attack timer).
  virtual void OnFrisbeeCaught() {}

  // Puts the minion on the navigation mesh near where it stands (60 tries).
  void InitPosition();
  // Activates skins[index], hands its avatar and arrow to the minion, re-parents the frisbee.
  void SetUpSkin(int index);
  // Creates the arrow's pivot "_arrowParent" under the spawner's ragdoll parent.
  void InitArrow();
  // Keeps the arrow's pivot under the minion, pointing at a far frisbee or along the facing,
  // while the arrow is shown (the player's; an AI's arrow is hidden and its pivot left alone).
  void ArrowUpdate();

  const engine::Ref<engine::GameObject>& arrowParent() const { return _arrowParent; }
  engine::Vector3 startPosition() const { return _startPosition; }
  int rawOrbsCollected() const { return _orbsCollected; }

  // A body touching an orb's trigger collects it (Ai replaces this).
  void OnTriggerEnter(engine::Collider& other) override;

  // Start step: position, skin, frisbee skin, countdown flag. Derived classes call it first.
  void Start() override;
  // Per-frame step: the arrow. Derived classes call it first.
  void Update() override;

 private:
  void HookAnimationEvents();

  int _orbsCollected = 0;
  engine::Ref<engine::GameObject> _arrowParent;
  [[maybe_unused]] bool _canPlay = false;  // kept with the minion's state; no step reads it yet
  bool _throwFrisbeeOnCountdown = false;
  engine::Vector3 _startPosition;
  bool _eventsHooked = false;
};

}  // namespace discarena
