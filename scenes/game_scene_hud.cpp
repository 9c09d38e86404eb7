// The HUD of the game scene on the 1080 × 1920 reference canvas: counters along the top, the
// countdown in the middle, the slide-to-play hint at the bottom, the win, lose and pause
// screens with one big button each, the reward icons' layer, the off-screen pointers, the
// touch pad's stick and the black flash over everything.

#include <algorithm>
#include <cmath>
#include <vector>
#include <functional>

#include "arena/spawner_in_polygon.h"
#include "arena/window_quest_pointer.h"
#include "combat/minion.h"
#include "combat/player.h"
#include "combat/touch_pad.h"
#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/platform/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "game/game_ui.h"
#include "game/ui_base_layer.h"
#include "game/ui_go.h"
#include "game/ui_particle_parent.h"
#include "game/ui_play.h"
#include "scenes/all_flags.h"
#include "scenes/game_scene.h"
#include "scenes/game_scene_parts.h"
#include "startup/router.h"

namespace discarena::game_scene_parts {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

constexpr Color kInk = Color::FromRgb(0xFF, 0xFF, 0xFF);
constexpr Color kGold = Color::FromRgb(0xFF, 0xC9, 0x3C);
constexpr Color kKill = Color::FromRgb(0xFF, 0x5A, 0x5F);
constexpr Color kGo = Color::FromRgb(0x3D, 0xD6, 0x8C);
constexpr Color kReplay = Color::FromRgb(0xFF, 0x8A, 0x3D);
constexpr Color kYou = Color::FromRgb(0xFF, 0xE1, 0x35);
// Alpha 0xF2 is 242 of 255, about 95 percent, so a little of the arena shows through the card.
constexpr Color kCard = Color::FromRgb(0x2A, 0x2F, 0x4F, 0xF2);
constexpr float kStickWidth = 240;  // canvas units
// Used for both the arrows and the name tags, so they stop at the same edge. The counters sit 110
// below the top and are 110 high, so they reach down to 165 and stay inside the strip.
constexpr float kHudStrip = 210;    // height of the counters' strip along the top, canvas units

// The black flash: opaque at the middle of its clip, clear at both ends and while it rests.
class FlashFader : public engine::Component {
 public:
  engine::Ref<Image> image;
  engine::Ref<engine::Animation> animation;
  void LateUpdate() override {
    if (!image || !animation) return;
    const engine::AnimationState* state = animation->GetState("BlackFlash");
    // The fallback for a clip that is absent, at rest or of zero length; the length test also
    // keeps the division below from dividing by zero. While it plays, the formula is a triangle: a
    // quarter of the way in gives 1 - |0.5 - 1| = 0.5, halfway gives 1, the end gives 0.
    float alpha = 0;
    if (state && state->playing && state->length() > 0)
      alpha = 1 - std::fabs(2 * engine::Mathf::Clamp01(state->time / state->length()) - 1);
    // Just the alpha is replaced, so the flash keeps whatever colour the image was given.
    Color color = image->color();
    color.a = alpha;
    image->SetColor(color);
  }
};

// The name tags of the pointers: each sits just above its minion's head, sized to its name, kept
// inside the safe area (off the window's sides and below the HUD strip); where two would
// overlap, the one farther from the player is hidden.
class TagLayout : public engine::Component {
 public:
  // NameTemplate uses the same height for a new tag, so it already stands in the right place
  // before the first layout.
  static constexpr float kAboveFeet = 112;   // canvas units from the pointer (the feet) to the tag's centre
  static constexpr float kMargin = 12;
  engine::Ref<Window_QuestPointer> pointers;
  float topInset = 0;  // the HUD strip's height, canvas units

  // Works in two passes: the first sizes and places the tag of each active pointer and records its
  // rectangle and distance, the second goes from near to far and hides what would overlap. Hiding
  // needs the final rectangles, so the passes cannot be merged.
  void LateUpdate() override {
    Window_QuestPointer* window = pointers.get();
    if (!window) return;
    const float width = window->screenWidth(), height = window->screenHeight();
    SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
    const Minion* player = spawner ? static_cast<const Minion*>(spawner->youPlayer.get()) : nullptr;
    // Without a player the distances are taken from the world's origin. They serve only to rank
    // the tags.
    const engine::Vector3 from = player ? player->transform().position() : engine::Vector3::zero();
    struct Placed {
      RectTransform* tag;
      engine::ui::Rect rect;
      float distance;
    };
    std::vector<Placed> placed;
    for (const TargetPointer& pointer : window->targetPointers) {
      RectTransform* root = pointer.pointerRectTransformText.get();
      // The test is on the pointer's root, not on the tag. A tag hidden for overlapping is
      // therefore still measured each frame and can come back when there is room.
      if (!root || !root->gameObject().activeSelf()) continue;
      Transform* child = root->transform().Find("Tag");
      auto* tag = child ? child->gameObject().GetComponent<RectTransform>() : nullptr;
      if (!tag) continue;
      float tagWidth = tag->rect().width;
      if (auto* text = tag->GetComponentInChildren<Text>(true)) {
        // The width follows the name with 40 units to spare, up to 520: a name 200 wide gives a
        // tag of 240, one 500 wide gives 520. The height is left as the template set it.
        tagWidth = std::min(text->preferredWidth() + 40, 520.0f);
        tag->SetSizeDelta({tagWidth, tag->rect().height});
      }
      const float tagHeight = tag->rect().height;
      const Vector2 feet = root->anchoredPosition();
      float x = feet.x, y = feet.y + kAboveFeet;
      const float halfW = tagWidth * 0.5f + kMargin, halfH = tagHeight * 0.5f + kMargin;
      // A tag 240 wide on a canvas 1080 wide has halfW 132, so its centre stays between 132 and
      // 948. On a canvas too narrow for the tag the limits would cross, so x is left alone.
      if (width > 2 * halfW) x = engine::Mathf::Clamp(x, halfW, width - halfW);
      // The upper limit first, the lower one second, so the lower edge wins when the canvas is too
      // short for both. With height 1920, inset 210 and a tag 58 high, the centre goes no higher
      // than 1920 - 210 - 41 = 1669.
      y = std::min(y, height - topInset - halfH);
      y = std::max(y, halfH);
      // The tag is a child of the pointer, so the canvas position is turned back into an offset
      // from the feet. A tag that met no limit gets {0, 112}.
      tag->SetAnchoredPosition({x - feet.x, y - feet.y});
      // A pointer that has lost its target ranks as very far away, so it gives way to the others.
      const float distance = pointer.target ? engine::Vector3::Distance(pointer.target->position(), from) : 1e9f;
      placed.push_back({tag, {x - tagWidth * 0.5f, y - tagHeight * 0.5f, tagWidth, tagHeight}, distance});
    }
    // Nearest first, because a tag that has been accepted is never taken back.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
    // Holds the rectangles of visible tags only. A hidden tag takes no room and does not push out
    // others behind it.
    std::vector<engine::ui::Rect> kept;
    for (const Placed& tag : placed) {
      const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const engine::ui::Rect& other) {
        // The 4 units are the smallest gap allowed: a tag that ends at x = 300 and one that starts
        // at 303 count as overlapping, provided their heights meet too.
        return tag.rect.x < other.x + other.width + 4 && other.x < tag.rect.x + tag.rect.width + 4 &&
               tag.rect.y < other.y + other.height + 4 && other.y < tag.rect.y + tag.rect.height + 4;
      });
      if (!overlaps) kept.push_back(tag.rect);
      // The two being equal means the tag is in the wrong state, visible while overlapping or
      // hidden while free. SetActive is called just for that change, not every frame.
      if (tag.tag->gameObject().activeSelf() == overlaps) tag.tag->gameObject().SetActive(!overlaps);
    }
  }
};

// Canvas position (from the bottom-left corner, as the pointers use) of a world point.
Vector2 CanvasPoint(engine::Vector3 world, const RectTransform& canvas, bool* inFront = nullptr) {
  engine::Camera* camera = engine::Camera::main();
  // Without a main camera the point lands far off the canvas and inFront is not written, so
  // callers must give it a starting value.
  if (!camera) return {-10000, -10000};
  const engine::Vector3 viewport = camera->WorldToViewportPoint(world);
  // A point behind the camera also gets viewport coordinates that can look valid; the sign of z
  // tells the two apart.
  if (inFront) *inFront = viewport.z > 0;
  const engine::ui::Rect rect = canvas.rect();
  // Viewport coordinates run from 0 to 1 across the picture, so the middle of a 1080 by 1920
  // canvas comes out as {540, 960}.
  return {viewport.x * rect.width, viewport.y * rect.height};
}

// "YOU" over the player's head from the moment the level is prepared until a few seconds into
// play, so the player finds their minion before the first throw.
class YouMarker : public engine::Component {
 public:
  static constexpr float kShownAfterStart = 4.0f;  // seconds of play
  engine::Ref<RectTransform> canvas;
  engine::Ref<GameObject> look;
  void LateUpdate() override {
    SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
    Minion* player = spawner ? static_cast<Minion*>(spawner->youPlayer.get()) : nullptr;
    // A different player object restarts the marker: -1 stands for "play has not begun", so the
    // new player is marked again from the start.
    if (player != player_.get()) {
      player_ = player;
      startedAt_ = -1;
    }
    // Stamped once, on the first frame of play; the test for a negative value keeps later frames
    // from moving it.
    if (player && GameManager::GameStart() && startedAt_ < 0) startedAt_ = engine::Time::time();
    // True during the whole wait before play, then for four more seconds: a start at 12.5 keeps
    // the marker until 16.5.
    const bool early = startedAt_ < 0 || engine::Time::time() - startedAt_ < kShownAfterStart;
    bool inFront = false;
    Vector2 at{0, 0};
    // Aims two units above the player's position. Without a player or a canvas, inFront keeps its
    // false and the marker stays hidden.
    if (player && canvas) at = CanvasPoint(player->transform().position() + engine::Vector3{0, 2.0f, 0}, *canvas, &inFront);
    const bool shown = player && !player->isDead && early && inFront;
    // The child is switched rather than this object, because an inactive object would get no
    // LateUpdate and could not show itself again.
    if (look && look->activeSelf() != shown) look->SetActive(shown);
    if (shown) {
      if (auto* rect = GetComponent<RectTransform>()) rect->SetAnchoredPosition(at);
    }
  }

 private:
  engine::Ref<Minion> player_;
  float startedAt_ = -1;
};

// Shows the session's score (counted up on the win screen).
class ScoreMirror : public engine::Component {
 public:
  engine::Ref<Text> label;
  void LateUpdate() override {
    // Written on each LateUpdate, so the label follows the score while it counts up and needs no
    // event from the session.
    if (label) label->SetText(std::to_string(GameManager::Score()));
  }
};

// The pause screen's toggles show the current settings.
class SettingsLabels : public engine::Component {
 public:
  engine::Ref<Text> sound, vibration, frameRate;
  void LateUpdate() override {
    // The settings are read afresh each frame the menu is active. The buttons therefore just
    // change a setting, and the captions they were built with are replaced.
    if (sound) sound->SetText(GameManager::IsSound() ? "Sound: on" : "Sound: off");
    if (vibration) vibration->SetText(GameManager::IsVibration() ? "Vibration: on" : "Vibration: off");
    if (frameRate) frameRate->SetText(std::to_string(GameManager::TargetFps()) + " fps");
  }
};

// Both anchors are the same point and the pivot is the centre, so `size` is the real size and
// `position` leads from the anchor to the middle. Anchor {0, 1} with {100, -110} means 100 right
// of and 110 below the parent's top left corner.
RectTransform* Node(engine::World& world, const char* name, Transform& parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
  GameObject* object = world.CreateGameObject(name, &parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->Set(anchor, anchor, {0.5f, 0.5f}, position, size);
  return rect;
}

// Anchors at opposite corners with no extra size make the rectangle fill its parent at whatever
// size the canvas takes.
RectTransform* Stretch(engine::World& world, const char* name, Transform& parent) {
  GameObject* object = world.CreateGameObject(name, &parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  return rect;
}

Image* Picture(GameObject& object, std::shared_ptr<engine::Sprite> sprite, Color color, bool sliced = false) {
  auto* image = object.AddComponent<Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  // Off by default, so decoration does not swallow touches meant for the stick or a button.
  // Whatever should catch touches, such as backdrops and button faces, turns it on afterwards.
  image->SetRaycastTarget(false);
  if (sliced) {
    image->SetType(engine::ui::ImageType::Sliced);
    image->SetBorder(engine::ui::SpriteBorder::All(32));
  }
  return image;
}

Text* Label(GameObject& object, const std::string& text, float size, TextAnchor alignment, Color color = kInk) {
  auto* label = object.AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetAlignment(alignment);
  label->SetColor(color);
  label->SetShadow(true);
  label->SetWrap(false);
  // Text lets touches through as well, so a press on a button's label reaches the face beneath it.
  label->SetRaycastTarget(false);
  return label;
}

Text* LabelNode(engine::World& world, const char* name, Transform& parent, Vector2 anchor, Vector2 position,
                Vector2 size, const std::string& text, float fontSize, TextAnchor alignment, Color color = kInk) {
  return Label(Node(world, name, parent, anchor, position, size)->gameObject(), text, fontSize, alignment, color);
}

// A large rounded button with a label; `labelOut` receives the label when asked for.
engine::ui::Button* BigButton(engine::World& world, const char* name, Transform& parent, Vector2 position, Vector2 size,
                              const std::string& text, Color color, std::function<void()> onClick,
                              Text** labelOut = nullptr) {
  RectTransform* rect = Node(world, name, parent, {0.5f, 0.5f}, position, size);
  Image* face = Picture(rect->gameObject(), engine::ui::UiSprites::RoundedRect(), color, true);
  // Picture switched this off; without it the button would have nothing to be pressed on.
  face->SetRaycastTarget(true);
  auto* button = rect->gameObject().AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(face);
  button->onClick.Subscribe(std::move(onClick));
  // The font follows the button's height: 190 gives a size of about 80, 150 gives 63.
  Text* label = LabelNode(world, "Label", rect->transform(), {0.5f, 0.5f}, {0, 0}, size, text, size.y * 0.42f,
                          TextAnchor::MiddleCenter);
  if (labelOut) *labelOut = label;
  return button;
}

// A screen over the play layer: a dim backdrop that takes every touch, a card and a title.
RectTransform* ScreenLayer(engine::World& world, const char* name, Transform& parent, const std::string& title,
                      Color titleColor) {
  RectTransform* screen = Stretch(world, name, parent);
  Picture(screen->gameObject(), nullptr, Color(0.05f, 0.06f, 0.12f, 0.55f))->SetRaycastTarget(true);
  RectTransform* card = Node(world, "Card", screen->transform(), {0.5f, 0.5f}, {0, 40}, {860, 980});
  Picture(card->gameObject(), engine::ui::UiSprites::RoundedRect(), kCard, true);
  LabelNode(world, "Title", card->transform(), {0.5f, 1}, {0, -140}, {820, 140}, title, 96, TextAnchor::MiddleCenter,
            titleColor);
  // The card is returned, not the screen, as the contents go on the card. BuildScreens reaches the
  // screen through the card's parent.
  return card;
}

engine::Prefab ArrowTemplate() {
  return {"PointerArrow", [](GameObject& root) {
            auto* rect = root.AddComponent<RectTransform>();
            // Anchored to the bottom left corner, so the anchored position is a canvas position
            // like the one CanvasPoint returns.
            rect->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {96, 96});
            // The picture sits on a child, so its fixed quarter turn is not lost when the
            // pointer's own rotation is set on the root.
            GameObject* look = root.world().CreateGameObject("Arrow", &root.transform());
            look->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
            // The drawn arrow points up; turned a quarter, the pointer's rotation 0 points right.
            look->transform().SetLocalEulerAngles({0, 0, -90});
            Picture(*look, engine::ui::UiSprites::Arrow(), Color::white());
          }};
}

engine::Prefab NameTemplate() {
  return {"PointerName", [](GameObject& root) {
            auto* rect = root.AddComponent<RectTransform>();
            rect->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
            // The tag floats just above the minion's head; the tag layout places and sizes it.
            GameObject* tag = root.world().CreateGameObject("Tag", &root.transform());
            // TagLayout finds this child by the name "Tag". The 300 is a first width, replaced
            // once the name is known.
            auto* tagRect = tag->AddComponent<RectTransform>();
            tagRect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, TagLayout::kAboveFeet}, {300, 58});
            Image* back = Picture(*tag, engine::ui::UiSprites::RoundedRect(), Color::white(), true);
            back->SetPixelsPerUnitMultiplier(2.0f);
            GameObject* text = root.world().CreateGameObject("Name", &tag->transform());
            // Fills the tag less 20 units of width, which leaves 10 free at either side of the
            // name.
            text->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
            Label(*text, "", 40, TextAnchor::MiddleCenter);
          }};
}

engine::Prefab IconTemplate(const char* name, std::shared_ptr<engine::Sprite> sprite, Color color, float turn) {
  return {name, [sprite, color, turn](GameObject& root) {
            auto* rect = root.AddComponent<RectTransform>();
            rect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
            GameObject* look = root.world().CreateGameObject("Look", &root.transform());
            look->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // Only the picture is turned. The amount is its sibling, so the number stays upright
            // on a gem turned by 45 degrees.
            look->transform().SetLocalEulerAngles({0, 0, turn});
            Picture(*look, sprite, color);
            GameObject* amount = root.world().CreateGameObject("Amount", &root.transform());
            amount->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            Label(*amount, "", 52, TextAnchor::MiddleCenter);
          }};
}

// A rounded square; the users turn it by 45 degrees to make it stand on its corner as a gem.
std::shared_ptr<engine::Sprite> GemSprite() { return engine::ui::UiSprites::RoundedRect(6); }

// The counters at the top: gems and score on the left, the stage in the middle, kills on the right.
void BuildCounters(engine::World& world, UiPlay& play, UiParticleParent& particles) {
  Transform& layer = play.transform();
  RectTransform* gem = Node(world, "GemIcon", layer, {0, 1}, {100, -110}, {84, 84});
  gem->transform().SetLocalEulerAngles({0, 0, 45});
  Picture(gem->gameObject(), GemSprite(), kGold);
  AddPulseAnimation(gem->gameObject());
  play.txt_scoreCount = LabelNode(world, "Score", layer, {0, 1}, {330, -110}, {320, 110}, "0", 80, TextAnchor::MiddleLeft);
  play.txt_Level = LabelNode(world, "Stage", layer, {0.5f, 1}, {0, -110}, {520, 110}, "Stage 01", 76, TextAnchor::MiddleCenter);
  RectTransform* kill = Node(world, "KillIcon", layer, {1, 1}, {-100, -110}, {90, 90});
  Picture(kill->gameObject(), engine::ui::UiSprites::Circle(), kKill);
  LabelNode(world, "Cross", kill->transform(), {0.5f, 0.5f}, {0, 0}, {90, 90}, "x", 64, TextAnchor::MiddleCenter);
  AddPulseAnimation(kill->gameObject());
  play.txt_KilledCount = LabelNode(world, "Kills", layer, {1, 1}, {-330, -110}, {320, 110}, "0", 80, TextAnchor::MiddleRight);
  // The layer of reward icons gets its targets here, so the particles component must exist before
  // the counters are built. There is no separate multiplier counter, and the stage label serves as
  // its target.
  particles.gemTarget = &gem->transform();
  particles.killTarget = &kill->transform();
  particles.multiTarget = &play.txt_Level->transform();
}

void BuildHint(engine::World& world, UiPlay& play) {
  RectTransform* hint = Node(world, "SlideToPlay", play.transform(), {0.5f, 0}, {0, 330}, {900, 420});
  LabelNode(world, "Text", hint->transform(), {0.5f, 0}, {0, 70}, {900, 100}, "Slide to play", 72,
            TextAnchor::MiddleCenter);
  RectTransform* finger = Node(world, "Finger", hint->transform(), {0.5f, 0.5f}, {0, 60}, {170, 170});
  Picture(finger->gameObject(), engine::ui::UiSprites::Finger(), kInk);
  // Must follow the placing of the finger, since the sway is built around the position the finger
  // has at this moment.
  AddHintSway(finger->gameObject());
  // The parent of both text and finger is handed over, so one switch hides the whole hint.
  play.slideToPlay = &hint->gameObject();

  RectTransform* banner = Node(world, "SizeUp", play.transform(), {0.5f, 0.5f}, {0, 420}, {700, 140});
  Label(banner->gameObject(), "SIZE UP!", 100, TextAnchor::MiddleCenter, kGold);
  // Scale zero keeps the banner out of sight until its clip runs, and the clip ends at zero again,
  // so nothing has to hide it afterwards.
  banner->transform().SetLocalScale({0, 0, 1});
  play.sizUpAnimation = AddSizeUpAnimation(banner->gameObject());
}

// "YOU" with a small pointer down to the player's head.
void BuildYouMarker(engine::World& world, Transform& top, engine::ui::Canvas& canvas) {
  // Anchored at the bottom left corner because YouMarker writes canvas positions into it directly.
  RectTransform* marker = Node(world, "YouMarker", top, {0, 0}, {0, 0}, {10, 10});
  auto* you = marker->gameObject().AddComponent<YouMarker>();
  you->canvas = &canvas.rectTransform();
  RectTransform* look = Node(world, "Look", marker->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10});
  LabelNode(world, "Text", look->transform(), {0.5f, 0.5f}, {0, 95}, {220, 80}, "YOU", 64, TextAnchor::MiddleCenter,
            kYou);
  RectTransform* tip = Node(world, "Tip", look->transform(), {0.5f, 0.5f}, {0, 36}, {52, 52});
  // The arrow is drawn pointing up; half a turn makes it point down at the head.
  tip->transform().SetLocalEulerAngles({0, 0, 180});
  Picture(tip->gameObject(), engine::ui::UiSprites::Arrow(), kYou);
  // YouMarker switches this child on and off. It starts hidden, so the marker does not flash in
  // the corner before it has a position.
  you->look = &look->gameObject();
  look->gameObject().SetActive(false);
}

// The stick: pointers that reach the HUD's background (no control above them) drive it.
void BuildStick(engine::World& world, Transform& top, GameScene& scene) {
  RectTransform* touch = Stretch(world, "TouchPad", top);
  // Fully clear, yet it takes touches across the whole screen. This works because the pad is built
  // first in the HUD: controls built later lie above it and get their touches first.
  Picture(touch->gameObject(), nullptr, Color::clear())->SetRaycastTarget(true);
  GameObject* padObject = &touch->gameObject();
  // Inactive until the ring and the knob are connected, so the pad starts with both in place.
  padObject->SetActive(false);
  auto* pad = padObject->AddComponent<TouchPad>();
  pad->listenToInput = false;
  // Ring and knob are siblings with the same bottom left anchor, so both can be placed by the same
  // kind of canvas position.
  RectTransform* base = Node(world, "AnalogBackground", padObject->transform(), {0, 0}, {0, 0}, {kStickWidth, kStickWidth});
  Picture(base->gameObject(), engine::ui::UiSprites::Ring(), Color(1, 1, 1, 0.55f));
  RectTransform* knob = Node(world, "AnalogCenter", padObject->transform(), {0, 0}, {0, 0}, {110, 110});
  Picture(knob->gameObject(), engine::ui::UiSprites::Circle(), Color(1, 1, 1, 0.8f));
  pad->analogBackground = &base->transform();
  pad->analogCenter = &knob->transform();
  padObject->SetActive(true);
  scene.touchPad = pad;
}

// Names and arrows of the AI minions.
void BuildPointers(engine::World& world, Transform& top, engine::ui::Canvas& canvas, GameScene& scene) {
  RectTransform* layer = Stretch(world, "Pointers", top);
  // Switched off while the canvas, templates, names and insets are set, so the pointers start with
  // their full setup.
  layer->gameObject().SetActive(false);
  auto* pointers = layer->gameObject().AddComponent<Window_QuestPointer>();
  pointers->_canvasRectT = &canvas.rectTransform();
  pointers->_pointerObjGenerator = ArrowTemplate();
  pointers->_pointerNameObjGenerator = NameTemplate();
  // A names list is a few kilobytes; anything far larger is not one.
  if (auto names = engine::Resources::LoadText("names/ai_names.txt", 256u << 10)) pointers->_aiNamesPointer = *names;
  // Arrows only for minions out of the picture or under the HUD strip.
  pointers->visibleInset = 0;
  // The same strip goes to the arrows here and to the tags below. Changing one alone would let
  // tags and arrows disagree about where the counters begin.
  pointers->topInset = kHudStrip;
  auto* tags = layer->gameObject().AddComponent<TagLayout>();
  tags->pointers = pointers;
  tags->topInset = kHudStrip;
  layer->gameObject().SetActive(true);
  scene.pointers = pointers;
}

// The win and lose screens, each with its one big button.
void BuildScreens(engine::World& world, Transform& top, GameUi& ui, GameScene& scene) {
  // The button callbacks hold a Ref and test it before use, as a press can come long after this
  // function has returned.
  engine::Ref<GameUi> uiRef(&ui);
  RectTransform* winCard = ScreenLayer(world, "Win", top, "Stage cleared!", kGold);
  // The component goes on the whole screen, the card's parent, so it governs the dim backdrop
  // together with the card.
  auto* win = winCard->transform().parent()->gameObject().AddComponent<UiWin>();
  LabelNode(world, "ScoreCaption", winCard->transform(), {0.5f, 0.5f}, {0, 170}, {600, 80}, "Score", 56,
            TextAnchor::MiddleCenter);
  Text* winScore = LabelNode(world, "ScoreValue", winCard->transform(), {0.5f, 0.5f}, {0, 40}, {700, 180}, "0", 150,
                             TextAnchor::MiddleCenter, kGold);
  winCard->gameObject().AddComponent<ScoreMirror>()->label = winScore;
  scene.nextButton = BigButton(world, "NextButton", winCard->transform(), {0, -250}, {660, 190}, "Next level", kGo,
                               [uiRef] { if (uiRef) uiRef->NextGameLevel(); });
  ui.uiWin = win;
  // Closed as soon as it is built, so the level does not begin behind the win screen. The lose
  // screen below is treated the same way.
  win->CloseUi();

  RectTransform* loseCard = ScreenLayer(world, "Lose", top, "Knocked out!", kKill);
  auto* lose = loseCard->transform().parent()->gameObject().AddComponent<UiLose>();
  LabelNode(world, "Hint", loseCard->transform(), {0.5f, 0.5f}, {0, 80}, {760, 90}, "Dodge the discs!", 56,
            TextAnchor::MiddleCenter);
  scene.replayButton = BigButton(world, "ReplayButton", loseCard->transform(), {0, -250}, {660, 190}, "Replay", kReplay,
                                 [uiRef] { if (uiRef) uiRef->ReplayGame(); });
  ui.uiLose = lose;
  lose->CloseUi();
}

// Pause: a small button on the play layer, a screen with the settings while paused.
void BuildPause(engine::World& world, Transform& top, UiPlay& play, GameUi& ui, GameScene& scene) {
  engine::Ref<GameUi> uiRef(&ui);
  RectTransform* menu = Stretch(world, "PauseMenu", top);
  engine::Ref<GameObject> menuRef(&menu->gameObject());
  // Shared by the pause button and "Resume". The menu is set from the session's state after the
  // call rather than flipped here, so the two cannot drift apart.
  auto toggle = [uiRef, menuRef] {
    if (uiRef) uiRef->Pause();
    if (menuRef) menuRef->SetActive(GameManager::GamePause());
  };
  scene.pauseButton = BigButton(world, "PauseButton", play.transform(), {0, 0}, {120, 120}, "II", Color(1, 1, 1, 0.3f), toggle);
  auto* pauseRect = scene.pauseButton->GetComponent<RectTransform>();
  // BigButton anchors to the middle of its parent. Moving the anchor to the top right corner puts
  // the button 100 in from the right and 250 down on a screen of any width.
  pauseRect->SetAnchors({1, 1}, {1, 1});
  pauseRect->SetAnchoredPosition({-100, -250});
  Picture(menu->gameObject(), nullptr, Color(0.05f, 0.06f, 0.12f, 0.7f))->SetRaycastTarget(true);
  LabelNode(world, "Title", menu->transform(), {0.5f, 0.5f}, {0, 520}, {800, 140}, "Paused", 110,
            TextAnchor::MiddleCenter);
  auto* labels = menu->gameObject().AddComponent<SettingsLabels>();
  const Color quiet(1, 1, 1, 0.25f);
  // Reused for three buttons in turn. Each label has to be stored in `labels` before the next
  // BigButton call overwrites it.
  Text* text = nullptr;
  BigButton(world, "Resume", menu->transform(), {0, 300}, {640, 170}, "Resume", kGo, toggle);
  BigButton(world, "Sound", menu->transform(), {0, 90}, {640, 150}, "Sound", quiet, [uiRef] { if (uiRef) uiRef->Sound(); }, &text);
  labels->sound = text;
  BigButton(world, "Vibration", menu->transform(), {0, -90}, {640, 150}, "Vibration", quiet,
            [uiRef] { if (uiRef) uiRef->Vibration(); }, &text);
  labels->vibration = text;
  BigButton(world, "FrameRate", menu->transform(), {0, -270}, {640, 150}, "60 fps", quiet,
            [uiRef] { if (uiRef) uiRef->FrameRate(); }, &text);
  labels->frameRate = text;
  // The ways out of a level: play it again from its start, or leave it for the menu.
  scene.restartButton = BigButton(world, "RestartLevel", menu->transform(), {0, -470}, {640, 150}, "Restart level",
                                  kReplay, [uiRef] { if (uiRef) uiRef->RestartLevel(); });
  scene.menuButton = BigButton(world, "Menu", menu->transform(), {0, -650}, {640, 150}, "Menu", quiet,
                               [uiRef] { if (uiRef) uiRef->GoToMenu(); });
  menu->gameObject().SetActive(false);
  scene.pauseMenu = &menu->gameObject();
  // The same object also goes to the session's UI, so both it and the toggle above act on one
  // menu.
  ui.pauseMenu = &menu->gameObject();

  // Started from the demo menu, "Menu" goes back to it; started directly, to a title screen
  // whose "Play" brings the level back, prepared.
  RectTransform* title = Stretch(world, "TitleScreen", top);
  Picture(title->gameObject(), nullptr, Color(0.05f, 0.06f, 0.12f, 0.92f))->SetRaycastTarget(true);
  LabelNode(world, "Title", title->transform(), {0.5f, 0.5f}, {0, 360}, {1000, 200}, "Disc Arena", 150,
            TextAnchor::MiddleCenter, kGold);
  engine::Ref<GameObject> titleRef(&title->gameObject());
  scene.titlePlayButton = BigButton(world, "Play", title->transform(), {0, -120}, {640, 190}, "Play", kGo, [uiRef, titleRef] {
    // The title is hidden first, then the replay brings the level back. The title does not depend
    // on the UI still being there.
    if (titleRef) titleRef->SetActive(false);
    if (uiRef) uiRef->ReplayGame();
  });
  title->gameObject().SetActive(false);
  scene.titleScreen = &title->gameObject();
  ui.openMenu = [titleRef] {
    // Decided at the press, not when the scene is built. A negative index means the demo scene is
    // not in the build list, and the title screen is shown instead.
    if (engine::SceneManager::BuildIndexOf(Router::kMainDemoScene) >= 0) {
      Router::GoToMainDemoScreen();
    } else if (titleRef) {
      titleRef->SetActive(true);
    }
  };
}

// The black flash, over everything.
void BuildFlash(engine::World& world, Transform& top, GameUi& ui) {
  RectTransform* flash = Stretch(world, "BlackFlash", top);
  // Starts fully clear and does not take touches, so although it covers everything the controls
  // below keep working.
  Image* black = Picture(flash->gameObject(), nullptr, Color(0, 0, 0, 0));
  // FlashFader gets the same animation handle that the UI plays. The UI thus starts the clip and
  // the fader turns its progress into opacity.
  ui._animationBlackFlashT = AddFlashAnimation(flash->gameObject());
  auto* fader = flash->gameObject().AddComponent<FlashFader>();
  fader->image = black;
  fader->animation = ui._animationBlackFlashT;
}

}  // namespace

void BuildHud(engine::World& world, GameScene& scene) {
  RegisterAllFlags(world);
  GameObject* root = world.CreateGameObject("HUD");
  auto* canvas = root->AddComponent<engine::ui::Canvas>();
  canvas->SetMatchWidthOrHeight(0.5f);
  scene.canvas = canvas;
  Transform& top = root->transform();
  // From here on the order of creation is the stacking order: stick at the bottom, then pointers
  // and marker, the play layer, the icons, the countdown, the screens and the flash on top. Moving
  // a call changes what covers what and which control gets a touch.
  BuildStick(world, top, scene);
  BuildPointers(world, top, *canvas, scene);
  BuildYouMarker(world, top, *canvas);

  GameObject* uiObject = world.CreateGameObject("GameUi", &top);
  // Stays inactive until the end of this function, because the helpers below fill in its layers,
  // screens and animations one by one.
  uiObject->SetActive(false);
  auto* ui = uiObject->AddComponent<GameUi>();
  scene.ui = ui;
  auto* play = Stretch(world, "Play", top)->gameObject().AddComponent<UiPlay>();
  ui->uiPlay = play;
  auto* particles = Stretch(world, "Particles", top)->gameObject().AddComponent<UiParticleParent>();
  particles->_canvasRectT = &canvas->rectTransform();
  particles->diamondIcon = IconTemplate("GemIcon", GemSprite(), kGold, 45);
  particles->killerIcon = IconTemplate("KillIcon", engine::ui::UiSprites::Circle(), kKill, 0);
  particles->multipleScoreIcon = IconTemplate("MultiplierIcon", engine::ui::UiSprites::Circle(), kGo, 0);
  ui->particleParent = particles;
  // Needs both layers: it gives the play layer its labels and the icon layer its targets.
  BuildCounters(world, *play, *particles);
  BuildHint(world, *play);

  // The countdown: the animation's beats write 3, 2, 1, "Go".
  RectTransform* countdown = Node(world, "Countdown", top, {0.5f, 0.5f}, {0, 120}, {700, 420});
  Text* countdownText = Label(countdown->gameObject(), "3", 300, TextAnchor::MiddleCenter);
  ui->animation123Go = AddCountdownAnimation(countdown->gameObject());
  // On the same object as the animation, whose ResetGo and NextGo events drive this text.
  countdown->gameObject().AddComponent<UIGo>()->txt_currentLevelText = countdownText;

  BuildScreens(world, top, *ui, scene);
  BuildPause(world, top, *play, *ui, scene);
  BuildFlash(world, top, *ui);
  // The last step: the UI wakes up with its references filled in.
  uiObject->SetActive(true);
}

}  // namespace discarena::game_scene_parts
