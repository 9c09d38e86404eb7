/*
 * Turns pointer events into a selection state and a click, and the state into a tint. The pointer
 * handlers change just pressed_ and inside_; Update compares the tint that state() calls for with
 * the one being faded to, and moves the graphic towards it.
 */
#include "engine/ui/button.h"

#include "engine/core/world.h"

namespace engine::ui {

void Button::Awake() {
  if (!target_) target_ = Ref<Graphic>(GetComponent<Graphic>());
}

void Button::OnEnable() {
  // Setting both makes the first tint appear at once, with no fade.
  tint_ = fadeTo_ = TargetTint();
  ShowTint();
}

void Button::OnDisable() {
  pressed_ = false;
  inside_ = 0;
  tint_ = fadeTo_ = colors_.normalColor;
  ShowTint();
}

SelectionState Button::state() const {
  // The order decides: disabled beats pressed, and a press dragged off the button shows as normal
  // until the pointer returns.
  if (!interactable_) return SelectionState::Disabled;
  if (pressed_ && inside_ > 0) return SelectionState::Pressed;
  if (inside_ > 0) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Button::TargetTint() const {
  Color c = colors_.normalColor;
  switch (state()) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
  }
  return c * Mathf::Clamp(colors_.colorMultiplier, 1.0f, 5.0f);
}

void Button::ShowTint() {
  if (Graphic* graphic = target_.get()) graphic->SetStateTint(tint_);
}

void Button::Update() {
  const Color wanted = TargetTint();
  if (!(wanted == fadeTo_)) {
    // Starting from the tint on show keeps a change in mid-fade from jumping.
    fadeFrom_ = tint_;
    fadeTo_ = wanted;
    fadeElapsed_ = 0;
  }
  if (tint_ == fadeTo_) return;
  fadeElapsed_ += world().clock().unscaledDeltaTime;
  const float fade = colors_.fadeDuration;
  tint_ = (fade <= 0 || fadeElapsed_ >= fade) ? fadeTo_ : Color::Lerp(fadeFrom_, fadeTo_, fadeElapsed_ / fade);
  ShowTint();
}

void Button::OnPointerDown(const PointerEventData&) {
  if (interactable_) pressed_ = true;
}

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) {
  if (interactable_ && isActiveAndEnabled()) onClick.Raise();
}

void Button::OnPointerEnter(const PointerEventData&) { ++inside_; }

// The floor matters when an exit arrives after OnDisable has zeroed the count: at -1, the next
// enter would not highlight.
void Button::OnPointerExit(const PointerEventData&) { inside_ = std::max(inside_ - 1, 0); }

}  // namespace engine::ui
