#pragma once
// The disc every minion holds, throws and catches. A throw is one routine in three phases: out
// along the thrower's facing on an easing curve that slows towards the throw distance, a hover
// at the far point, and a homing return to the catch point in the owner's hand. On the way it
// spins, ricochets off walls, reflectors and other discs, breaks breakable walls, collects orbs
// for its owner and knocks out every other minion it touches once play has begun. Knock-outs
// and every orbsPerGrowth-th orb make it wider. When its owner is knocked out it drops as a
// free physics object and greys out.
//
// The motion is kinematic: the routine places the disc every frame (outbound, hover) or every
// physics step (return); physics only reports contacts. The object carries a kinematic
// Rigidbody; each look (one per skin) carries a Disc with its collider, trail and particles.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
class GameObject;
class Material;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
class Transform;
struct Collision;
struct ContactPoint;
}  // namespace engine

namespace discarena {

class Minion;

class Frisbee : public engine::Component {
 public:
  // The selectable looks, one per minion skin (same index as the owner's skins); each has a Disc.
  std::vector<engine::Ref<engine::GameObject>> skins;
  std::vector<engine::Ref<engine::GameObject>> vfx;  // not used by any step
  engine::Ref<Minion> minion;                        // the owner
  // Ricochet also on the way back; a blocked way back then counts as not in sight.
  bool _isReflectingOnBack = true;
  engine::Ref<engine::Transform> catchTransform;     // where the disc returns to and is caught
  float maxDistance = 10;                            // throw distance, world units (from the owner)
  engine::Ref<engine::Transform> frisbeeParent;      // the hand holding the disc
  bool isReleased = false;                           // thrown (from the throw animation on), not caught
  engine::Ref<engine::Transform> rotateTransform;    // the active look; the spin turns it
  engine::Ref<engine::TrailRenderer> trail;          // of the active look
  engine::Ref<engine::ParticleSystem> ps;            // of the active look
  engine::Ref<engine::Collider> frisbeeCollider;     // of the active look
  engine::Ref<engine::MeshRenderer> _renderer;       // first mesh renderer in the active look
  float frisbeeSpeed = 20;                           // outbound, world units per second
  float frisbeeReturnSpeed = 20;                     // return, world units per second
  float frisbeeReboundBoost = 1.5f;                  // return speed factor from the second ricochet on
  float linearSmouth = 0.2f;                         // time constant of the easing curves
  engine::Vector3 angularSpeed;                      // spin, degrees per second about local x, y, z
  float onHoldTime = 0.2f;                           // hover when the way back is clear, seconds
  float reboundOnHoldTime = 0.4f;                    // hover when the way back is blocked, seconds
  engine::Vector3 _initPosition;                     // position relative to the hand, taken at start
  engine::Quaternion _initRotation;                  // rotation relative to the hand, taken at start
  engine::Vector3 _throwDirection;                   // direction of the current segment (not unit)
  engine::Vector3 _throwStartPoint;                  // origin of the current segment
  float _throwTraveledDist = 0;                      // distance from the origin at the last ricochet
  float _startGrabAnimation = 0;                     // the owner's backwardAnimationDuration, seconds
  bool _isReflecting = false;                        // the current return segment is a ricochet
  bool _reflectingRoutine = false;                   // the rebound boost applies
  bool _firstReflect = false;                        // ricocheted since the last catch
  bool _onBack = false;                              // in the return phase
  float _lerpTime = 0;                               // return progress, 0 to 1
  bool _bringingHome = false;                        // out too long: this return goes to the hand
  engine::Coroutine _throwRoutine;                   // the throw routine last started
  std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;  // take the frisbee's material
  std::vector<std::shared_ptr<engine::Material>> materialRandoms;  // materials to choose from
  bool materialRandom = false;                       // random material whenever the disc becomes active
  engine::Color ballonColor = engine::Color::white();  // "_BaseColor" of the current material

  // The current material (written only by SetMaterial).
  const std::shared_ptr<engine::Material>& material() const { return _material; }

  // Selects look `index` (0 to skins.size() - 1; others are ignored).
  void SetUpSkin(int index);
  // Leaves the hand and starts the throw routine.
  void Throw();
  // Adds the owner's frisbeeScalePerGrowth to the disc's x and z scale.
  void GrowUp();
  // The owner was knocked out: drop as a physics object, grey out, stop acting.
  void OwnerDead();
  // Index 0 to materialRandoms.size() - 1; larger values draw one at random.
  void SetMaterial(int index);
  void SetMaterial(std::shared_ptr<engine::Material> value);
  // A ricochet off the contact's surface.
  void Reflect(const engine::ContactPoint& contact);

  // World position, world rotation and local scale of the disc.
  engine::Vector3 position() const;
  engine::Quaternion rotation() const;
  engine::Vector3 localScale() const;

  void OnEnable() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine ThrowRoutine();
  engine::Routine Outbound();
  engine::Routine LookBackAndHover(bool& onSight);
  engine::Routine ReturnRun(bool onSight);
  void Spin(float seconds);
  void BackOutOf(const engine::ContactPoint& contact);
  void Catch();
  void EffectsOn(bool on);
  // `point` kept inside the arena's edge by the disc's own reach.
  engine::Vector3 InsideArena(engine::Vector3 point) const;
  bool NearTheHand() const;
  bool RicochetsOnTouch() const;

  std::shared_ptr<engine::Material> _material;
};

}  // namespace discarena
