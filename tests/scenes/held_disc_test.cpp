// The disc a minion holds stays in its hand while the minion walks, for the player (walked
// with the touch pad as a finger does) and for the AI minions, at low, usual and high frame
// rates. The game scene runs headless with a fixed frame time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <set>

#include "combat/ai.h"
#include "combat/frisbee.h"
#include "combat/player.h"
#include "combat/touch_pad.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "game/game_manager.h"
#include "tests/scenes/headless_game.h"

namespace {

using discarena::Frisbee;
using engine::Vector2;
using engine::Vector3;

// How far a held disc is from where its hand holds it.
float OffHand(const Frisbee& disc) {
  if (!disc.frisbeeParent) return 0;
  return (disc.position() - disc.frisbeeParent->TransformPoint(disc._initPosition)).magnitude();
}

class HeldDisc : public ::testing::TestWithParam<int> {};

TEST_P(HeldDisc, StaysInTheHandOfAWalkingPlayerAndOfTheAis) {
  const int fps = GetParam();
  game_scene_test::HeadlessGame game(fps, 3);
  ASSERT_TRUE(game.opened);
  engine::World& world = game.world;
  auto seconds = [&] { return world.clock().time; };
  ASSERT_TRUE(game.RunFor(1.0));  // the level is prepared and waits for the first drag

  // A finger down, then dragged up: the countdown runs, then the player walks that way.
  engine::Input& input = engine::Input::Of(world);
  const Vector2 base{float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.32f};
  const discarena::TouchPad* pad = discarena::TouchPad::instance.get();
  ASSERT_NE(pad, nullptr);
  input.PushPointer(1, engine::PointerPhase::Down, base);
  input.PushPointer(1, engine::PointerPhase::Drag, base + Vector2{pad->analogRadius() * 0.3f, pad->analogRadius() * 0.8f});
  ASSERT_TRUE(game.RunFor(2.5));
  ASSERT_TRUE(discarena::GameManager::GameStart());

  auto* player = world.FindObjectOfType<discarena::Player>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->frisbee.get(), nullptr);
  const Vector3 start = player->transform().position();
  float worstPlayer = 0, worstAi = 0;
  int heldAiFrames = 0;
  std::set<const discarena::Ai*> seen;
  const double walkEnd = seconds() + 3.0;
  while (seconds() < walkEnd) {
    ASSERT_TRUE(game.Frames(1));
    ASSERT_FALSE(player->frisbee->isReleased) << "the player threw without lifting the finger";
    worstPlayer = std::max(worstPlayer, OffHand(*player->frisbee));
    // An AI that appeared this frame has not taken its hold yet; it counts from its next frame.
    std::set<const discarena::Ai*> present;
    for (discarena::Ai* ai : world.FindObjectsOfType<discarena::Ai>()) {
      present.insert(ai);
      const Frisbee* disc = ai->frisbee.get();
      if (!seen.count(ai) || ai->isDead || !disc || disc->isReleased) continue;
      worstAi = std::max(worstAi, OffHand(*disc));
      ++heldAiFrames;
    }
    seen = std::move(present);
  }
  const Vector3 walked = player->transform().position() - start;
  EXPECT_GT(Vector3(walked.x, 0, walked.z).magnitude(), 3.0f) << "the player did not walk";
  EXPECT_LE(OffHand(*player->frisbee), 0.05f);
  EXPECT_LE(worstPlayer, 0.05f);
  EXPECT_GT(heldAiFrames, fps) << "no AI held its disc long enough to tell";
  EXPECT_LE(worstAi, 0.05f);
  input.PushPointer(1, engine::PointerPhase::Up, base);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HeldDisc, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
