/*
 * Feeds pointer events from two routes, the UI handlers and the input listener, into one
 * dispatcher that tracks the owning finger and calls the position overloads to show, move or hide
 * the stick. The push is not stored: `velocityDirection` derives it on request from where the two
 * transforms stand, so placing them is what steers. A second component polls that direction in its
 * update and starts the level on the first firm push.
 */
#include "combat/touch_pad.h"

#include <cmath>

#include "combat/player.h"
#include "combat/session_hooks.h"
#include "engine/core/input.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace discarena {

using engine::Vector2;
using engine::Vector3;

namespace {
Vector2 ScreenOf(const engine::Ref<engine::Transform>& transform) {
  if (!transform) return Vector2::zero();
  const Vector3 position = transform->position();
  return {position.x, position.y};
}

void PlaceAt(const engine::Ref<engine::Transform>& transform, Vector2 position) {
  if (transform) transform->SetPosition({position.x, position.y, 0});
}
}  // namespace

void TouchPad::Awake() { instance = this; }

void TouchPad::OnDestroy() {
  // Only the registered pad clears the reference, so destroying another pad leaves the current one
  // in place.
  if (instance == this) instance.Reset();
}

void TouchPad::OnEnable() {
  // A nonzero handle means already subscribed, so a repeated enable adds no second listener. The
  // callback captures `this`, which is why disabling must remove it.
  if (!listenToInput || _listener != 0) return;
  _listener = engine::Input::Of(world()).AddPointerListener(
      [this](const engine::PointerEvent& event) { HandlePointer(event.pointerId, event.phase, event.position); });
}

void TouchPad::StopListening() {
  // Looked up, not added: during teardown the world may already have dropped its input.
  if (_listener != 0) {
    if (auto* input = world().GetSystem<engine::Input>()) input->RemoveListener(_listener);
  }
  _listener = 0;
}

void TouchPad::OnDisable() {
  StopListening();
  // With the listener gone, the owning finger's up may never arrive, so the stick is let go here.
  OnPointerCancel();
}

void TouchPad::OnPointerDown(const engine::ui::PointerEventData& event) {
  // Cleared before unsubscribing, so that a later enable does not listen again and deliver one
  // touch by both routes.
  listenToInput = false;
  StopListening();
  HandlePointer(event.pointerId, engine::PointerPhase::Down, event.position);
}

void TouchPad::OnDrag(const engine::ui::PointerEventData& event) {
  HandlePointer(event.pointerId, engine::PointerPhase::Drag, event.position);
}

void TouchPad::OnPointerUp(const engine::ui::PointerEventData& event) {
  HandlePointer(event.pointerId, engine::PointerPhase::Up, event.position);
}

void TouchPad::Start() { Show(false); }

void TouchPad::OnApplicationPause(bool paused) {
  if (paused) OnPointerCancel();
}

bool TouchPad::OwnerStillDown() const {
  // A finger whose up never reached the stick (lost on the way) gives it up to the next one.
  const auto* input = world().GetSystem<engine::Input>();
  // Without an input system there is nothing to ask, so the owner counts as still down.
  return !input || input->FindPointer(_pointerId) != nullptr;
}

float TouchPad::analogRadius() const {
  float width = analogWidth;
  if (analogBackground) {
    // The ring's own width is scaled to the screen: 200 at a scale of 1.2 gives 240 pixels, a
    // radius of 120. The absolute value keeps a mirrored ring's width positive.
    if (auto* ring = analogBackground->gameObject().GetComponent<engine::ui::RectTransform>())
      width = ring->rect().width * std::fabs(analogBackground->lossyScale().x);
  }
  return width > 0 ? width * 0.5f : 0.0f;
}

Vector3 TouchPad::velocityDirection() const {
  const float radius = analogRadius();
  // Guards the divisions below; a stick without a usable width reads as at rest.
  if (!(radius > 0)) return Vector3::zero();
  const Vector2 knob = ScreenOf(analogCenter);
  const Vector2 base = ScreenOf(analogBackground);
  return {(knob.x - base.x) / radius, 0, (knob.y - base.y) / radius};
}

void TouchPad::HandlePointer(int pointerId, engine::PointerPhase phase, Vector2 position) {
  switch (phase) {
    case engine::PointerPhase::Down:
      if (_pointerId >= 0 && OwnerStillDown()) return;  // another finger owns the stick
      _pointerId = pointerId;
      OnPointerDown(position);
      return;
    case engine::PointerPhase::Drag:
      // While nobody owns the stick `_pointerId` is -1, so a drag from an ignored finger matches
      // nothing.
      if (pointerId == _pointerId) OnDrag(position);
      return;
    case engine::PointerPhase::Up:
      if (pointerId == _pointerId) OnPointerUp(position);
      return;
    case engine::PointerPhase::Cancel:
      if (pointerId == _pointerId) OnPointerCancel();
      return;
  }
}

void TouchPad::Show(bool visible) {
  if (analogBackground) analogBackground->gameObject().SetActive(visible);
  if (analogCenter) analogCenter->gameObject().SetActive(visible);
}

void TouchPad::PlaceBoth(Vector2 position) {
  PlaceAt(analogBackground, position);
  PlaceAt(analogCenter, position);
}

void TouchPad::OnPointerDown(Vector2 position) {
  Show(true);
  PlaceBoth(position);
}

void TouchPad::OnDrag(Vector2 position) {
  PlaceAt(analogCenter, position);
  if (!analogBackground) return;
  const float radius = analogRadius();
  const Vector2 base = ScreenOf(analogBackground);
  const Vector2 away = base - position;
  const float distance = away.magnitude();
  // With a radius of 120, the base at x 0 and the finger at x 300, `away` is -300 and the base
  // moves to 300 - 120 = 180. The knob is then exactly one radius ahead, which `velocityDirection`
  // reads as 1.
  if (distance > radius && distance > 0) PlaceAt(analogBackground, position + away * (radius / distance));
}

void TouchPad::OnPointerUp(Vector2 position) {
  _pointerId = -1;
  Show(false);
  // Putting knob and base on one point brings the direction back to zero before the throw is
  // started.
  PlaceBoth(position);
  if (Player* owner = player.get()) owner->AnimateThrow();
}

void TouchPad::OnPointerCancel() {
  _pointerId = -1;
  Show(false);
  // No pointer position is known here, so the knob returns to where the base stands.
  PlaceBoth(ScreenOf(analogBackground));
}

void StartGameOnDrag::Start() { _touchPad = TouchPad::instance; }

void StartGameOnDrag::Update() {
  if (_fired) return;
  // The pad may awake after this component's `Start`, so the lookup is repeated until it succeeds.
  if (!_touchPad) _touchPad = TouchPad::instance;
  TouchPad* pad = _touchPad.get();
  // At a radius of 120 pixels the knob must be more than 12 pixels from the base.
  if (!pad || !(pad->velocityDirection().magnitude() > 0.1f)) return;
  // Set before the hooks are called, so a further update cannot start the level twice.
  _fired = true;
  const SessionHooks& hooks = SessionHooks::Of(world());
  hooks.StartMove();
  hooks.PlayCamera();
  engine::Destroy(this);
}

}  // namespace discarena
