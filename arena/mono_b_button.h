#pragma once
// Base of the components that offer one action to the level author as a button ("Update
// Button" unless a component names it otherwise). The game calls ClickButton directly; there is
// no editor that draws the button.

#include <string>

#include "engine/core/component.h"

namespace discarena {

class MonoBButton : public engine::Component {
 public:
  // The button's label.
  virtual std::string buttonName() const { return "Update Button"; }
  // The button's action.
  virtual void ClickButton() = 0;
};

}  // namespace discarena
