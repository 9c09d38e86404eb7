/*
 * Runs a small rig through an AnimatorController and checks parameters, transitions, clip events
 * and the resulting pose. The fixture's clips move nothing but the arm, so its local position
 * shows what is playing: Idle keeps it at the origin, Run holds it at y = 2 and Throw carries it
 * along z. Tests set a parameter on the Animator, step the World and then read the state and the
 * arm, since a pose changes only with a step. A recorder on the same object hears the clip events.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kAnimatorFrame = 1.0f / 60.0f;

// Records each clip event with the clip time at which it arrived.
class EventRecorder : public Component, public AnimationEventReceiver {
 public:
  // Needs the Animator on its own object, and reads the state while the event is being delivered,
  // before the clip moves on.
  void OnAnimationEvent(const AnimationEvent& event) override {
    auto info = GetComponent<Animator>()->GetCurrentAnimatorStateInfo();
    // Normalised time times length gives seconds: 0.6 of the 0.6 s throw is 0.36 s.
    heard.push_back({event.functionName, info.name, info.normalizedTime * info.length});
  }
  struct Heard {
    std::string name;
    std::string state;
    float clipSeconds;
  };
  std::vector<Heard> heard;
};

// A minion-like rig: Idle loops, the "Throw" trigger plays Throw once (event at 0.35 s), then
// it returns to Idle; Locomotion blends two poses of the arm by "Blend".
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body = world.CreateGameObject("Minion");
    arm = &world.CreateGameObject("Arm", &body->transform())->transform();
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, WrapMode::Loop);
    idle->AddKeys("Arm", CurveChannel::LocalPosition, {{0, {0, 0, 0}}, {1, {0, 0, 0}}});
    auto run = std::make_shared<AnimationClip>("Run", 0.5f, WrapMode::Loop);
    // A single key holds the arm at one height for the whole clip, which makes the blended heights
    // easy to predict.
    run->AddKeys("Arm", CurveChannel::LocalPosition, {{0, {0, 2, 0}}});
    throwClip = std::make_shared<AnimationClip>("Throw", 0.6f);
    throwClip->AddEvent(0.35f, "ThrowFrisbee");
    // The curve receives the clip time in seconds, so z reads directly as the time since the throw
    // began.
    throwClip->AddCurve("Arm", CurveChannel::LocalPosition, [](float s) { return Vector3(0, 0, s); });
    controller = std::make_shared<AnimatorController>("Minion");
    controller->AddTrigger("Throw");
    controller->AddFloat("Blend");
    // Added first, and the state the tests find the animator in before anything is triggered.
    // Blend 0 is pure Idle and 1 is pure Run.
    controller->AddBlendState("Locomotion", "Blend", {{run, 1.0f}, {idle, 0.0f}});
    controller->AddState("Throw", throwClip);
    controller->AddTransition("Locomotion", "Throw").When(ConditionMode::If, "Throw").Duration(0);
    // Leaves after one full pass of the clip, with no condition and, like the way in, no mixing.
    controller->AddTransition("Throw", "Locomotion").AfterExitTime(1.0f).Duration(0);
    animator = body->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    recorder = body->AddComponent<EventRecorder>();
  }

  World world;
  GameObject* body = nullptr;
  Transform* arm = nullptr;
  std::shared_ptr<AnimationClip> throwClip;
  std::shared_ptr<AnimatorController> controller;
  Animator* animator = nullptr;
  EventRecorder* recorder = nullptr;
};

TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndIsConsumed) {
  world.StepFrames(3, kAnimatorFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Locomotion"));

  animator->SetTrigger("Throw");
  // The trigger stays readable as a bool until a transition uses it up, which the next step does.
  EXPECT_TRUE(animator->GetBool("Throw"));
  world.Step(kAnimatorFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Throw"));
  EXPECT_FALSE(animator->GetBool("Throw"));

  int throws = 0;
  // Starts as "Throw" because that state is running now; only a fresh entry into it is to be
  // counted.
  std::string last = "Throw";
  // Two seconds, enough for the 0.6 s throw to end and start again if the trigger had survived.
  for (int frame = 0; frame < 120; ++frame) {
    world.Step(kAnimatorFrame);
    std::string now = animator->GetCurrentAnimatorStateInfo().name;
    if (now == "Throw" && last != "Throw") ++throws;
    last = now;
  }
  EXPECT_EQ(throws, 0) << "the consumed trigger started the throw again";
  EXPECT_EQ(last, "Locomotion");

  // A trigger reset before the animator sees it fires nothing.
  animator->SetTrigger("Throw");
  animator->ResetTrigger("Throw");
  world.Step(kAnimatorFrame);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Locomotion"));
}

TEST_F(AnimatorTest, AClipEventFiresOnceAtItsTimeThroughReceiversAndNamedHandlers) {
  int handled = 0;
  animator->AddEventHandler("ThrowFrisbee", [&](const AnimationEvent&) { ++handled; });
  animator->SetTrigger("Throw");
  // A second and a half covers the throw and the return to Locomotion, so the same trigger can
  // start it anew below.
  world.StepFrames(90, kAnimatorFrame);

  ASSERT_EQ(recorder->heard.size(), 1u);
  EXPECT_EQ(handled, 1);
  const auto& heard = recorder->heard[0];
  EXPECT_EQ(heard.name, "ThrowFrisbee");
  EXPECT_EQ(heard.state, "Throw");
  // The event may come up to one frame late but never early.
  EXPECT_GE(heard.clipSeconds, 0.35f);
  EXPECT_LT(heard.clipSeconds, 0.35f + kAnimatorFrame + 1e-4f);

  // A second throw fires its event again.
  animator->SetTrigger("Throw");
  world.StepFrames(90, kAnimatorFrame);
  EXPECT_EQ(recorder->heard.size(), 2u);
}

TEST_F(AnimatorTest, AFloatParameterBlendsThePosesOfABlendState) {
  struct Case {
    float blend;
    float armY;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {1.0f, 2.0f}, {3.0f, 2.0f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) {
    animator->SetFloat("Blend", c.blend);
    world.Step(kAnimatorFrame);
    EXPECT_NEAR(arm->localPosition().y, c.armY, 1e-4f) << "Blend " << c.blend;
    // The limit applies to the pose only; the parameter keeps the value that was set.
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), c.blend);
  }
  // The state's length is the weighted length of its clips.
  animator->SetFloat("Blend", 0.5f);
  // Half of Run's 0.5 s plus half of Idle's 1 s. No step is needed for the new weight to count
  // here.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().length, 0.75f, 1e-5f);
}

TEST_F(AnimatorTest, ProceduralCurvesPoseChildrenAndTheClipListGivesNamesAndLengths) {
  animator->SetTrigger("Throw");
  // The first step enters Throw and the next twelve play it.
  world.StepFrames(1, kAnimatorFrame);
  world.StepFrames(12, kAnimatorFrame);
  auto info = animator->GetCurrentAnimatorStateInfo();
  ASSERT_TRUE(info.IsName("Throw"));
  // Compared with the animator's own clip time, so the check does not depend on which frame the
  // throw began in.
  EXPECT_NEAR(arm->localPosition().z, info.normalizedTime * 0.6f, 1e-4f);
  EXPECT_NEAR(info.length, 0.6f, 1e-6f);

  auto clips = controller->animationClips();
  // The clips come in the order in which the states and their blend entries were added: Run, Idle,
  // Throw.
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[2]->name(), "Throw");
  EXPECT_FLOAT_EQ(clips[2]->length(), 0.6f);
}

TEST_F(AnimatorTest, CrossFadeMixesBothStatesAndEndsInTheTarget) {
  // Added after the animator was given the controller; both hold the same object, so the new state
  // can still be reached.
  controller->AddState("Raise", [] {
    auto clip = std::make_shared<AnimationClip>("Raise", 1.0f, WrapMode::Loop);
    clip->AddKeys("Arm", CurveChannel::LocalPosition, {{0, {0, 4, 0}}});
    return clip;
  }());
  world.Step(kAnimatorFrame);
  animator->CrossFade("Raise", 0.5f);
  world.StepFrames(15, kAnimatorFrame);  // a quarter of a second: half way
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("Raise"));
  // Half way from 0 to 4. One frame of this fade moves the arm by 4 / 30, about 0.13, so the
  // tolerance forgives one frame.
  EXPECT_NEAR(arm->localPosition().y, 2.0f, 0.15f);
  // Now 35 frames, about 0.58 s, and so past the half-second fade.
  world.StepFrames(20, kAnimatorFrame);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Raise"));
  EXPECT_NEAR(arm->localPosition().y, 4.0f, 1e-4f);
}

TEST_F(AnimatorTest, BadParametersWarnAndChangeNothing) {
  LogCapture log;
  animator->SetFloat("Speed", 1.0f);
  // The parameter exists but has another type, which must be reported differently from an unknown
  // name.
  animator->SetTrigger("Blend");
  EXPECT_TRUE(log.Contains("Parameter 'Speed' does not exist"));
  EXPECT_TRUE(log.Contains("Parameter 'Blend' is a float, not a trigger"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.0f);

  // Without a controller (a ragdoll's animator) parameters are ignored quietly.
  log.Clear();
  auto* bare = world.CreateGameObject("Ragdoll")->AddComponent<Animator>();
  bare->SetTrigger("Throw");
  world.Step(kAnimatorFrame);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(bare->GetCurrentAnimatorStateInfo().name.empty());

  // The avatar maps a bone name to the name of an object in the rig; a bone without an entry
  // yields null.
  auto avatar = std::make_shared<Avatar>(Avatar{"Minion", {{"RightHand", "Arm"}}});
  animator->SetAvatar(avatar);
  EXPECT_EQ(animator->GetBoneTransform("RightHand"), arm);
  EXPECT_EQ(animator->GetBoneTransform("Head"), nullptr);
}

}  // namespace
}  // namespace engine
