/*
 * Tests the overlay that points at minions, from its pure geometry up to its life in a running
 * world. Aim turns a projected point into a placement, a rotation and an off-screen flag, and is
 * checked with tables on a 1080 by 1920 canvas. The fixture then builds a real overlay with a
 * camera and two names, where registering a minion creates an arrow and a name label for it. In
 * the world tests the stored aim and the drawn arrow are separate values: the aim is renewed in
 * turns, and the arrow glides towards it on each frame.
 */
#include "arena/window_quest_pointer.h"

#include <gtest/gtest.h>

#include "arena/quest_pointer_target.h"
#include "combat/minion.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "session_fixture.h"

namespace game_test {
namespace {

using discarena::Window_QuestPointer;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// A point as projected onto the canvas, whether it counts as off screen, and where the pointer
// must then be placed.
struct AimCase {
  Vector2 projected;
  bool offScreen;
  Vector2 placed;
};

TEST(PointerAim, BorderCasesOnA1080By1920Canvas) {
  // With a border of 100 the inner area runs from 100 to 980 across and from 100 to 1820 up. A
  // point on the edge already counts as outside, so x = 100 is off screen and 101 is not. Outside
  // points are clamped on both axes: {-300, 2500} lands on {100, 1820}.
  const AimCase cases[] = {
      {{50, 900}, true, {100, 900}},     {{540, 960}, false, {540, 960}},  {{100, 960}, true, {100, 960}},
      {{101, 960}, false, {101, 960}},   {{980, 960}, true, {980, 960}},   {{540, 1820}, true, {540, 1820}},
      {{-300, 2500}, true, {100, 1820}}, {{2000, -10}, true, {980, 100}},
  };
  for (const AimCase& c : cases) {
    Vector3 placed;
    Quaternion rotation;
    const bool off = Window_QuestPointer::Aim(c.projected, {0.5f, 0.5f}, 100, 1080, 1920, placed, rotation);
    EXPECT_EQ(off, c.offScreen) << c.projected;
    EXPECT_EQ(placed, Vector3(c.placed.x, c.placed.y, 0)) << c.projected;
  }
}

// The game's screen: a target shows its arrow only once it has left the picture, and the top
// strip under the HUD counts as outside; arrows stay clear of that strip.
TEST(PointerAim, ArrowsOnlyForTargetsOutOfThePictureOrUnderTheHud) {
  // Here the test for leaving the picture and the clamping use different limits. {1030, 40} lies
  // within 100 of two edges yet is still in the picture and stays where it is, while {1700, 900}
  // has left it and is pulled in to x = 980. At the top the strip of 200 begins at 1720, so 1700
  // is inside and 1750 is outside, with the arrow held at 1670.
  const Window_QuestPointer::Area area{100, 1080, 1920, 0, 200};
  const AimCase cases[] = {
      {{50, 900}, false, {50, 900}},   {{1030, 40}, false, {1030, 40}}, {{1700, 900}, true, {980, 900}},
      {{-5, 900}, true, {100, 900}},   {{540, 1700}, false, {540, 1700}}, {{540, 1750}, true, {540, 1670}},
      {{540, 2600}, true, {540, 1670}}, {{540, -30}, true, {540, 100}},
  };
  for (const AimCase& c : cases) {
    Vector3 placed;
    Quaternion rotation;
    const bool off = Window_QuestPointer::Aim(c.projected, {0.5f, 0.5f}, area, placed, rotation);
    EXPECT_EQ(off, c.offScreen) << c.projected;
    EXPECT_EQ(placed, Vector3(c.placed.x, c.placed.y, 0)) << c.projected;
  }
}

TEST(PointerAim, TheArrowTurnsFromTheScreenCentreTowardsTheTarget) {
  // The direction runs from the viewport centre {0.5, 0.5} to the target: {1.2, 0.5} leaves {0.7,
  // 0}, which points right.
  const std::pair<Vector2, Vector3> cases[] = {
      {{1.2f, 0.5f}, {1, 0, 0}}, {{0.5f, 1.4f}, {0, 1, 0}}, {{-0.3f, 0.5f}, {-1, 0, 0}}, {{0.5f, -2}, {0, -1, 0}}};
  for (const auto& [viewport, direction] : cases) {
    Vector3 placed;
    Quaternion rotation;
    // The projected point is the same {0, 0} for all four cases, so the rotation can only come
    // from the viewport point.
    Window_QuestPointer::Aim({0, 0}, viewport, 100, 1080, 1920, placed, rotation);
    // An unrotated arrow points right, so turning the right vector gives the direction the arrow
    // shows.
    const Vector3 pointing = rotation * Vector3::right();
    EXPECT_LT(Vector3::Distance(pointing, direction), 1e-4f) << viewport << " points " << pointing;
  }
}

TEST(PointerNames, LinesBecomeNamesAndTheLabelCarriesTheFlag) {
  // Both line endings are accepted, the blank line is skipped, and the final newline adds no empty
  // name.
  EXPECT_EQ(Window_QuestPointer::SplitNames("Zed\r\nAmy\n\nBo\n"), (std::vector<std::string>{"Zed", "Amy", "Bo"}));
  EXPECT_TRUE(Window_QuestPointer::SplitNames("").empty());
  // 2 << 20 is 2,097,152 characters; the oversized line is dropped whole and the one after it is
  // still read.
  EXPECT_EQ(Window_QuestPointer::SplitNames(std::string(2 << 20, 'x') + "\nAmy"), std::vector<std::string>{"Amy"})
      << "a 2 MB line is no name";
  EXPECT_EQ(Window_QuestPointer::LabelText(7, "Zed"), "<sprite=\"AllFlags\" index=7>  Zed");
}

// A canvas with the overlay, a camera above the arena, and minions that never start (only
// their transforms and colours matter here).
class PointerTest : public ::testing::Test {
 protected:
  // The overlay's layer stays inactive until its canvas, names and generators are set, so that it
  // finds them in place when it is activated at the end.
  void SetUp() override {
    auto* cameraObject = world.CreateGameObject("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 30, -20});
    cameraObject->transform().LookAt({0, 0, 0});
    cameraObject->AddComponent<engine::Camera>();
    auto* hud = world.CreateGameObject("HUD");
    auto* canvas = hud->AddComponent<engine::ui::Canvas>();
    auto* layer = world.CreateGameObject("Pointers", &hud->transform());
    layer->AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    layer->SetActive(false);
    window = layer->AddComponent<Window_QuestPointer>();
    window->_canvasRectT = &canvas->rectTransform();
    window->_aiNamesPointer.text = "Zed\nAmy\n";
    // The generators stand in for the prefabs: the arrow is a plain image, and the name is an
    // image with a text child, which the registration test looks up. Anchoring both at {0, 0} lets
    // their positions be counted from one corner of the canvas.
    window->_pointerObjGenerator = {"Arrow", [](engine::GameObject& root) {
                                      root.AddComponent<engine::ui::RectTransform>()->SetAnchors({0, 0}, {0, 0});
                                      root.AddComponent<engine::ui::Image>();
                                    }};
    window->_pointerNameObjGenerator = {"Name", [](engine::GameObject& root) {
                                          root.AddComponent<engine::ui::RectTransform>()->SetAnchors({0, 0}, {0, 0});
                                          root.AddComponent<engine::ui::Image>();
                                          root.world().CreateGameObject("Text", &root.transform())
                                              ->AddComponent<engine::ui::Text>();
                                        }};
    layer->SetActive(true);
  }
  // The object is made inactive before the component is added, which is what keeps the minion from
  // starting.
  discarena::Minion* AddMinion(Vector3 position) {
    auto* object = world.CreateGameObject("Ai");
    object->SetActive(false);
    object->transform().SetPosition(position);
    return object->AddComponent<discarena::Minion>();
  }

  engine::World world;
  Window_QuestPointer* window = nullptr;
};

TEST_F(PointerTest, RegistrationNamesTheMinionAndRemovalDestroysOnlyItsPointer) {
  discarena::Minion* first = AddMinion({0, 0, 0});
  discarena::Minion* second = AddMinion({5, 0, 0});
  const std::string name = window->AddPointerTarget(*first);
  // Either name from the list is accepted, as the test doesn't rely on which one is picked.
  EXPECT_TRUE(name == "Zed" || name == "Amy") << name;
  window->AddPointerTarget(*second);
  ASSERT_EQ(window->targetPointers.size(), 2u);
  auto& pointer = window->targetPointers[0];
  const std::string label = pointer.pointerRectTransformText->GetComponentInChildren<engine::ui::Text>(true)->text();
  // A result of 0 from rfind means that the label begins with this text; the flag number after it
  // is left open.
  EXPECT_EQ(label.rfind("<sprite=\"AllFlags\" index=", 0), 0u) << label;
  EXPECT_TRUE(pointer.pointerRectTransformArrow->gameObject().activeSelf());
  EXPECT_FALSE(pointer.pointerRectTransformText->gameObject().activeSelf());

  // Taken before the removal because `pointer` refers into the list that is about to shrink, and
  // because a Ref turns empty once its object is destroyed.
  engine::Ref<engine::GameObject> arrow(&pointer.pointerRectTransformArrow->gameObject());
  // A transform that was never registered must leave the list as it is.
  window->RemovePointerTarget(&world.CreateGameObject("Stranger")->transform());
  EXPECT_EQ(window->targetPointers.size(), 2u);
  window->RemovePointerTarget(&first->transform());
  // The arrow's destruction is checked after a step, which gives the world a frame to carry it
  // out.
  world.Step(kFrame);
  EXPECT_FALSE(arrow);
  ASSERT_EQ(window->targetPointers.size(), 1u);
  EXPECT_EQ(window->targetPointers[0].target.get(), &second->transform());
}

TEST_F(PointerTest, WithThreePointersEachIsReAimedEveryThirdFrameAndAllGlideEveryFrame) {
  std::vector<discarena::Minion*> minions = {AddMinion({-3, 0, 0}), AddMinion({0, 0, 2}), AddMinion({3, 0, 0})};
  for (auto* minion : minions) window->AddPointerTarget(*minion);
  // Three frames give each of the three pointers its first turn, so the frames recorded below show
  // the steady rhythm.
  world.StepFrames(3, kFrame);
  std::vector<int> aimed[3];
  for (int frame = 0; frame < 9; ++frame) {
    std::vector<Vector3> aims;
    std::vector<Vector2> arrows;
    for (auto& pointer : window->targetPointers) {
      aims.push_back(pointer.nextPosition);
      arrows.push_back(pointer.pointerRectTransformArrow->anchoredPosition());
    }
    // The minions move on each frame, so a renewed aim always differs from the old one. With
    // minions at rest, a turn would pass unnoticed.
    for (auto* minion : minions) minion->transform().Translate({0.5f, 0, 0.5f});
    world.Step(kFrame);
    for (int k = 0; k < 3; ++k) {
      auto& pointer = window->targetPointers[std::size_t(k)];
      if (!(pointer.nextPosition == aims[std::size_t(k)])) aimed[k].push_back(frame);
      // The arrow has to move on frames without a new aim too, otherwise it would jump once every
      // three frames.
      EXPECT_NE(pointer.pointerRectTransformArrow->anchoredPosition(), arrows[std::size_t(k)]) << frame << " " << k;
    }
  }
  for (int k = 0; k < 3; ++k) {
    // Nine frames shared by three pointers make three turns each, spaced three apart, such as
    // frames 0, 3 and 6.
    ASSERT_EQ(aimed[k].size(), 3u) << k;
    EXPECT_EQ(aimed[k][1] - aimed[k][0], 3);
    EXPECT_EQ(aimed[k][2] - aimed[k][1], 3);
  }
}

TEST_F(PointerTest, AShownMinionHasExactlyOnePointerAlsoWhenItsPoolShowsItAgain) {
  auto* object = world.CreateGameObject("Ai");
  object->SetActive(false);
  auto* minion = object->AddComponent<discarena::Minion>();
  // Nothing calls AddPointerTarget in this test: this component has to register and remove the
  // minion as its object is shown and hidden.
  auto* target = object->AddComponent<discarena::QuestPointerTarget>();
  world.Step(kFrame);
  EXPECT_TRUE(window->targetPointers.empty()) << "hidden minions have no pointer";
  object->SetActive(true);
  world.Step(kFrame);
  ASSERT_EQ(window->targetPointers.size(), 1u);
  EXPECT_TRUE(target->registered());
  EXPECT_FALSE(minion->namePlayer.empty());
  object->SetActive(false);  // knocked out: back to the pool
  // No step comes before this check, so hiding a minion must drop its pointer at once.
  EXPECT_TRUE(window->targetPointers.empty());
  object->SetActive(true);   // placed again on a later level
  world.Step(kFrame);
  EXPECT_EQ(window->targetPointers.size(), 1u);
  // Destroying a minion that is still shown must also clear its pointer, here checked after one
  // frame.
  world.Destroy(object);
  world.Step(kFrame);
  EXPECT_TRUE(window->targetPointers.empty());
}

}  // namespace
}  // namespace game_test
