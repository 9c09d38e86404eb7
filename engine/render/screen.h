#pragma once
// Size of the drawable a world is shown on. The app sets it on its world when the window opens
// or resizes; a world nobody sized keeps the portrait default 540 × 960. The short forms read
// and set the current world's (the default when there is none).

namespace engine {

class World;

namespace Screen {
int width();   // pixels
int height();  // pixels
float dpi();   // dots per inch, 0 when unknown
// Pixels of the drawable per window point (2 on most high-DPI displays).
float pixelScale();
void SetSize(int width, int height, float dpi = 0, float pixelScale = 1);
// The same for one world.
void SetSize(World& world, int width, int height, float dpi = 0, float pixelScale = 1);
}  // namespace Screen

}  // namespace engine
