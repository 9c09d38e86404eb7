// The look back, the hover and the return: a clear line hovers onHoldTime, cues "Grab" once and
// ends in a catch; a blocked line hovers reboundOnHoldTime, cues "CalmDown" and ricochets off
// the blocking wall on the way back. Also the throw animation releasing the disc.

#include <gtest/gtest.h>

#include "combat/frisbee.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "tests/combat/combat_test_scene.h"

namespace discarena {
namespace {

using engine::Vector3;
using testing::CombatScene;
using testing::Hovering;
using testing::SpawnMinion;

// Counts how often the body animation enters each reaction state.
struct Reactions {
  int grab = 0, calmDown = 0;
  bool inGrab = false, inCalmDown = false;
  void Watch(const engine::Animator& animator) {
    const auto now = animator.GetCurrentAnimatorStateInfo();
    const auto next = animator.GetNextAnimatorStateInfo();
    const bool grabbing = now.IsName("Grab") || next.IsName("Grab");
    const bool calming = now.IsName("CalmDown") || next.IsName("CalmDown");
    grab += grabbing && !inGrab;
    calmDown += calming && !inCalmDown;
    inGrab = grabbing;
    inCalmDown = calming;
  }
};

struct Flight {
  double hover = 0;        // seconds from the look back to the start of the return
  bool caught = false;
  bool ricocheted = false;  // a ricochet segment ran on the way back
  Reactions reactions;
};

// Throws through the minion's own animation and follows the disc for up to `seconds`.
Flight Follow(CombatScene& scene, Minion& thrower, double seconds, const std::function<void(double)>& during = {}) {
  Flight flight;
  thrower.canPlay = true;
  thrower.AnimateThrow();
  const double start = scene.time();
  double hoverStart = -1;
  while (scene.time() - start < seconds) {
    scene.Step();
    if (during) during(scene.time() - start);
    const Frisbee& disc = *thrower.frisbee;
    if (hoverStart < 0 && Hovering(thrower)) hoverStart = scene.time();
    if (hoverStart >= 0 && flight.hover == 0 && disc._onBack) flight.hover = scene.time() - hoverStart;
    flight.ricocheted |= disc._onBack && disc._isReflecting;
    flight.reactions.Watch(*thrower.minionAnimator);
    if (hoverStart >= 0 && !disc.isReleased) {
      flight.caught = true;
      break;
    }
  }
  return flight;
}

TEST(FrisbeeReturn, TheThrowAnimationReleasesTheDiscAndASecondThrowIsRefused) {
  CombatScene scene;
  Minion* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
  thrower->AnimateThrow();  // before play: refused
  EXPECT_FALSE(thrower->frisbee->isReleased);
  thrower->canPlay = true;
  thrower->AnimateThrow();
  EXPECT_TRUE(thrower->frisbee->isReleased);
  const Vector3 hand = thrower->frisbee->position();
  scene.Step(15);  // the release comes 0.2 s into the throw clip
  EXPECT_GT(thrower->frisbee->position().z - hand.z, 1.0f);
  EXPECT_NE(thrower->frisbee->transform().parent(), thrower->frisbee->frisbeeParent.get());
  const engine::Coroutine first = thrower->frisbee->_throwRoutine;
  thrower->AnimateThrow();
  thrower->ThrowFrisbee();
  EXPECT_TRUE(first.running());
  EXPECT_EQ(thrower->frisbee->_throwRoutine.control(), first.control());
}

TEST(FrisbeeReturn, AClearLineHoversOnHoldTimeCuesGrabOnceAndIsCaught) {
  CombatScene scene;
  auto* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
  const Flight flight = Follow(scene, *thrower, 4);
  EXPECT_NEAR(flight.hover, 0.2, scene.frame + 1e-4);
  EXPECT_TRUE(flight.caught);
  EXPECT_EQ(flight.reactions.grab, 1);
  EXPECT_EQ(flight.reactions.calmDown, 0);
  EXPECT_EQ(thrower->catches, 1);
  const Frisbee& disc = *thrower->frisbee;
  EXPECT_EQ(disc.transform().parent(), disc.frisbeeParent.get());
  EXPECT_NEAR(Vector3::Distance(disc.transform().localPosition(), disc._initPosition), 0, 1e-4f);
  // Caught, it can be thrown again.
  scene.Step(2);
  thrower->AnimateThrow();
  EXPECT_TRUE(disc.isReleased);
}

TEST(FrisbeeReturn, ABlockedLineHoversLongerCuesCalmDownAndRicochetsOnTheWayBack) {
  CombatScene scene;
  auto* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
  bool walled = false;
  // The wall rises between hand and disc once the disc has passed its place, close enough to
  // the hand that the grab cue comes before the disc reaches the wall.
  const Flight flight = Follow(scene, *thrower, 3.0, [&](double t) {
    if (walled) {
      EXPECT_GT(thrower->frisbee->position().z, 3.2f) << "through the wall at " << t << " s";
    }
    if (!walled && t > 0.5) {
      testing::MakeWall(scene.world, {0, 1, 3}, {20, 2, 0.4f});
      walled = true;
    }
  });
  EXPECT_NEAR(flight.hover, 0.4, scene.frame + 1e-4);
  EXPECT_FALSE(flight.caught);
  EXPECT_TRUE(flight.ricocheted);
  EXPECT_GE(flight.reactions.calmDown, 1);
  EXPECT_EQ(flight.reactions.grab, 0);
  EXPECT_EQ(thrower->catches, 0);
}

// The catch goes by the distance to the hand: a hand inside a wall still catches the disc, and a
// disc held away by a wall for longer than a few seconds comes home anyway.
TEST(FrisbeeReturn, AHandInsideAWallCatchesAndADiscKeptAwayComesHome) {
  struct Case {
    const char* label;
    bool handInWall;  // else a wall stands across the way back
    double within;    // seconds the catch may take
  };
  for (const Case c : {Case{"hand inside a wall", true, 3.0}, Case{"wall across the way back", false, 8.0}}) {
    SCOPED_TRACE(c.label);
    CombatScene scene;
    auto* thrower = SpawnMinion(scene, {0, 0, 0}, {0, 0, 1});
    const Vector3 hand = thrower->frisbee->catchTransform->position();
    bool walled = false;
    const Flight flight = Follow(scene, *thrower, c.within, [&](double t) {
      if (walled || t <= 0.5) return;
      walled = true;
      // A block whose face lies 0.15 in front of the hand, or the wall of the blocked-line case.
      if (c.handInWall) testing::MakeWall(scene.world, hand + Vector3{0, 0, -0.35f}, {1.2f, 2.5f, 1.0f});
      else testing::MakeWall(scene.world, {0, 1, 3}, {20, 2, 0.4f});
    });
    EXPECT_TRUE(flight.caught);
    EXPECT_EQ(thrower->catches, 1);
    const Frisbee& disc = *thrower->frisbee;
    EXPECT_EQ(disc.transform().parent(), disc.frisbeeParent.get());
  }
}

}  // namespace
}  // namespace discarena
