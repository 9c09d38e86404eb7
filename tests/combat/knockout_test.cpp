// Knock-outs and breakable walls: the ragdoll dresses in the minion's skin only, tinted and
// untextured, and tumbles with the hit; the camera follows the player's ragdoll alone; walls
// break on their last counted hit, hits within 0.1 s counting once.

#include <gtest/gtest.h>

#include <string>

#include "combat/frisbee.h"
#include "combat/ragdoll.h"
#include "combat/wall_triger.h"
#include "engine/camera/camera_target_group.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/camera_manager.h"
#include "scenes/arena_prefabs.h"
#include "scenes/combat_prefabs.h"
#include "tests/combat/combat_test_scene.h"

namespace discarena {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing::CombatScene;

Ragdoll* FindRagdoll(engine::World& world) { return world.FindObjectOfType<Ragdoll>(); }

// Checks the ragdoll in two stages: its looks after the first step, its motion three steps later.
TEST(Knockout, RagdollShowsOnlyItsBodyMeshTintedWithoutTextureAndIsFlung) {
  CombatScene scene;
  testing::MakeFloor(scene.world);
  GameObject* object = engine::Instantiate(CombatPrefabs::RagdollPrefab(), {0, 0, 0}, engine::Quaternion::identity());
  auto* ragdoll = object->GetComponent<Ragdoll>();
  ragdoll->index = 2;
  // Skin and velocity are set between Instantiate and the first step, so the ragdoll already has
  // them when that step dresses and throws it.
  ragdoll->velocityDirection = {12, 0, 0};
  // A textured body, to see the texture go.
  auto textured = std::make_shared<engine::Material>(*ragdoll->skinnat[2]->sharedMaterial());
  textured->SetMainTexture(std::make_shared<engine::Texture>(4, 4));
  // The textured material is a copy, which keeps the prefab's own material out of the test.
  // Holding on to the pointer lets the checks below compare the material shown with the one put
  // in.
  ragdoll->skinnat[2]->SetSharedMaterial(textured);
  scene.Step();

  for (int i = 0; i < int(ragdoll->skinnat.size()); ++i) {
    EXPECT_EQ(ragdoll->skinnat[size_t(i)]->gameObject().activeSelf(), i == 2) << "body mesh " << i;
  }
  const auto& shown = *ragdoll->skinnat[2];
  ASSERT_NE(shown.sharedMaterial(), nullptr);
  EXPECT_NE(shown.sharedMaterial(), textured);  // its own copy; the shared one is untouched
  EXPECT_EQ(shown.sharedMaterial()->color(), ragdoll->ragdollColor);
  EXPECT_EQ(shown.sharedMaterial()->mainTexture(), nullptr);
  EXPECT_NE(textured->mainTexture(), nullptr);
  // Only the number of bones is compared: the mesh shown must be bound to as many as molshi,
  // whichever skin was picked.
  EXPECT_EQ(shown.bones().size(), ragdoll->molshi->bones().size());

  scene.Step(3);
  // Each body in the hierarchy must move along +x, not just the one that was pushed. The bound of
  // 0.5 is far below the 12 given, so the check is about direction and leaves room for speed lost
  // on the way.
  for (auto* body : object->GetComponentsInChildren<engine::Rigidbody>()) {
    EXPECT_GT(body->velocity().x, 0.5f) << body->gameObject().name();
  }
}

// The parameter is the minion's player flag: true for the player, false for an AI.
class KnockedOutMinion : public ::testing::TestWithParam<bool> {};

TEST_P(KnockedOutMinion, LeavesItsRagdollAndOnlyThePlayersTakesTheCamera) {
  const bool isPlayer = GetParam();
  CombatScene scene;
  testing::MakeFloor(scene.world);
  GameObject* rig = scene.world.CreateGameObject("Cameras");
  auto* group = rig->AddComponent<engine::CameraTargetGroup>();
  auto* cameras = rig->AddComponent<CameraManager>();
  cameras->vCamGrp = group;
  GameObject* marker = scene.world.CreateGameObject("Marker");
  // The marker is the group's only member before the knock-out, so what becomes of it shows
  // whether the camera was handed over.
  group->AddMember(&marker->transform(), 1, 0);

  auto* minion = testing::SpawnMinion(scene, {2, 0, 3}, {0, 0, 1}, testing::FlightTuning, 3);
  minion->player = isPlayer;
  // Without an arrow parent here, the later check that it is gone would pass without proving
  // anything.
  ASSERT_TRUE(minion->arrowParent());
  minion->KillYouSelf({0, 0, 15});
  minion->KillYouSelf({0, 0, 15});  // a second disc in the same step: still one knock-out
  scene.Step();

  EXPECT_TRUE(minion->isDead);
  EXPECT_EQ(scene.world.FindObjectsOfType<Ragdoll>().size(), 1u);
  Ragdoll* ragdoll = FindRagdoll(scene.world);
  ASSERT_NE(ragdoll, nullptr);
  // The 3 is the skin given to SpawnMinion; the ragdoll must take over that index to wear the same
  // skin.
  EXPECT_EQ(ragdoll->index, 3);
  EXPECT_EQ(ragdoll->velocityDirection, (Vector3{0, 0, 15}));
  EXPECT_NEAR(Vector3::Distance(ragdoll->transform().position(), {2, 0, 3}), 0, 1e-4f);
  EXPECT_FALSE(minion->arrowParent());
  EXPECT_FALSE(minion->frisbee->enabled());
  // A throw asked for after the knock-out must not start the disc's throw routine.
  minion->AnimateThrow();
  EXPECT_FALSE(minion->frisbee->_throwRoutine.running());

  // For the player the list still has two entries: the first now points at a part of the ragdoll
  // and the second is empty, so the marker no longer pulls on the camera. For an AI the list stays
  // as it was, with the marker alone.
  if (isPlayer) {
    ASSERT_EQ(group->targets().size(), 2u);
    ASSERT_TRUE(group->targets()[0].target);
    // The target must carry a Rigidbody, so the camera follows something that physics moves.
    EXPECT_NE(group->targets()[0].target->gameObject().GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(group->targets()[0].target->IsChildOf(ragdoll->transform()));
    EXPECT_FALSE(group->targets()[1].target);
  } else {
    ASSERT_EQ(group->targets().size(), 1u);
    EXPECT_EQ(group->targets()[0].target.get(), &marker->transform());
  }
}

// Bool() yields false and true; the name generator makes the two runs show up as Ai and Player in
// place of an index.
INSTANTIATE_TEST_SUITE_P(Owner, KnockedOutMinion, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Player" : "Ai"); });

// Builds a wall at the origin that is set to break after the given number of hits. The count is
// captured by value because the decorator is handed on inside the piece.
GameObject* BreakableWall(int hits) {
  auto material = engine::Material::Create();
  auto piece = WallPiece(WallPieceKind::Breakable, material,
                         [hits](GameObject& wall) { CombatPrefabs::DecorateBreakableWall(wall, hits); });
  return engine::Instantiate(piece, {0, 0, 0}, engine::Quaternion::identity());
}

TEST(BreakableWall, BreaksOnItsLastCountedHit) {
  struct Case {
    int setting, breaksOn;
  };
  // A setting of 3 takes three hits and 1 takes one; 0 and -2 must also break on the first hit, so
  // a setting below one neither breaks the wall unhit nor makes it unbreakable.
  for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-2, 1}}) {
    CombatScene scene(0.05f);
    scene.Step();
    // The Ref turns false once the wall is destroyed. That ends the loop below before the raw
    // triger pointer, which dies with the wall, is used again.
    engine::Ref<GameObject> wall = BreakableWall(c.setting);
    scene.Step();
    auto* triger = wall->GetComponent<WallTriger>();
    int hits = 0;
    // The cap of 5 is above the highest expected count of 3, so a wall that fails to break ends in
    // a failed check and not in an endless loop.
    while (wall && hits < 5) {
      // The hit point lies away from the wall's origin, so the position check below can tell a
      // burst at the hit from one at the wall's centre.
      triger->Hit({1, 0.5f, 0});
      ++hits;
      scene.Step(3);  // 0.15 s: every hit counts
    }
    EXPECT_FALSE(wall) << "set to " << c.setting;
    EXPECT_EQ(hits, c.breaksOn) << "set to " << c.setting;
    GameObject* burst = scene.world.Find("WallBreak");
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(Vector3::Distance(burst->transform().position(), {1, 0.5f, 0}), 0, 1e-4f);
    // Having no parent, the burst is not destroyed along with the wall.
    EXPECT_EQ(burst->transform().parent(), nullptr);
    // 30 frames of 0.05 s give the effect 1.5 s to finish.
    scene.Step(30);  // the effect removes itself once it has played
    EXPECT_EQ(scene.world.Find("WallBreak"), nullptr);
  }
}

TEST(BreakableWall, HitsCloserThanATenthOfASecondCountOnce) {
  CombatScene scene(0.01f);
  scene.Step();
  // Five hits are more than this test lands, so the wall survives and the raw pointers stay valid.
  GameObject* wall = BreakableWall(5);
  scene.Step();
  auto* triger = wall->GetComponent<WallTriger>();
  triger->Hit({0, 0, 0});
  EXPECT_EQ(triger->NumberHitsDestroy, 4);
  scene.Step(5);  // 0.05 s later: the same hit
  triger->Hit({0, 0, 0});
  EXPECT_EQ(triger->NumberHitsDestroy, 4);
  scene.Step(10);  // 0.15 s after the first
  // The first hit's animation has grown the cracks in.
  EXPECT_GT(wall->transform().Find("Cracks")->localScale().y, 0.99f);
  // This hit comes 0.15 s after the counted one, outside the 0.1 s window, so the count goes from
  // 4 to 3.
  triger->Hit({0, 0, 0});
  EXPECT_EQ(triger->NumberHitsDestroy, 3);
}

}  // namespace
}  // namespace discarena
