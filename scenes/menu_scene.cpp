/*
 * Builds the menu's backdrop, moving props and buttons, and holds the UI helpers that other demo
 * screens use as well. The helpers build on each other: Button, Field and BackToMenu take a placed
 * object from Rect, give it a rounded plate and put a text object inside. BuildMenuScene uses them
 * to lay out a title and one button per table entry, each calling a method of the MainDemoSceen
 * component. The helpers create new objects or components and look up no existing ones, so
 * building twice gives two of everything.
 */
#include "scenes/menu_scene.h"

#include <cmath>

#include "behaviours/prop_motion.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprites.h"
#include "startup/main_demo_sceen.h"
#include "startup/router.h"

namespace discarena {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::World;
namespace ui = engine::ui;

namespace DemoUi {

// Canvases with a higher order lie on top: the loading screen at 1000 covers the navigation canvas
// at 900.
GameObject* Canvas(World& world, const char* name, int sortingOrder) {
  GameObject* object = world.CreateGameObject(name);
  object->AddComponent<ui::Canvas>()->SetSortingOrder(sortingOrder);
  return object;
}

// Anchors are fractions of the parent. Where minimum and maximum are equal, size is the real size;
// where they span the parent, size is added to the parent's own. Anchors {0, 0} to {1, 1} with
// size {-40, -10} and a centred pivot leave 20 free at each side and 5 above and below.
GameObject* Rect(World& world, const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject* object = world.CreateGameObject(name, parent ? &parent->transform() : nullptr);
  object->AddComponent<ui::RectTransform>()->Set(anchorMin, anchorMax, pivot, position, size);
  return object;
}

ui::Text* Label(GameObject* object, const std::string& text, float size, ui::TextAnchor alignment, Color color) {
  auto* label = object->AddComponent<ui::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetAlignment(alignment);
  label->SetColor(color);
  label->SetShadow(true);
  // Lets a press on the words go through to the plate below; otherwise the label would cover the
  // middle of its button.
  label->SetRaycastTarget(false);
  return label;
}

namespace {
// Radius and border must stay the same number, or stretching would distort the round corners.
ui::Image* Plate(GameObject* object, Color color) {
  auto* plate = object->AddComponent<ui::Image>();
  plate->SetSprite(ui::UiSprites::RoundedRect(32));
  plate->SetType(ui::ImageType::Sliced);
  plate->SetBorder(ui::SpriteBorder::All(32));
  plate->SetColor(color);
  return plate;
}
}  // namespace

// Anchored to the top centre of the parent, with the position naming the button's middle. A
// negative y therefore moves it down from the top edge.
ui::Button* Button(World& world, const char* name, GameObject* parent, Vector2 position, Vector2 size,
                   const std::string& label, Color color, float fontSize) {
  GameObject* object = Rect(world, name, parent, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, position, size);
  Plate(object, color);
  auto* button = object->AddComponent<ui::Button>();
  GameObject* text = Rect(world, "Label", object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Label(text, label, fontSize, ui::TextAnchor::MiddleCenter);
  return button;
}

// Unlike Button, the position names the middle of the left edge: an x of -300 starts the field 300
// left of the parent's centre.
ui::InputField* Field(World& world, const char* name, GameObject* parent, Vector2 position, Vector2 size,
                      ui::ContentType type, float fontSize) {
  GameObject* object = Rect(world, name, parent, {0.5f, 1}, {0.5f, 1}, {0, 0.5f}, position, size);
  Plate(object, Color::FromRgb(0xF7, 0xF4, 0xEA));
  auto* field = object->AddComponent<ui::InputField>();
  GameObject* textObject = Rect(world, "Text", object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -10});
  auto* text = textObject->AddComponent<ui::Text>();
  text->SetFontSize(fontSize);
  text->SetAlignment(ui::TextAnchor::MiddleLeft);
  text->SetColor(Color::FromRgb(0x22, 0x26, 0x33));
  // Long input stays on one line and is cut off at the edge of the text area instead of running
  // over the plate.
  text->SetWrap(false);
  text->SetClipToRect(true);
  text->SetRaycastTarget(false);
  field->SetTextComponent(text);
  field->SetContentType(type);
  return field;
}

void Backdrop(World& world, Color sky) {
  GameObject* eye = world.CreateGameObject("Main Camera");
  eye->SetTag("MainCamera");
  // Looks along positive z from z = -11, which puts the menu props, at z = 1 to 1.5, about 12
  // units ahead.
  eye->transform().SetPositionAndRotation({0, 2.5f, -11}, engine::Quaternion::Euler(10, 0, 0));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetBackgroundColor(sky);
  camera->SetFieldOfView(55);
  GameObject* key = world.CreateGameObject("Key Light");
  key->transform().SetRotation(engine::Quaternion::Euler(50, -30, 0));
  key->AddComponent<engine::Light>()->SetColor(Color::FromRgb(0xFF, 0xF1, 0xDC));
  auto* ambient = world.CreateGameObject("Ambient")->AddComponent<engine::Light>();
  ambient->SetType(engine::LightType::Ambient);
  ambient->SetColor(Color::FromRgb(0xB8, 0xD8, 0xF5));
  ambient->SetGroundColor(Color::FromRgb(0x6E, 0x8C, 0x5A));
}

ui::Button* BackToMenu(World& world, GameObject* canvas) {
  // The name is more than a label: DemoNavigation searches for it and adds no button of its own
  // when it finds one.
  GameObject* object =
      Rect(world, kBackToMenuButton, canvas, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {260, 110});
  Plate(object, Color::FromRgb(0x2B, 0x3A, 0x55));
  auto* button = object->AddComponent<ui::Button>();
  GameObject* text = Rect(world, "Label", object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Label(text, "Menu", 52, ui::TextAnchor::MiddleCenter);
  // Captures nothing, so the handler depends on no object of the scene. The change goes through
  // Router and so shows the loading screen once that switch is installed.
  button->onClick.Subscribe([] { Router::GoToMainDemoScreen(); });
  return button;
}

}  // namespace DemoUi

namespace {

// Glowing orbs that bob, a spinning disc and a slowly turning star behind the buttons.
void BuildProps(World& world) {
  const Color orbColors[] = {Color::FromRgb(0x5E, 0xE3, 0xFF), Color::FromRgb(0xFF, 0xE0, 0x5C),
                             Color::FromRgb(0xFF, 0x7A, 0xC8), Color::FromRgb(0x8C, 0xFF, 0x7A)};
  // One mesh serves all eight orbs, while each orb gets its own material.
  auto sphere = engine::Meshes::Sphere(0.35f);
  // Down both sides of the buttons, left and right in turn.
  for (int i = 0; i < 8; ++i) {
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    GameObject* orb = world.CreateGameObject("Orb");
    // Even numbers go left and odd ones right, each 1.05 lower than the one before. Orb 2 lands at
    // x = -3.3, y = 2.5 and orb 3 at x = 2.7, y = 1.45.
    orb->transform().SetPosition({side * (2.7f + 0.3f * float(i % 3)), 4.6f - float(i) * 1.05f, 1.5f});
    orb->AddComponent<engine::MeshRenderer>(
        sphere, engine::Material::Create(engine::ShaderKind::Unlit, orbColors[i % 4], "Orb"));
    // The last value runs through 1.1, 1.25 and 1.4, so orbs next to each other do not move in
    // step.
    AddBobbing(*orb, 0.45f, 1.1f + 0.15f * float(i % 3));
  }
  GameObject* disc = world.CreateGameObject("Disc");
  disc->transform().SetPositionAndRotation({-1.5f, -4.4f, 1}, engine::Quaternion::Euler(-25, 0, 0));
  disc->AddComponent<engine::MeshRenderer>(engine::Meshes::Disc(1.1f),
                                           engine::Material::Create(engine::ShaderKind::Lit, Color::FromRgb(0xFF, 0x6B, 0x3D), "Disc"));
  AddSpinning(*disc, {0, 240, 0});
  GameObject* star = world.CreateGameObject("Star");
  star->transform().SetPosition({1.6f, -4.3f, 1});
  star->AddComponent<engine::MeshRenderer>(engine::Meshes::Star(5, 1.0f, 0.45f, 0.4f),
                                           engine::Material::Create(engine::ShaderKind::Lit, Color::FromRgb(0xFF, 0xC8, 0x2E), "Star"));
  AddSwaying(*star, {0, -35, -10}, {0, 35, 10}, 2.5f);
}

}  // namespace

void BuildMenuScene(World& world) {
  DemoUi::Backdrop(world, Color::FromRgb(0x4F, 0x9D, 0xE8));
  BuildProps(world);

  GameObject* canvas = DemoUi::Canvas(world, kMenuCanvas);
  // Spans the full canvas width and covers 170 to 360 below the top edge; the subtitle starts at
  // 370, just under it.
  GameObject* title = DemoUi::Rect(world, "Title", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -170}, {0, 190});
  DemoUi::Label(title, "Disc Arena", 150, ui::TextAnchor::MiddleCenter);
  GameObject* subtitle = DemoUi::Rect(world, "Subtitle", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -370}, {0, 90});
  DemoUi::Label(subtitle, "Demo menu", 64, ui::TextAnchor::MiddleCenter, Color::FromRgb(0xFF, 0xF4, 0xC2));

  auto* menu = world.CreateGameObject("MainDemoSceen")->AddComponent<MainDemoSceen>();
  // The click handlers hold this Ref, so a click that comes after the component is gone does
  // nothing.
  engine::Ref<MainDemoSceen> handlers(menu);
  // One row per button. A new entry needs a name, a label, a colour and a MainDemoSceen method
  // without arguments; the loop below does the rest.
  struct Entry {
    const char* name;
    const char* label;
    Color color;
    void (MainDemoSceen::*open)();
  };
  const Entry entries[] = {
      {kMenuGameButton, "Play the game", Color::FromRgb(0xFF, 0x8A, 0x1F), &MainDemoSceen::OpenGame},
      {kMenuMazeButton, "Maze arena", Color::FromRgb(0x18, 0xA9, 0x8C), &MainDemoSceen::OpenMazeArena},
      {kMenuShowcaseButton, "Showcase", Color::FromRgb(0x8E, 0x5B, 0xE8), &MainDemoSceen::OpenShowcase},
      {kMenuEventDemoButton, "Event demo", Color::FromRgb(0x2F, 0x6F, 0xD6), &MainDemoSceen::OpenEventDemo},
  };
  // The middle of the first button. Steps of 230 with a height of 180 leave gaps of 50, so the
  // four buttons sit at -720, -950, -1180 and -1410.
  float y = -720;
  for (const Entry& entry : entries) {
    ui::Button* button = DemoUi::Button(world, entry.name, canvas, {0, y}, {760, 180}, entry.label, entry.color, 72);
    // The method pointer is copied into the handler, because the table is a local array and is
    // gone by the time of a click.
    button->onClick.Subscribe([handlers, open = entry.open] {
      if (MainDemoSceen* target = handlers.get()) (target->*open)();
    });
    y -= 230;
  }
}

}  // namespace discarena
