/*
 * Sets up a CameraBrain and two virtual cameras, changes priorities or enabled states, and checks
 * which camera is chosen and where the brain's own transform ends up. A change shows only after
 * the next world step. The tests begin with one step that settles on the first view, so that later
 * changes are switches from a known picture.
 */
#include "engine/camera/camera_brain.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"

namespace engine {
namespace {

constexpr float kBlendFrame = 1.0f / 64.0f;  // exact in binary, so blend ends fall on frames

class CameraBrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brain = world.CreateGameObject("Main Camera")->AddComponent<CameraBrain>();
    start = MakeCamera("StartCam", {0, 30, -10}, 10);
    // Made second and therefore enabled last, but its lower priority leaves the start camera in
    // front.
    play = MakeCamera("PlayCam", {0, 8, -6}, 5);
  }
  VirtualCamera* MakeCamera(const char* name, Vector3 position, int priority) {
    GameObject* object = world.CreateGameObject(name);
    object->transform().SetPosition(position);
    // The direction depends on where the object stands, so the position has to be set first.
    object->transform().LookAt({0, 0, 0});
    auto* camera = object->AddComponent<VirtualCamera>();
    camera->SetPriority(priority);
    return camera;
  }
  // What the viewer gets, with blend and shake included, as opposed to the brain's state().
  Vector3 shown() const { return brain->transform().position(); }

  World world;
  CameraBrain* brain = nullptr;
  VirtualCamera* start = nullptr;
  VirtualCamera* play = nullptr;
};

TEST_F(CameraBrainTest, TheHighestPriorityIsShownAndTheLatestEnabledBreaksTies) {
  world.Step(kBlendFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), start);
  EXPECT_EQ(shown(), start->transform().position());
  EXPECT_FALSE(brain->IsBlending()) << "the first view is a cut";

  brain->defaultBlend().style = BlendStyle::Cut;
  play->SetPriority(10);
  world.Step(kBlendFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), play) << "equal priority: the camera enabled last wins";
  // Switching off and on again makes this the camera enabled last, so it wins the tie at priority
  // 10.
  start->SetEnabled(false);
  start->SetEnabled(true);
  world.Step(kBlendFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), start);
  play->SetPriority(11);
  world.Step(kBlendFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), play);

  play->gameObject().SetActive(false);
  world.Step(kBlendFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), start);
  // The play camera's object is still inactive, so this removes the last candidate.
  world.DestroyImmediate(&start->gameObject());
  world.Step(kBlendFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(shown(), Vector3(0, 30, -10)) << "with nothing to show the camera stays put";
}

TEST_F(CameraBrainTest, ACutSwitchesAtOnceAndAnEaseInOutBlendTakesItsTime) {
  world.Step(kBlendFrame);
  brain->SetDefaultBlend({BlendStyle::Cut, 1.0f});
  play->SetPriority(20);
  world.Step(kBlendFrame);
  EXPECT_EQ(shown(), play->transform().position());
  EXPECT_FALSE(brain->IsBlending());

  brain->SetDefaultBlend({BlendStyle::EaseInOut, 1.0f});
  start->SetPriority(30);
  // The step that notices the new priority already moves the blend on by one frame.
  world.Step(kBlendFrame);
  EXPECT_TRUE(brain->IsBlending());
  Vector3 from = play->transform().position(), to = start->transform().position();
  float firstStep = Vector3::Distance(shown(), from) / Vector3::Distance(to, from);
  EXPECT_GT(firstStep, 0.0f);
  EXPECT_LT(firstStep, 0.01f) << "an ease-in starts gently";

  // 1 + 31 = 32 frames of 1/64 s. Ease-in-out is symmetric, so half the time is also half the way.
  world.StepFrames(31, kBlendFrame);  // half a second in
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_NEAR(Vector3::Distance(shown(), Vector3::Lerp(from, to, 0.5f)), 0.0f, 1e-3f);
  Quaternion half = Quaternion::Slerp(play->transform().rotation(), start->transform().rotation(), 0.5f);
  EXPECT_NEAR(Quaternion::Angle(brain->transform().rotation(), half), 0.0f, 0.1f);

  // This completes 64 frames, exactly one second.
  world.StepFrames(32, kBlendFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(shown(), to);
  EXPECT_EQ(brain->blendWeight(), 1.0f);
}

TEST_F(CameraBrainTest, ABlendThatChangesCourseStartsFromWhatIsShown) {
  world.Step(kBlendFrame);
  brain->SetDefaultBlend({BlendStyle::Linear, 1.0f});
  play->SetPriority(20);
  world.StepFrames(32, kBlendFrame);
  Vector3 midway = shown();
  start->SetPriority(30);  // back before the first blend ended
  world.Step(kBlendFrame);
  EXPECT_TRUE(brain->IsBlending());
  // The cameras are about 22.4 apart, so midway is about 11.2 from either. One linear frame back
  // covers 11.2 / 64, about 0.17, whereas restarting from the play camera would jump the whole
  // 11.2.
  EXPECT_LT(Vector3::Distance(shown(), midway), 0.5f) << "no jump when a blend is interrupted";
  world.StepFrames(64, kBlendFrame);
  EXPECT_EQ(shown(), start->transform().position());
}

// A shake moves the shown picture, not the director's view, fades out on real time even while
// the clock is stopped, and a weaker shake does not cut short a stronger one.
TEST_F(CameraBrainTest, AShakeFadesOnRealTimeAndLeavesTheViewAlone) {
  world.Step(kBlendFrame);
  const Vector3 still = shown();
  brain->Shake(0.4f, 0.25f);
  // Weaker but longer, and asked for second: if it replaced the first, the picture would still be
  // moving at the last check.
  brain->Shake(0.1f, 1.0f);
  world.clock().timeScale = 0;
  float largest = 0;
  for (int frame = 0; frame < 8; ++frame) {
    world.Step(kBlendFrame);
    // The state holds the view without the shake, so it must not move at all.
    EXPECT_EQ(brain->state().position, still);
    EXPECT_LE(Vector3::Distance(shown(), still), 0.4f * 1.5f);
    largest = std::max(largest, Vector3::Distance(shown(), still));
  }
  EXPECT_GT(largest, 0.05f) << "the picture moves";
  // 8 + 10 = 18 frames, about 0.28 s of real time, which is past the stronger shake's 0.25 s.
  world.StepFrames(10, kBlendFrame);
  EXPECT_EQ(shown(), still) << "gone after its quarter second";
}

}  // namespace
}  // namespace engine
