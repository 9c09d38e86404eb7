/*
 * Keeps one size record per world, stored as a system on that world, and answers the size
 * questions from the current world's record. Reading creates nothing: without a world or a record,
 * the answer comes from a constant holding the defaults. Setting creates the record on first use.
 */
#include "engine/render/screen.h"

#include "engine/core/world.h"

namespace engine {

namespace {

// The drawable's size, kept on the world it shows.
struct ScreenSize : WorldSystem {
  SystemOrder order() const override { return SystemOrder::State; }
  int width = 540;
  int height = 960;
  float dpi = 0;
  float pixelScale = 1;
};

const ScreenSize& Current() {
  static const ScreenSize fallback;
  World* world = World::Current();
  const ScreenSize* size = world ? world->GetSystem<ScreenSize>() : nullptr;
  return size ? *size : fallback;
}

}  // namespace

int Screen::width() { return Current().width; }
int Screen::height() { return Current().height; }
float Screen::dpi() { return Current().dpi; }
float Screen::pixelScale() { return Current().pixelScale; }

void Screen::SetSize(int width, int height, float dpi, float pixelScale) {
  if (World* world = World::Current()) SetSize(*world, width, height, dpi, pixelScale);
}

void Screen::SetSize(World& world, int width, int height, float dpi, float pixelScale) {
  ScreenSize& size = world.GetOrAddSystem<ScreenSize>();
  // A width or height of 0 or less becomes 1, so a ratio of the two never divides by zero.
  size.width = width > 0 ? width : 1;
  size.height = height > 0 ? height : 1;
  size.dpi = dpi > 0 ? dpi : 0;
  size.pixelScale = pixelScale > 0 ? pixelScale : 1;
}

}  // namespace engine
