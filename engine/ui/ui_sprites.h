#pragma once
// Sprites drawn by code for the HUD: white shapes with soft (anti-aliased) edges, tinted by the
// Image that shows them. Each call with the same arguments returns the same shared sprite.

#include <memory>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace engine::ui::UiSprites {

// A rounded rectangle of (2 × radius + 2) pixels square; slice it with SpriteBorder::All(radius).
std::shared_ptr<Sprite> RoundedRect(int radius = 32);
// A filled circle `diameter` pixels across.
std::shared_ptr<Sprite> Circle(int diameter = 128);
// A ring `diameter` pixels across whose band is `thickness` (0..0.5) of the diameter.
std::shared_ptr<Sprite> Ring(int diameter = 128, float thickness = 0.12f);
// An arrow pointing up: a wide head on a short shaft, `size` pixels square.
std::shared_ptr<Sprite> Arrow(int size = 128);
// A hand pointing up with its index finger (the slide-to-play hint), `size` pixels square.
std::shared_ptr<Sprite> Finger(int size = 128);
// A fat five-pointed star, one point up, `size` pixels square.
std::shared_ptr<Sprite> Star(int size = 128);

}  // namespace engine::ui::UiSprites
