#pragma once
// The pointer overlay's record for one AI minion: its arrow (shown while the minion is off
// screen) and its name label (shown while it is on screen), both gliding towards the place the
// overlay last aimed them at. Positions are canvas units from the canvas's bottom-left corner.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace discarena {

class TargetPointer {
 public:
  engine::Ref<engine::Transform> target;                        // the minion
  engine::Ref<engine::ui::RectTransform> pointerRectTransformArrow;
  engine::Ref<engine::ui::RectTransform> pointerRectTransformText;
  engine::Vector3 nextPosition;                                 // canvas units, z = 0
  engine::Quaternion nextRoatation;                             // the arrow's target rotation

  // The minion's world position; (0, 0, 0) once it is gone.
  engine::Vector3 targetPosition() const;

  // Where to head next; off screen shows the arrow and hides the label, on screen the reverse.
  void SetNext(engine::Vector3 position, engine::Quaternion rotation, bool isOffScreen);
  // One frame of smoothing over `deltaTime` seconds: the arrow turns towards nextRoatation
  // (factor min(dt × 20, 1)) and arrow and label move towards nextPosition (factor dt × 5).
  void Update(float deltaTime);
};

}  // namespace discarena
