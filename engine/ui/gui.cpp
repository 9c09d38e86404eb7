/*
 * Passes immediate-mode calls on to the current world's UiSystem, which holds the scale, font size
 * and queued labels; without a current world, labels and setters do nothing.
 */
#include "engine/ui/gui.h"

#include <string>

#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"

namespace engine::ui::GUI {

void Label(UiRect rect, std::string_view text, Color color) {
  World* world = World::Current();
  if (!world || text.empty()) return;
  UiSystem& ui = UiSystem::Of(*world);
  const float s = ui.guiScale();
  // Flips y to run upwards: on a 1080-pixel screen at scale 2, y 10 and height 20 give 1080 - 60 =
  // 1020.
  const Rect screen{rect.x * s, float(Screen::height()) - (rect.y + rect.height) * s, rect.width * s, rect.height * s};
  ui.QueueLabel({screen, std::string(text), color, ui.guiFontSize() * s});
}

void SetScale(float value) {
  if (World* world = World::Current()) UiSystem::Of(*world).SetGuiScale(value);
}

float scale() {
  World* world = World::Current();
  return world ? UiSystem::Of(*world).guiScale() : 1.0f;
}

void SetFontSize(float pixels) {
  if (World* world = World::Current()) UiSystem::Of(*world).SetGuiFontSize(pixels);
}

}  // namespace engine::ui::GUI
