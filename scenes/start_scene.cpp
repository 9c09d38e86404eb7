/*
 * Fills the table of demo scenes and builds the first screen. RegisterDemoScenes only hands
 * builders to SceneManager under the Router's names; a scene's objects are made when its builder
 * runs. BuildStartScene is one of these builders: it lays out the backdrop and the labels, then
 * joins them to the loading logic. The status label goes to the RequiredResourceLoader, and the
 * loader goes to the StartApplicationDemoController, so the three have to be made in that order.
 */
#include "scenes/start_scene.h"

#include "behaviours/prop_motion.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "scenes/event_demo_scene.h"
#include "scenes/loading_screen.h"
#include "scenes/maze_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/showcase_scene.h"
#include "startup/required_resource_loader.h"
#include "startup/router.h"
#include "startup/start_application_demo_controller.h"

namespace discarena {

using engine::Color;
using engine::GameObject;
using engine::World;
namespace ui = engine::ui;

void RegisterDemoScenes(World& world, const DemoSceneBuilders& builders) {
  // The static calls below take no world argument, so this world is made current before them.
  world.MakeCurrent();
  engine::Application::SetTargetFrameRate(60);
  // The builders take the world from the scene they are given and capture nothing, so they hold no
  // reference to this function's arguments.
  engine::SceneManager::Register(Router::kStartScene, [](engine::Scene& scene) { BuildStartScene(scene.world()); });
  engine::SceneManager::Register(Router::kMainDemoScene, [](engine::Scene& scene) { BuildMenuScene(scene.world()); });
  engine::SceneManager::Register(Router::kEventDemoScene,
                                 [](engine::Scene& scene) { BuildEventDemoScene(scene.world()); });
  if (builders.game) engine::SceneManager::Register(Router::kGameScene, builders.game);
  // An empty std::function-like builder tests false, and the lambda then takes its place, so this
  // name is registered either way.
  engine::SceneManager::Register(Router::kMazeScene, builders.maze ? builders.maze : [](engine::Scene& scene) {
    BuildMazeScene(scene.world());
  });
  engine::SceneManager::Register(Router::kShowcaseScene, builders.showcase ? builders.showcase : [](engine::Scene& scene) {
    BuildShowcaseScene(scene.world());
  });
  InstallDemoNavigation(world);
}

void BuildStartScene(World& world) {
  DemoUi::Backdrop(world, Color::FromRgb(0x3B, 0x8E, 0xDE));

  // A disc spinning above the floor, and two orbs bobbing beside it.
  GameObject* disc = world.CreateGameObject("Disc");
  disc->transform().SetPositionAndRotation({0, 0.6f, 0}, engine::Quaternion::Euler(-20, 0, 0));
  disc->AddComponent<engine::MeshRenderer>(
      engine::Meshes::Disc(1.6f), engine::Material::Create(engine::ShaderKind::Lit, Color::FromRgb(0xFF, 0x6B, 0x3D), "Disc"));
  AddSpinning(*disc, {0, 300, 0});
  // One mesh serves both orbs, while each gets a material of its own in the loop.
  auto orb = engine::Meshes::Sphere(0.4f);
  for (float x : {-2.3f, 2.3f}) {
    GameObject* ball = world.CreateGameObject("Orb");
    ball->transform().SetPosition({x, 2.0f, 0.5f});
    ball->AddComponent<engine::MeshRenderer>(
        orb, engine::Material::Create(engine::ShaderKind::Unlit, Color::FromRgb(0x5E, 0xE3, 0xFF), "Orb"));
    AddBobbing(*ball, 0.5f, 1.2f);
  }

  GameObject* canvas = DemoUi::Canvas(world, "StartCanvas");
  GameObject* title = DemoUi::Rect(world, "Title", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -360}, {0, 200});
  DemoUi::Label(title, "Disc Arena", 160, ui::TextAnchor::MiddleCenter);
  // The anchors span the canvas from left to right, so the width of -60 is relative to it: on 1080
  // units the line is 1020 wide, with 30 free on each side.
  GameObject* statusObject =
      DemoUi::Rect(world, kStartStatusText, canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 640}, {-60, 120});
  ui::Text* status = DemoUi::Label(statusObject, "", 52, ui::TextAnchor::MiddleCenter);

  // The loader and the controller read their references when they wake, so both are set up
  // before that.
  GameObject* controller = world.CreateGameObject("StartApplication");
  // The label pointer is captured by value, so the prefab's function does not depend on this
  // function's local variable.
  world.BuildPrefab(*controller, engine::Prefab{"StartApplication", [status](GameObject& root) {
                                                  auto* loader = root.AddComponent<RequiredResourceLoader>();
                                                  loader->InternalStatusText = status;
                                                  root.AddComponent<StartApplicationDemoController>()
                                                      ->InternalResourceLoader = loader;
                                                }});
}

}  // namespace discarena
