// Cost of one physics step of a full level: 300 walls, 150 orbs, 17 minions with their sight
// volumes (radius 15) and 17 flying discs, plus the 34 aiming and look-back rays of one step.
// The full level has the largest arena the level controller makes (119 by 113, walls one 6.94
// cell long); the dense level packs the same objects into 60 by 60 with walls 2 long, so every
// sight volume overlaps about four times as many walls and orbs.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

struct Layout {
  float halfWidth, halfDepth;  // arena half extents, world units
  float wallLength;
  int columns;                 // walls per row
};
constexpr Layout kFullLevel{59.5f, 56.5f, 6.94f, 17};
constexpr Layout kDenseLevel{30.0f, 30.0f, 2.0f, 20};

// Small deterministic generator so every run lays out the same level.
struct Lcg {
  std::uint32_t state = 12345;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

struct Level {
  World world;
  std::vector<GameObject*> minions;
  std::vector<GameObject*> discs;
  float clock = 0;

  // Kept out of line so a profile can leave the set-up out (callgrind --toggle-collect).
  [[gnu::noinline]] explicit Level(const Layout& layout) {
    Lcg random;
    world.clock().fixedDeltaTime = kStep;
    const float w = layout.halfWidth, d = layout.halfDepth;
    GameObject* floor = world.CreateGameObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({2 * w, 1, 2 * d});
    const int rows = (300 + layout.columns - 1) / layout.columns;
    const float across = 2 * w / float(layout.columns), along = 2 * d / float(rows);
    for (int i = 0; i < 300; ++i) {
      GameObject* wall = world.CreateGameObject("Wall");
      wall->SetTag("Wall");
      wall->SetLayer(Layers::NameToLayer("Wall"));
      float x = -w + across * (float(i % layout.columns) + 0.5f), z = -d + along * (float(i / layout.columns) + 0.5f);
      wall->transform().SetPositionAndRotation({x, 0.75f, z}, Quaternion::Euler(0, (i % 3 == 0) ? 90.0f : 0.0f, 0));
      wall->AddComponent<BoxCollider>()->SetSize({layout.wallLength, 1.5f, 0.3f});
    }
    for (int i = 0; i < 150; ++i) {
      GameObject* orb = world.CreateGameObject("Orb");
      orb->SetTag("Orb");
      orb->transform().SetPosition({random.Range(-w + 2, w - 2), 0.5f, random.Range(-d + 2, d - 2)});
      auto* sphere = orb->AddComponent<SphereCollider>();
      sphere->SetIsTrigger(true);
      sphere->SetRadius(0.4f);
    }
    int player = Layers::NameToLayer("Player");
    for (int i = 0; i < 17; ++i) {
      GameObject* minion = world.CreateGameObject("Minion");
      minion->SetTag("Player");
      minion->SetLayer(player);
      minion->transform().SetPosition({random.Range(-w + 8, w - 8), 0, random.Range(-d + 8, d - 8)});
      minion->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* capsule = minion->AddComponent<CapsuleCollider>();
      capsule->SetCenter({0, 1, 0});
      capsule->SetRadius(0.4f);
      GameObject* sight = world.CreateGameObject("Sight", &minion->transform());
      auto* sphere = sight->AddComponent<SphereCollider>();
      sphere->SetIsTrigger(true);
      sphere->SetRadius(15);
      minions.push_back(minion);

      GameObject* disc = world.CreateGameObject("Disc");
      disc->SetTag("Frisbee");
      disc->transform().SetPosition(minion->transform().position() + Vector3(0, 1, 0));
      disc->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* body = disc->AddComponent<SphereCollider>();
      body->SetRadius(0.3f);
      GameObject* pickup = world.CreateGameObject("Pickup", &disc->transform());
      auto* reach = pickup->AddComponent<SphereCollider>();
      reach->SetIsTrigger(true);
      reach->SetRadius(0.6f);
      Physics::IgnoreCollision(capsule, body);
      discs.push_back(disc);
    }
    for (int i = 0; i < 10; ++i) StepOnce();  // settle pairs and buffers
  }

  // What the game does in one physics step: walk, fly, aim, look back, then the step itself.
  void StepOnce() {
    clock += kStep;
    for (size_t i = 0; i < minions.size(); ++i) {
      float phase = clock * 0.5f + float(i);
      minions[i]->transform().Translate(Vector3(std::cos(phase), 0, std::sin(phase)) * 0.08f);
    }
    // Each disc circles its thrower 6 units out at 20 units per second: every move is swept.
    for (size_t i = 0; i < discs.size(); ++i) {
      float phase = clock * 3.33f + float(i);
      Vector3 around = minions[i]->transform().position() + Vector3(std::cos(phase) * 6, 1, std::sin(phase) * 6);
      discs[i]->transform().SetPosition(around);
    }
    LayerMask players = LayerMask::GetMask("Player");
    LayerMask lookBack = ~LayerMask::GetMask("Player", "PhysicObject");
    RaycastHit hit;
    for (size_t i = 0; i < minions.size(); ++i) {
      Transform& t = minions[i]->transform();
      benchmark::DoNotOptimize(Physics::Raycast(t.position() + Vector3::up(), t.forward(), hit, 10, players));
      Vector3 toHand = t.position() + Vector3::up() - discs[i]->transform().position();
      benchmark::DoNotOptimize(Physics::Raycast(discs[i]->transform().position(), toHand, hit, toHand.magnitude(),
                                                lookBack, QueryTriggerInteraction::Ignore));
    }
    world.Step(kStep);
  }
};

void RunLevel(benchmark::State& state, const Layout& layout) {
  Level level(layout);
  for (auto _ : state) level.StepOnce();
  state.counters["colliders"] = level.world.GetSystem<PhysicsSystem>()->colliderCount();
}

void BM_PhysicsStepFullLevel(benchmark::State& state) { RunLevel(state, kFullLevel); }
BENCHMARK(BM_PhysicsStepFullLevel)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepDenseLevel(benchmark::State& state) { RunLevel(state, kDenseLevel); }
BENCHMARK(BM_PhysicsStepDenseLevel)->Unit(benchmark::kMicrosecond);

// The full level's step on bare Bullet, written the plain way: the same 519 objects, the same
// 68 kinematic moves (minions, their sight volumes, discs and their pick-up volumes), 34 rays and
// 17 swept disc moves, one step of the dynamics world, then the triggers as the pairs of a second
// broadphase tested exactly. What our physics layer costs on top of Bullet is the ratio of
// BM_PhysicsStepFullLevel to this.
namespace bare {

constexpr int kStaticGroup = 2, kMovingGroup = 4;
// Second broadphase: triggers pair with solids and with each other, never solid with solid.
constexpr int kSolid = 1, kTrigger = 2;

struct Sensor {
  btBroadphaseProxy* proxy = nullptr;
  const btCollisionShape* shape = nullptr;
  btTransform pose;
};

// Exact overlap of a trigger sphere with a sphere, box or capsule, worked out directly.
bool SphereTouches(const btSphereShape& sphere, const btTransform& at, const Sensor& other) {
  const btVector3 center = at.getOrigin();
  const btScalar radius = sphere.getRadius();
  const btTransform& pose = other.pose;
  switch (other.shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar reach = radius + static_cast<const btSphereShape*>(other.shape)->getRadius();
      return center.distance2(pose.getOrigin()) <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape*>(other.shape)->getHalfExtentsWithMargin();
      const btVector3 local = pose.invXform(center);
      btVector3 nearest = local;
      nearest.setMax(-half);
      nearest.setMin(half);
      return local.distance2(nearest) <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(other.shape);
      const btVector3 local = pose.invXform(center);
      const btScalar half = capsule->getHalfHeight();
      const btVector3 nearest(0, btClamped(local.y(), -half, half), 0);
      const btScalar reach = radius + capsule->getRadius();
      return local.distance2(nearest) <= reach * reach;
    }
    default:
      return false;
  }
}

bool Overlap(const Sensor& a, const Sensor& b) {
  if (a.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    return SphereTouches(*static_cast<const btSphereShape*>(a.shape), a.pose, b);
  if (b.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    return SphereTouches(*static_cast<const btSphereShape*>(b.shape), b.pose, a);
  return false;  // every trigger here is a sphere
}

struct Level {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btDbvtBroadphase sensors;
  btBoxShape floorShape{btVector3(59.5f, 0.5f, 56.5f)};
  btBoxShape wallShape{btVector3(6.94f / 2, 0.75f, 0.15f)};
  btSphereShape orbShape{0.4f}, sightShape{15}, discShape{0.3f}, reachShape{0.6f};
  btCapsuleShape minionShape{0.4f, 1.2f};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> minions, discs;
  std::vector<std::unique_ptr<Sensor>> sensorsOwned;
  std::vector<Sensor*> minionSensors, sightSensors, discSensors, reachSensors;
  std::vector<btVector3> minionAt, discAt;
  float clock = 0;
  std::int64_t touching = 0;

  Sensor* AddSensor(const btCollisionShape& shape, const btTransform& pose, int group) {
    auto sensor = std::make_unique<Sensor>();
    sensor->shape = &shape;
    sensor->pose = pose;
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    const int mask = group == kSolid ? kTrigger : kSolid | kTrigger;
    sensor->proxy = sensors.createProxy(lo, hi, shape.getShapeType(), sensor.get(), group, mask, &dispatcher);
    sensorsOwned.push_back(std::move(sensor));
    return sensorsOwned.back().get();
  }
  void AddStatic(btCollisionShape& shape, btVector3 at, btQuaternion turn, bool trigger) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&shape);
    object->setWorldTransform(btTransform(turn, at));
    // Resting, as Bullet puts static bodies: their bounds are not refreshed at every step.
    object->forceActivationState(ISLAND_SLEEPING);
    if (!trigger) world.addCollisionObject(object.get(), kStaticGroup, kMovingGroup);
    AddSensor(shape, object->getWorldTransform(), trigger ? kTrigger : kSolid);
    statics.push_back(std::move(object));
  }
  std::unique_ptr<btRigidBody> AddKinematic(btCollisionShape& shape, btVector3 at) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addRigidBody(body.get(), kMovingGroup, kStaticGroup | kMovingGroup);
    return body;
  }
  void MoveSensor(Sensor& sensor, const btTransform& pose) {
    sensor.pose = pose;
    btVector3 lo, hi;
    sensor.shape->getAabb(pose, lo, hi);
    sensors.setAabb(sensor.proxy, lo, hi, &dispatcher);
  }

  [[gnu::noinline]] Level() {
    Lcg random;
    const Layout& layout = kFullLevel;
    const float w = layout.halfWidth, d = layout.halfDepth;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // only moving objects' bounds are updated
    // Moving boxes grow ahead of their motion, so a slow one (a sight volume above all) is not
    // paired against the level again at every step.
    broadphase.setVelocityPrediction(0.1f);
    sensors.setVelocityPrediction(0.1f);
    AddStatic(floorShape, btVector3(0, -0.5f, 0), btQuaternion::getIdentity(), false);
    const int rows = (300 + layout.columns - 1) / layout.columns;
    const float across = 2 * w / float(layout.columns), along = 2 * d / float(rows);
    for (int i = 0; i < 300; ++i) {
      float x = -w + across * (float(i % layout.columns) + 0.5f), z = -d + along * (float(i / layout.columns) + 0.5f);
      AddStatic(wallShape, btVector3(x, 0.75f, z), btQuaternion(btVector3(0, 1, 0), (i % 3 == 0) ? SIMD_HALF_PI : 0),
                false);
    }
    for (int i = 0; i < 150; ++i)
      AddStatic(orbShape, btVector3(random.Range(-w + 2, w - 2), 0.5f, random.Range(-d + 2, d - 2)),
                btQuaternion::getIdentity(), true);
    for (int i = 0; i < 17; ++i) {
      btVector3 at(random.Range(-w + 8, w - 8), 0, random.Range(-d + 8, d - 8));
      minionAt.push_back(at);
      minions.push_back(AddKinematic(minionShape, at + btVector3(0, 1, 0)));
      minionSensors.push_back(AddSensor(minionShape, minions.back()->getWorldTransform(), kSolid));
      sightSensors.push_back(AddSensor(sightShape, btTransform(btQuaternion::getIdentity(), at), kTrigger));
      discAt.push_back(at + btVector3(0, 1, 0));
      discs.push_back(AddKinematic(discShape, discAt.back()));
      discs.back()->setIgnoreCollisionCheck(minions.back().get(), true);
      minions.back()->setIgnoreCollisionCheck(discs.back().get(), true);
      discSensors.push_back(AddSensor(discShape, discs.back()->getWorldTransform(), kSolid));
      reachSensors.push_back(AddSensor(reachShape, discs.back()->getWorldTransform(), kTrigger));
    }
    for (int i = 0; i < 10; ++i) StepOnce();
  }
  ~Level() {
    for (auto& body : minions) world.removeRigidBody(body.get());
    for (auto& body : discs) world.removeRigidBody(body.get());
    for (auto& object : statics)
      if (object->getBroadphaseHandle()) world.removeCollisionObject(object.get());
    for (auto& sensor : sensorsOwned) sensors.destroyProxy(sensor->proxy, &dispatcher);
  }

  void StepOnce() {
    clock += kStep;
    const btQuaternion identity = btQuaternion::getIdentity();
    for (size_t i = 0; i < minions.size(); ++i) {
      float phase = clock * 0.5f + float(i);
      minionAt[i] += btVector3(std::cos(phase), 0, std::sin(phase)) * 0.08f;
      minions[i]->setWorldTransform(btTransform(identity, minionAt[i] + btVector3(0, 1, 0)));
      MoveSensor(*minionSensors[i], minions[i]->getWorldTransform());
      MoveSensor(*sightSensors[i], btTransform(identity, minionAt[i]));
    }
    // Each disc's move is swept against the walls before it is made.
    for (size_t i = 0; i < discs.size(); ++i) {
      float phase = clock * 3.33f + float(i);
      btVector3 to = minionAt[i] + btVector3(std::cos(phase) * 6, 1, std::sin(phase) * 6);
      btCollisionWorld::ClosestConvexResultCallback sweep(discAt[i], to);
      sweep.m_collisionFilterGroup = kMovingGroup;
      sweep.m_collisionFilterMask = kStaticGroup;
      world.convexSweepTest(&discShape, btTransform(identity, discAt[i]), btTransform(identity, to), sweep);
      benchmark::DoNotOptimize(sweep.m_closestHitFraction);
      discAt[i] = to;
      discs[i]->setWorldTransform(btTransform(identity, to));
      MoveSensor(*discSensors[i], discs[i]->getWorldTransform());
      MoveSensor(*reachSensors[i], discs[i]->getWorldTransform());
    }
    for (size_t i = 0; i < minions.size(); ++i) {
      btVector3 eye = minionAt[i] + btVector3(0, 1, 0);
      btCollisionWorld::ClosestRayResultCallback aim(eye, eye + btVector3(0, 0, 10));
      aim.m_collisionFilterMask = kMovingGroup;
      world.rayTest(aim.m_rayFromWorld, aim.m_rayToWorld, aim);
      benchmark::DoNotOptimize(aim.m_closestHitFraction);
      btCollisionWorld::ClosestRayResultCallback back(discAt[i], eye);
      back.m_collisionFilterMask = kStaticGroup;
      world.rayTest(back.m_rayFromWorld, back.m_rayToWorld, back);
      benchmark::DoNotOptimize(back.m_closestHitFraction);
    }
    world.stepSimulation(kStep, 0, kStep);
    sensors.calculateOverlappingPairs(&dispatcher);
    btBroadphasePairArray& pairs = sensors.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      const Sensor& a = *static_cast<const Sensor*>(pairs[i].m_pProxy0->m_clientObject);
      const Sensor& b = *static_cast<const Sensor*>(pairs[i].m_pProxy1->m_clientObject);
      touching += Overlap(a, b);
    }
  }
};

}  // namespace bare

void BM_PhysicsStepBareBullet(benchmark::State& state) {
  bare::Level level;
  for (auto _ : state) level.StepOnce();
  state.counters["objects"] = double(level.statics.size() + level.minions.size() * 4);
  state.counters["touching"] = double(level.touching) / double(state.iterations() + 10);
}
BENCHMARK(BM_PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
