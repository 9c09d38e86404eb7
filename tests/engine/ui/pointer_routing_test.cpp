// Pointer down, drag and up go to the topmost UI element under the pointer, with their screen
// positions; the element that took the press keeps the drag and the up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/pointer_events.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

// Writes every event it hears into a shared log as "name:event@x,y".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const PointerEventData& e) override { Write("down", e); }
  void OnDrag(const PointerEventData& e) override { Write("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Write("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Write("click", e); }

 private:
  void Write(const char* what, const PointerEventData& e) {
    log->push_back(name() + ":" + what + "@" + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
  }
};

class PointerRoutingTest : public UiFixture {
 protected:
  // An image with a recorder, `size` pixels centred at a screen point (canvas scale 1).
  Image* Target(GameObject* parent, const char* name, Vector2 center, Vector2 size) {
    Image* image = MakeImage(parent, name, center, size);
    image->gameObject().AddComponent<Recorder>()->log = &log;
    return image;
  }
  std::vector<std::string> log;
};

TEST_F(PointerRoutingTest, TheTopmostElementTakesThePressAndKeepsDragAndUp) {
  Canvas* canvas = MakeCanvas("Canvas", 1);
  Target(&canvas->gameObject(), "Back", {200, 200}, {300, 300});
  Target(&canvas->gameObject(), "Front", {250, 250}, {100, 100});  // later sibling: drawn on top

  Press({250, 250});
  Move({260, 270});
  Move({400, 400});  // off both: the drag still goes to the pressed element
  Release({400, 400});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Front:down@250,250", "Front:drag@260,270", "Front:drag@400,400",
                                           "Front:up@400,400"}));  // no click: released elsewhere
  log.clear();
  Press({100, 100});  // only the back one is there
  Release({110, 105});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Back:down@100,100", "Back:up@110,105", "Back:click@110,105"}));
}

TEST_F(PointerRoutingTest, DrawOrderDecidesWhatIsOnTop) {
  Canvas* low = MakeCanvas("Low", 1);
  Canvas* high = MakeCanvas("High", 1);
  Target(&high->gameObject(), "OnHigh", {100, 100}, {100, 100});
  Target(&low->gameObject(), "OnLow", {100, 100}, {100, 100});
  Press({100, 100});
  Release({100, 100});
  Step();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "OnHigh:down@100,100");  // equal sorting orders: the later canvas is on top

  log.clear();
  low->SetSortingOrder(5);
  Press({100, 100});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"OnLow:down@100,100"}));

  // Raycast-transparent graphics and inactive objects let the pointer through.
  Release({100, 100});
  Step();
  UiSystem& ui = UiSystem::Of(world);
  ui.Raycast({100, 100})->SetRaycastTarget(false);
  EXPECT_EQ(ui.Raycast({100, 100})->name(), "OnHigh");
  ui.Raycast({100, 100})->gameObject().SetActive(false);
  EXPECT_EQ(ui.Raycast({100, 100}), nullptr);
  EXPECT_TRUE(ui.RaycastAll({100, 100}).empty());
}

TEST_F(PointerRoutingTest, AnElementWithoutHandlersPassesTheEventToItsParent) {
  Canvas* canvas = MakeCanvas("Canvas", 1);
  Image* pad = Target(&canvas->gameObject(), "Pad", {270, 300}, {540, 600});
  // The knob is drawn over the pad but handles nothing itself.
  MakeImage(&pad->gameObject(), "Knob", {270, 300}, {80, 80});
  Press({270, 300});
  Move({300, 320});
  Release({300, 320});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Pad:down@270,300", "Pad:drag@300,320", "Pad:up@300,320",
                                           "Pad:click@300,320"}));
}

TEST_F(PointerRoutingTest, FingersArePressedAndReleasedIndependently) {
  Canvas* canvas = MakeCanvas("Canvas", 1);
  Target(&canvas->gameObject(), "Left", {100, 100}, {150, 150});
  Target(&canvas->gameObject(), "Right", {400, 100}, {150, 150});
  Press({100, 100}, 1);
  Press({400, 100}, 2);
  Step();
  Move({110, 110}, 1);
  Release({400, 100}, 2);
  Release({110, 110}, 1);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Left:down@100,100", "Right:down@400,100", "Left:drag@110,110",
                                           "Right:up@400,100", "Right:click@400,100", "Left:up@110,110",
                                           "Left:click@110,110"}));
  // A pointer that goes down over no element reaches nothing.
  log.clear();
  Press({270, 800});
  Release({270, 800});
  Step();
  EXPECT_TRUE(log.empty());
}

TEST_F(PointerRoutingTest, AnElementDestroyedWhilePressedHearsNothingMore) {
  Canvas* canvas = MakeCanvas("Canvas", 1);
  Image* target = Target(&canvas->gameObject(), "Target", {100, 100}, {150, 150});
  Press({100, 100});
  Step();
  world.Destroy(&target->gameObject());
  Step();
  Move({120, 120});
  Release({120, 120});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Target:down@100,100"}));
}

TEST_F(PointerRoutingTest, ScaledCanvasHitsWhereTheElementIsDrawn) {
  Canvas* canvas = MakeCanvas();  // 1080 × 1920 units on 540 × 960 pixels
  // 400 × 200 units at the canvas's bottom-left corner, offset by (100, 100) units.
  RectTransform* rect = MakeRect(&canvas->gameObject(), "Button", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
  rect->gameObject().AddComponent<Image>();
  rect->gameObject().AddComponent<Recorder>()->log = &log;
  Press({51, 51});
  Release({51, 51});
  Press({255, 150});  // just right of it
  Release({255, 150});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Button:down@51,51", "Button:up@51,51", "Button:click@51,51"}));
}

}  // namespace
}  // namespace engine::ui
