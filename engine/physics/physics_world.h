#pragma once
// Internal: the Bullet world behind a PhysicsSystem, and the state each physics component keeps
// in it. Only engine/physics sources include this header.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/pair_table.h"
#include "engine/physics/physics_types.h"

namespace engine {
class CharacterJoint;
class GameObject;
class Rigidbody;
class Transform;
class World;
}  // namespace engine

namespace engine::detail {

struct BodyImpl;
struct ColliderImpl;
class PhysicsWorld;

// Groups in Bullet's broadphase (solid colliders only): static colliders never pair with each other.
inline constexpr int kQueryGroup = 1;
inline constexpr int kStaticGroup = 2;
inline constexpr int kMovingGroup = 4;
// Groups in the sensor broadphase, which holds every collider for triggers and queries; a pair
// forms only where a trigger that can take part is involved.
inline constexpr int kSensorStaticSolid = 1;
inline constexpr int kSensorMovingSolid = 2;
inline constexpr int kSensorStaticTrigger = 4;
inline constexpr int kSensorMovingTrigger = 8;
inline constexpr float kContactOffset = 0.01f;  // gap (world units) within which shapes touch
inline constexpr float kBroadphasePrediction = 0.1f;
// Rounding allowance (world units, near the origin) taken off the gaps the trigger pass skips by.
inline constexpr float kSkipAllowance = 1e-3f;
// Contact manifolds and pair algorithms kept in Bullet's pools (more come from the heap).
inline constexpr int kManifoldPool = 256;
inline constexpr int kAlgorithmPool = 512;

// What a Bullet collision object stands for (its user pointer).
struct ObjectLink {
  ColliderImpl* collider = nullptr;  // standalone object: its collider
  BodyImpl* body = nullptr;          // a body's compound, or the body an attached trigger rides on
  int layer = 0;
  bool trigger = false;
  bool compound = false;
  // Odometer: grows by at least the distance any point of the object's colliders moved, at every
  // change of their poses, and never goes down. The trigger pass skips a sensor pair until its two
  // sides together have travelled further than the gap (or depth) found when it was last tested.
  double travel = 0;
};

// How far any point within `reach` of a pose's origin moves when the pose goes from `from` to
// `to` (an upper bound: the origin's move plus the basis change, by its Frobenius norm, times
// the reach).
inline double TravelBound(const btTransform& from, const btTransform& to, btScalar reach) {
  double travel = (to.getOrigin() - from.getOrigin()).length();
  if (reach > 0 && to.getBasis() != from.getBasis()) {
    btScalar sum = 0;
    for (int row = 0; row < 3; ++row) sum += (to.getBasis()[row] - from.getBasis()[row]).length2();
    travel += double(btSqrt(sum)) * double(reach);
  }
  return travel;
}

inline const ObjectLink* LinkOf(const btCollisionObject* object) {
  return static_cast<const ObjectLink*>(object->getUserPointer());
}
// Sensor broadphase proxies carry the link itself.
inline const ObjectLink* SensorLink(const btBroadphaseProxy* proxy) {
  return static_cast<const ObjectLink*>(proxy->m_clientObject);
}

enum class Placement : std::uint8_t { None, Static, Child, Trigger };

// The fields the trigger pass reads for every pair fill the first two cache lines: the pose,
// then the link (where the sensor broadphase points), the id and a copy of the shape's size.
struct alignas(64) ColliderImpl {
  explicit ColliderImpl(Collider& collider);
  btTransform pose;          // pose in the world, centre included, as of the last step or move (SetPose)
  ObjectLink link;
  std::uint32_t id;
  int ignoreCount = 0;      // ignored partners (may overcount after a partner is gone)
  // Step (its low 32 bits) in which one of its sensor pairs went away (or its ignore list
  // changed): its trigger entries not seen touching in that step end.
  std::uint32_t recheckAt = ~std::uint32_t(0);
  // desc.kind, desc.radius and desc.halfExtents, kept here for the pair tests.
  ShapeKind kind = ShapeKind::Box;
  float radius = 0;
  Vector3 halfExtents;
  Collider* owner;
  PhysicsWorld* world = nullptr;
  ShapeDesc desc;                             // world units
  std::unique_ptr<btConvexShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers (triggers only hold a pose)
  btBroadphaseProxy* sensor = nullptr;        // in the sensor broadphase
  BodyImpl* body = nullptr;  // body it rides on (child of the compound or attached trigger)
  int child = -1;            // index in the body's compound
  btTransform local;         // pose relative to the body, centre included
  GameObject* receivers[2] = {nullptr, nullptr};  // objects that hear its contacts
  Placement placement = Placement::None;
  bool wanted = false;      // enabled on an active object
  bool queued = false;      // in the world's pending list
  bool shapeDirty = true;
  int staticSlot = -1;      // index in the world's list of static colliders
  int pairCount = 0;        // entries in the pair table
  // Where the transform was when the world last read it.
  Vector3 lastPosition;
  Quaternion lastRotation;
  Vector3 lastScale{1, 1, 1};
  std::uint32_t lastVersion = 0;  // the transform's world version when last read
  float innerRadius = 0;  // half the thinnest width: moves longer than this are swept
  float turnReach = 0;    // how far its farthest point is from its centre (0 for a sphere)
};

static_assert(offsetof(ColliderImpl, link) == 64 && offsetof(ColliderImpl, halfExtents) + sizeof(Vector3) <= 128,
              "the pair pass's fields sit in the first two cache lines");

struct JointImpl {
  CharacterJoint* owner = nullptr;
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyImpl* a = nullptr;
  BodyImpl* b = nullptr;
  bool wanted = false;
  bool queued = false;
};

struct BodyImpl {
  explicit BodyImpl(Rigidbody& body);
  Rigidbody* owner;
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btBroadphaseProxy* sensor = nullptr;
  ObjectLink link;
  std::vector<ColliderImpl*> solids;    // in compound order
  std::vector<ColliderImpl*> triggers;  // attached triggers, each its own object
  std::vector<JointImpl*> joints;
  bool wanted = false;
  bool queued = false;
  bool inWorld = false;
  bool shapeDirty = true;
  bool kinematicInWorld = false;  // mode the Bullet body was set up with
  int slot = -1;                  // index in the world's body list
  btTransform travelledFrom;  // pose at the last odometer reading (link.travel)
  // Poses after the last two steps, and where the transform was last written or read.
  Vector3 prevPosition, currPosition;
  Quaternion prevRotation, currRotation;
  Vector3 syncedPosition;
  Quaternion syncedRotation;
  Vector3 syncedScale{1, 1, 1};
  bool hasMove = false, hasTurn = false;
  Vector3 movePosition;
  Quaternion moveRotation;
  // Changes waiting for the next step: forces (F/m per second), impulses (F/m), velocity
  // changes, accelerations, and their turning counterparts (torques in world space).
  Vector3 force, impulse, deltaVelocity, acceleration;
  Vector3 torque, torqueImpulse, deltaAngular, angularAcceleration;
  bool teleport = false;
  // Motion kept while the body is outside the world.
  Vector3 velocity, angularVelocity;
  float sweepThreshold = 0;  // smallest inner radius of its solids
  float boundRadius = 0;     // radius around the origin enclosing its solids
  // This step's kinematic move, for the swept tests.
  bool moved = false;
  bool sweeping = false;  // moved further than sweepThreshold
  bool driven = false;    // kinematic pose given by MovePosition / MoveRotation this step
  btTransform sweepFrom;
  btVector3 displacement{0, 0, 0};
  // Pose the sensor boxes were last computed for.
  Vector3 sensorPosition;
  Quaternion sensorRotation;
  // Where a kinematic body was before SyncTransforms moved it ahead of the step.
  bool hasPendingFrom = false;
  btTransform pendingFrom;
  int depth = 0;
};

struct ContactPointData {
  Vector3 point, normal;  // normal points from b towards a
  float separation;
};

// One contact callback waiting to be delivered.
struct ContactEvent {
  enum Kind : std::uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };
  Kind kind = TriggerStay;
  std::uint8_t sides = 3;  // bit 0: deliver to a's side, bit 1: to b's side
  std::uint8_t count = 0;  // contact points, kept in the world's point list from `first`
  int first = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  Vector3 relativeVelocity;  // b's velocity minus a's
};

// A swept kinematic hit found before the step, reported with the step's contacts.
struct SweepHit {
  ColliderImpl* mover;
  ColliderImpl* other;
  btVector3 point, normal;  // normal points from other towards mover
};

// What the trigger pass keeps about a pair of the sensor broadphase.
struct SensorPairMemory {
  // The pair it was kept for: a record found beside another pair is not used.
  const btBroadphaseProxy* proxy0 = nullptr;
  const btBroadphaseProxy* proxy1 = nullptr;
  // Bit 0: tested once; bit k + 1: the k-th collider pair of the two sides overlapped then.
  std::uint64_t touching = 0;
  // Tested again once the sides' odometers together reach this: until then neither side's
  // colliders can have gone as far as the gap (or depth) found by the last test, less a rounding
  // allowance. New: at once.
  double until = -std::numeric_limits<double>::infinity();
};

// The sensor broadphase's pair list, with the trigger pass's memory kept beside it: record i
// belongs to pair i. Bullet adds pairs at the end and fills a removed pair's place with the last
// one; the records follow the same way.
class SensorPairCache : public btHashedOverlappingPairCache {
 public:
  explicit SensorPairCache(PhysicsWorld& world) : world_(&world) {}
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
  void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override;
  std::vector<SensorPairMemory> memory;

 private:
  PhysicsWorld* world_;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Component hooks.
  void ColliderEnabled(ColliderImpl& c);
  void ColliderDisabled(ColliderImpl& c);
  void ColliderChanged(ColliderImpl& c);
  void ColliderDestroyed(ColliderImpl& c);
  void BodyEnabled(BodyImpl& b);
  void BodyDisabled(BodyImpl& b);
  void BodyModeChanged(BodyImpl& b);
  void BodyDestroyed(BodyImpl& b);
  void JointEnabled(JointImpl& j);
  void JointDisabled(JointImpl& j);
  void JointDestroyed(JointImpl& j);

  // Brings pending additions and changes into the Bullet world.
  void Flush();
  // One full step: sync, sweep, simulate, write back, collect and deliver contacts.
  void Step(float seconds);
  void SyncTransforms();
  // Puts a body where its transform is, at once and without a sweep.
  void TeleportBody(BodyImpl& b);
  bool busy() const { return stepping_ || dispatching_ > 0; }

  // Queries (physics_queries.cpp).
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool triggers,
               RaycastHit* hit);
  int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool triggers,
                 std::vector<RaycastHit>& out);
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
                  bool triggers, RaycastHit* hit);
  void OverlapSphere(Vector3 center, float radius, LayerMask mask, bool triggers, std::vector<Collider*>& out);
  btBroadphaseInterface& QueryTree(bool triggers) const;
  // Whether a query with this mask can meet a trigger: if not, it searches the tree of solids.
  bool MayHitTriggers(LayerMask mask);

  // Settings.
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);
  bool autoSimulation = true;
  bool queriesHitTriggers = true;
  void IgnorePair(ColliderImpl& a, ColliderImpl& b, bool ignore);
  bool Ignored(const ColliderImpl& a, const ColliderImpl& b) const;
  void IgnoreLayers(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }

  std::int64_t stepCount() const { return steps_; }
  int bodyCount() const { return int(bodies_.size()); }
  int colliderCount() const;
  btDiscreteDynamicsWorld& bullet() { return *world_; }

  // Collider pose in the world (centre included) as of the last step or move.
  const btTransform& WorldPose(const ColliderImpl& c) const { return c.pose; }
  static ColliderImpl& Of(Collider& collider) { return *collider.impl_; }
  // The game world this physics belongs to (learnt from the first component that joins).
  void SetHost(const World& world) { host_ = &world; }
  // The broadphase of triggers dropped a pair of its proxies.
  void SensorPairGone(btBroadphaseProxy* p0, btBroadphaseProxy* p1);
  // Its trigger entries end in the next gathering unless it finds them touching again.
  void ConfirmTriggerEntries(ColliderImpl& c);

 private:
  friend struct NearFilter;
  // Placement (physics_world.cpp).
  void Place(ColliderImpl& c);
  void Unplace(ColliderImpl& c);
  void AddStatic(ColliderImpl& c);
  void RemoveObject(btCollisionObject* object);
  btBroadphaseProxy* AddSensor(ObjectLink& link, const btCollisionShape& shape, const btTransform& pose, int group);
  void RemoveSensor(btBroadphaseProxy*& proxy);
  // Fattened by `margin` (world units) so small moves need no broadphase update.
  void MoveSensor(btBroadphaseProxy* proxy, const btCollisionShape& shape, const btTransform& pose, btScalar margin);
  void RefreshChildPoses(BodyImpl& b);
  void SetReceivers(ColliderImpl& c);
  // New pose for a standalone collider or trigger; its odometer counts the move.
  void SetPose(ColliderImpl& c, const btTransform& pose) {
    if (pose == c.pose) return;
    c.link.travel += TravelBound(c.pose, pose, c.turnReach);
    c.pose = pose;
  }
  // Its trigger overlaps are judged again in this step, and entries not confirmed end.
  void Recheck(ColliderImpl& c);
  void UpdateBodySensors();
  void MoveBodySensors(BodyImpl& b);
  void NoteAddition();
  void MaintainBroadphase();
  BodyImpl* FindBody(ColliderImpl& c) const;
  void BuildShape(ColliderImpl& c);
  void AddBody(BodyImpl& b);
  void RemoveBody(BodyImpl& b, bool endContacts);
  void RebuildBody(BodyImpl& b);
  void SetupBodyMode(BodyImpl& b);
  void AddJoint(JointImpl& j);
  void RemoveJoint(JointImpl& j);
  void EndContacts(ColliderImpl& c);
  void CollectEnds(ColliderImpl& c, std::vector<ContactEvent>& exits);
  void Queue(ColliderImpl& c);
  void Queue(BodyImpl& b);
  void Queue(JointImpl& j);
  void ClearManifolds(btCollisionObject* a, btCollisionObject* b);

  // Stepping (physics_step.cpp).
  void SyncStatics();
  void SyncBodies(float seconds);
  void SyncBody(BodyImpl& b, float seconds);
  void PlaceTriggers(BodyImpl& b, const btTransform& pose);
  void SweepKinematics();
  void SweepAgainstWorld(BodyImpl& b);
  void SweepAgainstKinematics(BodyImpl& b, int index);
  void WriteBack();

  // Contacts (physics_contacts.cpp).
  void GatherContacts();
  void GatherManifolds();
  void GatherTriggers();
  void Touch(ColliderImpl& a, ColliderImpl& b, PairKind kind, const ContactPointData* points, int count);
  void CollectExits();
  void EraseStale();
  // A trigger entry found apart (or to be confirmed): the next CollectExits ends it unless it is
  // found touching first.
  void MarkEnded(PairEntry& entry);
  void Dispatch(std::vector<ContactEvent>& events, int begin);
  void Deliver(const ContactEvent& event, bool sideA);
  static bool HearsStay(const Collider& collider);
  void ForgetInEvents(Collider* collider);

  Vector3 gravity_{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<SensorPairCache> sensorPairs_;  // outlives sensors_, which uses it
  std::unique_ptr<btDbvtBroadphase> sensors_;
  std::unique_ptr<btOverlapFilterCallback> sensorFilter_;

  std::vector<ColliderImpl*> pendingColliders_;
  std::vector<BodyImpl*> pendingBodies_;
  std::vector<JointImpl*> pendingJoints_;
  std::vector<ColliderImpl*> statics_;
  // The transforms of statics_ (same order) and their world versions when last read, packed
  // together so the check for moved statics reads one line of each transform and nothing else.
  struct StaticWatch {
    const Transform* transform;
    std::uint32_t version;
  };
  std::vector<StaticWatch> staticWatch_;
  std::uint32_t staticLayerChangesSeen_ = 0;
  // Transform::watchedChanges() when the statics were last compared with their transforms.
  std::uint32_t staticMovesSeen_ = 0;
  bool staticsRead_ = false;  // staticMovesSeen_ is set
  std::vector<BodyImpl*> bodies_;
  std::vector<BodyImpl*> writeOrder_;
  std::vector<SweepHit> sweepHits_;
  // This step's kinematic bodies with solids, packed for the relative sweeps.
  struct KinematicEntry {
    BodyImpl* body;
    btVector3 origin, displacement;  // displacement zero unless it moved
    btScalar boundRadius, sweepThreshold;
    btScalar travel;  // length of displacement
    int index;  // in bodies_
    int layer;
    bool moved;
  };
  std::vector<KinematicEntry> kinematics_;
  std::unordered_set<std::uint64_t> ignored_;
  std::uint32_t layerMasks_[32];
  bool layersChanged_ = false;

  PairTable pairs_;
  std::vector<ContactEvent> events_;
  std::vector<ContactPointData> eventPoints_;
  int stamped_ = 0;         // collision entries seen touching in this step
  int triggerEntries_ = 0;  // entries of kind Trigger (they are not seen again while nothing moves)
  bool triggersEnded_ = false;   // a trigger entry was found apart in this step
  std::int64_t recheckStep_ = -1;  // step in which some collider needs its trigger entries confirmed
  std::vector<std::uint32_t> rechecked_;  // ids of those colliders (sorted by CollectExits)
  const World* host_ = nullptr;
  // Layers of the triggers in the world (a superset: triggers that left are not taken out),
  // as of host_'s layerChanges() count layerChangesSeen_.
  std::uint32_t triggerLayers_ = 0;
  std::uint32_t layerChangesSeen_ = 0;
  std::vector<std::uint64_t> staleKeys_;
  std::vector<std::uint64_t> endedKeys_;          // keys given to MarkEnded since the last CollectExits
  std::vector<const PairEntry*> endedEntries_;
  std::uint32_t stamp_ = 1;
  std::int64_t steps_ = 0;
  int additions_ = 0;
  std::int64_t rebuildTreeAt_ = -1;
  bool stepping_ = false;
  int dispatching_ = 0;
  std::vector<std::vector<ContactEvent>*> liveEventLists_;
  btAlignedObjectArray<btPersistentManifold*> manifoldScratch_;
};

// Conversions between engine and Bullet values.
inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quaternion FromBt(const btQuaternion& q) {
  return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}
inline btTransform Pose(Vector3 position, Quaternion rotation) { return btTransform(ToBt(rotation), ToBt(position)); }
btTransform TransformPose(const Transform& t);
// The collider's pose from its transform, centre included.
btTransform ColliderPose(const ColliderImpl& c);

PhysicsWorld* WorldOf(GameObject& object);

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

}  // namespace engine::detail
