#pragma once
// The minion the human player steers with the touch pad: it walks at `speed` times the stick's
// deflection, turns towards the stick's direction, throws when the finger lifts (the touch
// pad calls AnimateThrow), keeps the camera framed on its hand and the mirror image of its
// frisbee, and sends every knock-out it scores as a kill icon flying to the HUD. Walls and the
// arena's edges (the layer "Wall") stop the walk; the minion slides along them.

#include "combat/minion.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace discarena {

class TouchPad;

class Player : public Minion {
 public:
  float speed = 5;                              // walking speed at full stick, world units per second
  engine::Ref<TouchPad> _touchPad;              // the scene's touch pad, taken on the first frame
  engine::Ref<engine::GameObject> _darkFrisbee;  // "DarkFrisbee": the disc mirrored through the hand

  // killed += 1, then a kill icon flies from the frisbee to the HUD; the HUD's kill counter
  // takes `killed` when the icon lands.
  void KilleOne() override;
  bool IsPlayer() const override { return true; }

  void Start() override;
  // Mirror image of the disc, then the walk (every physics step, in every game state).
  void FixedUpdate() override;
  void OnDestroy() override;
};

}  // namespace discarena
