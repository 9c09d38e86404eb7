// The game scene in a real window (under Xvfb in CI) through the app's screenshot path: the
// prepared level with the hint, play with the HUD and the pointers, the win and lose screens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/screenshot.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "engine/platform/preferences.h"
#include "arena/spawner_in_polygon.h"
#include "arena/window_quest_pointer.h"
#include "combat/combat_events.h"
#include "combat/player.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/camera_manager.h"
#include "game/game_manager.h"
#include "scenes/game_scene.h"
#include "tests/engine/render/graphics_driver_leaks.h"

namespace {

struct Picture {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  // Distinct colours among sampled pixels of the rows from `top` to `bottom` (fractions from the top).
  size_t Colours(float top, float bottom) const {
    std::set<std::uint32_t> colours;
    for (int y = int(top * float(height)); y < int(bottom * float(height)); y += 3)
      for (int x = 0; x < width; x += 3) {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
        colours.insert(std::uint32_t(rgba[at]) << 16 | std::uint32_t(rgba[at + 1]) << 8 | rgba[at + 2]);
      }
    return colours.size();
  }
  const std::uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  // Height in pixels of the patch of pixels passing `keep` that holds the one nearest to
  // (x, y) (top-down pixel coordinates) within `reach` pixels; 0 when there is none.
  int PatchHeight(int x, int y, int reach, const std::function<bool(const std::uint8_t*)>& keep) const {
    int seed = -1, best = reach * reach + 1;
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= width || py >= height || !keep(At(px, py))) continue;
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, seed = py * width + px;
      }
    if (seed < 0) return 0;
    std::vector<bool> seen(size_t(width) * size_t(height));
    std::vector<int> open{seed};
    seen[size_t(seed)] = true;
    int top = height, bottom = -1;
    while (!open.empty()) {
      const int at = open.back();
      open.pop_back();
      const int px = at % width, py = at / width;
      top = std::min(top, py), bottom = std::max(bottom, py);
      for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
        if (nx < 0 || ny < 0 || nx >= width || ny >= height || seen[size_t(ny * width + nx)]) continue;
        seen[size_t(ny * width + nx)] = true;
        if (keep(At(nx, ny))) open.push_back(ny * width + nx);
      }
    }
    return bottom - top + 1;
  }
  // Pixels of the box (top-down pixel coordinates, clipped to the picture) within `tolerance`
  // of a colour.
  int NearIn(engine::Color color, int tolerance, int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
      for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
        const std::uint8_t* p = At(x, y);
        if (std::abs(int(p[0]) - int(color.r * 255)) <= tolerance && std::abs(int(p[1]) - int(color.g * 255)) <= tolerance &&
            std::abs(int(p[2]) - int(color.b * 255)) <= tolerance)
          ++count;
      }
    return count;
  }
  // The bounding box (left, top, right, bottom; top-down pixels) of the pixels within
  // `tolerance` of a colour, ignoring rows and columns with fewer than `least` of them.
  std::array<int, 4> Box(engine::Color color, int tolerance, int least) const {
    std::vector<int> rows(static_cast<size_t>(height), 0), columns(static_cast<size_t>(width), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = At(x, y);
        if (std::abs(int(p[0]) - int(color.r * 255)) <= tolerance && std::abs(int(p[1]) - int(color.g * 255)) <= tolerance &&
            std::abs(int(p[2]) - int(color.b * 255)) <= tolerance)
          ++rows[size_t(y)], ++columns[size_t(x)];
      }
    std::array<int, 4> box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      if (rows[size_t(y)] >= least) box[1] = std::min(box[1], y), box[3] = std::max(box[3], y);
    for (int x = 0; x < width; ++x)
      if (columns[size_t(x)] >= least) box[0] = std::min(box[0], x), box[2] = std::max(box[2], x);
    return box;
  }
  // Pixels within `tolerance` (per channel, 0..255) of a colour.
  int Near(engine::Color color, int tolerance) const {
    int count = 0;
    for (size_t at = 0; at + 3 < rgba.size(); at += 4) {
      if (std::abs(int(rgba[at]) - int(color.r * 255)) <= tolerance && std::abs(int(rgba[at + 1]) - int(color.g * 255)) <= tolerance &&
          std::abs(int(rgba[at + 2]) - int(color.b * 255)) <= tolerance)
        ++count;
    }
    return count;
  }
};

// What happens before the picture is taken: actions at given frames.
using Script = std::map<int, std::function<void(discarena::GameScene&)>>;

void Drag(discarena::GameScene&) {
  discarena::GameManager::instant->StartMove();
  if (auto* cameras = discarena::CameraManager::instance.get()) cameras->PlayCamera();
}

class GameScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeepGraphicsDriversLoaded();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    dir_ = std::filesystem::temp_directory_path() / ("game-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "data");
    engine::DataFolder::SetPath((dir_ / "data").string());
    engine::Preferences::Reload();
    engine::Network::ForceReachability(engine::NetworkReachability::NotReachable);
    engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    engine::Network::ForceReachability(std::nullopt);
    engine::Log::SetQuiet(false);
    engine::Preferences::Reload();
    std::error_code ignored;
    // DISCARENA_KEEP_SHOTS keeps the pictures for a look.
    if (!dir_.empty() && !std::getenv("DISCARENA_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ignored);
  }

  // Runs the game scene for `frames` frames with `script`, then reads the picture back; the
  // scene's handles stay in `last_` until the next shot.
  Picture Shoot(const std::string& name, int frames, const Script& script, int width = 540, int height = 960) {
    // A window that cannot be opened skips the test on the first shot; on a later one (the
    // display worked a moment ago) it is tried again, and reported when it still fails.
    for (int attempt = 0;; ++attempt) {
      std::string error;
      Picture picture = ShootOnce(name, frames, script, width, height, error);
      if (error.empty()) return picture;
      if (!opened_) {
        skipped_ = error;
        return picture;
      }
      if (attempt == 2) {
        ADD_FAILURE() << name << ": no window: " << error;
        return picture;
      }
    }
  }

  Picture ShootOnce(const std::string& name, int frames, const Script& script, int width, int height,
                    std::string& openError) {
    engine::AppOptions options;
    options.width = width;
    options.height = height;
    options.frames = frames;
    options.seed = 4;
    options.seedGiven = true;
    options.screenshot = (dir_ / (name + ".png")).string();
    engine::World world;
    engine::App app(options, world);
    Picture picture;
    if (!app.Open()) {
      openError = app.error().empty() ? "unknown" : app.error();
      return picture;
    }
    opened_ = true;
    discarena::GameScene scene = discarena::BuildGameScene(world, {});
    int frame = 0;
    while (true) {
      if (auto action = script.find(frame); action != script.end()) action->second(scene);
      if (!app.Frame()) break;
      ++frame;
    }
    world.Quit();
    std::string error;
    EXPECT_TRUE(engine::ReadPng(options.screenshot, picture.rgba, picture.width, picture.height, error)) << error;
    return picture;
  }

  std::filesystem::path dir_;
  std::string skipped_;
  bool opened_ = false;
};

constexpr engine::Color kWhite{1, 1, 1};
constexpr engine::Color kGold = engine::Color::FromRgb(0xFF, 0xC9, 0x3C);
constexpr engine::Color kKill = engine::Color::FromRgb(0xFF, 0x5A, 0x5F);

TEST_F(GameScreenshotTest, PreparedLevelPlayWinAndLoseAreDrawn) {
  const Picture hint = Shoot("hint", 40, {});
  if (!skipped_.empty()) GTEST_SKIP() << "no window could be opened: " << skipped_;
  ASSERT_EQ(hint.width, 540);
  // The arena, its walls and minions fill the middle; counters at the top; the hint's white
  // text and finger at the bottom.
  EXPECT_GT(hint.Colours(0.25f, 0.75f), 30u);
  EXPECT_GT(hint.Colours(0, 0.12f), 5u);
  EXPECT_GT(hint.Near(kWhite, 10), 400);

  const Picture play = Shoot("play", 260, {{5, Drag}});
  EXPECT_GT(play.Colours(0.1f, 0.9f), 30u);
  EXPECT_GT(play.Colours(0, 0.12f), 5u);

  // Win and Lose do nothing until play has begun, and a loaded machine can hold the countdown back
  // a few frames (a pause from the window system), so both are asked again until they take.
  const auto win1 = [](discarena::GameScene& s) { s.manager->Win(1); };
  const Picture win = Shoot("win", 240, {{5, Drag}, {150, win1}, {165, win1}, {180, win1}});
  EXPECT_GT(win.Near(kGold, 12), 500) << "the gold title and score of the win screen";

  const auto lose1 = [](discarena::GameScene& s) { s.manager->Lose(false); };
  const Picture lose = Shoot("lose", 240, {{5, Drag}, {150, lose1}, {165, lose1}, {180, lose1}});
  EXPECT_GT(lose.Near(kKill, 12), 500) << "the red title of the lose screen";
  EXPECT_LT(lose.Near(kGold, 12), win.Near(kGold, 12));
}

// Where the player stands in the picture about to be taken, with the marks around it (ring,
// arrow, "YOU") hidden so only the minion and its disc wear the player's yellow.
struct PlayerProbe {
  bool found = false;
  int x = 0, y = 0;          // the body's middle, top-down pixels
  float canvasPerPixel = 1;  // reference-canvas units per window pixel
};

PlayerProbe ProbePlayer(discarena::GameScene& scene) {
  PlayerProbe probe;
  discarena::SpawnerInPolygon* spawner = scene.level.spawner.get();
  discarena::Player* player = spawner ? spawner->youPlayer.get() : nullptr;
  engine::Camera* camera = engine::Camera::main();
  if (!player || !camera || !scene.canvas) return probe;
  if (engine::Transform* ring = player->transform().Find("GroundRing")) ring->gameObject().SetActive(false);
  if (player->arrow) player->arrow->SetEnabled(false);
  if (engine::Transform* you = scene.canvas->transform().Find("YouMarker")) you->gameObject().SetActive(false);
  const engine::Vector3 at = camera->WorldToScreenPoint(player->transform().position() + engine::Vector3{0, 0.8f, 0});
  probe.found = true;
  probe.x = int(at.x);
  probe.y = camera->pixelHeight() - int(at.y);
  probe.canvasPerPixel = scene.canvas->rectTransform().rect().height / float(camera->pixelHeight());
  return probe;
}

bool PlayerYellow(const std::uint8_t* p) {
  const int r = p[0], g = p[1], b = p[2];
  return r > 110 && g > 90 && b * 2 < g && std::abs(r - g) < 80;
}

// The play camera keeps the player's minion readable: at least 40 reference-canvas pixels from
// feet to head at the first, a middle and the last level, on a phone-shaped and a wide window.
TEST_F(GameScreenshotTest, ThePlayersMinionIsAtLeast40ReferencePixelsTall) {
  struct Case {
    int level, width, height;
  };
  for (const Case c : {Case{1, 540, 960}, Case{16, 540, 960}, Case{32, 540, 960}, Case{32, 1280, 1000}}) {
    engine::Preferences::SetInt("level", c.level);
    PlayerProbe probe;
    const std::string name = "minion-" + std::to_string(c.level) + "-" + std::to_string(c.width);
    // Shot during the countdown: the play camera has blended in and no disc flies yet.
    const Picture picture = Shoot(name, 140, {{5, Drag}, {140, [&](discarena::GameScene& s) { probe = ProbePlayer(s); }}},
                                  c.width, c.height);
    if (!skipped_.empty()) GTEST_SKIP() << "no window could be opened: " << skipped_;
    ASSERT_TRUE(probe.found) << name;
    const int pixels = picture.PatchHeight(probe.x, probe.y, 12, PlayerYellow);
    EXPECT_GE(float(pixels) * probe.canvasPerPixel, 40.0f) << name << ": " << pixels << " pixels";
    EXPECT_LE(float(pixels) * probe.canvasPerPixel, 200.0f) << name << ": the patch is the minion, not the floor";
  }
}

// The HUD strip's height on the reference canvas.
constexpr float kStripCanvas = 210;

// The name tags shown at the moment of the picture, in top-down window pixels, with the colour
// of their backs.
struct TagBox {
  float left, top, right, bottom;
  engine::Color color;
};

std::vector<TagBox> ShownTags(discarena::GameScene& scene, float canvasPerPixel, int pixelHeight) {
  std::vector<TagBox> tags;
  discarena::Window_QuestPointer* pointers = scene.pointers.get();
  if (!pointers) return tags;
  for (const discarena::TargetPointer& pointer : pointers->targetPointers) {
    engine::ui::RectTransform* root = pointer.pointerRectTransformText.get();
    if (!root || !root->gameObject().activeInHierarchy()) continue;
    engine::Transform* child = root->transform().Find("Tag");
    auto* tag = child ? child->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!tag || !tag->gameObject().activeInHierarchy()) continue;
    const engine::Vector2 centre = root->anchoredPosition() + tag->anchoredPosition();
    const engine::ui::Rect rect = tag->rect();
    auto* back = tag->GetComponent<engine::ui::Image>();
    tags.push_back({(centre.x - rect.width * 0.5f) / canvasPerPixel,
                    float(pixelHeight) - (centre.y + rect.height * 0.5f) / canvasPerPixel,
                    (centre.x + rect.width * 0.5f) / canvasPerPixel,
                    float(pixelHeight) - (centre.y - rect.height * 0.5f) / canvasPerPixel,
                    back ? back->color() : engine::Color::white()});
  }
  return tags;
}

// On a crowded and a small level, at a phone-shaped and a wide window, the shown name tags stay below the
// HUD strip and apart from each other, and each is drawn where it is laid out (its back's
// colour fills most of its box in the picture).
TEST_F(GameScreenshotTest, NameTagsStayBelowTheHudStripAndNeverOverlap) {
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1280, 1000}}) {
   size_t shown = 0;
   for (int level : {16, 4}) {
    engine::Preferences::SetInt("level", level);
    std::vector<TagBox> tags;
    float canvasPerPixel = 1;
    const Picture picture = Shoot("tags-" + std::to_string(width) + "-" + std::to_string(level), 150,
                                  {{5, Drag},
                                   {150, [&](discarena::GameScene& s) {
                                      engine::Camera* camera = engine::Camera::main();
                                      canvasPerPixel = s.canvas->rectTransform().rect().height / float(camera->pixelHeight());
                                      tags = ShownTags(s, canvasPerPixel, camera->pixelHeight());
                                    }}},
                                  width, height);
    if (!skipped_.empty()) GTEST_SKIP() << "no window could be opened: " << skipped_;
    shown += tags.size();
    const float strip = kStripCanvas / canvasPerPixel;
    for (size_t i = 0; i < tags.size(); ++i) {
      const TagBox& a = tags[i];
      EXPECT_GE(a.top, strip) << "tag " << i << " reaches into the HUD strip";
      EXPECT_GE(a.left, 0);
      EXPECT_LE(a.right, float(width));
      for (size_t j = i + 1; j < tags.size(); ++j) {
        const TagBox& b = tags[j];
        const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        EXPECT_FALSE(overlap) << "tags " << i << " and " << j;
      }
      const int area = int((a.right - a.left) * (a.bottom - a.top));
      const int drawn = picture.NearIn(a.color, 10, int(a.left), int(a.top), int(a.right), int(a.bottom));
      EXPECT_GT(drawn, area / 3) << "tag " << i << " is drawn in its box";
    }
   }
   EXPECT_GT(shown, 0u) << "some minion on screen shows its tag at " << width;
  }
}

constexpr engine::Color kCardColour = engine::Color::FromRgb(0x2A, 0x2F, 0x4F);

// The player's knock-out plays out first (slow motion, who threw) and only then the lose card
// opens; the card stays inside the window below the HUD strip.
TEST_F(GameScreenshotTest, TheLoseCardComesOnlyAfterTheKnockOutMoment) {
  auto knockOut = [](discarena::GameScene& s) {
    discarena::SpawnerInPolygon* spawner = s.level.spawner.get();
    discarena::Player* player = spawner ? spawner->youPlayer.get() : nullptr;
    ASSERT_NE(player, nullptr);
    const discarena::Minion* thrower = nullptr;
    for (const auto& minion : spawner->players)
      if (minion && minion.get() != player) thrower = minion.get();
    // What a disc does when it hits: the event, then the knock-out.
    discarena::CombatEvents::Of(s.level.root->world())
        .knockOut.Raise({player, thrower, player->transform().position(), {0, 0, 8}});
    player->KillYouSelf({0, 0, 8});
  };
  const Picture moment = Shoot("lose-moment", 215, {{5, Drag}, {200, knockOut}});
  if (!skipped_.empty()) GTEST_SKIP() << "no window could be opened: " << skipped_;
  const Picture card = Shoot("lose-card", 290, {{5, Drag}, {200, knockOut}});
  const int cardArea = moment.width * moment.height / 8;
  EXPECT_LT(moment.Near(kCardColour, 4), cardArea / 10) << "no card a quarter second after the hit";
  EXPECT_GT(moment.Near(kKill, 12), 300) << "the red \"Knocked out by\" line shows";
  EXPECT_GT(card.Near(kCardColour, 4), cardArea) << "the card is up a second and a half after the hit";
}

// Win and lose cards lie inside the window, below the HUD strip, at a phone-shaped and a wide
// window.
TEST_F(GameScreenshotTest, ResultCardsLieInsideTheSafeArea) {
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1280, 1000}}) {
    for (const bool won : {true, false}) {
      const std::string name = std::string(won ? "win" : "lose") + "-card-" + std::to_string(width);
      float canvasPerPixel = 1;
      const Picture picture =
          Shoot(name, 260,
                {{5, Drag},
                 {150, [won](discarena::GameScene& s) { won ? s.manager->Win(1) : s.manager->Lose(false); }},
                 {260, [&](discarena::GameScene& s) {
                    canvasPerPixel = s.canvas->rectTransform().rect().height / float(engine::Camera::main()->pixelHeight());
                  }}},
                width, height);
      if (!skipped_.empty()) GTEST_SKIP() << "no window could be opened: " << skipped_;
      const auto box = picture.Box(kCardColour, 4, width / 20);
      ASSERT_GE(box[2], 0) << name << ": a card is drawn";
      EXPECT_GT(box[2] - box[0], width / 3) << name;
      EXPECT_GE(box[0], 4) << name;
      EXPECT_LE(box[2], width - 4) << name;
      EXPECT_GE(float(box[1]), kStripCanvas / canvasPerPixel) << name << ": the card's top is below the HUD strip";
      EXPECT_LE(box[3], height - 4) << name;
    }
  }
}

}  // namespace
