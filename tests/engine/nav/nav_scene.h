#pragma once
// A small navigation scene for the tests: floor boxes, thin walls along segments, agents, and
// a surface collecting them all.

#include <functional>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_mesh_surface.h"

namespace navtest {

using namespace engine;

struct NavScene {
  World world;
  NavMeshSurface* surface = world.CreateGameObject("Surface")->AddComponent<NavMeshSurface>();

  // A floor slab whose top lies at y = 0.
  GameObject* AddFloor(Vector3 center, float width, float depth) {
    GameObject* floor = world.CreateGameObject("Floor");
    floor->transform().SetPosition({center.x, -0.5f, center.z});
    floor->AddComponent<NavMeshSource>()->SetSize({width, 1, depth});
    return floor;
  }

  // A wall standing on the floor from `from` to `to` (the long axis is the object's local z).
  GameObject* AddWall(Vector3 from, Vector3 to, float thickness = 0.3f, float height = 1.5f) {
    GameObject* wall = world.CreateGameObject("Wall");
    Vector3 along = to - from;
    wall->transform().SetPosition((from + to) * 0.5f);
    wall->transform().SetRotation(Quaternion::LookRotation({along.x, 0, along.z}));
    auto* source = wall->AddComponent<NavMeshSource>();
    source->SetCenter({0, height * 0.5f, 0});
    source->SetSize({thickness, height, along.magnitude()});
    source->SetObstacle();
    return wall;
  }

  NavMeshAgent* AddAgent(Vector3 position, const char* name = "Agent") {
    GameObject* object = world.CreateGameObject(name);
    object->transform().SetPosition(position);
    return object->AddComponent<NavMeshAgent>();
  }

  // Steps 1/60 s frames until `done` holds; returns the frames taken, or -1 after `maxFrames`.
  int StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      world.StepFrames(1, 1 / 60.f);
      if (done()) return frame;
    }
    return -1;
  }
};

inline float FlatDistance(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

}  // namespace navtest
