#pragma once
// A headless world with input and UI on a 540 × 960 screen, and helpers to build UI objects.

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Of(world);
    UiSystem::Of(world);
  }

  // A root canvas; with `scale` it uses that constant scale (canvas units × scale = pixels).
  Canvas* MakeCanvas(const char* name = "Canvas", float scale = 0) {
    GameObject* object = world.CreateGameObject(name);
    auto* canvas = object->AddComponent<Canvas>();
    if (scale > 0) {
      canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
      canvas->SetConstantScaleFactor(scale);
      canvas->FitScreen(Screen::width(), Screen::height());
    }
    return canvas;
  }
  RectTransform* MakeRect(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                          Vector2 position, Vector2 size) {
    GameObject* object = world.CreateGameObject(name, &parent->transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->Set(anchorMin, anchorMax, pivot, position, size);
    return rect;
  }
  // An image of `size` canvas units centred at a canvas point given from the bottom-left.
  Image* MakeImage(GameObject* parent, const char* name, Vector2 center, Vector2 size) {
    RectTransform* rect = MakeRect(parent, name, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
    return rect->gameObject().AddComponent<Image>();
  }
  void Step(int frames = 1) { world.StepFrames(frames, 1.0f / 60.0f); }
  void Press(Vector2 at, int pointer = 0) { Input::Of(world).PushPointer(pointer, PointerPhase::Down, at); }
  void Move(Vector2 at, int pointer = 0) { Input::Of(world).PushPointer(pointer, PointerPhase::Drag, at); }
  void Release(Vector2 at, int pointer = 0) { Input::Of(world).PushPointer(pointer, PointerPhase::Up, at); }
  // The quads the UI adds to a frame packet.
  std::vector<UiQuad> DrawnQuads() {
    FramePacket packet;
    RenderSystem::Of(world).Gather(packet);
    return packet.uiQuads;
  }

  World world;
};

}  // namespace engine::ui
