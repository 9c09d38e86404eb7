// The minion prefab: skins that differ in shape and lightness, each wired to its hand, arrow
// and bone mapping, and one complete disc look per skin; the start step dresses the minion in
// the chosen skin and puts the disc in that skin's hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "combat/disc.h"
#include "combat/frisbee.h"
#include "combat/skin.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "scenes/combat_prefabs.h"
#include "scenes/combat_prefabs_parts.h"
#include "tests/combat/combat_test_scene.h"

namespace discarena {
namespace {

using testing::CombatScene;

float Lightness(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST(MinionPrefab, SkinsDifferInHeadWearAndSpanLightness) {
  const auto& looks = CombatPrefabs::SkinLooks();
  ASSERT_GE(looks.size(), 8u);
  std::set<CombatPrefabs::Accessory> shapes;
  float darkest = 1, lightest = 0;
  for (const auto& look : looks) {
    shapes.insert(look.accessory);
    darkest = std::min(darkest, Lightness(look.body));
    lightest = std::max(lightest, Lightness(look.body));
    // Hands and head-wear stand out from the body by lightness too.
    EXPECT_GT(std::abs(Lightness(look.accent) - Lightness(look.body)), 0.25f) << look.name;
  }
  EXPECT_EQ(shapes.size(), looks.size());
  EXPECT_GT(lightest - darkest, 0.7f);
}

TEST(MinionPrefab, EverySkinHasItsHandArrowAvatarAndDiscLook) {
  CombatScene scene;
  const int chosen = 4;
  auto* minion = testing::SpawnMinion(scene, {0, 0, 0}, {0, 0, 1}, testing::FlightTuning, chosen);
  const size_t count = CombatPrefabs::SkinLooks().size();
  ASSERT_EQ(minion->skins.size(), count);
  ASSERT_EQ(minion->frisbee->skins.size(), count);
  EXPECT_EQ(minion->gameObject().tag(), "Player");
  EXPECT_EQ(minion->gameObject().layer(), engine::Layers::NameToLayer("Player"));

  for (size_t i = 0; i < count; ++i) {
    const bool active = int(i) == chosen;
    Skin* skin = minion->skins[i]->GetComponent<Skin>();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->frisbeeParent && skin->arrow && skin->animator) << i;
    EXPECT_EQ(minion->skins[i]->activeSelf(), active) << i;

    engine::GameObject& look = *minion->frisbee->skins[i];
    EXPECT_EQ(look.activeSelf(), active) << i;
    EXPECT_EQ(look.tag(), "Frisbee");
    Disc* disc = look.GetComponent<Disc>();
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(disc->discCollider && disc->trail && disc->ps) << i;
    auto* renderer = look.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMesh()->subMeshCount(), 2);
  }

  // Dressed in skin 4: its look, its hand, its colour; the AI's arrow stays hidden.
  Frisbee& frisbee = *minion->frisbee;
  Skin* worn = minion->skins[size_t(chosen)]->GetComponent<Skin>();
  EXPECT_EQ(frisbee.frisbeeCollider.get(), frisbee.skins[size_t(chosen)]->GetComponent<Disc>()->discCollider.get());
  EXPECT_EQ(frisbee.transform().parent(), worn->frisbeeParent.get());
  EXPECT_EQ(minion->color(), CombatPrefabs::SkinLooks()[size_t(chosen)].body);
  EXPECT_EQ(minion->arrow.get(), worn->arrow.get());
  EXPECT_FALSE(minion->arrow->enabled());
  EXPECT_GT(minion->backwardAnimationDuration(), 0);
}

// Head-wear is made for the skins that are worn: the chosen one from the first frame, and a
// skin the minion is dressed in later from the next frame on.
TEST(MinionPrefab, TheWornSkinHasItsHeadWearAndSoDoesOneWornLater) {
  CombatScene scene;
  auto* minion = testing::SpawnMinion(scene, {0, 0, 0}, {0, 0, 1}, testing::FlightTuning, 4);
  auto headWear = [&](int skin) -> std::shared_ptr<engine::Mesh> {
    engine::Transform* part = minion->skins[size_t(skin)]->transform().Find("Accessory");
    auto* renderer = part ? part->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer ? renderer->sharedMesh() : nullptr;
  };
  const auto& looks = CombatPrefabs::SkinLooks();
  ASSERT_NE(headWear(4), nullptr);
  EXPECT_EQ(headWear(4), CombatPrefabs::Parts::AccessoryMesh(looks[4].accessory));
  minion->SetUpSkin(7);
  scene.Step();
  ASSERT_NE(headWear(7), nullptr);
  EXPECT_EQ(headWear(7), CombatPrefabs::Parts::AccessoryMesh(looks[7].accessory));
  EXPECT_NE(headWear(7), headWear(4));
}

// The arrow's pivot stands under the minion while the arrow is shown (the player's); an AI's
// arrow is hidden and its pivot is left where it was made.
TEST(MinionPrefab, OnlyAShownArrowsPivotFollowsItsMinion) {
  CombatScene scene;
  auto asPlayer = [](testing::TestMinion& minion) {
    testing::FlightTuning(minion);
    minion.player = true;
  };
  auto* player = testing::SpawnMinion(scene, {0, 0, 0}, {0, 0, 1}, asPlayer);
  auto* ai = testing::SpawnMinion(scene, {6, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(player->arrow && player->arrow->enabled() && player->arrowParent());
  ASSERT_TRUE(ai->arrow && !ai->arrow->enabled() && ai->arrowParent());
  const engine::Vector3 aiPivot = ai->arrowParent()->transform().position();

  player->transform().SetPosition({3, 0, 4});
  ai->transform().SetPosition({-5, 0, 2});
  scene.Step();
  EXPECT_EQ(player->arrowParent()->transform().position(), player->transform().position());
  EXPECT_EQ(ai->arrowParent()->transform().position(), aiPivot);
}

}  // namespace
}  // namespace discarena
