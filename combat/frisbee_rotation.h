#pragma once
// Decorative spinner: turns its object about its own axes every frame.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace discarena {

class FrisbeeRotation : public engine::Component {
 public:
  engine::Vector3 rotation;  // degrees per second about the local x, y and z axes

  void Update() override;
};

}  // namespace discarena
