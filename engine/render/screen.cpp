#include "engine/render/screen.h"

namespace engine {

namespace {
int g_width = 540;
int g_height = 960;
float g_dpi = 0;
float g_pixelScale = 1;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpi() { return g_dpi; }
float Screen::pixelScale() { return g_pixelScale; }
void Screen::SetSize(int width, int height, float dpi, float pixelScale) {
  g_width = width > 0 ? width : 1;
  g_height = height > 0 ? height : 1;
  g_dpi = dpi > 0 ? dpi : 0;
  g_pixelScale = pixelScale > 0 ? pixelScale : 1;
}

}  // namespace engine
