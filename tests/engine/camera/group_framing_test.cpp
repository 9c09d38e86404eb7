/*
 * Checks that a virtual camera with the FrameGroup body keeps a group of targets in view. The
 * fixture wires one brain, one target group and one camera into a World; the tests then place or
 * remove members, step the world and read the outcome from the brain's transform. The camera is
 * damped, so a placement is judged after enough frames have passed for it to settle. InView does
 * its own projection arithmetic, so visibility is not judged by the framing code itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_target_group.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

constexpr float kFramingFrame = 1.0f / 60.0f;
constexpr float kAspect = 9.0f / 16.0f;

// True when the sphere lies inside the view of `camera` (perspective, vertical field of view).
bool InView(const Transform& camera, float fieldOfView, Vector3 center, float radius) {
  Vector3 local = camera.InverseTransformPoint(center);
  // The whole sphere must lie in front of the camera. This also keeps p.z positive in the
  // comparisons below.
  if (local.z <= radius) return false;
  // For a 50 degree view tanV is about 0.466 and tanH about 0.262, so at depth 10 the view reaches
  // 4.66 up and 2.62 sideways.
  float tanV = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float tanH = tanV * kAspect;
  // The four points share the centre's depth, so a radius of 0 reduces this to a test of the
  // centre alone.
  for (Vector3 offset : {Vector3(radius, 0, 0), Vector3(-radius, 0, 0), Vector3(0, radius, 0), Vector3(0, -radius, 0)}) {
    Vector3 p = local + offset;
    if (std::fabs(p.x) > tanH * p.z + 1e-3f || std::fabs(p.y) > tanV * p.z + 1e-3f) return false;
  }
  return true;
}

class GroupFramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brain = world.CreateGameObject("Main Camera")->AddComponent<CameraBrain>();
    brain->SetAspect(kAspect);
    group = world.CreateGameObject("TargetGroup")->AddComponent<CameraTargetGroup>();
    camera = world.CreateGameObject("PlayCam")->AddComponent<VirtualCamera>();
    camera->SetBody(CameraBody::FrameGroup);
    camera->SetFollow(&group->transform());
    camera->SetFieldOfView(50);
  }
  Transform* Member(const char* name, Vector3 position) {
    Transform* t = &world.CreateGameObject(name)->transform();
    t->SetPosition(position);
    return t;
  }

  World world;
  CameraBrain* brain = nullptr;
  CameraTargetGroup* group = nullptr;
  VirtualCamera* camera = nullptr;
};

TEST_F(GroupFramingTest, EveryMemberStaysInViewFromAboveAndBehind) {
  struct Spot {
    Vector3 position;
    float radius;
  } layouts[][3] = {
      {{{0, 0, 0}, 0.5f}, {{2, 0, 3}, 0.5f}, {{-1, 0, 1}, 0}},
      {{{-12, 0, -8}, 1.0f}, {{14, 0, 9}, 0.5f}, {{0, 2, 0}, 0}},
      {{{30, 0, 30}, 0.3f}, {{31, 0, 29}, 0.3f}, {{30, 0, 31}, 2.0f}},
  };
  std::vector<Transform*> members;
  // The same three transforms serve all layouts, so the camera has to travel from the previous
  // framing to the next one.
  for (int i = 0; i < 3; ++i) members.push_back(Member("m", {}));
  for (auto& layout : layouts) {
    group->ClearMembers();
    for (int i = 0; i < 3; ++i) {
      members[size_t(i)]->SetPosition(layout[i].position);
      group->AddMember(members[size_t(i)], 1, layout[i].radius);
    }
    world.StepFrames(240, kFramingFrame);  // settle the damping
    const Transform& view = brain->transform();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(InView(view, brain->fieldOfView(), layout[i].position, layout[i].radius))
          << "member " << i << " at " << layout[i].position;
    }
    // Angle between the view direction and its projection on the horizontal plane; a level view
    // would give 0.
    float down = Vector3::Angle(view.forward(), Vector3::ProjectOnPlane(view.forward(), Vector3::up()));
    EXPECT_NEAR(down, 52.0f, 0.1f);
    EXPECT_GT(view.forward().z, 0.0f) << "looks forward over the arena from behind";
    EXPECT_GT(view.position().y, 0.0f);
  }
}

TEST_F(GroupFramingTest, MovesAreDampedAndEmptyMembersFrameNothing) {
  Transform* player = Member("Player", {0, 0, 0});
  group->AddMember(player, 1, 0);
  group->AddMember(nullptr, 1, 0);  // a missing frisbee
  world.StepFrames(240, kFramingFrame);
  Vector3 settled = brain->transform().position();
  // The point sits at y 0, so the camera's height is its distance times the sine of the 52 degree
  // tilt.
  EXPECT_NEAR(settled.y, camera->groupFraming().minDistance * std::sin(52.0f * Mathf::Deg2Rad), 1e-3f)
      << "a lone point is framed from the closest distance; the empty member adds nothing";

  player->SetPosition({10, 0, 0});
  world.Step(kFramingFrame);
  // One frame after a jump of 10 units the camera must have started, yet covered less than a fifth
  // of the way.
  float moved = brain->transform().position().x - settled.x;
  EXPECT_GT(moved, 0.0f);
  EXPECT_LT(moved, 2.0f) << "a jump of the target is followed smoothly";
  world.StepFrames(240, kFramingFrame);
  EXPECT_NEAR(brain->transform().position().x, 10.0f, 1e-2f);

  // The player gone and only empty members left: the camera holds its view.
  Vector3 held = brain->transform().position();
  world.DestroyImmediate(&player->gameObject());
  EXPECT_TRUE(group->IsEmpty());
  world.StepFrames(30, kFramingFrame);
  // Exact equality is meant: with nothing to frame, thirty frames may not cause even a small
  // drift.
  EXPECT_EQ(brain->transform().position(), held);
}

}  // namespace
}  // namespace engine
