#pragma once
// Size of the drawable the game is shown on. The app sets it when the window opens or resizes;
// headless runs keep the portrait default 540 × 960.

namespace engine {

namespace Screen {
int width();   // pixels
int height();  // pixels
float dpi();   // dots per inch, 0 when unknown
// Pixels of the drawable per window point (2 on most high-DPI displays).
float pixelScale();
void SetSize(int width, int height, float dpi = 0, float pixelScale = 1);
}  // namespace Screen

}  // namespace engine
