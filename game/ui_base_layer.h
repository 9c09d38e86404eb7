#pragma once
// A screen layer of the HUD: its root object is shown by OpenUi and hidden by CloseUi. The lose,
// win and menu screens are plain layers; the play layer (HUD) has its own file.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

namespace engine::ui {
class Text;
}

namespace discarena {

class UiBaseLayer : public engine::Component {
 public:
  // Activates the layer's object.
  virtual void OpenUi();
  // Deactivates the layer's object.
  virtual void CloseUi();
  bool isOpen() const;
};

// The lose screen: a title and the replay button.
class UiLose : public UiBaseLayer {};

// The win screen: a title, the counted-up score and the next-level button.
class UiWin : public UiBaseLayer {};

// A menu screen.
class UiMenu : public UiBaseLayer {
 public:
  engine::Ref<engine::ui::Text> txtBestScore;  // kept with the layout; no step writes it
  engine::Ref<engine::ui::Text> txtDiamond;    // kept with the layout; no step writes it
};

// The layers' animation calls live in the layer's own unit, apart from the drawing headers
// (the animation and texture headers both declare engine::WrapMode).
namespace layer_animation {
// Plays the animation's default clip from its start; false without an animation or clip.
bool Play(engine::Animation* animation);
// Seconds of the default clip; 0 without one.
float ClipLength(const engine::Animation* animation);
// The animation's object, or null.
engine::GameObject* Object(engine::Animation* animation);
// Runs `handler` whenever the animation passes a clip event named `functionName`.
void OnEvent(engine::Animation* animation, std::string functionName, std::function<void()> handler);
// The Animation on an object, or null.
engine::Animation* Find(engine::GameObject* object);
}  // namespace layer_animation

}  // namespace discarena
