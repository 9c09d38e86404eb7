#pragma once
// Small scene pieces shared by the physics tests: walls, discs, minions and a component that
// writes down every contact callback it hears.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

using namespace engine;

// The frame every physics test steps by.
constexpr float kFrame = 1.0f / 60.0f;

// Every contact callback, in order, with the other side's name.
class ContactLog : public Component {
 public:
  struct Entry {
    std::string what;
    std::string other;
    std::string otherTag;
    Vector3 normal;
    Vector3 point;
    Vector3 relativeVelocity;
    int contactCount = 0;
  };
  std::vector<Entry> entries;

  void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
  void OnTriggerEnter(Collider& other) override { NoteTrigger("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { NoteTrigger("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { NoteTrigger("TriggerExit", other); }

  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : entries) n += e.what == what;
    return n;
  }
  const Entry* First(const std::string& what) const {
    for (auto& e : entries)
      if (e.what == what) return &e;
    return nullptr;
  }
  // The callbacks other than TriggerStay, as "what:other".
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (auto& e : entries)
      if (e.what != "TriggerStay") out.push_back(e.what + ":" + e.other);
    return out;
  }

 private:
  void Note(const char* what, const Collision& c) {
    Entry e{what, c.gameObject->name(), c.gameObject->tag()};
    if (!c.contacts.empty()) e.normal = c.contacts[0].normal, e.point = c.contacts[0].point;
    e.relativeVelocity = c.relativeVelocity;
    e.contactCount = c.contactCount();
    entries.push_back(e);
  }
  void NoteTrigger(const char* what, Collider& other) {
    entries.push_back({what, other.gameObject().name(), other.gameObject().tag()});
  }
};

// Moves its object by `step` (world units) at every physics step, as the game moves a disc.
class StepMover : public Component {
 public:
  Vector3 step;
  bool viaMovePosition = false;
  void FixedUpdate() override {
    if (viaMovePosition) {
      auto* body = GetComponent<Rigidbody>();
      body->MovePosition(body->position() + step);
    } else {
      transform().Translate(step);
    }
  }
};

inline GameObject* MakeWall(World& world, const std::string& name, Vector3 center, Vector3 size, float yawDegrees = 0) {
  GameObject* wall = world.CreateGameObject(name);
  wall->SetTag("Wall");
  wall->transform().SetPositionAndRotation(center, Quaternion::Euler(0, yawDegrees, 0));
  wall->AddComponent<BoxCollider>()->SetSize(size);
  return wall;
}

// A kinematic disc: a sphere body, moved by a StepMover.
inline GameObject* MakeDisc(World& world, const std::string& name, Vector3 position, float radius, Vector3 step) {
  GameObject* disc = world.CreateGameObject(name);
  disc->SetTag("Frisbee");
  disc->transform().SetPosition(position);
  auto* body = disc->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  disc->AddComponent<SphereCollider>()->SetRadius(radius);
  disc->AddComponent<StepMover>()->step = step;
  return disc;
}

inline bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) { return (a - b).magnitude() <= tolerance; }

}  // namespace physics_test
