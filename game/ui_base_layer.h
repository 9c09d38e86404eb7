#pragma once
// A screen layer of the HUD: its root object is shown by OpenUi and hidden by CloseUi. The lose,
// win and menu screens are plain layers; the play layer (HUD) has its own file.

#include "engine/core/component.h"
#include "engine/core/object.h"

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

}  // namespace discarena
