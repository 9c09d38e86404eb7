/*
 * Exercises the input queue of a World: pushed pointer and text events wait until the next Step,
 * which filters them, updates the pointer state and hands them to the listeners. The fixture's own
 * listener copies each delivered pointer event into heard, so a test can compare what was pushed
 * with what came out. Pressed and released flags and the event list describe one frame, while the
 * down state lasts until an Up or a Cancel.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(Input::Of(world)) {
    input.AddPointerListener([this](const PointerEvent& e) { heard.push_back(e); });
  }
  World world;
  // Declared after world because members are initialised in declaration order and Input::Of needs
  // a finished World.
  Input& input;
  std::vector<PointerEvent> heard;
};

TEST_F(InputTest, EventsReachListenersAtTheStartOfTheNextFrameInOrder) {
  input.PushPointer(0, PointerPhase::Down, {10, 20});
  input.PushPointer(0, PointerPhase::Drag, {15, 26});
  EXPECT_TRUE(heard.empty());
  world.Step(1.0f / 60);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].phase, PointerPhase::Down);
  EXPECT_EQ(heard[1].phase, PointerPhase::Drag);
  // The delta is measured from the previous event: (15, 26) minus (10, 20).
  EXPECT_EQ(heard[1].delta, Vector2(5, 6));
  EXPECT_TRUE(input.pointerDown());
  EXPECT_TRUE(input.pointerPressedThisFrame());
  ASSERT_NE(input.FindPointer(0), nullptr);
  EXPECT_EQ(input.FindPointer(0)->startPosition, Vector2(10, 20));
  EXPECT_EQ(input.FindPointer(0)->position, Vector2(15, 26));

  world.Step(1.0f / 60);  // nothing new: this frame's lists are empty, the pointer stays down
  EXPECT_TRUE(input.pointerEvents().empty());
  EXPECT_FALSE(input.pointerPressedThisFrame());
  EXPECT_TRUE(input.pointerDown());

  input.PushPointer(0, PointerPhase::Up, {16, 26});
  world.Step(1.0f / 60);
  EXPECT_TRUE(input.pointerReleasedThisFrame());
  EXPECT_FALSE(input.pointerDown());
  // The last position stays readable after the pointer has gone up.
  EXPECT_EQ(input.pointerPosition(), Vector2(16, 26));
}

TEST_F(InputTest, StrayEventsAreDroppedAndFingersAreTrackedApart) {
  input.PushPointer(3, PointerPhase::Drag, {1, 1});  // never went down
  input.PushPointer(3, PointerPhase::Up, {1, 1});
  input.PushPointer(1, PointerPhase::Down, {5, 5});
  input.PushPointer(1, PointerPhase::Down, {6, 6});  // already down
  input.PushPointer(2, PointerPhase::Down, {50, 50});
  input.PushPointer(1, PointerPhase::Up, {7, 7});
  // A position that is not a number is refused, so pointer 0 never counts as down.
  input.PushPointer(0, PointerPhase::Down, {NAN, 1});
  world.Step(1.0f / 60);
  // What remains is Down for 1, Down for 2 and Up for 1, which leaves pointer 2 as the one still
  // held.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2].pointerId, 1);
  EXPECT_EQ(heard[2].phase, PointerPhase::Up);
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].pointerId, 2);

  // Losing focus cancels what is down so nothing stays pressed.
  input.CancelAll();
  world.Step(1.0f / 60);
  ASSERT_EQ(heard.size(), 4u);
  // The fourth event is the cancel for pointer 2.
  EXPECT_EQ(heard[3].phase, PointerPhase::Cancel);
  EXPECT_FALSE(input.pointerDown());
}

TEST_F(InputTest, ListenersRemovedDuringDeliveryHearNothingMore) {
  int second = 0;
  int secondHandle = 0;
  // The handle is captured by reference because the second listener gets it only on the next line.
  // It is read at delivery, when it is already set.
  input.AddPointerListener([&](const PointerEvent&) { input.RemoveListener(secondHandle); });
  secondHandle = input.AddPointerListener([&](const PointerEvent&) { ++second; });
  std::vector<TextEvent> typed;
  input.AddTextListener([&](const TextEvent& e) { typed.push_back(e); });
  input.PushPointer(0, PointerPhase::Down, {1, 1});
  input.PushText({"é", TextKey::None});
  input.PushText({"", TextKey::Backspace});
  input.PushText({"", TextKey::None});  // empty: dropped
  world.Step(1.0f / 60);
  EXPECT_EQ(second, 0);
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].text, "é");
  EXPECT_EQ(typed[1].key, TextKey::Backspace);
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace engine
