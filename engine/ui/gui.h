#pragma once
// Immediate-mode drawing for on-screen figures (frame times, debug values): a label called for
// in a frame's Update or LateUpdate is drawn over everything in that frame, then forgotten.
// Rectangles are in pixels from the screen's top-left corner with y down, times the GUI scale.

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/frame_packet.h"

namespace engine::ui::GUI {

// Draws `text` (plain, wrapped at the rectangle's width) in DejaVu Sans this frame.
void Label(UiRect rect, std::string_view text, Color color = Color::white());
// Multiplies the rectangles and text size of the labels that follow; back to 1 every frame.
void SetScale(float scale);
float scale();
// Pixels per em of the labels that follow (before the scale), 1..500; back to 16 every frame.
void SetFontSize(float pixels);

}  // namespace engine::ui::GUI
