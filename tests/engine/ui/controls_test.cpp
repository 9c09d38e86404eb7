// Buttons, input fields and immediate-mode labels driven through the world's input.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

class ButtonTest : public UiFixture {
 protected:
  // The canvas has scale 1, so units are pixels: the button covers x 120 to 420 and y 140 to 260.
  // With no fade the tint can be compared exactly after a single step.
  void SetUp() override {
    UiFixture::SetUp();
    Canvas* canvas = MakeCanvas("Canvas", 1);
    image = MakeImage(&canvas->gameObject(), "Button", {270, 200}, {300, 120});
    button = image->gameObject().AddComponent<Button>();
    button->colors().fadeDuration = 0;
    button->onClick.Subscribe([this] { ++clicks; });
  }
  Image* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClickWhenReleasedOverItWithThePressedLookWhileHeld) {
  Press({270, 200}, 1);
  Step();
  EXPECT_EQ(button->state(), SelectionState::Pressed);
  EXPECT_EQ(image->stateTint(), button->colors().pressedColor);
  EXPECT_EQ(clicks, 0);
  // Ten pixels from the press but still inside the button: a click needs the same element under
  // the release, not the same point.
  Release({280, 210}, 1);
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->state(), SelectionState::Normal);  // a finger that lifted hovers nowhere
  EXPECT_EQ(image->stateTint(), button->colors().normalColor);
}

TEST_F(ButtonTest, DraggingOffCancelsTheClickAndThePressedLook) {
  Press({270, 200}, 1);
  Step();
  Move({270, 500}, 1);
  Step();
  EXPECT_EQ(button->state(), SelectionState::Normal);
  Move({270, 210}, 1);  // back over it: pressed again, and a release here clicks
  Step();
  EXPECT_EQ(button->state(), SelectionState::Pressed);
  // The last step left the button Pressed, yet this release is outside it (y 500 against a top
  // edge of 260), so the place of the release decides and not the look before it.
  Release({270, 500}, 1);
  Step();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, MouseHoverHighlightsAndDisabledButtonsIgnoreClicks) {
  Input::Of(world).MovePointer({270, 200});
  Step();
  EXPECT_EQ(button->state(), SelectionState::Highlighted);
  Input::Of(world).MovePointer({10, 10});
  Step();
  EXPECT_EQ(button->state(), SelectionState::Normal);

  button->SetInteractable(false);
  // Both events wait in the input queue and are handled in order by the one step below.
  Press({270, 200});
  Release({270, 200});
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->stateTint(), button->colors().disabledColor);
}

TEST_F(ButtonTest, TheTintFadesOverTheFadeDuration) {
  button->colors().fadeDuration = 0.1f;
  Press({270, 200}, 1);
  // Steps last 1/60 s, so three of them reach half of the 0.1 s fade. The tolerance leaves room
  // for a fade that is slightly off the midpoint.
  Step(3);  // 0.05 s
  const Color half = Color::Lerp(button->colors().normalColor, button->colors().pressedColor, 0.5f);
  EXPECT_NEAR(image->stateTint().r, half.r, 0.06f);
  // Seven steps make about 0.117 s, past the end of the fade, so the colour must now match
  // exactly.
  Step(4);
  EXPECT_EQ(image->stateTint(), button->colors().pressedColor);
}

class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Canvas* canvas = MakeCanvas("Canvas", 1);
    Image* back = MakeImage(&canvas->gameObject(), "Field", {270, 300}, {400, 80});
    field = back->gameObject().AddComponent<InputField>();
    // Anchors at 0 and 1 stretch the text area over the field, and the size of -20 narrows it: 380
    // of the 400 pixels, 10 free on each side.
    RectTransform* area = MakeRect(&back->gameObject(), "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    label = area->gameObject().AddComponent<Text>();
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleLeft);
    field->SetTextComponent(label);
    field->onEndEdit.Subscribe([this](const std::string& text) { ended.push_back(text); });
  }
  // A field still focused ends its edit when the world goes, after this fixture's members.
  void TearDown() override {
    field->onEndEdit.Clear();
    UiFixture::TearDown();
  }
  // Clicks the centre of the field. The step is needed for the queued events to be handled, so
  // callers find the field focused on return.
  void Focus() {
    Press({270, 300});
    Release({270, 300});
    Step();
  }
  // Only queues the text; the field sees it at the next Step, in order with the keys and pointer
  // events queued around it.
  void Type(const std::string& text) { Input::Of(world).PushText({text, TextKey::None}); }
  void Key(TextKey key) { Input::Of(world).PushText({"", key}); }

  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> ended;
};

struct TypingCase {
  ContentType type;
  int limit;
  const char* typed;
  const char* kept;
};

TEST_F(InputFieldTest, TypedTextIsKeptAsTheContentTypeAllows) {
  // A limit of 0 means no limit. In "-12a3-" the letter and the second minus are dropped, since a
  // minus counts only at the front; in "3.1.4x" the second point goes. The last literal is split
  // because "\x01c" would be read as one hex escape.
  const TypingCase cases[] = {
      {ContentType::Standard, 0, "Hi 5!", "Hi 5!"},
      {ContentType::IntegerNumber, 0, "-12a3-", "-123"},
      {ContentType::IntegerNumber, 0, "7-", "7"},
      {ContentType::DecimalNumber, 0, "3.1.4x", "3.14"},
      {ContentType::Standard, 3, "abcdef", "abc"},
      {ContentType::Standard, 0, "a\tb\x01" "c", "abc"},
  };
  Focus();
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(Input::Of(world).textInputActive());
  for (const TypingCase& c : cases) {
    // The field stays focused through the whole loop, so it is emptied first; otherwise the text
    // of the last case would stand before the new one and use up its limit.
    field->SetText("");
    field->SetContentType(c.type);
    field->SetCharacterLimit(c.limit);
    Type(c.typed);
    Step();
    EXPECT_EQ(field->text(), c.kept) << c.typed;
    EXPECT_EQ(label->text(), c.kept);
  }
}

TEST_F(InputFieldTest, EditingKeysMoveTheCaretByCharacters) {
  Focus();
  // The caret goes from 3 to 2 with Left, and Backspace then takes the "b" before it, leaving "ac"
  // with the caret at 1.
  Type("abc");
  Key(TextKey::Left);
  Key(TextKey::Backspace);
  Step();
  EXPECT_EQ(field->text(), "ac");
  EXPECT_EQ(field->caretPosition(), 1);
  Key(TextKey::Home);
  Key(TextKey::Delete);
  Type("\xC3\xA9");  // é, two bytes
  Step();
  EXPECT_EQ(field->text(), "\xC3\xA9" "c");
  // Left and Right must each cross both bytes of the é, and Backspace must remove both. Moving by
  // single bytes would leave half a character in the text.
  Key(TextKey::Left);
  Key(TextKey::Right);
  Key(TextKey::Backspace);
  Step();
  EXPECT_EQ(field->text(), "c");
  EXPECT_EQ(field->caretPosition(), 0);
}

TEST_F(InputFieldTest, EnterEscapeAndPressingElsewhereEndTheEdit) {
  Focus();
  Type("12");
  Key(TextKey::Enter);
  Step();
  EXPECT_EQ(ended, (std::vector<std::string>{"12"}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Input::Of(world).textInputActive());

  Focus();
  Type("345");
  // Escape drops "345" and restores the text from before this focus, but the edit still ends, so
  // the handler hears "12" a second time.
  Key(TextKey::Escape);  // back to what it was
  Step();
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(ended.back(), "12");

  Focus();
  // Focusing leaves the caret behind the existing text, so the 9 is appended to "12".
  Type("9");
  Step();
  Press({270, 800});
  Release({270, 800});
  Type("0");  // typed after the focus left: nobody takes it
  Step();
  EXPECT_EQ(ended.back(), "129");
  // One end for each way out: Enter, Escape and the press elsewhere.
  EXPECT_EQ(ended.size(), 3u);
  EXPECT_EQ(field->text(), "129");
}

TEST_F(InputFieldTest, TheCaretStandsAfterTheTextAndBlinks) {
  if (!label->font()) GTEST_SKIP() << "DejaVu Sans is not installed";
  field->SetCaretBlinkRate(1);
  Focus();
  Step();
  const Transform* caretObject = label->transform().Find("Caret");
  ASSERT_NE(caretObject, nullptr);
  auto* caret = caretObject->gameObject().GetComponent<Image>();
  // With no text the caret stands at the label's left edge. This position is the origin from which
  // the width of the typed text is measured below.
  const float empty = caret->rectTransform().screenBounds().center().x;
  EXPECT_NEAR(empty, label->rectTransform().screenBounds().xMin(), 3);
  Type("Wide text");
  Step();
  const float after = caret->rectTransform().screenBounds().center().x;
  EXPECT_NEAR(after - empty, label->preferredWidth(), 3);
  EXPECT_TRUE(caret->enabled());
  // At rate 1 a period lasts a second. Counted from the typing or from the focus, 0.6 to 0.65 s
  // have passed, which lies in the dark half either way.
  Step(36);  // past half a period: dark
  EXPECT_FALSE(caret->enabled());
  Key(TextKey::Enter);
  Step();
  EXPECT_FALSE(caret->enabled());
}

// The size a text takes is kept between looks; every change it depends on gives the size a fresh
// text with the same settings gives.
TEST_F(UiFixture, AKeptPreferredSizeFollowsTheTextAndItsSettings) {
  if (!Fonts::Bold() || !Fonts::Book()) GTEST_SKIP() << "DejaVu Sans is not installed";
  GameObject* canvas = &MakeCanvas()->gameObject();
  auto make = [&] { return MakeRect(canvas, "Label", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 40})->gameObject().AddComponent<Text>(); };
  Text* kept = make();
  const std::vector<std::pair<const char*, std::function<void(Text&)>>> changes = {
      {"first look", [](Text& t) { t.SetText("Disc"); }},
      {"longer text", [](Text& t) { t.SetText("Disc Arena"); }},
      {"bigger font", [](Text& t) { t.SetFontSize(90); }},
      {"other font", [](Text& t) { t.SetFont(Fonts::Book()); }},
      {"two lines", [](Text& t) { t.SetText("Disc\nArena"); }},
      {"line spacing", [](Text& t) { t.SetLineSpacing(2); }},
      {"bold tag", [](Text& t) { t.SetText("<b>Disc</b> Arena"); }},
      {"tags as text", [](Text& t) { t.SetRichText(false); }},
  };
  // Settings add up, so the fresh text must go through all earlier changes too: by "other font" it
  // also needs the longer text and the size of 90.
  std::vector<std::function<void(Text&)>> applied;
  for (const auto& [name, change] : changes) {
    // The kept text was measured in the previous round, so it holds a size that this change has to
    // make stale.
    change(*kept);
    applied.push_back(change);
    Text* fresh = make();
    for (const auto& step : applied) step(*fresh);
    EXPECT_EQ(kept->preferredWidth(), fresh->preferredWidth()) << name;
    EXPECT_EQ(kept->preferredHeight(), fresh->preferredHeight()) << name;
    world.DestroyImmediate(&fresh->gameObject());
  }
}

TEST_F(UiFixture, ImmediateLabelsAreDrawnInTheFrameThatAsksForThem) {
  if (!Fonts::Book()) GTEST_SKIP() << "DejaVu Sans is not installed";
  // Asks for its label anew in each Update; once `show` is off, nothing of it may linger in the
  // next frame.
  class Figures : public Component {
   public:
    bool show = true;
    void Update() override {
      if (!show) return;
      GUI::SetScale(2);
      GUI::Label({5, 5, 1000, 20}, "60 fps", Color::white());
    }
  };
  auto* figures = world.CreateGameObject("Figures")->AddComponent<Figures>();
  Step();
  const FramePacket& drawn = RenderSystem::Of(world).lastPacket();
  int glyphs = 0;
  for (const UiQuad& quad : drawn.uiQuads) {
    // Counts only the quads of the immediate-mode layer. Their y runs up from the bottom of the
    // 960 pixel screen while the label's runs down from the top, hence the subtractions below.
    if (quad.sortOrder != UiSystem::kGuiSortOrder) continue;
    ++glyphs;
    // Near the top-left corner: from (10, 10) pixels down, at twice the size.
    EXPECT_GE(quad.corners[0].x, 9);
    EXPECT_LE(quad.corners[2].x, 200);
    EXPECT_LE(quad.corners[2].y, 960 - 9);
    EXPECT_GE(quad.corners[0].y, 960 - 60);
  }
  EXPECT_EQ(glyphs, 5);  // "60fps" without the space
  figures->show = false;
  Step();
  EXPECT_TRUE(RenderSystem::Of(world).lastPacket().uiQuads.empty());
}

}  // namespace
}  // namespace engine::ui
