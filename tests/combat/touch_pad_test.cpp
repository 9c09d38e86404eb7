// The floating stick: taps throw without moving, drags steer the player at the deflection's
// share of its speed, the base trails the knob at one radius, the start trigger fires once
// beyond 10 % of the radius, and "Blend" settles when the stick is released.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "combat/frisbee.h"
#include "combat/player.h"
#include "combat/session_hooks.h"
#include "combat/touch_pad.h"
#include "engine/core/input.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "scenes/combat_prefabs.h"
#include "tests/combat/minion_test_scene.h"

namespace discarena {
namespace {

using engine::PointerPhase;
using engine::Vector2;
using engine::Vector3;
using minion_scene::MinionWorld;

constexpr float kWidth = 200;  // base ring width, pixels: radius 100
constexpr float kRadius = kWidth / 2;
const Vector2 kTouchDown{500, 800};

// Builds a stick whose base and knob are children of the pad, with StartGameOnDrag on the pad's
// own object, and a player standing at the origin. Tests queue pointer events, step the scene and
// compare the pad's direction with how far the player went; starts counts how often the level was
// told to begin.
class TouchPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Of(scene.world);
    minion_scene::MakeFloor(scene.world);
    engine::GameObject* padObject = scene.world.CreateGameObject("TouchPad");
    pad = padObject->AddComponent<TouchPad>();
    pad->analogWidth = kWidth;
    pad->analogBackground = &scene.world.CreateGameObject("AnalogBackground", &padObject->transform())->transform();
    pad->analogCenter = &scene.world.CreateGameObject("AnalogCenter", &padObject->transform())->transform();
    trigger = padObject->AddComponent<StartGameOnDrag>();
    SessionHooks::Of(scene.world).startMove = [this] { ++starts; };

    player = minion_scene::MakePlayer(scene.world, {0, 0, 0});
    scene.Step(2);  // first frames: the pad hides its stick, the player registers
    player->canPlay = true;
    // Read after the first frames, so that settling on the floor does not count as walking.
    start = player->transform().position();
  }

  // Only queues the event with the world's input. The tests step the scene before they look at its
  // effect.
  void Push(int finger, PointerPhase phase, Vector2 at) { engine::Input::Of(scene.world).PushPointer(finger, phase, at); }
  Vector3 Walked() const { return player->transform().position() - start; }

  MinionWorld scene;
  TouchPad* pad = nullptr;
  StartGameOnDrag* trigger = nullptr;
  Player* player = nullptr;
  Vector3 start;
  int starts = 0;
};

TEST_F(TouchPadTest, RegistersAndHidesTheStick) {
  EXPECT_EQ(TouchPad::instance.get(), pad);
  EXPECT_EQ(pad->player.get(), player);
  EXPECT_FALSE(pad->analogBackground->gameObject().activeSelf());
  EXPECT_FALSE(pad->analogCenter->gameObject().activeSelf());
}

TEST_F(TouchPadTest, TapWithoutMovementThrowsAndDoesNotMove) {
  Push(0, PointerPhase::Down, kTouchDown);
  // Down and up are queued before the same step, so the pad must cope with a whole tap within one
  // frame.
  Push(0, PointerPhase::Up, kTouchDown);
  scene.Step(10);
  EXPECT_TRUE(player->frisbee->isReleased);
  EXPECT_TRUE(minion_scene::TriggerSet(*player, "Throw"));
  // Compared with exactly zero: a tap may not shift the player even slightly.
  EXPECT_EQ(Walked().magnitude(), 0.0f);
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(pad->analogBackground->gameObject().activeSelf());
}

TEST_F(TouchPadTest, DragOfThreeRadiiWalksAtFullSpeedAndStartsTheLevelOnce) {
  Push(0, PointerPhase::Down, kTouchDown);
  // Three radii are 300 pixels, well past the edge of the stick, so the deflection has to be
  // capped at 1.
  Push(0, PointerPhase::Drag, kTouchDown + Vector2{3 * kRadius, 0});
  scene.Step(1);
  const Vector3 direction = pad->velocityDirection();
  EXPECT_NEAR(direction.x, 1.0f, 1e-5f);
  EXPECT_EQ(direction.y, 0.0f);
  EXPECT_NEAR(direction.z, 0.0f, 1e-5f);
  // The base follows until the knob is one radius away again: the finger is at 800, so the base
  // moves from 500 to 700 and the knob sits at 800.
  EXPECT_NEAR(pad->analogBackground->position().x, kTouchDown.x + 2 * kRadius, 1e-3f);
  EXPECT_NEAR(pad->analogCenter->position().x, kTouchDown.x + 3 * kRadius, 1e-3f);
  EXPECT_TRUE(pad->analogCenter->gameObject().activeSelf());

  // Measured from here, after the step that took in the drag, so the next fifty steps are a full
  // second of walking.
  const Vector3 before = player->transform().position();
  scene.Step(50);  // one second
  const Vector3 walked = player->transform().position() - before;
  EXPECT_NEAR(walked.x, player->speed * 1.0f, 0.05f);
  EXPECT_NEAR(walked.z, 0.0f, 1e-3f);
  EXPECT_GT(player->transform().forward().x, 0.99f);  // turned towards the stick
  EXPECT_NEAR(minion_scene::Blend(*player), 1.0f, 1e-5f);

  // The finger stayed beyond the threshold for 51 steps, yet the start was reported once.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(pad->gameObject().GetComponent<StartGameOnDrag>(), nullptr);  // fired and removed itself
}

TEST_F(TouchPadTest, SmallDragWalksSlowlyWithoutStartingTheLevel) {
  Push(0, PointerPhase::Down, kTouchDown);
  // Five pixels on a radius of 100, a deflection of 0.05 and so below the tenth that starts the
  // level.
  Push(0, PointerPhase::Drag, kTouchDown + Vector2{0, 0.05f * kRadius});
  // One step more than a second. At this deflection the extra 0.02 s adds only a thousandth of the
  // player's speed to the distance.
  scene.Step(51);
  EXPECT_NEAR(pad->velocityDirection().z, 0.05f, 1e-5f);
  EXPECT_NEAR(Walked().z, 0.05f * player->speed * 1.0f, 0.01f);  // screen up walks along world +z
  EXPECT_NEAR(Walked().x, 0.0f, 1e-4f);
  EXPECT_EQ(starts, 0);
  EXPECT_NE(pad->gameObject().GetComponent<StartGameOnDrag>(), nullptr);
}

// No finger touches the pad here, so the value changes by the release rule alone.
TEST_F(TouchPadTest, BlendDecaysByATenthPerStepThenSnapsToZero) {
  minion_scene::SetBlend(*player, 0.8f);
  float expected = 0.8f;
  for (int step = 0; step < 40; ++step) {
    // The choice rests on the value before the step. From 0.8, twenty steps lead to about 0.097,
    // which is under 0.1, so the twenty-first sets zero; forty steps cover the decay, the snap and
    // a stretch at rest.
    expected = expected >= 0.1f ? expected * 0.9f : 0.0f;
    scene.Step(1);
    ASSERT_NEAR(minion_scene::Blend(*player), expected, 1e-5f) << "step " << step;
  }
  EXPECT_EQ(minion_scene::Blend(*player), 0.0f);
}

TEST_F(TouchPadTest, OneFingerOwnsTheStick) {
  Push(1, PointerPhase::Down, kTouchDown);
  // Exactly one radius to the right: full deflection without pulling the base along.
  Push(1, PointerPhase::Drag, kTouchDown + Vector2{kRadius, 0});
  // A second finger neither moves the stick nor throws when it lifts.
  Push(2, PointerPhase::Down, {100, 100});
  Push(2, PointerPhase::Drag, {100, 300});
  Push(2, PointerPhase::Up, {100, 300});
  scene.Step(1);
  // Finger 2 went down, dragged and lifted in the same step, and finger 1 still holds the stick
  // with its deflection unchanged.
  EXPECT_EQ(pad->activePointer(), 1);
  EXPECT_NEAR(pad->velocityDirection().x, 1.0f, 1e-5f);
  EXPECT_FALSE(player->frisbee->isReleased);

  // A cancelled finger (focus lost) hides the stick without a throw.
  Push(1, PointerPhase::Cancel, kTouchDown);
  scene.Step(1);
  // -1 stands for no finger on the stick.
  EXPECT_EQ(pad->activePointer(), -1);
  EXPECT_EQ(pad->velocityDirection().magnitude(), 0.0f);
  EXPECT_FALSE(player->frisbee->isReleased);
  EXPECT_FALSE(pad->analogCenter->gameObject().activeSelf());
}

TEST_F(TouchPadTest, PausingLetsGoOfTheStickWithoutAThrow) {
  Push(1, PointerPhase::Down, kTouchDown);
  Push(1, PointerPhase::Drag, kTouchDown + Vector2{kRadius, 0});
  scene.Step(1);
  // No step follows, so the pad has to let go within the pause call itself rather than in its next
  // update.
  scene.world.SendApplicationPause(true);
  EXPECT_EQ(pad->activePointer(), -1);
  EXPECT_EQ(pad->velocityDirection().magnitude(), 0.0f);
  EXPECT_FALSE(player->frisbee->isReleased);
}

TEST_F(TouchPadTest, LiftingAfterThePlayerIsGoneThrowsNothing) {
  // The fixture's raw player pointer is dead from here on. The test may only ask the pad, whose
  // own reference turns empty when the player is destroyed.
  engine::DestroyImmediate(&player->gameObject());
  Push(0, PointerPhase::Down, kTouchDown);
  Push(0, PointerPhase::Up, kTouchDown);
  scene.Step(2);
  EXPECT_FALSE(pad->player);
}

TEST_F(TouchPadTest, WallsStopTheWalkAndTheMinionSlidesAlongThem) {
  engine::GameObject* wall = scene.world.CreateGameObject("Wall");
  wall->SetTag("Wall");
  wall->SetLayer(engine::Layers::NameToLayer("Wall"));
  wall->transform().SetPosition(start + Vector3{3, 1, 0});
  // Half a unit thick and 20 long along z, so the player can slide for two seconds without
  // reaching its end.
  wall->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 2, 20});
  Push(0, PointerPhase::Down, kTouchDown);
  // One radius in both directions makes a deflection longer than 1. Capped to length 1, it leaves
  // sqrt(0.5), about 0.71, for x and for z.
  Push(0, PointerPhase::Drag, kTouchDown + Vector2{kRadius, kRadius});  // up and to the right
  scene.Step(100);
  // Where the player's centre must stop: the wall's centre is 3 away, less half its thickness and
  // less the capsule's radius.
  const float face = 3 - 0.25f - player->capsuleCollider->radius();
  EXPECT_LE(Walked().x, face);
  // The lower bound proves that the player got to the wall, so the upper bound is not met merely
  // by walking too little.
  EXPECT_GT(Walked().x, face - 0.1f);
  // The push towards +z goes on along the wall, nearly at its share of the speed.
  EXPECT_GT(Walked().z, 0.6f * player->speed * std::sqrt(0.5f) * 2.0f);
}

TEST_F(TouchPadTest, KillIconSetsTheHudCounterWhenItLands) {
  std::function<void()> land;
  Vector3 from;
  int killer = -1;
  SessionHooks& hooks = SessionHooks::Of(scene.world);
  hooks.killFlight = [&](Vector3 at, std::function<void()> arrived) {
    from = at;
    land = std::move(arrived);
  };
  hooks.setKiller = [&](int value) { killer = value; };
  player->KilleOne();
  // The player's own count goes up at once; only the HUD waits for the icon, which sets out from
  // the disc.
  EXPECT_EQ(player->killed, 1);
  EXPECT_EQ(Vector3::Distance(from, player->frisbee->position()), 0.0f);
  // Must be an ASSERT, since calling an empty std::function throws.
  ASSERT_TRUE(land);
  EXPECT_EQ(killer, -1);  // not before the icon lands
  land();
  EXPECT_EQ(killer, 1);
}

TEST_F(TouchPadTest, UiRoutedEventsDriveTheStickAndTheRingSetsTheRadius) {
  auto* ring = pad->analogBackground->gameObject().AddComponent<engine::ui::RectTransform>();
  // The ring's size takes precedence over analogWidth: half of 300 gives 150, where the configured
  // width would give 100.
  ring->SetSizeDelta({300, 300});
  EXPECT_FLOAT_EQ(pad->analogRadius(), 150.0f);

  engine::ui::PointerEventData event;
  event.pointerId = 3;
  event.position = kTouchDown;
  // Called directly, as the UI would, so the effect is there without a step.
  pad->OnPointerDown(event);
  event.position = kTouchDown + Vector2{-150, 0};
  pad->OnDrag(event);
  EXPECT_NEAR(pad->velocityDirection().x, -1.0f, 1e-5f);
  // The UI routes the pointer from now on: raw input no longer reaches the stick.
  Push(0, PointerPhase::Down, {10, 10});
  // A raw tap like this would throw if it reached the pad, which makes the unreleased disc below a
  // real check.
  Push(0, PointerPhase::Up, {10, 10});
  scene.Step(1);
  EXPECT_EQ(pad->activePointer(), 3);
  EXPECT_FALSE(player->frisbee->isReleased);
  // Lifting after a drag throws as well, and the disc is released before the call returns.
  pad->OnPointerUp(event);
  EXPECT_TRUE(player->frisbee->isReleased);
  EXPECT_EQ(pad->velocityDirection().magnitude(), 0.0f);

  // A finger whose up was lost on the way (it is no longer down) hands the stick on.
  event.pointerId = 5;
  pad->OnPointerDown(event);
  event.pointerId = 6;
  // Finger 6 takes over although finger 5 never reported an up, unlike the second finger in
  // OneFingerOwnsTheStick, whose owner was still down.
  pad->OnPointerDown(event);
  EXPECT_EQ(pad->activePointer(), 6);
}

// The game's own player minion: the tap plays the throw, whose release moment sends the disc out
// along the facing; it comes back to the hand.
TEST(GamePlayerMinion, TapThrowsTheDiscOutAndItReturns) {
  MinionWorld scene;
  engine::Input::Of(scene.world);
  minion_scene::MakeFloor(scene.world);
  engine::GameObject* padObject = scene.world.CreateGameObject("TouchPad");
  auto* pad = padObject->AddComponent<TouchPad>();
  pad->analogWidth = kWidth;
  pad->analogBackground = &scene.world.CreateGameObject("AnalogBackground", &padObject->transform())->transform();
  pad->analogCenter = &scene.world.CreateGameObject("AnalogCenter", &padObject->transform())->transform();
  // Player has to be added first, because DressMinion is given the component to fill in.
  engine::Prefab prefab{"Player", [](engine::GameObject& root) {
                          Player* player = root.AddComponent<Player>();
                          CombatPrefabs::DressMinion(root, *player);
                        }};
  Player* player = engine::Instantiate(prefab, Vector3::zero(), engine::Quaternion::identity())->GetComponent<Player>();
  scene.Step(2);
  player->canPlay = true;
  // Facing and hand position are noted before the throw, as fixed references for a disc and a hand
  // that both move afterwards.
  const Vector3 facing = player->transform().forward();
  const Vector3 hand = player->frisbee->position();

  engine::Input::Of(scene.world).PushPointer(0, PointerPhase::Down, kTouchDown);
  engine::Input::Of(scene.world).PushPointer(0, PointerPhase::Up, kTouchDown);
  float farthest = 0;
  bool caught = false;
  // 250 frames of 0.02 s allow five seconds, so a disc that never returns ends in a failed check
  // and not in an endless loop.
  for (int frame = 0; frame < 250 && !caught; ++frame) {
    scene.Step(1);
    const Vector3 out = player->frisbee->position() - hand;
    // Counts only the distance along the facing, so sideways swings of the hand add nothing.
    farthest = std::max(farthest, Vector3::Dot(out, facing));
    // The disc is also unreleased before the throw's release moment. Without the demand that it
    // has been more than 1 away, the loop would end on its first frame.
    caught = farthest > 1 && !player->frisbee->isReleased;
  }
  EXPECT_GT(farthest, 0.9f * player->maxDistance);
  EXPECT_TRUE(caught);
  EXPECT_EQ(player->frisbee->transform().parent(), player->frisbee->frisbeeParent.get());  // back in the (animated) hand
  // The tolerance is wide because the hand keeps moving with its animation.
  EXPECT_LT(Vector3::Distance(player->frisbee->position(), hand), 1.0f);
}

}  // namespace
}  // namespace discarena
