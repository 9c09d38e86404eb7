// The HUD of the game scene on the 1080 × 1920 reference canvas: counters along the top, the
// countdown in the middle, the slide-to-play hint at the bottom, the win, lose and pause
// screens with one big button each, the reward icons' layer, the off-screen pointers, the
// touch pad's stick and the black flash over everything.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/ui_system.h"
#include "combat/frisbee.h"
#include "game/audio_manager.h"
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
constexpr Color kGoldDeep = Color::FromRgb(0xE0, 0x96, 0x1C);
constexpr Color kGo = Color::FromRgb(0x3D, 0xD6, 0x8C);
constexpr Color kReplay = Color::FromRgb(0xFF, 0x8A, 0x3D);
constexpr Color kOrb = Color::FromRgb(0x7D, 0xF9, 0xFF);
constexpr Color kDanger = Color::FromRgb(0xFF, 0x3B, 0x3B);
constexpr Color kYou = Color::FromRgb(0xFF, 0xE1, 0x35);
constexpr Color kCard = Color::FromRgb(0x2A, 0x2F, 0x4F);
constexpr float kStickWidth = 240;  // canvas units
constexpr float kHudStrip = 210;    // height of the counters' strip along the top, canvas units

// The black flash: opaque at the middle of its clip, clear at both ends and while it rests.
class FlashFader : public engine::Component {
 public:
  engine::Ref<Image> image;
  engine::Ref<engine::Animation> animation;
  void LateUpdate() override {
    if (!image || !animation) return;
    const engine::AnimationState* state = animation->GetState("BlackFlash");
    float alpha = 0;
    if (state && state->playing && state->length() > 0)
      alpha = 1 - std::fabs(2 * engine::Mathf::Clamp01(state->time / state->length()) - 1);
    Color color = image->color();
    color.a = alpha;
    image->SetColor(color);
  }
};

// Canvas position (from the bottom-left corner, as the pointers use) of a world point.
Vector2 CanvasPoint(engine::Vector3 world, const RectTransform& canvas, bool* inFront = nullptr) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {-10000, -10000};
  const engine::Vector3 viewport = camera->WorldToViewportPoint(world);
  if (inFront) *inFront = viewport.z > 0;
  const engine::ui::Rect rect = canvas.rect();
  return {viewport.x * rect.width, viewport.y * rect.height};
}

// The name tags of the pointers: each sits just above its minion's head, sized to its name, kept
// inside the safe area (off the window's sides and below the HUD strip); where two would
// overlap, the one farther from the player is hidden.
class TagLayout : public engine::Component {
 public:
  static constexpr float kAboveFeet = 112;   // canvas units from the pointer (the feet) to the tag's centre
  static constexpr float kHeadTop = 2.0f;    // world units: a minion's head with its head-wear
  static constexpr float kMargin = 12;
  engine::Ref<Window_QuestPointer> pointers;
  engine::Ref<RectTransform> canvas;
  float topInset = 0;  // the HUD strip's height, canvas units

  void LateUpdate() override {
    Window_QuestPointer* window = pointers.get();
    if (!window) return;
    const float width = window->screenWidth(), height = window->screenHeight();
    SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
    const Minion* player = spawner ? static_cast<const Minion*>(spawner->youPlayer.get()) : nullptr;
    const engine::Vector3 from = player ? player->transform().position() : engine::Vector3::zero();
    struct Placed {
      RectTransform* tag;
      engine::ui::Rect rect;
      float distance;
    };
    std::vector<Placed> placed;
    for (const TargetPointer& pointer : window->targetPointers) {
      RectTransform* root = pointer.pointerRectTransformText.get();
      if (!root || !root->gameObject().activeSelf()) continue;
      Transform* child = root->transform().Find("Tag");
      auto* tag = child ? child->gameObject().GetComponent<RectTransform>() : nullptr;
      if (!tag) continue;
      float tagWidth = tag->rect().width;
      if (auto* text = tag->GetComponentInChildren<Text>(true)) {
        tagWidth = std::min(text->preferredWidth() + 40, 520.0f);
        tag->SetSizeDelta({tagWidth, tag->rect().height});
      }
      const float tagHeight = tag->rect().height;
      const Vector2 feet = root->anchoredPosition();
      // Over the owner's head where it stands this frame (the pointer itself glides behind).
      float x = feet.x, y = feet.y + kAboveFeet;
      if (pointer.target && canvas) {
        bool inFront = false;
        const Vector2 head = CanvasPoint(pointer.target->position() + engine::Vector3{0, kHeadTop, 0}, *canvas, &inFront);
        if (inFront) x = head.x, y = head.y + tagHeight * 0.5f + 6;
      }
      const float halfW = tagWidth * 0.5f + kMargin, halfH = tagHeight * 0.5f + kMargin;
      if (width > 2 * halfW) x = engine::Mathf::Clamp(x, halfW, width - halfW);
      y = std::min(y, height - topInset - halfH);
      y = std::max(y, halfH);
      tag->SetAnchoredPosition({x - feet.x, y - feet.y});
      const float distance = pointer.target ? engine::Vector3::Distance(pointer.target->position(), from) : 1e9f;
      placed.push_back({tag, {x - tagWidth * 0.5f, y - tagHeight * 0.5f, tagWidth, tagHeight}, distance});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
    std::vector<engine::ui::Rect> kept;
    for (const Placed& tag : placed) {
      const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const engine::ui::Rect& other) {
        return tag.rect.x < other.x + other.width + 4 && other.x < tag.rect.x + tag.rect.width + 4 &&
               tag.rect.y < other.y + other.height + 4 && other.y < tag.rect.y + tag.rect.height + 4;
      });
      if (!overlaps) kept.push_back(tag.rect);
      if (tag.tag->gameObject().activeSelf() == overlaps) tag.tag->gameObject().SetActive(!overlaps);
    }
  }
};

// Seconds the current level has been in play (frozen when it ends).
class PlayClock : public engine::Component {
 public:
  static float Seconds() { return seconds_; }
  void Update() override {
    const bool playing = GameManager::GameStart();
    if (playing && !playing_) seconds_ = 0;
    if (playing) seconds_ += engine::Time::deltaTime();
    playing_ = playing;
  }

 private:
  static inline float seconds_ = 0;
  bool playing_ = false;
};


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
    if (player != player_.get()) {
      player_ = player;
      startedAt_ = -1;
    }
    if (player && GameManager::GameStart() && startedAt_ < 0) startedAt_ = engine::Time::time();
    const bool early = startedAt_ < 0 || engine::Time::time() - startedAt_ < kShownAfterStart;
    bool inFront = false;
    Vector2 at{0, 0};
    if (player && canvas) at = CanvasPoint(player->transform().position() + engine::Vector3{0, 2.0f, 0}, *canvas, &inFront);
    const bool shown = player && !player->isDead && early && inFront;
    if (look && look->activeSelf() != shown) look->SetActive(shown);
    if (shown) {
      if (auto* rect = GetComponent<RectTransform>()) rect->SetAnchoredPosition(at);
    }
  }

 private:
  engine::Ref<Minion> player_;
  float startedAt_ = -1;
};

// Orbs toward the disc's next size-up: a bar that fills with every orb the player takes and
// empties at the growth.
class GrowthMeter : public engine::Component {
 public:
  engine::Ref<RectTransform> fill;
  float width = 200;
  void LateUpdate() override {
    SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
    const Minion* player = spawner ? static_cast<const Minion*>(spawner->youPlayer.get()) : nullptr;
    const int per = player ? std::max(1, player->orbsPerGrowth) : 1;
    const float share = player ? float(player->orbsCollected()) / float(per) : 0.0f;
    shown_ += (share - shown_) * std::min(1.0f, engine::Time::unscaledDeltaTime() * 12);
    if (share < shown_ - 0.5f) shown_ = share;  // the growth empties the bar at once
    if (fill) fill->SetSizeDelta({std::max(width * shown_, 0.0f), fill->sizeDelta().y});
  }

 private:
  float shown_ = 0;
};

// A red arrow at the screen's edge, and a red glow along it, for each enemy disc flying at the
// player from outside the picture.
class IncomingWarning : public engine::Component {
 public:
  static constexpr int kArrows = 3;
  static constexpr float kReach = 22;  // world units: nearer discs are a threat
  engine::Ref<RectTransform> canvas;
  std::vector<engine::Ref<RectTransform>> arrows;
  std::vector<engine::Ref<RectTransform>> marks;  // the "!" of each badge, kept upright
  float topInset = 0;

  void LateUpdate() override {
    SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
    const Minion* player = spawner ? static_cast<const Minion*>(spawner->youPlayer.get()) : nullptr;
    engine::Camera* camera = engine::Camera::main();
    int used = 0;
    const float dt = engine::Time::deltaTime();
    std::vector<std::pair<const Frisbee*, engine::Vector3>> seen;
    if (player && !player->isDead && camera && canvas && GameManager::GameStart() && dt > 0) {
      const engine::Vector3 you = player->transform().position();
      const engine::ui::Rect rect = canvas->rect();
      for (const engine::Ref<Minion>& entry : spawner->players) {
        const Minion* enemy = entry.get();
        const Frisbee* disc = enemy && enemy != player ? enemy->frisbee.get() : nullptr;
        if (!disc || !disc->isReleased || enemy->isDead) continue;
        const engine::Vector3 at = disc->position();
        seen.push_back({disc, at});
        auto last = std::find_if(last_.begin(), last_.end(), [disc](const auto& e) { return e.first == disc; });
        if (last == last_.end() || used >= kArrows) continue;
        const engine::Vector3 velocity = (at - last->second) / dt;
        engine::Vector3 toYou = you - at;
        toYou.y = 0;
        const float distance = toYou.magnitude();
        if (distance > kReach || velocity.magnitude() < 2) continue;
        if (engine::Vector3::Dot(velocity.normalized(), toYou / std::max(distance, 0.01f)) < 0.8f) continue;
        const engine::Vector3 viewport = camera->WorldToViewportPoint(at);
        const float top = 1.0f - topInset / std::max(rect.height, 1.0f);
        const bool inside = viewport.z > 0 && viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < top;
        if (inside) continue;
        // On the edge, toward the disc as seen from the screen's centre.
        engine::Vector2 direction{viewport.x - 0.5f, viewport.y - 0.5f};
        if (viewport.z <= 0) direction = {-direction.x, -direction.y};
        if (direction.magnitude() < 1e-4f) continue;
        direction = direction.normalized();
        const float border = 90;
        const float halfW = rect.width * 0.5f - border, halfH = rect.height * 0.5f - border;
        const float scale = std::min(halfW / std::max(std::fabs(direction.x), 1e-4f),
                                     halfH / std::max(std::fabs(direction.y), 1e-4f));
        Vector2 place{rect.width * 0.5f + direction.x * scale, rect.height * 0.5f + direction.y * scale};
        place.y = std::min(place.y, rect.height - topInset - border);
        RectTransform* arrow = arrows[size_t(used++)].get();
        if (!arrow) continue;
        arrow->gameObject().SetActive(true);
        arrow->SetAnchoredPosition(place);
        const float angle = std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg - 90;
        const float pulse = 1.0f + 0.15f * std::sin(engine::Time::unscaledTime() * 18);
        arrow->transform().SetLocalEulerAngles({0, 0, angle});
        arrow->transform().SetLocalScale({pulse, pulse, 1});
        if (size_t(used - 1) < marks.size() && marks[size_t(used - 1)])
          marks[size_t(used - 1)]->transform().SetLocalEulerAngles({0, 0, -angle});
      }
    }
    last_ = std::move(seen);
    for (int i = used; i < int(arrows.size()); ++i)
      if (arrows[size_t(i)] && arrows[size_t(i)]->gameObject().activeSelf()) arrows[size_t(i)]->gameObject().SetActive(false);
  }

 private:
  std::vector<std::pair<const Frisbee*, engine::Vector3>> last_;
};

// While a result card is up nothing of play shows through it: banners, markers and hints are
// hidden and the "SIZE UP!" banner stops.
class CardWatcher : public engine::Component {
 public:
  engine::Ref<GameObject> win, lose;
  std::vector<engine::Ref<GameObject>> hide;
  engine::Ref<engine::Animation> sizeUp;
  void LateUpdate() override {
    const bool card = (win && win->activeInHierarchy()) || (lose && lose->activeInHierarchy());
    if (!card) return;
    for (auto& object : hide)
      if (object && object->activeSelf()) object->SetActive(false);
    if (sizeUp && sizeUp->isPlaying()) {
      sizeUp->Stop();
      sizeUp->transform().SetLocalScale({0, 0, 1});
    }
  }
};

// The win card's figures: stars (the score) counted up by the session, the level's kills and
// its time counted up here from the moment the card opens.
class WinStats : public engine::Component {
 public:
  engine::Ref<Text> stars, kills, time;
  void OnEnable() override {
    opened_ = engine::Time::unscaledTime();
    killsAtWin_ = GameManager::Killer();
    secondsAtWin_ = PlayClock::Seconds();
  }
  void LateUpdate() override {
    const float t = engine::Mathf::Clamp01((engine::Time::unscaledTime() - opened_) / 0.8f);
    if (stars) stars->SetText(std::to_string(GameManager::Score()));
    if (kills) kills->SetText(std::to_string(int(std::lround(float(killsAtWin_) * t))));
    if (time) {
      const int seconds = int(std::lround(secondsAtWin_ * t));
      char text[16];
      std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
      time->SetText(text);
    }
  }

 private:
  float opened_ = 0, secondsAtWin_ = 0;
  int killsAtWin_ = 0;
};

// Confetti over the win card: bright flecks that burst up, tumble and fall.
class Confetti : public engine::Component {
 public:
  std::vector<engine::Ref<RectTransform>> pieces;
  void OnEnable() override {
    state_.assign(pieces.size(), {});
    for (size_t i = 0; i < pieces.size(); ++i) {
      // Our own sequence, so confetti never moves the game's random draws.
      const float a = Hash(i * 3 + 1), b = Hash(i * 3 + 2), c = Hash(i * 3 + 3);
      state_[i] = {{(a - 0.5f) * 300, -200 + b * 120}, {(a - 0.5f) * 1400, 900 + c * 900}, (b - 0.5f) * 900, c * 360};
    }
  }
  void LateUpdate() override {
    const float dt = std::min(engine::Time::unscaledDeltaTime(), 0.05f);
    for (size_t i = 0; i < pieces.size() && i < state_.size(); ++i) {
      Piece& p = state_[i];
      p.velocity.y -= 1800 * dt;
      p.velocity = p.velocity * (1 - std::min(1.0f, 1.2f * dt));
      p.position = p.position + p.velocity * dt;
      p.angle += p.spin * dt;
      if (RectTransform* rect = pieces[i].get()) {
        rect->SetAnchoredPosition(p.position);
        rect->transform().SetLocalEulerAngles({0, 0, p.angle});
      }
    }
  }

 private:
  struct Piece {
    Vector2 position, velocity;
    float spin = 0, angle = 0;
  };
  static float Hash(size_t n) {
    std::uint32_t x = std::uint32_t(n) * 2654435761u + 0x9E3779B9u;
    x ^= x >> 15, x *= 0x85EBCA6Bu, x ^= x >> 13;
    return float(x & 0xFFFFFF) / float(0x1000000);
  }
  std::vector<Piece> state_;
};

// The first level teaches the three things nobody guesses: a ghost hand drags and lifts
// ("Lift to throw!") until the first throw, "Disc ready!" pops over the player when the disc is
// back in the hand, and "Orbs grow your disc!" the first time the player takes an orb. Shown
// until the first level ends once (preference "taught"); a reset of the preferences brings it back.
class FirstLevelTeaching : public engine::Component {
 public:
  engine::Ref<RectTransform> canvas;
  engine::Ref<GameObject> ghost, ready, orbs;
  engine::Ref<RectTransform> hand, readyRect;

  void LateUpdate() override {
    SpawnerInPolygon* spawner = SpawnerInPolygon::spawner();
    const Minion* player = spawner ? static_cast<const Minion*>(spawner->youPlayer.get()) : nullptr;
    if (player != player_.get()) {
      player_ = const_cast<Minion*>(player);
      thrown_ = false;
      wasOut_ = false;
      orbShownAt_ = readyAt_ = -10;
      orbsBefore_ = player ? player->orbsCollected() : 0;
    }
    const bool teach = GameManager::Level() == 1 && engine::Preferences::GetInt("taught", 0) == 0 && player &&
                       !player->isDead;
    const bool playing = teach && GameManager::GameStart();
    const float now = engine::Time::unscaledTime();
    const Frisbee* disc = player ? player->frisbee.get() : nullptr;
    const bool out = disc && disc->isReleased;
    if (out) thrown_ = true;
    if (wasOut_ && !out) readyAt_ = now;
    wasOut_ = out;
    if (player && player->orbsCollected() != orbsBefore_) {
      if (orbShownAt_ < -5 && teach) orbShownAt_ = now;
      orbsBefore_ = player->orbsCollected();
    }
    Show(ghost, playing && !thrown_);
    Show(ready, playing && now - readyAt_ < 1.0f);
    Show(orbs, teach && orbShownAt_ > -5 && now - orbShownAt_ < 2.5f);
    if (playing && !thrown_ && hand) {
      // Drag down for 0.7 s, lift (the hand rises and fades) for 0.4 s, rest 0.4 s.
      const float t = std::fmod(now, 1.5f);
      const float drag = engine::Mathf::Clamp01(t / 0.7f), lift = engine::Mathf::Clamp01((t - 0.7f) / 0.4f);
      hand->SetAnchoredPosition({40 * drag, -160 * drag + 60 * lift});
      const float size = 1.0f + 0.25f * lift;
      hand->transform().SetLocalScale({size, size, 1});
      if (auto* image = hand->GetComponent<Image>()) image->SetColor(Color(1, 1, 1, 0.85f * (1 - lift)));
    }
    if (readyRect && player && canvas && ready && ready->activeSelf()) {
      bool inFront = false;
      const Vector2 at = CanvasPoint(player->transform().position() + engine::Vector3{0, 2.2f, 0}, *canvas, &inFront);
      readyRect->SetAnchoredPosition({at.x, at.y + 40 * engine::Mathf::Clamp01((now - readyAt_) * 3)});
    }
  }

  // Winning the first level ends the lessons for good.
  void Start() override {
    if (GameManager* manager = GameManager::instant.get()) {
      manager->levelEnded.Subscribe([](bool won) {
        if (won && GameManager::Level() == 1) engine::Preferences::SetInt("taught", 1);
      });
    }
  }

 private:
  static void Show(engine::Ref<GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
  }
  engine::Ref<Minion> player_;
  bool thrown_ = false, wasOut_ = false;
  int orbsBefore_ = 0;
  float orbShownAt_ = -10, readyAt_ = -10;
};

// Keeps a result card inside the safe area at any window size: below the HUD strip, clear of
// the window's edges, scaled down (never up) when the window is too short or too narrow.
class FitCard : public engine::Component {
 public:
  static constexpr float kMargin = 24;
  engine::Ref<RectTransform> card, canvas;
  Vector2 size{860, 980};
  void LateUpdate() override {
    if (!card || !canvas) return;
    const engine::ui::Rect area = canvas->rect();
    const float top = area.height - kHudStrip - kMargin, bottom = kMargin;
    const float scale = std::min({1.0f, (top - bottom) / size.y, (area.width - 2 * kMargin) / size.x});
    card->transform().SetLocalScale({scale, scale, 1});
    card->SetAnchoredPosition({0, (top + bottom) * 0.5f - area.height * 0.5f});
  }
};

// Keeps the countdown between the HUD strip and the player (who stands at the middle of the
// view with the "YOU" marker over the head), shrinking it on short windows.
class PlaceCountdown : public engine::Component {
 public:
  engine::Ref<RectTransform> canvas;
  void LateUpdate() override {
    auto* rect = GetComponent<RectTransform>();
    if (!rect || !canvas) return;
    const float height = canvas->rect().height;
    const float band = std::max(height * 0.5f - 170 - kHudStrip, 120.0f);  // strip to above the marker
    const float scale = std::min(1.0f, band / 300.0f);
    rect->transform().SetLocalScale({scale, scale, 1});
    rect->SetAnchoredPosition({0, -kHudStrip - band * 0.5f});
  }
};

// Shows the session's score (counted up on the win screen).
class ScoreMirror : public engine::Component {
 public:
  engine::Ref<Text> label;
  void LateUpdate() override {
    if (label) label->SetText(std::to_string(GameManager::Score()));
  }
};

// The pause screen's toggles show the current settings.
class SettingsLabels : public engine::Component {
 public:
  engine::Ref<Text> sound, vibration, frameRate;
  void LateUpdate() override {
    if (sound) sound->SetText(GameManager::IsSound() ? "Sound: on" : "Sound: off");
    if (vibration) vibration->SetText(GameManager::IsVibration() ? "Vibration: on" : "Vibration: off");
    if (frameRate) frameRate->SetText(std::to_string(GameManager::TargetFps()) + " fps");
  }
};

RectTransform* Node(engine::World& world, const char* name, Transform& parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
  GameObject* object = world.CreateGameObject(name, &parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->Set(anchor, anchor, {0.5f, 0.5f}, position, size);
  return rect;
}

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
  face->SetRaycastTarget(true);
  auto* button = rect->gameObject().AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(face);
  button->onClick.Subscribe([] { AudioManager::play("Click"); });
  button->onClick.Subscribe(std::move(onClick));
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
  auto* fit = screen->gameObject().AddComponent<FitCard>();
  fit->card = card;
  fit->canvas = screen->parentRect();
  LabelNode(world, "Title", card->transform(), {0.5f, 1}, {0, -140}, {820, 140}, title, 96, TextAnchor::MiddleCenter,
            titleColor);
  return card;
}

engine::Prefab ArrowTemplate() {
  return {"PointerArrow", [](GameObject& root) {
            auto* rect = root.AddComponent<RectTransform>();
            rect->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {96, 96});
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
            auto* tagRect = tag->AddComponent<RectTransform>();
            tagRect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, TagLayout::kAboveFeet}, {300, 58});
            Image* back = Picture(*tag, engine::ui::UiSprites::RoundedRect(), Color::white(), true);
            back->SetPixelsPerUnitMultiplier(2.0f);
            GameObject* text = root.world().CreateGameObject("Name", &tag->transform());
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
            look->transform().SetLocalEulerAngles({0, 0, turn});
            Picture(*look, sprite, color);
            GameObject* amount = root.world().CreateGameObject("Amount", &root.transform());
            amount->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            Label(*amount, "", 52, TextAnchor::MiddleCenter);
          }};
}

// The kill counter's icon: a red disc seen a little from the side, its rim and centre cap in
// white, its edge a shade darker below.
void BuildDiscIcon(engine::World& world, RectTransform& icon, float size) {
  const Color edge = Color::FromRgb(0xB8, 0x2E, 0x3A);
  RectTransform* under = Node(world, "Edge", icon.transform(), {0.5f, 0.5f}, {0, -size * 0.09f}, {size, size * 0.62f});
  Picture(under->gameObject(), engine::ui::UiSprites::Circle(), edge);
  RectTransform* top = Node(world, "Top", icon.transform(), {0.5f, 0.5f}, {0, size * 0.05f}, {size, size * 0.62f});
  Picture(top->gameObject(), engine::ui::UiSprites::Circle(), kKill);
  RectTransform* rim = Node(world, "Rim", top->transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.78f, size * 0.48f});
  Picture(rim->gameObject(), engine::ui::UiSprites::Ring(128, 0.08f), Color(1, 1, 1, 0.9f));
  RectTransform* cap = Node(world, "Cap", top->transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.3f, size * 0.19f});
  Picture(cap->gameObject(), engine::ui::UiSprites::Circle(), Color(1, 1, 1, 0.95f));
}

std::shared_ptr<engine::Sprite> GemSprite() { return engine::ui::UiSprites::Circle(); }

// The counters along the top on a soft dark strip: stars (a gold coin with a star) and the score
// on the left, the stage in the middle, the kills (a disc) on the right with the growth meter
// under them.
void BuildCounters(engine::World& world, UiPlay& play, UiParticleParent& particles) {
  Transform& layer = play.transform();
  RectTransform* strip = Node(world, "Strip", layer, {0.5f, 1}, {0, -kHudStrip * 0.5f + 20}, {0, kHudStrip + 40});
  strip->SetAnchors({0, 1}, {1, 1});
  strip->SetSizeDelta({-24, kHudStrip - 30});
  strip->SetAnchoredPosition({0, -kHudStrip * 0.5f + 6});
  Picture(strip->gameObject(), engine::ui::UiSprites::RoundedRect(40), Color(0.06f, 0.07f, 0.14f, 0.45f), true);

  RectTransform* gem = Node(world, "GemIcon", layer, {0, 1}, {100, -92}, {92, 92});
  Picture(gem->gameObject(), engine::ui::UiSprites::Circle(), kGold);
  RectTransform* rim = Node(world, "Rim", gem->transform(), {0.5f, 0.5f}, {0, 0}, {92, 92});
  Picture(rim->gameObject(), engine::ui::UiSprites::Ring(128, 0.08f), kGoldDeep);
  RectTransform* star = Node(world, "Star", gem->transform(), {0.5f, 0.5f}, {0, 2}, {58, 58});
  Picture(star->gameObject(), engine::ui::UiSprites::Star(), Color(1, 0.97f, 0.85f));
  AddPulseAnimation(gem->gameObject());
  play.txt_scoreCount = LabelNode(world, "Score", layer, {0, 1}, {330, -92}, {320, 110}, "0", 80, TextAnchor::MiddleLeft);
  play.txt_Level = LabelNode(world, "Stage", layer, {0.5f, 1}, {0, -92}, {520, 110}, "Stage 01", 76, TextAnchor::MiddleCenter);

  RectTransform* kill = Node(world, "KillIcon", layer, {1, 1}, {-100, -92}, {92, 92});
  BuildDiscIcon(world, *kill, 92);
  AddPulseAnimation(kill->gameObject());
  play.txt_KilledCount = LabelNode(world, "Kills", layer, {1, 1}, {-330, -92}, {320, 110}, "0", 80, TextAnchor::MiddleRight);

  // Orbs toward the next size-up, under the kill counter.
  RectTransform* meter = Node(world, "GrowthMeter", layer, {1, 1}, {-150, -158}, {180, 24});
  Picture(meter->gameObject(), engine::ui::UiSprites::RoundedRect(12), Color(1, 1, 1, 0.22f), true)
      ->SetBorder(engine::ui::SpriteBorder::All(12));
  RectTransform* fill = Node(world, "Fill", meter->transform(), {0, 0.5f}, {4, 0}, {0, 16});
  fill->SetPivot({0, 0.5f});
  Picture(fill->gameObject(), engine::ui::UiSprites::RoundedRect(8), kOrb, true)->SetBorder(engine::ui::SpriteBorder::All(8));
  RectTransform* orb = Node(world, "Orb", meter->transform(), {0, 0.5f}, {-26, 0}, {34, 34});
  Picture(orb->gameObject(), engine::ui::UiSprites::Circle(), kOrb);
  auto* growth = meter->gameObject().AddComponent<GrowthMeter>();
  growth->fill = fill;
  growth->width = 172;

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
  AddHintSway(finger->gameObject());
  play.slideToPlay = &hint->gameObject();

  RectTransform* banner = Node(world, "SizeUp", play.transform(), {0.5f, 0.5f}, {0, 420}, {700, 140});
  Label(banner->gameObject(), "SIZE UP!", 100, TextAnchor::MiddleCenter, kGold);
  banner->transform().SetLocalScale({0, 0, 1});
  play.sizUpAnimation = AddSizeUpAnimation(banner->gameObject());
}

// "YOU" with a small pointer down to the player's head.
void BuildYouMarker(engine::World& world, Transform& top, engine::ui::Canvas& canvas) {
  RectTransform* marker = Node(world, "YouMarker", top, {0, 0}, {0, 0}, {10, 10});
  auto* you = marker->gameObject().AddComponent<YouMarker>();
  you->canvas = &canvas.rectTransform();
  RectTransform* look = Node(world, "Look", marker->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10});
  LabelNode(world, "Text", look->transform(), {0.5f, 0.5f}, {0, 95}, {220, 80}, "YOU", 64, TextAnchor::MiddleCenter,
            kYou);
  RectTransform* tip = Node(world, "Tip", look->transform(), {0.5f, 0.5f}, {0, 36}, {52, 52});
  tip->transform().SetLocalEulerAngles({0, 0, 180});
  Picture(tip->gameObject(), engine::ui::UiSprites::Arrow(), kYou);
  you->look = &look->gameObject();
  look->gameObject().SetActive(false);
}

// "Knocked out by NAME" over the slow-motion fall, before the lose screen.
void BuildKnockOutBanner(engine::World& world, Transform& top, GameScene& scene) {
  RectTransform* banner = Node(world, "KnockOutBanner", top, {0.5f, 0.5f}, {0, 360}, {1000, 120});
  scene.knockOutBanner = Label(banner->gameObject(), "", 56, TextAnchor::MiddleCenter, kKill);
  banner->gameObject().SetActive(false);
}

// Red arrows at the screen's edge for enemy discs flying in from outside the picture.
void BuildIncomingWarning(engine::World& world, Transform& top, engine::ui::Canvas& canvas) {
  RectTransform* layer = Stretch(world, "IncomingWarning", top);
  auto* warning = layer->gameObject().AddComponent<IncomingWarning>();
  warning->canvas = &canvas.rectTransform();
  warning->topInset = kHudStrip;
  for (int i = 0; i < IncomingWarning::kArrows; ++i) {
    // A warning badge, unlike the minions' pointers: a glowing red disc with "!" and an arrow
    // on its rim toward the disc.
    RectTransform* arrow = Node(world, "Incoming", layer->transform(), {0, 0}, {0, 0}, {110, 110});
    RectTransform* glow = Node(world, "Glow", arrow->transform(), {0.5f, 0.5f}, {0, 0}, {170, 170});
    Picture(glow->gameObject(), engine::ui::UiSprites::Circle(), Color(kDanger.r, kDanger.g, kDanger.b, 0.3f));
    RectTransform* badge = Node(world, "Badge", arrow->transform(), {0.5f, 0.5f}, {0, 0}, {96, 96});
    Picture(badge->gameObject(), engine::ui::UiSprites::Circle(), kDanger);
    RectTransform* tip = Node(world, "Tip", arrow->transform(), {0.5f, 0.5f}, {0, 70}, {60, 60});
    Picture(tip->gameObject(), engine::ui::UiSprites::Arrow(), kDanger);
    RectTransform* mark = Node(world, "Mark", arrow->transform(), {0.5f, 0.5f}, {0, 0}, {96, 96});
    Label(mark->gameObject(), "!", 72, TextAnchor::MiddleCenter);
    warning->marks.push_back(mark);
    arrow->gameObject().SetActive(false);
    warning->arrows.push_back(arrow);
  }
}

// The first level's lessons: the ghost hand, "Disc ready!" and "Orbs grow your disc!".
void BuildTeaching(engine::World& world, Transform& top, engine::ui::Canvas& canvas) {
  RectTransform* layer = Stretch(world, "Teaching", top);
  auto* teaching = layer->gameObject().AddComponent<FirstLevelTeaching>();
  teaching->canvas = &canvas.rectTransform();
  layer->gameObject().AddComponent<PlayClock>();

  RectTransform* ghost = Node(world, "GhostHand", layer->transform(), {0.5f, 0}, {0, 520}, {600, 420});
  LabelNode(world, "Text", ghost->transform(), {0.5f, 0}, {0, -40}, {800, 100}, "Lift to throw!", 72,
            TextAnchor::MiddleCenter);
  RectTransform* hand = Node(world, "Hand", ghost->transform(), {0.5f, 0.5f}, {0, 0}, {170, 170});
  Picture(hand->gameObject(), engine::ui::UiSprites::Finger(), kInk);
  teaching->ghost = &ghost->gameObject();
  teaching->hand = hand;
  ghost->gameObject().SetActive(false);

  RectTransform* ready = Node(world, "DiscReady", layer->transform(), {0, 0}, {0, 0}, {360, 80});
  Label(ready->gameObject(), "Disc ready!", 52, TextAnchor::MiddleCenter, kYou);
  teaching->ready = &ready->gameObject();
  teaching->readyRect = ready;
  ready->gameObject().SetActive(false);

  RectTransform* orbs = Node(world, "OrbsGrow", layer->transform(), {0.5f, 1}, {0, -kHudStrip - 120}, {900, 100});
  Label(orbs->gameObject(), "Orbs grow your disc!", 64, TextAnchor::MiddleCenter, kOrb);
  teaching->orbs = &orbs->gameObject();
  orbs->gameObject().SetActive(false);
}

// The stick: pointers that reach the HUD's background (no control above them) drive it.
void BuildStick(engine::World& world, Transform& top, GameScene& scene) {
  RectTransform* touch = Stretch(world, "TouchPad", top);
  Picture(touch->gameObject(), nullptr, Color::clear())->SetRaycastTarget(true);
  GameObject* padObject = &touch->gameObject();
  padObject->SetActive(false);
  auto* pad = padObject->AddComponent<TouchPad>();
  pad->listenToInput = false;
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
  layer->gameObject().SetActive(false);
  auto* pointers = layer->gameObject().AddComponent<Window_QuestPointer>();
  pointers->_canvasRectT = &canvas.rectTransform();
  pointers->_pointerObjGenerator = ArrowTemplate();
  pointers->_pointerNameObjGenerator = NameTemplate();
  // A names list is a few kilobytes; anything far larger is not one.
  if (auto names = engine::Resources::LoadText("names/ai_names.txt", 256u << 10)) pointers->_aiNamesPointer = *names;
  // Arrows only for minions out of the picture or under the HUD strip.
  pointers->visibleInset = 0;
  pointers->topInset = kHudStrip;
  auto* tags = layer->gameObject().AddComponent<TagLayout>();
  tags->pointers = pointers;
  tags->canvas = &canvas.rectTransform();
  tags->topInset = kHudStrip;
  layer->gameObject().SetActive(true);
  scene.pointers = pointers;
}

// The win and lose screens, each with its one big button.
void BuildScreens(engine::World& world, Transform& top, GameUi& ui, GameScene& scene) {
  engine::Ref<GameUi> uiRef(&ui);
  RectTransform* winCard = ScreenLayer(world, "Win", top, "Stage cleared!", kGold);
  auto* win = winCard->transform().parent()->gameObject().AddComponent<UiWin>();
  auto* stats = winCard->gameObject().AddComponent<WinStats>();
  struct Row {
    const char* name;
    const char* caption;
    float y;
  };
  const Row rows[] = {{"Stars", "Stars", 200}, {"Kills", "Kills", 80}, {"Time", "Time", -40}};
  for (const Row& row : rows) {
    RectTransform* line = Node(world, row.name, winCard->transform(), {0.5f, 0.5f}, {0, row.y}, {640, 100});
    LabelNode(world, "Caption", line->transform(), {0, 0.5f}, {200, 0}, {300, 100}, row.caption, 60,
              TextAnchor::MiddleLeft, Color(1, 1, 1, 0.8f));
    Text* value = LabelNode(world, "Value", line->transform(), {1, 0.5f}, {-170, 0}, {300, 100}, "0", 80,
                            TextAnchor::MiddleRight, kGold);
    if (row.y == 200) stats->stars = value;
    else if (row.y == 80) stats->kills = value;
    else stats->time = value;
  }
  RectTransform* starIcon = Node(world, "StarIcon", winCard->transform(), {0.5f, 0.5f}, {-325, 200}, {70, 70});
  Picture(starIcon->gameObject(), engine::ui::UiSprites::Star(), kGold);
  RectTransform* killIcon = Node(world, "KillIcon", winCard->transform(), {0.5f, 0.5f}, {-325, 80}, {66, 66});
  BuildDiscIcon(world, *killIcon, 66);
  scene.nextButton = BigButton(world, "NextButton", winCard->transform(), {0, -280}, {660, 190}, "Next level", kGo,
                               [uiRef] { if (uiRef) uiRef->NextGameLevel(); });
  auto* confetti = winCard->transform().parent()->gameObject().AddComponent<Confetti>();
  const Color flecks[] = {kGold, kGo, kKill, kOrb, Color::FromRgb(0xB3, 0x7B, 0xFF), kInk};
  for (int i = 0; i < 48; ++i) {
    RectTransform* piece = Node(world, "Confetti", *winCard->transform().parent(), {0.5f, 0.5f}, {0, 0},
                                {i % 2 ? 18.0f : 26.0f, i % 3 ? 30.0f : 16.0f});
    Picture(piece->gameObject(), engine::ui::UiSprites::RoundedRect(4), flecks[i % 6]);
    confetti->pieces.push_back(piece);
  }
  ui.uiWin = win;
  win->CloseUi();

  RectTransform* loseCard = ScreenLayer(world, "Lose", top, "Knocked out!", kKill);
  auto* lose = loseCard->transform().parent()->gameObject().AddComponent<UiLose>();
  scene.loseByLine = LabelNode(world, "KnockedOutBy", loseCard->transform(), {0.5f, 0.5f}, {0, 120}, {800, 100}, "",
                               64, TextAnchor::MiddleCenter);
  LabelNode(world, "Hint", loseCard->transform(), {0.5f, 0.5f}, {0, 10}, {760, 80}, "Dodge the discs!", 48,
            TextAnchor::MiddleCenter, Color(1, 1, 1, 0.75f));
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
  auto toggle = [uiRef, menuRef] {
    if (uiRef) uiRef->Pause();
    if (menuRef) menuRef->SetActive(GameManager::GamePause());
  };
  scene.pauseButton = BigButton(world, "PauseButton", play.transform(), {0, 0}, {110, 110}, "", Color(1, 1, 1, 0.28f), toggle);
  auto* pauseRect = scene.pauseButton->GetComponent<RectTransform>();
  pauseRect->SetAnchors({1, 1}, {1, 1});
  pauseRect->SetAnchoredPosition({-90, -kHudStrip - 80});
  for (float side : {-1.0f, 1.0f}) {
    RectTransform* bar = Node(world, "Bar", pauseRect->transform(), {0.5f, 0.5f}, {side * 16, 0}, {22, 56});
    Picture(bar->gameObject(), engine::ui::UiSprites::RoundedRect(8), kInk, true)->SetBorder(engine::ui::SpriteBorder::All(8));
  }
  Picture(menu->gameObject(), nullptr, Color(0.05f, 0.06f, 0.12f, 0.7f))->SetRaycastTarget(true);
  LabelNode(world, "Title", menu->transform(), {0.5f, 0.5f}, {0, 520}, {800, 140}, "Paused", 110,
            TextAnchor::MiddleCenter);
  auto* labels = menu->gameObject().AddComponent<SettingsLabels>();
  const Color quiet(1, 1, 1, 0.25f);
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
  ui.pauseMenu = &menu->gameObject();

  // Started from the demo menu, "Menu" goes back to it; started directly, to a title screen
  // whose "Play" brings the level back, prepared.
  RectTransform* title = Stretch(world, "TitleScreen", top);
  Picture(title->gameObject(), nullptr, Color(0.05f, 0.06f, 0.12f, 0.92f))->SetRaycastTarget(true);
  LabelNode(world, "Title", title->transform(), {0.5f, 0.5f}, {0, 360}, {1000, 200}, "Disc Arena", 150,
            TextAnchor::MiddleCenter, kGold);
  engine::Ref<GameObject> titleRef(&title->gameObject());
  scene.titlePlayButton = BigButton(world, "Play", title->transform(), {0, -120}, {640, 190}, "Play", kGo, [uiRef, titleRef] {
    if (titleRef) titleRef->SetActive(false);
    if (uiRef) uiRef->ReplayGame();
  });
  title->gameObject().SetActive(false);
  scene.titleScreen = &title->gameObject();
  ui.openMenu = [titleRef] {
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
  Image* black = Picture(flash->gameObject(), nullptr, Color(0, 0, 0, 0));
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
  BuildStick(world, top, scene);
  BuildPointers(world, top, *canvas, scene);
  BuildYouMarker(world, top, *canvas);

  GameObject* uiObject = world.CreateGameObject("GameUi", &top);
  uiObject->SetActive(false);
  auto* ui = uiObject->AddComponent<GameUi>();
  scene.ui = ui;
  auto* play = Stretch(world, "Play", top)->gameObject().AddComponent<UiPlay>();
  ui->uiPlay = play;
  auto* particles = Stretch(world, "Particles", top)->gameObject().AddComponent<UiParticleParent>();
  particles->_canvasRectT = &canvas->rectTransform();
  particles->diamondIcon = IconTemplate("GemIcon", GemSprite(), kGold, 0);
  particles->killerIcon = IconTemplate("KillIcon", engine::ui::UiSprites::Circle(), kKill, 0);
  particles->multipleScoreIcon = IconTemplate("MultiplierIcon", engine::ui::UiSprites::Circle(), kGo, 0);
  ui->particleParent = particles;
  BuildCounters(world, *play, *particles);
  BuildHint(world, *play);

  // The countdown: the animation's beats write 3, 2, 1, "Go".
  // The countdown sits in the upper third, clear of the player at the middle of the view.
  RectTransform* countdown = Node(world, "Countdown", top, {0.5f, 1}, {0, -kHudStrip - 260}, {700, 300});
  Text* countdownText = Label(countdown->gameObject(), "3", 240, TextAnchor::MiddleCenter);
  countdown->gameObject().AddComponent<PlaceCountdown>()->canvas = &canvas->rectTransform();
  ui->animation123Go = AddCountdownAnimation(countdown->gameObject());
  countdown->gameObject().AddComponent<UIGo>()->txt_currentLevelText = countdownText;

  BuildTeaching(world, top, *canvas);
  BuildKnockOutBanner(world, top, scene);
  BuildIncomingWarning(world, top, *canvas);
  BuildScreens(world, top, *ui, scene);
  auto* watcher = uiObject->AddComponent<CardWatcher>();
  if (ui->uiWin) watcher->win = &ui->uiWin->gameObject();
  if (ui->uiLose) watcher->lose = &ui->uiLose->gameObject();
  if (scene.knockOutBanner) watcher->hide.push_back(&scene.knockOutBanner->gameObject());
  if (Transform* you = top.Find("YouMarker")) {
    if (Transform* look = you->Find("Look")) watcher->hide.push_back(&look->gameObject());
  }
  watcher->sizeUp = play->sizUpAnimation;
  if (Transform* teaching = top.Find("Teaching")) {
    for (const char* lesson : {"GhostHand", "DiscReady", "OrbsGrow"})
      if (Transform* object = teaching->Find(lesson)) watcher->hide.push_back(&object->gameObject());
  }
  BuildPause(world, top, *play, *ui, scene);
  BuildFlash(world, top, *ui);
  uiObject->SetActive(true);
}

}  // namespace discarena::game_scene_parts
