/*
 * Puts a progress screen over the running scene while another one loads, and gives loaded scenes a
 * way back to the menu. Router's scene switch leads into ShowLoadingScreen, which checks the name,
 * builds a canvas that outlives the old scene and hands the load to a LoadeSceneBar on it. That
 * loader reports through the BarUI on the fill, and its end action removes the canvas.
 * DemoNavigation works beside this: it listens for loaded scenes and adds the button where it is
 * wanted.
 */
#include "scenes/loading_screen.h"

#include "behaviours/scene_loading.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprites.h"
#include "scenes/menu_scene.h"
#include "startup/router.h"

namespace discarena {

using engine::Color;
using engine::GameObject;
using engine::World;
namespace ui = engine::ui;

namespace {

constexpr const char* kNavigation = "DemoNavigation";
constexpr float kBarWidth = 760;

// The slice border equals the corner radius of 24, so stretching the image leaves its corners
// round.
ui::Image* Rounded(GameObject* object, Color color) {
  auto* image = object->AddComponent<ui::Image>();
  image->SetSprite(ui::UiSprites::RoundedRect(24));
  image->SetType(ui::ImageType::Sliced);
  image->SetBorder(ui::SpriteBorder::All(24));
  image->SetColor(color);
  return image;
}

bool Registered(World& world, const std::string& sceneName) {
  return world.GetOrAddSystem<engine::SceneLoader>(world).IndexOf(sceneName) >= 0;
}

}  // namespace

LoadeSceneBar* ShowLoadingScreen(World& world, const std::string& sceneName) {
  if (!Registered(world, sceneName)) {
    engine::Log::Error("Scene '" + sceneName + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  // The screen object itself is the lock. It stays until the delayed destroy in the end action, so
  // a request made during the linger is dropped as well.
  if (world.Find(kLoadingScreen)) return nullptr;  // one load at a time

  GameObject* screen = DemoUi::Canvas(world, kLoadingScreen, 1000);
  // The loader component sits on this object, so it has to survive the moment the old scene goes.
  world.DontDestroyOnLoad(*screen);
  // A dim veil that also keeps presses from reaching the old scene.
  GameObject* veil = DemoUi::Rect(world, "Veil", screen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  veil->AddComponent<ui::Image>()->SetColor({0.05f, 0.07f, 0.12f, 0.45f});

  GameObject* panel = DemoUi::Rect(world, "Panel", screen, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {900, 300});
  Rounded(panel, Color::FromRgb(0x1E, 0x2A, 0x40));
  GameObject* caption = DemoUi::Rect(world, "Caption", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 90});
  DemoUi::Label(caption, "Loading...", 64, ui::TextAnchor::MiddleCenter);
  GameObject* track = DemoUi::Rect(world, "Track", panel, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {kBarWidth, 70});
  Rounded(track, Color::FromRgb(0x0E, 0x15, 0x24));
  // Anchor and pivot both lie on the left edge, so a widening fill grows to the right.
  GameObject* fill = DemoUi::Rect(world, kLoadingBar, track, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {60, 70});
  Rounded(fill, Color::FromRgb(0xFF, 0xB3, 0x2E));
  auto* bar = fill->AddComponent<BarUI>();
  bar->minWidht = 60;  // the rounded ends stay visible at 0
  bar->maxWidht = kBarWidth;
  bar->SetValue(0);

  auto* loader = screen->AddComponent<LoadeSceneBar>();
  loader->sceneName = sceneName;
  loader->timeToStar = kLoadingDelay;
  loader->loadOnstar = true;
  loader->progressValue = bar;
  engine::Ref<GameObject> root(screen);
  loader->endAction.push_back([root] {
    if (GameObject* object = root.get()) engine::Destroy(object, kLoadingLinger);
  });
  return loader;
}

void DemoNavigation::Awake() {
  engine::Ref<DemoNavigation> self(this);
  _token = engine::SceneManager::sceneLoaded().Subscribe([self](engine::Scene& scene) {
    if (DemoNavigation* navigation = self.get()) navigation->SceneLoaded(scene);
  });
}

// The notification and Router's switch are shared by every world of the process: leave nothing
// of this world behind in them.
void DemoNavigation::OnDestroy() {
  engine::SceneManager::sceneLoaded().Unsubscribe(_token);
  Router::SetSceneSwitch({});
}

void DemoNavigation::SceneLoaded(engine::Scene& scene) {
  // Scenes loaded in another world arrive here too and must not put a button into this one.
  if (&scene.world() != &world()) return;
  if (scene.name() == Router::kStartScene || scene.name() == Router::kMainDemoScene) return;
  // The check goes by object name, so a scene's own button must carry this name to prevent a
  // second one.
  if (world().Find(kBackToMenuButton)) return;
  GameObject* canvas = DemoUi::Canvas(world(), "NavigationCanvas", 900);
  DemoUi::BackToMenu(world(), canvas);
}

void InstallDemoNavigation(World& world) {
  // Set before the check below, so a repeated call renews the switch even when the navigation
  // object already exists.
  Router::SetSceneSwitch([](const std::string& sceneName) {
    if (World* current = World::Current()) ShowLoadingScreen(*current, sceneName);
  });
  if (world.Find(kNavigation)) return;
  GameObject* navigation = world.CreateGameObject(kNavigation);
  world.DontDestroyOnLoad(*navigation);
  navigation->AddComponent<DemoNavigation>();
}

}  // namespace discarena
