#pragma once
// The main demo menu: a title over a lively backdrop (bobbing orbs, a spinning disc and star)
// and one large button per demo, each opening its scene through Router. Also the pieces the
// demo screens share: canvases, labels, buttons, input fields, the backdrop camera and the way
// back to the menu.

#include <string>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace discarena {

class MainDemoSceen;

// Names of the menu's objects, for tests and tools.
inline constexpr const char* kMenuCanvas = "MenuCanvas";
inline constexpr const char* kMenuGameButton = "GameButton";
inline constexpr const char* kMenuMazeButton = "MazeButton";
inline constexpr const char* kMenuShowcaseButton = "ShowcaseButton";
inline constexpr const char* kMenuEventDemoButton = "EventDemoButton";
// The button that leads back to the menu on every other screen.
inline constexpr const char* kBackToMenuButton = "BackToMenu";

// Builds the menu into the world's active scene.
void BuildMenuScene(engine::World& world);

namespace DemoUi {
// A root canvas over the whole screen (1080 × 1920 reference, portrait).
engine::GameObject* Canvas(engine::World& world, const char* name, int sortingOrder = 0);
// A UI object under `parent` with its rectangle set (canvas units).
engine::GameObject* Rect(engine::World& world, const char* name, engine::GameObject* parent, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                         engine::Vector2 size);
// A label on `object`, shadowed, not catching pointers.
engine::ui::Text* Label(engine::GameObject* object, const std::string& text, float size,
                        engine::ui::TextAnchor alignment, engine::Color color = engine::Color::white());
// A rounded button centred at `position` from the top centre of `parent`, with its label.
engine::ui::Button* Button(engine::World& world, const char* name, engine::GameObject* parent,
                           engine::Vector2 position, engine::Vector2 size, const std::string& label,
                           engine::Color color, float fontSize = 64);
// A rounded single-line field whose left edge sits at `position` from the top centre of `parent`.
engine::ui::InputField* Field(engine::World& world, const char* name, engine::GameObject* parent,
                              engine::Vector2 position, engine::Vector2 size, engine::ui::ContentType type,
                              float fontSize = 46);
// A camera tagged "MainCamera" with a sky background, a key light and an ambient light.
void Backdrop(engine::World& world, engine::Color sky);
// A small "Menu" button in the top-left corner of `canvas` that opens the main demo menu.
engine::ui::Button* BackToMenu(engine::World& world, engine::GameObject* canvas);
}  // namespace DemoUi

}  // namespace discarena
