#pragma once
// The countdown's text: 3, 2, 1, then "Go". The countdown animation on the same object calls
// ResetGo and NextGo at its beats (clip events of those names).

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace discarena {

class UIGo : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> txt_currentLevelText;
  int courent = 3;

  // courent = 3; the label shows 3.
  void ResetGo();
  // courent − 1; the label shows it, or "Go" once it is 0 or less.
  void NextGo();
  // What the label shows for the current value.
  std::string currentText() const;

  // Listens to the "ResetGo" and "NextGo" events of the object's animation.
  void Awake() override;
};

}  // namespace discarena
