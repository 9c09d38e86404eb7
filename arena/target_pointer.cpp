/*
 * Smooths one minion's arrow and label towards the aim set by SetNext. SetNext only stores the
 * goal and switches which of the two is visible; Update does the moving, a fraction of the
 * remaining way per frame.
 */
#include "arena/target_pointer.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace discarena {

engine::Vector3 TargetPointer::targetPosition() const {
  engine::Transform* transform = target.get();
  return transform ? transform->position() : engine::Vector3::zero();
}

void TargetPointer::SetNext(engine::Vector3 position, engine::Quaternion rotation, bool isOffScreen) {
  nextPosition = position;
  nextRoatation = rotation;
  if (auto* arrow = pointerRectTransformArrow.get()) arrow->gameObject().SetActive(isOffScreen);
  if (auto* text = pointerRectTransformText.get()) text->gameObject().SetActive(!isOffScreen);
}

void TargetPointer::Update(float deltaTime) {
  engine::ui::RectTransform* arrow = pointerRectTransformArrow.get();
  // The label copies the arrow's position, so without an arrow neither moves.
  if (!arrow) return;
  engine::Transform& arrowTransform = arrow->transform();
  // The cap prevents overshoot in long frames: 0.02 s turns 40 % of the way, and 0.05 s or more
  // reaches the target. Movement is slower, with 10 % at 0.02 s.
  const float turn = std::min(deltaTime * 20.0f, 1.0f);
  arrowTransform.SetLocalRotation(engine::Quaternion::Lerp(arrowTransform.localRotation(), nextRoatation, turn));
  const float t = std::clamp(deltaTime * 5.0f, 0.0f, 1.0f);
  const engine::Vector2 current = arrow->anchoredPosition();
  const engine::Vector2 next{nextPosition.x, nextPosition.y};
  const engine::Vector2 position = current + (next - current) * t;
  arrow->SetAnchoredPosition(position);
  if (auto* text = pointerRectTransformText.get()) text->SetAnchoredPosition(position);
}

}  // namespace discarena
