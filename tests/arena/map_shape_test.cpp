/*
 * Checks how an arena takes its size, its decorations and its colours. Each scene is put together
 * by hand in a bare engine world, driven through the components' own entry points such as Init,
 * OnValidate and ClickButton, and judged by what arrives on transforms, blend shapes, materials
 * and the navigation mesh. Tests that draw at random seed the generator first, so a run repeats.
 * Effects tied to frames or delays appear only after the world has been stepped, here in frames of
 * 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <set>

#include "arena/map_shape_circle.h"
#include "arena/map_shape_colors.h"
#include "arena/map_shape_materials.h"
#include "arena/map_shape_rectangle.h"
#include "arena/use_scale_shape_circle.h"
#include "arena/use_scale_shape_rectangle.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

using namespace discarena;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace {

// The first two numbers are the arena size to apply; the other four are the results expected from
// it.
struct ScaleCase {
  float w, h;
  float scaleX, scaleZ, weightX, weightZ;
};

class RectangleScaling : public ::testing::TestWithParam<ScaleCase> {
 protected:
  engine::World world;
};

TEST_P(RectangleScaling, ColliderScaleAndRingWeightsFollowTheSize) {
  const ScaleCase& c = GetParam();
  GameObject* arena = world.CreateGameObject("arena");
  GameObject* corner = world.CreateGameObject("corner", &arena->transform());
  auto* rectangle = arena->AddComponent<ShapeRectangle>();
  rectangle->node1 = corner->AddComponent<Node>();
  auto* size = arena->AddComponent<MapShapeRectangle>();
  size->shapeRectangle = rectangle;
  size->width = c.w;
  size->height = c.h;
  size->Apply();

  GameObject* collider = world.CreateGameObject("collider", &arena->transform());
  // The height scale differs from 1 on purpose: the check further down expects exactly 0.5 again,
  // so scaling may touch x and z but not y.
  collider->transform().SetLocalScale({1, 0.5f, 1});
  auto* floor = collider->AddComponent<engine::NavMeshSource>();
  floor->SetCenter({0, -0.5f, 0});
  floor->SetSize({36.53f, 1, 30.47f});
  auto ring = engine::Meshes::Ring(10, 11, 0.5f, 20, 20, 16);
  auto* ringSkin = world.CreateGameObject("ring", &arena->transform())->AddComponent<engine::SkinnedMeshRenderer>();
  auto* borderSkin = world.CreateGameObject("border", &arena->transform())->AddComponent<engine::SkinnedMeshRenderer>();
  ringSkin->SetSharedMesh(ring);
  borderSkin->SetSharedMesh(ring);

  auto* scaler = arena->AddComponent<UseScaleShapeRectangle>();
  scaler->shapeRectangle = size;
  scaler->mapCollider = &collider->transform();
  scaler->ringSkin = ringSkin;
  scaler->ringBorderSkin = borderSkin;
  scaler->meshSurface = arena->AddComponent<engine::NavMeshSurface>();
  // The floor, both skins and the surface are wired up before this call, which does the scaling
  // and rebuilds the navigation mesh.
  scaler->ClickButton();

  const Vector3 scale = collider->transform().localScale();
  EXPECT_NEAR(scale.x, c.scaleX, 1e-3f);
  EXPECT_FLOAT_EQ(scale.y, 0.5f);
  EXPECT_NEAR(scale.z, c.scaleZ, 1e-3f);
  // Ring and border must get equal weights, or their outlines would part. Blend shape 0 follows
  // the width and blend shape 1 the height.
  for (auto* skin : {ringSkin, borderSkin}) {
    EXPECT_NEAR(skin->GetBlendShapeWeight(0), c.weightX, 1e-2f);
    EXPECT_NEAR(skin->GetBlendShapeWeight(1), c.weightZ, 1e-2f);
  }
  // The size was set on MapShapeRectangle but is read here from the ShapeRectangle it points to,
  // so it has to be passed down.
  EXPECT_FLOAT_EQ(rectangle->width(), c.w);
  EXPECT_FLOAT_EQ(rectangle->height(), c.h);
  // The navigation mesh is rebuilt over the scaled floor.
  ASSERT_NE(scaler->meshSurface->navMeshData(), nullptr);
  // The floor is 36.53 wide and centred on x = 0, so its edge lies at half the scaled width: for a
  // scale of 0.96 that is about 17.5.
  EXPECT_NEAR(scaler->meshSurface->navMeshData()->boundsMax().x, 36.53f * c.scaleX / 2, 0.5f);
}

// Scale and weight are linear in the size, with weight 0 at 32 by 27 and weight 100 at 119 by 113.
// The third case is the exact midpoint: 75.5 gives weight 50 and the mean of 0.96 and 3.257625.
// The last shows that the width is not clamped: (140 - 32) / (119 - 32) is 1.2414, hence weight
// 124.14, while the height stays at its lower end with weight 0.
INSTANTIATE_TEST_SUITE_P(Sizes, RectangleScaling,
                         ::testing::Values(ScaleCase{32, 27, 0.96f, 0.9585f, 0, 0},
                                           ScaleCase{119, 113, 3.257625f, 3.708319f, 100, 100},
                                           ScaleCase{75.5f, 70, 2.1088125f, 2.3334f, 50, 50},
                                           ScaleCase{140, 27, 3.8122f, 0.9585f, 124.14f, 0}));

class CircleArena : public ::testing::Test {
 protected:
  ShapeCircle* Circle(const char* name, float radius) {
    auto* circle = world.CreateGameObject(name)->AddComponent<ShapeCircle>();
    circle->OnValidate();
    circle->SetRaduis(radius);
    circle->OnValidate();
    return circle;
  }
  engine::World world;
};

TEST_F(CircleArena, ScalingFollowsTheRadius) {
  GameObject* root = world.CreateGameObject("root");
  auto* materials = root->AddComponent<MapShapeMaterials>();
  materials->mapMaterialList = {{Material::Create(), Material::Create(), Material::Create()},
                                {Material::Create(), Material::Create(), Material::Create()}};
  auto* scaler = root->AddComponent<UseScaleShapeCircle>();
  scaler->shapeCircle = Circle("circle", 20);
  scaler->rootMap = &root->transform();
  scaler->scaleFrom1R = 0.1f;
  scaler->tilingFrom1R = 0.5f;
  scaler->shapeMaterials = materials;
  scaler->material = Material::Create();
  scaler->ClickButton();
  EXPECT_EQ(scaler->buttonName(), "Update Scale");
  // Radius 20 times scaleFrom1R 0.1 gives a scale of 2, and 20 times tilingFrom1R 0.5 gives a
  // tiling of 10. The tiling must reach the scaler's own material and also the ground material of
  // every set, since a later level may switch to another set.
  EXPECT_NEAR(root->transform().localScale().x, 2, 1e-5f);
  EXPECT_NEAR(root->transform().localScale().z, 2, 1e-5f);
  EXPECT_EQ(scaler->material->mainTextureScale(), (engine::Vector2{10, 10}));
  for (auto& set : materials->mapMaterialList) EXPECT_EQ(set.mapMaterial->mainTextureScale(), (engine::Vector2{10, 10}));
}

TEST_F(CircleArena, RingDecorationsFillTheRingAndIslandRenderersAreKept) {
  engine::Random::InitState(2);
  GameObject* root = world.CreateGameObject("root");
  auto* ring = root->AddComponent<MapShapeCircle>();
  ring->circleInSide = Circle("inner", 30);
  ring->circleInOuSid = Circle("outer", 50);
  auto mesh = engine::Meshes::Sphere();
  ring->gameObjectToSpawners.emplace_back(
      "Island", std::vector<engine::Prefab>{{"island", [mesh](GameObject& o) {
        o.AddComponent<engine::MeshRenderer>(mesh, Material::Create());
      }}});
  // With density on, Quantity is a number of objects per unit of ring area rather than a plain
  // count.
  ring->gameObjectToSpawners[0].useDensity = true;
  ring->gameObjectToSpawners[0].Quantity = 0.01f;
  ring->Init();
  const auto& islands = ring->gameObjectToSpawners[0].usedList();
  ASSERT_EQ(islands.size(), 50u);  // trunc(0.01 × (50² − 30²) × π)
  for (auto& island : islands) {
    const Vector3 p = island->transform().position();
    const float distance = std::sqrt(p.x * p.x + p.z * p.z);
    // The nearest allowed distance is 40, midway between the radii 30 and 50, although the count
    // above is worked out from the whole ring area starting at 30.
    EXPECT_GE(distance, 40 - 1e-3f);
    EXPECT_LE(distance, 50 + 1e-3f);
  }
  // Each island prefab carries one MeshRenderer, so 50 islands give 50 entries.
  EXPECT_EQ(ring->renderersLand.size(), 50u);

  // An outer radius of 20 inside the inner 30 makes the ring area negative. Init must then leave
  // renderersLand as it was, not empty it.
  ring->circleInOuSid->SetRaduis(20);
  ring->circleInOuSid->OnValidate();
  ring->Init();
  EXPECT_EQ(ring->renderersLand.size(), 50u) << "an inverted ring places nothing and keeps the list";
}

class ArenaColours : public ::testing::Test {
 protected:
  void SetUp() override { engine::Random::InitState(9); }
  // The starting materials are gray, black and white, none of which is in the palette, so a
  // palette colour can be told from a starting one. The splash renderer begins on the shared
  // material, which lets a test see whether tinting leaks into it.
  MapShapeColors* Colours() {
    auto* colors = world.CreateGameObject("arena")->AddComponent<MapShapeColors>();
    colors->mapColorList = {{Color::red(), Color::green(), Color::blue()},
                            {Color::green(), Color::blue(), Color::red()},
                            {Color::blue(), Color::red(), Color::green()}};
    colors->mapMaterial = Material::Create(engine::ShaderKind::Lit, Color::gray());
    colors->borderMaterial = Material::Create(engine::ShaderKind::Lit, Color::black());
    colors->paddingMaterial = Material::Create(engine::ShaderKind::Lit, Color::white());
    splashRenderer = world.CreateGameObject("splash")->AddComponent<engine::MeshRenderer>(
        engine::Meshes::Quad(), shared);
    colors->imageSplash = std::make_shared<RendererSplashImage>(splashRenderer);
    return colors;
  }
  engine::World world;
  std::shared_ptr<Material> shared = Material::Create();
  engine::MeshRenderer* splashRenderer = nullptr;
};

TEST_F(ArenaColours, ConsecutiveLevelsNeverShareAColourSetAndEverySetComesUp) {
  MapShapeColors* colors = Colours();
  world.Step(0.02f);
  std::set<int> seen;
  int previous = colors->index();
  // Stepping the first frame picks no set: the index stays -1 until Init, and the loop's first
  // check therefore also proves that Init chose a set.
  EXPECT_EQ(previous, -1);
  for (int level = 0; level < 300; ++level) {
    colors->Init();
    ASSERT_NE(colors->index(), previous);
    previous = colors->index();
    seen.insert(previous);
    EXPECT_EQ(colors->mapMaterial->color(), colors->mapColorList[std::size_t(previous)].mapColor);
    EXPECT_EQ(colors->paddingMaterial->color(), colors->mapColorList[std::size_t(previous)].paddingColor);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ArenaColours, SplashTakesTheGroundColourTwoSecondsLaterOnItsOwnMaterial) {
  MapShapeColors* colors = Colours();
  world.Step(0.02f);
  colors->Init();
  const Color ground = colors->mapMaterial->color();
  Material* own = splashRenderer->sharedMaterial().get();
  ASSERT_NE(own, shared.get()) << "the splash image tints its own copy";
  // 95 frames of 0.02 seconds make 1.9 seconds, just short of the delay; the 10 frames after them
  // bring it to 2.1 seconds, just past it.
  world.StepFrames(95, 0.02f);
  EXPECT_EQ(own->GetColor("_Color2"), Color::clear());
  world.StepFrames(10, 0.02f);
  EXPECT_EQ(own->GetColor("_Color2"), ground);
  // The main colour is the ground colour mixed with one fifth of white: a pure red ground gives
  // red 1.0 and green 0.2. The unmixed ground colour goes to "_Color2".
  const Color light = ground * 0.8f + Color::white() * 0.2f;
  EXPECT_NEAR(own->color().r, light.r, 1e-6f);
  EXPECT_NEAR(own->color().g, light.g, 1e-6f);
  EXPECT_EQ(shared->GetColor("_Color2"), Color::clear());
}

TEST_F(ArenaColours, StartingColoursComeBackOnQuitAndAuthoringLeavesTheSplashAlone) {
  MapShapeColors* colors = Colours();
  // A level prepared before the first frame must not be mistaken for the starting colours.
  colors->Init();
  world.Step(0.02f);
  colors->mapColor = Color::yellow();
  colors->borderColor = Color::black();
  colors->paddingColor = Color::white();
  colors->OnValidate();
  EXPECT_EQ(colors->mapMaterial->color(), Color::yellow());
  // Each click appends the current three colours to the palette, duplicates included, so the three
  // sets become five.
  colors->ClickButton();
  colors->ClickButton();
  EXPECT_EQ(colors->mapColorList.size(), 5u);
  EXPECT_EQ(colors->mapColorList.back().mapColor, Color::yellow());
  // Four seconds are well past the splash delay. Yellow was not in the palette when Init drew its
  // set, so yellow on the splash could only have come from the authoring calls.
  world.StepFrames(200, 0.02f);
  EXPECT_NE(splashRenderer->sharedMaterial()->GetColor("_Color2"), Color::yellow());
  world.Quit();
  // Gray is the colour from before the early Init, so quitting must undo both the level's set and
  // the authored yellow.
  EXPECT_EQ(colors->mapMaterial->color(), Color::gray());
  EXPECT_EQ(colors->borderMaterial->color(), Color::black());
  EXPECT_EQ(colors->paddingMaterial->color(), Color::white());
}

TEST(ArenaMaterials, SetsAreSwappedOnGroundWaterAndIslands) {
  engine::World world;
  engine::Random::InitState(4);
  GameObject* arena = world.CreateGameObject("arena");
  auto* ring = arena->AddComponent<MapShapeCircle>();
  auto* islandRenderer = world.CreateGameObject("island")->AddComponent<engine::MeshRenderer>(
      engine::Meshes::Sphere(), Material::Create());
  islandRenderer->SetSharedMaterials({Material::Create(), Material::Create()});
  // The island is listed by hand and the ring's Init is not called, so this is the only island
  // renderer that can be swapped.
  ring->renderersLand.push_back(islandRenderer);
  auto* materials = arena->AddComponent<MapShapeMaterials>();
  for (int i = 0; i < 3; ++i)
    materials->mapMaterialList.push_back({Material::Create(), Material::Create(), Material::Create()});
  auto* ground = world.CreateGameObject("ground")->AddComponent<engine::MeshRenderer>();
  auto* water = world.CreateGameObject("water")->AddComponent<engine::MeshRenderer>();
  materials->_skinnedMeshMaps = ground;
  materials->_skinnedMeshWater = water;
  int previous = -1;
  for (int level = 0; level < 50; ++level) {
    materials->Init();
    ASSERT_NE(materials->index(), previous);
    previous = materials->index();
    const MapMaterial& set = materials->mapMaterialList[std::size_t(previous)];
    // Slot order matters: the ground takes the border material first and the map material second.
    // Shared pointers compare by identity, so the renderers must hold the set's own materials, not
    // copies.
    EXPECT_EQ(ground->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{set.borderMaterial, set.mapMaterial}));
    EXPECT_EQ(water->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{set.waterMaterial}));
    // Only the last slot of an island is checked for the border material, and the number of slots
    // must stay at two.
    EXPECT_EQ(islandRenderer->sharedMaterials().back(), set.borderMaterial);
    EXPECT_EQ(islandRenderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(materials->mapMaterial, set.mapMaterial);
  }
}

TEST(ArenaPalette, ShortPalettesNeverHang) {
  engine::Random::InitState(1);
  // An empty palette yields -1. With a single entry there is no other index to draw, so 0 is
  // repeated; with two entries the draw is forced to the one not in use.
  EXPECT_EQ(DrawOtherIndex(0, -1), -1);
  EXPECT_EQ(DrawOtherIndex(1, 0), 0);
  EXPECT_EQ(DrawOtherIndex(2, 0), 1);
  EXPECT_EQ(DrawOtherIndex(2, 1), 0);
}

}  // namespace
