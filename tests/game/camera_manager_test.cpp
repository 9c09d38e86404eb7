/*
 * Drives the camera director through a small world holding a brain, a start camera, a play camera
 * and a target group, and reads the outcome from the brain's active camera and pose. The tests
 * issue calls in level order: CameraReset, then FollowLookAt with the two things to frame, then
 * PlayCamera at the first drag. Camera choice shows as priorities, 10 for the favoured camera and
 * 5 for the other after a reset. World steps have to come between a call and a check of the view,
 * while priorities and group members can be read straight after the call.
 */
#include "game/camera_manager.h"

#include <gtest/gtest.h>

#include "combat/session_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace discarena {
namespace {

using engine::Vector3;

// At 60 frames a second, the one-second blend set in SetUp takes about 60 steps, and the frame
// counts in the tests are chosen around that number.
constexpr float kCameraFrame = 1.0f / 60.0f;

// The level scene's camera rig: the real camera with the director, a start camera high above
// the arena, a play camera framing a target group.
class CameraManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* brain = world.CreateGameObject("Main Camera")->AddComponent<engine::CameraBrain>();
    brain->defaultBlend().time = 1.0f;
    auto* startObject = world.CreateGameObject("CM vcam Start");
    // The level test compares the brain's position with this exact point, so the two must change
    // together.
    startObject->transform().SetPosition({0, 40, -15});
    startObject->transform().LookAt({0, 0, 0});
    auto* start = startObject->AddComponent<engine::VirtualCamera>();
    auto* group = world.CreateGameObject("TargetGroup")->AddComponent<engine::CameraTargetGroup>();
    auto* play = world.CreateGameObject("CM vcam Play")->AddComponent<engine::VirtualCamera>();
    play->SetBody(engine::CameraBody::FrameGroup);
    play->SetFollow(&group->transform());
    // Without damping the play camera doesn't lag behind its group, so one step is enough before
    // the knock-out test checks that the view is centred.
    play->groupFraming().damping = 0;
    manager = world.CreateGameObject("CameraManager")->AddComponent<CameraManager>();
    manager->brainCam = brain;
    manager->vCam = play;
    manager->vCamStart = start;
    manager->vCamGrp = group;
    player = &world.CreateGameObject("Player")->transform();
    frisbee = &world.CreateGameObject("Frisbee")->transform();
    player->SetPosition({2, 0, -3});
    frisbee->SetPosition({2, 0, 5});
  }

  engine::World world;
  CameraManager* manager = nullptr;
  engine::Transform* player = nullptr;
  engine::Transform* frisbee = nullptr;
};

TEST_F(CameraManagerTest, EachLevelCutsToTheStartCameraAndTheFirstDragBlendsToPlay) {
  EXPECT_EQ(CameraManager::instance.get(), manager);
  // The second round matters most: it begins with the play camera live, so a reset that blended
  // instead of cutting would show up there.
  for (int level = 0; level < 2; ++level) {
    manager->CameraReset();
    manager->FollowLookAt(player, frisbee);
    world.Step(kCameraFrame);
    auto* brain = manager->brainCam.get();
    EXPECT_EQ(brain->ActiveVirtualCamera(), manager->vCamStart.get()) << "level " << level;
    EXPECT_FALSE(brain->IsBlending()) << "a new level cuts back to the start camera";
    EXPECT_EQ(brain->transform().position(), Vector3(0, 40, -15));
    EXPECT_EQ(manager->vCamStart->priority(), 10);
    EXPECT_EQ(manager->vCam->priority(), 5);

    manager->PlayCamera();
    // 30 frames are 0.5 s, halfway through the blend: the play camera is already the active one
    // while the picture is still travelling.
    world.StepFrames(30, kCameraFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), manager->vCam.get());
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->defaultBlend().style, engine::BlendStyle::EaseInOut);
    // With 40 more frames, 70 in all or about 1.17 s, the one-second blend is over and the brain
    // must sit exactly on the play camera.
    world.StepFrames(40, kCameraFrame);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->transform().position(), manager->vCam->state().position);
  }
}

TEST_F(CameraManagerTest, AfterTheKnockOutTheGroupHoldsTheRagdollAndAnEmptyMember) {
  manager->CameraReset();
  manager->FollowLookAt(player, frisbee);
  manager->PlayCamera();
  // 90 frames are 1.5 s, so the blend is finished and can't disturb the view checked below.
  world.StepFrames(90, kCameraFrame);

  auto* ragdoll = &world.CreateGameObject("Ragdoll")->transform();
  ragdoll->SetPosition({-6, 0, 4});
  manager->FollowLookAt(ragdoll, nullptr);
  const auto& members = manager->vCamGrp->targets();
  // Passing nullptr as the second target still yields two members; the second has no target but
  // keeps its weight of 1.
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].target.get(), ragdoll);
  EXPECT_EQ(members[0].weight, 1.0f);
  EXPECT_EQ(members[0].radius, 0.0f);
  EXPECT_FALSE(members[1].target);
  EXPECT_EQ(members[1].weight, 1.0f);

  world.Step(kCameraFrame);
  // The play camera follows the ragdoll alone: its view is centred on it.
  const auto& view = manager->brainCam->state();
  Vector3 toRagdoll = (ragdoll->position() - view.position).normalized();
  // A dot product above 0.9999 allows less than one degree between the view direction and the
  // ragdoll.
  EXPECT_GT(Vector3::Dot(toRagdoll, view.forward()), 0.9999f);
}

TEST_F(CameraManagerTest, MissingReferencesAreIgnored) {
  manager->vCamGrp = nullptr;
  manager->brainCam = nullptr;
  manager->CameraReset();
  manager->PlayCamera();
  manager->FollowLookAt(player, frisbee);
  // The brain and the group are gone but the play camera is still set, so PlayCamera must still
  // raise it to 10.
  EXPECT_EQ(manager->vCam->priority(), 10);
}

// Combatants reach the director through their own world's hooks: another world's stay empty, and
// the hooks go with the director.
TEST_F(CameraManagerTest, CombatantsReachTheDirectorOfTheirOwnWorldOnly) {
  engine::World other;
  const SessionHooks& otherHooks = SessionHooks::Of(other);
  // A reset would set 10, so the odd value 3 reveals whether a call from the other world got
  // through.
  manager->vCamStart->SetPriority(3);
  otherHooks.CameraReset();
  otherHooks.FollowLookAt(player, frisbee);
  EXPECT_EQ(manager->vCamStart->priority(), 3) << "another world's hooks reach no director";
  EXPECT_TRUE(manager->vCamGrp->targets().empty());

  const SessionHooks& hooks = SessionHooks::Of(world);
  hooks.CameraReset();
  hooks.FollowLookAt(player, frisbee);
  EXPECT_EQ(manager->vCamStart->priority(), 10);
  EXPECT_EQ(manager->vCamGrp->targets().size(), 2u);

  // The world outlives the director here, so its hooks object can still be read and must have lost
  // its callbacks.
  world.DestroyImmediate(&manager->gameObject());
  EXPECT_FALSE(hooks.playCamera);
  EXPECT_FALSE(hooks.followLookAt);
}

}  // namespace
}  // namespace discarena
