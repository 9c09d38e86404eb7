/*
 * Checks the icons that fly from a point in the world to the HUD counters: where they start on the
 * canvas, when they disappear, how often they pulse the vibrator and when a kill's callback runs.
 * The fixture builds the canvas, the icon layer and both counters by hand. Each test then spawns
 * icons and moves time on only by stepping the world in fixed frames. The vibrator counts into a
 * field of the fixture, so TearDown shuts haptics down while that field still exists.
 */
#include "game/ui_particle_parent.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/haptics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "session_fixture.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;

// A HUD canvas with the reward layer, a gem and a kill counter, and a camera at the origin
// looking along +z.
class RewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Haptics::SetDevice(std::make_unique<CountingVibrator>(&pulses));
    engine::Haptics::SetEnabled(true);
    auto* cameraObject = world.CreateGameObject("Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<engine::Camera>();
    auto* hud = world.CreateGameObject("HUD");
    canvas = hud->AddComponent<engine::ui::Canvas>();
    auto* layer = world.CreateGameObject("Particles", &hud->transform());
    layer->AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    particles = layer->AddComponent<discarena::UiParticleParent>();
    particles->_canvasRectT = &canvas->rectTransform();
    gem = Counter("Gems", {-400, 800});
    kill = Counter("Kills", {400, 800});
    particles->gemTarget = &gem->transform();
    particles->killTarget = &kill->transform();
    particles->diamondIcon = Icon("Gem");
    particles->killerIcon = Icon("Kill");
    world.Step(kFrame);
  }
  void TearDown() override { engine::Haptics::Shutdown(); }

  engine::GameObject* Counter(const char* name, Vector2 position) {
    auto* object = world.CreateGameObject(name, &canvas->transform());
    object->AddComponent<engine::ui::RectTransform>()->SetAnchoredPosition(position);
    return object;
  }
  // The child text is what the first test reads back to find the amount written on a new icon.
  static engine::Prefab Icon(const char* name) {
    return {name, [](engine::GameObject& root) {
              root.AddComponent<engine::ui::RectTransform>();
              root.world().CreateGameObject("Amount", &root.transform())->AddComponent<engine::ui::Text>();
            }};
  }
  // Icons are direct children of the layer, so its first child is the oldest one left; null when
  // none is flying.
  engine::GameObject* FirstIcon() const {
    auto& children = particles->gameObject().children();
    return children.empty() ? nullptr : children.front().get();
  }

  // Owns the objects behind the raw pointers below, which are valid only while the world keeps
  // those objects.
  engine::World world;
  engine::Camera* camera = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  discarena::UiParticleParent* particles = nullptr;
  engine::GameObject* gem = nullptr;
  engine::GameObject* kill = nullptr;
  int pulses = 0;
};

TEST_F(RewardTest, IconsStartAtTheCanvasPointOfTheirWorldPosition) {
  const engine::ui::Rect rect = canvas->rectTransform().rect();
  const Vector2 centre = particles->WordPointToScenesPosition({0, 0, 10});
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 1e-3);
  // Viewport (0, 0) is the lower left corner, and canvas points are measured from the centre, so a
  // canvas 1080 wide would give x = -540.
  const Vector2 corner = particles->WordPointToScenesPosition(camera->ViewportToWorldPoint({0, 0, 10}));
  EXPECT_NEAR(corner.x, -rect.width / 2, 0.05);
  EXPECT_NEAR(corner.y, -rect.height / 2, 0.05);

  particles->CreateDiamonScoreIU(2, {0, 0, 10});
  engine::GameObject* icon = FirstIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetComponentInChildren<engine::ui::Text>()->text(), "2");
  EXPECT_EQ(particles->_oldScenesPosition, Vector3(0, 0, 0));
}

TEST_F(RewardTest, AGemFliesToItsCounterAndGoesWithAPopAndAPeek) {
  particles->CreateDiamonScoreIU(2, {0, 0, 10});
  particles->CreateDiamonScoreIU(2, {1, 0, 10});  // two stars in one frame: two icons
  EXPECT_EQ(particles->iconCount(), 2);
  EXPECT_EQ(pulses, 2);
  // The reference turns false once the icon is destroyed, so the check after the flight touches no
  // dead object.
  engine::Ref<engine::GameObject> icon(FirstIcon());
  world.StepFrames(30, kFrame);
  const Vector3 target = gem->transform().position();
  EXPECT_LT(Vector3::Distance(icon->transform().position(), target), 400.0f);
  // 62 frames in total since the spawn. Each of the two gems pulses once at the start and once on
  // arrival, which makes four.
  world.StepFrames(32, kFrame);
  EXPECT_FALSE(icon);
  EXPECT_EQ(particles->iconCount(), 0);
  EXPECT_EQ(pulses, 4);
}

TEST_F(RewardTest, AKillCompletesAfterTheFlightTimeAlsoWithItsCounterHidden) {
  for (bool hidden : {false, true}) {
    kill->SetActive(!hidden);
    particles->diamondFxDuration = 0.5f;
    double completedAt = -1;
    const double start = engine::Time::timeAsDouble();
    // The callback writes to locals of this loop pass, so the 45 frames below must outlast the
    // flight. If it never runs, completedAt stays -1 and the check fails.
    particles->killeParticleUi(1, {0, 0, 10}, [&] { completedAt = engine::Time::timeAsDouble() - start; });
    // A hidden counter gets no icon, yet the callback still has to come after the same half
    // second.
    EXPECT_EQ(particles->iconCount(), hidden ? 0 : 1) << hidden;
    world.StepFrames(45, kFrame);
    // Completion can only fall on a frame, hence a tolerance of one and a half frames.
    EXPECT_NEAR(completedAt, 0.5, 1.5 * kFrame) << hidden;
  }
}

}  // namespace
}  // namespace game_test
