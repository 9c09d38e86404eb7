// The render system headless: what gathers into the frame packet and how many draw calls the
// null backend counts for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_plan.h"
#include "scenes/demo_scene.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

class RenderSystemTest : public ::testing::Test {
 protected:
  RenderSystem& render() { return RenderSystem::Of(world); }
  GameObject* Cube(Vector3 position, std::shared_ptr<Material> material) {
    GameObject* object = world.CreateGameObject("Cube");
    object->transform().SetPosition(position);
    object->AddComponent<MeshRenderer>(box, std::move(material));
    return object;
  }
  World world;
  std::shared_ptr<Mesh> box = Meshes::Box();
};

// A full level: ~300 walls, 17 minions of 7 parts, 17 discs with trails, 150 orbs, the arena.
TEST_F(RenderSystemTest, FullLevelStaysWithinOneHundredDrawCalls) {
  discarena::RenderDemo::BuildCrowd(world, 300, 17, 17, 150);
  world.StepFrames(3);
  const FramePacket& packet = render().lastPacket();
  EXPECT_GE(packet.draws.size(), size_t(300 + 17 * 7 + 17 + 150));
  EXPECT_EQ(packet.shadows.size(), size_t(17 + 17));
  EXPECT_LE(render().drawCalls(), 100);
  EXPECT_LE(render().drawCalls(), 16);  // one per mesh kind and texture, not per object
  EXPECT_EQ(render().stats().instances, int(packet.draws.size()));
  // More of the same objects cost no more calls.
  World small;
  discarena::RenderDemo::BuildCrowd(small, 20, 2, 2, 10);
  small.StepFrames(3);
  EXPECT_EQ(RenderSystem::Of(small).drawCalls(), render().drawCalls());
}

TEST_F(RenderSystemTest, BatchesSplitOnMeshShaderAndTextureNotOnColour) {
  world.CreateGameObject("Camera")->AddComponent<Camera>();
  auto red = Material::Create(ShaderKind::Lit, Color::red());
  GameObject* a = Cube({0, 0, 5}, red);
  Cube({1, 0, 5}, red);
  // An own copy with another colour still draws in the same batch.
  a->GetComponent<MeshRenderer>()->material()->SetColor(Color::blue());
  world.Step(1.0f / 60);
  EXPECT_EQ(render().drawCalls(), 1);

  auto textured = Material::Create(ShaderKind::Lit, Color::white());
  textured->SetMainTexture(Texture::Grid());
  Cube({2, 0, 5}, textured);
  Cube({3, 0, 5}, Material::Create(ShaderKind::Unlit, Color::green()));
  GameObject* sphere = world.CreateGameObject("Sphere");
  sphere->AddComponent<MeshRenderer>(Meshes::Sphere(), red);
  world.Step(1.0f / 60);
  EXPECT_EQ(render().drawCalls(), 4);
  // A second camera draws the scene again.
  world.CreateGameObject("Camera 2")->AddComponent<Camera>()->SetDepth(1);
  world.Step(1.0f / 60);
  EXPECT_EQ(render().drawCalls(), 8);
  // Disabled renderers and inactive objects draw nothing.
  sphere->SetActive(false);
  a->GetComponent<MeshRenderer>()->SetEnabled(false);
  world.Step(1.0f / 60);
  EXPECT_EQ(render().lastPacket().draws.size(), 3u);
}

TEST_F(RenderSystemTest, UiQuadsSortAndRunByTextureAndClip) {
  world.CreateGameObject("Camera")->AddComponent<Camera>();
  auto atlas = std::make_shared<Texture>(8, 8, TextureFormat::Alpha8);
  auto icon = std::make_shared<Texture>(4, 4);
  render().AddOverlay([&](FramePacket& packet) {
    const TextureId a = packet.UseTexture(atlas), i = packet.UseTexture(icon);
    UiQuad back = UiQuad::Rect({0, 0, 100, 50}, Color::black());
    back.sortOrder = -1;
    packet.uiQuads.push_back(UiQuad::Rect({0, 0, 10, 10}, Color::white(), a));  // glyphs
    packet.uiQuads.push_back(UiQuad::Rect({10, 0, 10, 10}, Color::white(), a));
    packet.uiQuads.push_back(back);                                                // drawn first
    packet.uiQuads.push_back(UiQuad::Rect({0, 20, 10, 10}, Color::white(), i));   // an icon
    UiQuad clipped = UiQuad::Rect({0, 40, 10, 10}, Color::white(), i);
    clipped.clip = true;
    clipped.clipRect = {0, 0, 50, 50};
    packet.uiQuads.push_back(clipped);
  });
  world.Step(1.0f / 60);
  // Scene: nothing. UI: [back + glyphs] (untextured joins the atlas run), [icon], [clipped icon].
  EXPECT_EQ(render().drawCalls(), 3);
  EXPECT_EQ(render().stats().uiQuads, 5);
}

// Nearest first lets the depth test reject what stands behind; the floor under everything is the
// nearest thing below the camera but reaches farthest, so it goes last.
TEST(DrawPlanTest, OpaqueBatchesAndTheirItemsGoNearestFirstTheFloorLast) {
  const Vector3 eye{0, 10, -10};
  FramePacket packet;
  CameraView camera;
  camera.view = Matrix4::View(eye, Quaternion::LookRotation(-eye));
  packet.cameras.push_back(camera);
  auto item = [&](std::shared_ptr<const Mesh> mesh, Vector3 at, ShaderKind shader = ShaderKind::Lit) {
    DrawItem draw;
    draw.mesh = std::move(mesh);
    draw.shader = shader;
    draw.model = Matrix4::TRS(at, Quaternion::identity(), Vector3::one());
    packet.draws.push_back(draw);
    return int(packet.draws.size()) - 1;
  };
  // Made first, so without sorting the floor's batch would come first.
  const int floor = item(Meshes::Plane(60, 60), {0, 0, 0});
  auto box = Meshes::Box();
  const int farBox = item(box, {0, 0.5f, 12}), nearBox = item(box, {0, 0.5f, -6}), midBox = item(box, {0, 0.5f, 3});
  const int ball = item(Meshes::Sphere(), {2, 0.5f, -2});
  const int glass = item(box, {0, 0.5f, -9}, ShaderKind::Transparent);

  const DrawPlan plan = PlanFrame(packet);
  ASSERT_EQ(plan.opaque.size(), 3u);
  EXPECT_EQ(plan.opaque[0].items, (std::vector<int>{nearBox, midBox, farBox}));
  EXPECT_EQ(plan.opaque[1].items, (std::vector<int>{ball}));
  EXPECT_EQ(plan.opaque[2].items, (std::vector<int>{floor}));
  ASSERT_EQ(plan.transparent.size(), 1u);
  EXPECT_EQ(plan.transparent[0].items, (std::vector<int>{glass}));
}

// A quad that changes no pixel costs a blended pass over its area for nothing: it is left out,
// and the runs on either side of it join.
TEST(DrawPlanTest, UiQuadsThatChangeNoPixelAreLeftOut) {
  FramePacket packet;
  auto atlas = std::make_shared<Texture>(8, 8, TextureFormat::Alpha8);
  auto icon = std::make_shared<Texture>(4, 4);
  const TextureId a = packet.UseTexture(atlas), i = packet.UseTexture(icon);
  const UiRect screen{0, 0, 540, 960};
  UiQuad fadingIn = UiQuad::Rect(screen, Color::clear());
  fadingIn.gradient = true;
  fadingIn.color2 = Color(0, 0, 0, 0.5f);
  UiQuad clippedAway = UiQuad::Rect({0, 0, 10, 10}, Color::white(), i);
  clippedAway.clip = true;
  clippedAway.clipRect = {5, 5, 0, 20};
  const struct {
    const char* what;
    UiQuad quad;
    bool drawn;
  } cases[] = {
      {"a touch catcher of alpha 0", UiQuad::Rect(screen, Color::clear(), i), false},
      {"a faint veil", UiQuad::Rect(screen, Color(0, 0, 0, 0.01f), i), true},
      {"a gradient from clear", fadingIn, true},
      {"a clip of no width", clippedAway, false},
  };
  for (const auto& c : cases) {
    packet.uiQuads = {UiQuad::Rect({0, 0, 10, 10}, Color::white(), a), c.quad,
                      UiQuad::Rect({10, 0, 10, 10}, Color::white(), a)};
    const DrawPlan plan = PlanFrame(packet);
    if (c.drawn) {
      EXPECT_EQ(plan.uiOrder, (std::vector<int>{0, 1, 2})) << c.what;
    } else {
      EXPECT_EQ(plan.uiOrder, (std::vector<int>{0, 2})) << c.what;
      ASSERT_EQ(plan.uiRuns.size(), 1u) << c.what;
      EXPECT_EQ(plan.uiRuns[0].count, 2) << c.what;
    }
  }
}

// Quads that do not overlap may trade places without changing a pixel, so a label's glyphs
// beside icons join one run; a glyph over an icon still draws after it.
TEST(DrawPlanTest, UiRunsJoinAcrossQuadsThatDoNotOverlap) {
  FramePacket packet;
  auto atlas = std::make_shared<Texture>(8, 8, TextureFormat::Alpha8);
  auto icon = std::make_shared<Texture>(4, 4);
  const TextureId a = packet.UseTexture(atlas), i = packet.UseTexture(icon);
  auto quad = [&](float x, float y, TextureId texture) {
    packet.uiQuads.push_back(UiQuad::Rect({x, y, 10, 10}, Color::white(), texture));
    return int(packet.uiQuads.size()) - 1;
  };
  // Score row: icon, digits, icon, digits, all side by side.
  const int icon1 = quad(0, 0, i), digit1 = quad(20, 0, a), icon2 = quad(40, 0, i), digit2 = quad(60, 0, a);
  DrawPlan plan = PlanFrame(packet);
  ASSERT_EQ(plan.uiRuns.size(), 2u);
  EXPECT_EQ(plan.uiOrder, (std::vector<int>{icon1, icon2, digit1, digit2}));
  EXPECT_EQ(plan.uiRuns[0].texture, i);
  EXPECT_EQ(plan.uiRuns[1].texture, a);

  // A badge's digit drawn over the second icon: that icon cannot move ahead of the digit.
  const int badge = quad(45, 5, a);
  const int icon3 = quad(42, 2, i);
  plan = PlanFrame(packet);
  ASSERT_EQ(plan.uiRuns.size(), 3u);
  EXPECT_EQ(plan.uiOrder, (std::vector<int>{icon1, icon2, digit1, digit2, badge, icon3}));
}

// The planner keeps its working storage and last frame's batches in the plan between frames.
// Planned into one plan frame after frame, packets that grow and shrink, or keep their items
// while these move, change one key or lose the camera, give what the rules themselves give:
// batches by key in key order, items nearest first, and UI runs by the join rule, written here
// the plain way.
TEST(DrawPlanTest, APlanReusedFrameAfterFrameFollowsTheRules) {
  const std::shared_ptr<const Mesh> meshes[] = {Meshes::Box(), Meshes::Sphere(), Meshes::Plane(4, 4)};
  auto atlas = std::make_shared<Texture>(8, 8, TextureFormat::Alpha8);
  auto icon = std::make_shared<Texture>(4, 4);
  std::uint32_t seed = 7;
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % std::uint32_t(n));
  };
  DrawPlan reused;
  std::vector<DrawItem> previous;
  for (int frame = 0; frame < 60; ++frame) {
    FramePacket packet;
    const TextureId textures[] = {0, packet.UseTexture(atlas), packet.UseTexture(icon)};
    CameraView camera;
    camera.view = Matrix4::View({0, 10, -10}, Quaternion::LookRotation({0, -10, 10}));
    // Every other frame keeps the last frame's items and moves them; some of those change one
    // item's key or have no camera.
    const bool sameItems = frame % 2 == 1 && !previous.empty();
    const bool withCamera = !sameItems || frame % 6 != 5;
    if (withCamera) packet.cameras.push_back(camera);
    auto place = [&] {
      return Matrix4::TRS({float(next(40) - 20), 0, float(next(40) - 20)}, Quaternion::identity(),
                          Vector3::one() * (next(3) == 0 ? 2.0f : 1.0f));
    };
    if (sameItems) {
      packet.draws = previous;
      for (DrawItem& item : packet.draws) item.model = place();
      if (frame % 4 == 3) {
        DrawItem& changed = packet.draws[size_t(next(int(packet.draws.size())))];
        changed.shader = changed.shader == ShaderKind::Lit ? ShaderKind::Unlit : ShaderKind::Lit;
      }
    } else {
      const int count = frame % 5 == 4 ? 0 : next(90);
      for (int i = 0; i < count; ++i) {
        DrawItem item;
        item.mesh = meshes[next(3)];
        item.shader = next(4) == 0 ? ShaderKind::Transparent : ShaderKind::Lit;
        item.baseMap = textures[next(2)];
        item.textureScale = {next(3) == 0 ? 2.0f : 1.0f, 1};
        item.model = place();
        packet.draws.push_back(item);
      }
    }
    previous = packet.draws;
    const int draws = int(packet.draws.size());
    const int quads = frame % 7 == 6 ? 0 : next(70);
    for (int i = 0; i < quads; ++i) {
      UiQuad quad = UiQuad::Rect({float(next(30) * 10), float(next(30) * 10), 12, 12},
                                 next(9) == 0 ? Color::clear() : Color::white(), textures[next(3)]);
      quad.sortOrder = next(4) == 0 ? 1 : 0;
      quad.clip = next(6) == 0;
      quad.clipRect = {0, 0, 150, 300};
      packet.uiQuads.push_back(quad);
    }
    PlanFrame(packet, reused);

    // Batches: one per key, in key order, the items of each in packet order before the sort.
    using Key = std::tuple<int, std::uint32_t, TextureId, float>;
    std::map<Key, std::vector<int>> byKey;
    for (int i = 0; i < draws; ++i) {
      const DrawItem& d = packet.draws[size_t(i)];
      byKey[{int(d.shader), d.mesh->id(), d.baseMap, d.textureScale.x}].push_back(i);
    }
    auto depthOf = [&](int i) {
      const DrawItem& d = packet.draws[size_t(i)];
      const Vector3 c = d.model.MultiplyPoint3x4(d.mesh->bounds().center());
      const Matrix4& v = camera.view;
      const float scale = d.model.MultiplyVector({1, 0, 0}).magnitude();  // uniform in this test
      return -(v(2, 0) * c.x + v(2, 1) * c.y + v(2, 2) * c.z + v(2, 3)) + d.mesh->bounds().extents().magnitude() * scale;
    };
    std::vector<std::vector<int>> opaque, transparent;
    for (auto& [key, items] : byKey) {
      if (ShaderKind(std::get<0>(key)) == ShaderKind::Transparent) {
        transparent.push_back(items);
      } else {
        if (withCamera) std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return depthOf(a) < depthOf(b); });
        opaque.push_back(items);
      }
    }
    if (withCamera)
      std::stable_sort(opaque.begin(), opaque.end(),
                       [&](const auto& a, const auto& b) { return depthOf(a.front()) < depthOf(b.front()); });
    ASSERT_EQ(reused.opaque.size(), opaque.size()) << "frame " << frame;
    for (size_t b = 0; b < opaque.size(); ++b) EXPECT_EQ(reused.opaque[b].items, opaque[b]) << "frame " << frame;
    ASSERT_EQ(reused.transparent.size(), transparent.size()) << "frame " << frame;
    for (size_t b = 0; b < transparent.size(); ++b)
      EXPECT_EQ(reused.transparent[b].items, transparent[b]) << "frame " << frame;

    // UI: a quad joins the latest run it fits unless a quad of a later run overlaps it.
    std::vector<int> drawn;
    for (int i = 0; i < quads; ++i)
      if (packet.uiQuads[size_t(i)].color.a > 0) drawn.push_back(i);
    std::stable_sort(drawn.begin(), drawn.end(),
                     [&](int a, int b) { return packet.uiQuads[size_t(a)].sortOrder < packet.uiQuads[size_t(b)].sortOrder; });
    struct Run {
      TextureId texture;
      bool clip;
      std::vector<int> quads;
    };
    std::vector<Run> runs;
    auto overlap = [&](int a, int b) {
      const UiQuad &p = packet.uiQuads[size_t(a)], &q = packet.uiQuads[size_t(b)];
      return p.corners[0].x - 1 < q.corners[2].x + 1 && q.corners[0].x - 1 < p.corners[2].x + 1 &&
             p.corners[0].y - 1 < q.corners[2].y + 1 && q.corners[0].y - 1 < p.corners[2].y + 1;
    };
    for (int index : drawn) {
      const UiQuad& quad = packet.uiQuads[size_t(index)];
      Run* target = nullptr;
      for (size_t r = runs.size(); r-- > 0;) {
        if ((runs[r].texture == quad.texture || quad.texture == 0 || runs[r].texture == 0) && runs[r].clip == quad.clip) {
          target = &runs[r];
          break;
        }
        if (std::any_of(runs[r].quads.begin(), runs[r].quads.end(), [&](int other) { return overlap(other, index); }))
          break;
      }
      if (!target) target = &runs.emplace_back(Run{quad.texture, quad.clip, {}});
      if (target->texture == 0) target->texture = quad.texture;
      target->quads.push_back(index);
    }
    std::vector<int> order;
    ASSERT_EQ(reused.uiRuns.size(), runs.size()) << "frame " << frame;
    for (size_t r = 0; r < runs.size(); ++r) {
      EXPECT_EQ(reused.uiRuns[r].first, int(order.size())) << "frame " << frame;
      EXPECT_EQ(reused.uiRuns[r].count, int(runs[r].quads.size())) << "frame " << frame;
      EXPECT_EQ(reused.uiRuns[r].texture, runs[r].texture) << "frame " << frame;
      order.insert(order.end(), runs[r].quads.begin(), runs[r].quads.end());
    }
    EXPECT_EQ(reused.uiOrder, order) << "frame " << frame;
  }
}

// An item whose placement went bad (not a number) goes after the others of its batch and leaves
// their order alone.
TEST(DrawPlanTest, ABrokenPlacementGoesLast) {
  FramePacket packet;
  CameraView camera;
  camera.view = Matrix4::View({0, 10, -10}, Quaternion::LookRotation({0, -10, 10}));
  packet.cameras.push_back(camera);
  auto box = Meshes::Box();
  for (float z : {5.0f, std::nanf(""), -5.0f, 0.0f}) {
    DrawItem item;
    item.mesh = box;
    item.model = Matrix4::TRS({0, 0, z}, Quaternion::identity(), Vector3::one());
    packet.draws.push_back(item);
  }
  const DrawPlan plan = PlanFrame(packet);
  ASSERT_EQ(plan.opaque.size(), 1u);
  EXPECT_EQ(plan.opaque[0].items, (std::vector<int>{2, 3, 0, 1}));
}

// Switches other renderers while it is gathered, as a renderer's own code might.
class Switcher : public Renderer {
 public:
  Renderer* off = nullptr;
  Renderer* on = nullptr;
  Renderer* blink = nullptr;  // off and on again in the same pass
  void Gather(FramePacket&, const Matrix4&) override {
    if (off) off->SetEnabled(false);
    if (on) on->SetEnabled(true);
    if (blink) blink->SetEnabled(false), blink->SetEnabled(true);
    off = on = blink = nullptr;
  }
};

// Renderers leave the list at once and come back at its end, in order. One switched off while
// the list is gathered is skipped in that pass; one switched on joins the next frame.
TEST_F(RenderSystemTest, RenderersLeaveAndJoinTheListInOrder) {
  world.CreateGameObject("Camera")->AddComponent<Camera>();
  auto material = Material::Create(ShaderKind::Lit, Color::white());
  MeshRenderer* r[4];
  GameObject* objects[4];
  for (int i = 0; i < 4; ++i) {
    objects[i] = Cube({float(i), 0, 5}, material);
    r[i] = objects[i]->GetComponent<MeshRenderer>();
  }
  auto drawn = [&] {
    world.Step(1.0f / 60);
    std::vector<int> xs;
    for (const DrawItem& item : render().lastPacket().draws) xs.push_back(int(std::lround(item.model.GetPosition().x)));
    return xs;
  };
  EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3}));
  r[1]->SetEnabled(false);
  EXPECT_EQ(drawn(), (std::vector<int>{0, 2, 3}));
  r[1]->SetEnabled(true);
  EXPECT_EQ(drawn(), (std::vector<int>{0, 2, 3, 1}));
  world.DestroyImmediate(objects[0]);
  r[2]->SetEnabled(false);
  EXPECT_EQ(drawn(), (std::vector<int>{3, 1}));

  auto* switcher = world.CreateGameObject("Switcher")->AddComponent<Switcher>();
  r[3]->SetEnabled(false);
  r[3]->SetEnabled(true);  // now after the switcher: 1, switcher, 3
  switcher->off = r[3];
  switcher->on = r[2];
  EXPECT_EQ(drawn(), (std::vector<int>{1}));
  EXPECT_EQ(drawn(), (std::vector<int>{1, 2}));
  switcher->blink = r[2];
  EXPECT_EQ(drawn(), (std::vector<int>{1, 2}));
  EXPECT_EQ(drawn(), (std::vector<int>{1, 2}));
}

TEST_F(RenderSystemTest, CameraProjectsAndUnprojectsConsistently) {
  GameObject* object = world.CreateGameObject("Camera");
  auto* camera = object->AddComponent<Camera>();
  object->SetTag("MainCamera");
  object->transform().SetPosition({0, 10, -10});
  object->transform().LookAt({0, 0, 0});
  world.CreateGameObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);

  const Vector3 centre = camera->WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
  EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3f);
  // Right in the world is right on screen; farther along +z is higher on screen.
  EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 270);
  EXPECT_GT(camera->WorldToScreenPoint({0, 0, 2}).y, 480);
  EXPECT_LT(camera->WorldToViewportPoint({0, 20, -20}).z, 0);  // behind the camera

  const Vector3 points[] = {{3, 0, 2}, {-4, 1, 5}, {0.5f, 2, -3}};
  for (Vector3 p : points) {
    const Vector3 screen = camera->WorldToScreenPoint(p);
    const Ray ray = camera->ScreenPointToRay(screen);
    const float along = Vector3::Dot(p - ray.origin, ray.direction);
    EXPECT_LT((ray.GetPoint(along) - p).magnitude(), 1e-3f) << p;
    EXPECT_LT((camera->ScreenToWorldPoint(screen) - p).magnitude(), 1e-3f) << p;
  }
  // A ray through the screen centre meets the floor at the point looked at.
  Plane floor(Vector3::up(), Vector3::zero());
  float enter = 0;
  ASSERT_TRUE(floor.Raycast(camera->ScreenPointToRay({270, 480, 0}), enter));
  EXPECT_LT(camera->ScreenPointToRay({270, 480, 0}).GetPoint(enter).magnitude(), 1e-3f);
}

TEST_F(RenderSystemTest, MaterialsAreSharedUntilCopied) {
  auto shared = Material::Create(ShaderKind::Lit, Color::red(), "Wall");
  auto* a = Cube({0, 0, 0}, shared)->GetComponent<MeshRenderer>();
  auto* b = Cube({1, 0, 0}, shared)->GetComponent<MeshRenderer>();
  a->sharedMaterial()->SetColor("_BaseColor", Color::green());
  EXPECT_EQ(b->sharedMaterial()->GetColor("_BaseColor"), Color::green());

  Material* own = a->material();
  EXPECT_EQ(a->material(), own);  // copied once
  own->SetColor("_BaseColor", Color::blue());
  own->SetColor("_Color2", Color::white());
  EXPECT_EQ(shared->GetColor("_BaseColor"), Color::green());
  EXPECT_EQ(shared->GetColor("_Color2"), Color::clear());
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_NE(a->sharedMaterial(), shared);

  own->SetTextureScale("_BaseMap", {4, 2});
  EXPECT_EQ(own->GetTextureScale("_BaseMap"), Vector2(4, 2));
  EXPECT_EQ(shared->GetTextureScale("_BaseMap"), Vector2(1, 1));
  EXPECT_EQ(shared->GetTexture("_BaseMap"), nullptr);
  // Assigning a material shares it again.
  a->SetMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
}

// What a material gives the draw items is kept between frames; every change, by name or by id,
// must show in the next frame's items.
TEST_F(RenderSystemTest, MaterialChangesReachTheNextFramesDrawItems) {
  auto material = Material::Create(ShaderKind::Lit, Color::red(), "Orb");
  Cube({0, 0, 0}, material);
  FramePacket packet;
  render().Gather(packet);
  ASSERT_EQ(packet.draws.size(), 1u);
  EXPECT_EQ(packet.draws[0].baseColor, Color::red());
  EXPECT_EQ(packet.draws[0].gloss, 0.0f);

  EXPECT_EQ(Material::PropertyToId("_Glossiness"), Material::kGlossiness);
  material->SetFloat("_Glossiness", 3.0f);  // clamped for the shader
  material->SetFloat(Material::kEmission, 0.5f);
  material->SetColor(Material::PropertyToId("_Color2"), Color::blue());
  material->SetShader(ShaderKind::Unlit);
  material->SetTextureOffset("_BaseMap", {0.5f, 0});
  auto texture = std::make_shared<Texture>(2, 2);
  material->SetMainTexture(texture);
  render().Gather(packet);
  ASSERT_EQ(packet.draws.size(), 1u);
  const DrawItem& item = packet.draws[0];
  EXPECT_EQ(item.gloss, 1.0f);
  EXPECT_EQ(item.emission, 0.5f);
  EXPECT_EQ(item.color2, Color::blue());
  EXPECT_EQ(item.shader, ShaderKind::Unlit);
  EXPECT_EQ(item.textureOffset, Vector2(0.5f, 0));
  EXPECT_EQ(item.baseMap, texture->id());
  EXPECT_EQ(material->GetFloat(Material::PropertyToId("_Emission")), 0.5f);
  EXPECT_EQ(material->GetColor("_Color2"), Color::blue());
}

TEST_F(RenderSystemTest, SkinnedBlendWeightsReachTheDrawItems) {
  GameObject* object = world.CreateGameObject("Ring");
  auto* ring = object->AddComponent<SkinnedMeshRenderer>();
  ring->SetSharedMesh(Meshes::Ring(5, 6, 0.5f, 4, 4));
  ring->SetSharedMaterials({Material::Create(), Material::Create()});
  ring->SetBlendShapeWeight(0, 50);
  ring->SetBlendShapeWeight(1, 100);
  ring->SetBlendShapeWeight(7, 100);  // no such shape: ignored
  EXPECT_EQ(ring->GetBlendShapeWeight(7), 0);
  world.Step(1.0f / 60);
  const auto& draws = render().lastPacket().draws;
  ASSERT_EQ(draws.size(), 2u);  // border and floor
  for (const DrawItem& item : draws) {
    EXPECT_FLOAT_EQ(item.blendWeights[0], 0.5f);
    EXPECT_FLOAT_EQ(item.blendWeights[1], 1.0f);
  }
  ring->SetBones({&object->transform()});
  EXPECT_EQ(ring->bones().size(), 1u);
}

TEST_F(RenderSystemTest, BlobShadowsLieOnTheFloorUnderTheRenderer) {
  GameObject* disc = discarena::RenderDemo::MakeDisc(world, {2, 1.5f, 3}, Color::red());
  render().SetShadowPlaneHeight(0.25f);
  world.Step(1.0f / 60);
  ASSERT_EQ(render().lastPacket().shadows.size(), 1u);
  const ShadowBlob& blob = render().lastPacket().shadows[0];
  EXPECT_NEAR(blob.center.x, 2, 1e-4f);
  EXPECT_NEAR(blob.center.z, 3, 1e-4f);
  EXPECT_NEAR(blob.center.y, 0.26f, 1e-4f);
  EXPECT_GT(blob.radius, 0.4f);
  disc->GetComponent<MeshRenderer>()->SetCastBlobShadow(false);
  world.Step(1.0f / 60);
  EXPECT_TRUE(render().lastPacket().shadows.empty());
}

// Moved one unit per physics step in FixedUpdate; frames of 1.5 steps show it between steps.
class StepMover : public Component {
 public:
  void FixedUpdate() override { transform().Translate({1, 0, 0}); }
};

TEST_F(RenderSystemTest, MotionAtPhysicsStepsIsDrawnBetweenTheSteps) {
  GameObject* object = Cube({0, 0, 0}, Material::Create());
  object->GetComponent<MeshRenderer>()->SetInterpolate(true);
  object->AddComponent<StepMover>();
  GameObject* still = Cube({0, 0, 0}, Material::Create());
  still->AddComponent<StepMover>();
  const float step = world.clock().fixedDeltaTime;
  float previousDrawn = -1;
  for (int frame = 0; frame < 8; ++frame) {
    world.Step(step * 1.5f);
    const auto& draws = render().lastPacket().draws;
    ASSERT_EQ(draws.size(), 2u);
    const float drawn = draws[0].model.GetPosition().x;
    const float actual = object->transform().position().x;
    const float alpha = Time::fixedInterpolation();
    EXPECT_NEAR(draws[1].model.GetPosition().x, still->transform().position().x, 1e-5f);
    if (frame >= 2) {
      EXPECT_NEAR(drawn, actual - 1 + alpha, 1e-4f) << "frame " << frame;
      EXPECT_GT(drawn, previousDrawn);  // never steps back
    }
    previousDrawn = drawn;
  }
  // A teleport shows at once after ResetInterpolation.
  object->transform().SetPosition({100, 0, 0});
  object->GetComponent<MeshRenderer>()->ResetInterpolation();
  world.Step(0);
  EXPECT_NEAR(render().lastPacket().draws[0].model.GetPosition().x, 100, 1e-4f);
}

TEST_F(RenderSystemTest, SpritesAndTrailsGather) {
  world.CreateGameObject("Camera")->AddComponent<Camera>();
  GameObject* cursor = world.CreateGameObject("Cursor");
  auto* sprite = cursor->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create(Texture::Checker(64, 4, Color::white(), Color::gray()), 32));
  sprite->SetColor(Color::red());
  GameObject* mover = world.CreateGameObject("Mover");
  auto* trail = mover->AddComponent<TrailRenderer>();
  trail->SetTime(0.5f);
  for (int i = 0; i < 10; ++i) {
    mover->transform().SetPosition({float(i), 0, 0});
    world.Step(1.0f / 60);
  }
  const FramePacket& packet = render().lastPacket();
  ASSERT_EQ(packet.draws.size(), 1u);
  EXPECT_EQ(packet.draws[0].shader, ShaderKind::Sprite);
  EXPECT_EQ(packet.draws[0].baseColor, Color::red());
  EXPECT_NEAR(packet.draws[0].model(0, 0), 2.0f, 1e-5f);  // 64 pixels at 32 per unit
  EXPECT_NE(packet.FindTexture(packet.draws[0].baseMap), nullptr);
  EXPECT_EQ(packet.trailVertices.size(), size_t(9 * 6));
  EXPECT_EQ(trail->positionCount(), 10);
  // Points older than the trail's time fade away; without emitting none are laid.
  trail->SetEmitting(false);
  world.StepFrames(40);
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_TRUE(render().lastPacket().trailVertices.empty());
  trail->SetEmitting(true);
  world.StepFrames(2);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace engine
