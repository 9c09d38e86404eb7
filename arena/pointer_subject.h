#pragma once
// What the off-screen pointer overlay reads of a thing it follows: the colours of its arrow and
// of its name label, and where the name it draws is kept. The combatant that carries a
// QuestPointerTarget implements it; the overlay knows no more of it than this.

#include <string>

#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace discarena {

class PointerSubject {
 public:
  virtual engine::Transform& pointedTransform() = 0;
  // The arrow's image colour and the label's image colour.
  virtual engine::Color pointerArrowColor() const = 0;
  virtual engine::Color pointerLabelColor() const = 0;
  // Takes the name the overlay draws for it.
  virtual void SetPointerName(const std::string& name) = 0;

 protected:
  ~PointerSubject() = default;
};

}  // namespace discarena
