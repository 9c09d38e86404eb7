#pragma once
// Steps physics by hand while automatic simulation is off: half a physics step for every whole
// step of frame time, so the simulation runs at half speed.

#include "engine/core/component.h"

namespace discarena {

class PhysicsManager : public engine::Component {
 public:
  void Update() override;
  // Frame time not yet consumed by manual steps, seconds.
  float timerValue() const { return timer; }

 private:
  float timer = 0;
};

}  // namespace discarena
