#pragma once
// The floating analog stick of the human player, and the one-shot trigger that starts a level
// on the first push of the stick.
//
// The stick appears under the finger that touches the screen, follows it while it drags (the
// base trails the knob at one radius) and disappears when the finger lifts, which throws the
// frisbee. One finger owns the stick from its down to its up (or cancel); other fingers are
// ignored meanwhile, so a second touch neither moves nor throws. The mouse is one finger.
//
// Positions are screen pixels (origin bottom-left, y up), the base and knob objects' positions
// are the stick's screen positions (a UI canvas places its objects in screen pixels). The analog
// radius is half the base ring's width: its RectTransform's on screen when it has one, else
// `analogWidth`.
//
// Pointer events: on a UI raycast target the UI routes down, drag and up to the touch pad (the
// ui handler interfaces below), so buttons drawn above it keep their touches. Without a UI the
// touch pad listens to the world's input (engine/app) while `listenToInput` is set; the first
// event routed by the UI turns that listening off. Both routes honour the one-finger capture.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {
enum class PointerPhase;
class Transform;
}  // namespace engine

namespace discarena {

class Player;

class TouchPad : public engine::Component,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IDragHandler,
                 public engine::ui::IPointerUpHandler {
 public:
  // The one touch pad of the scene; set when the component is created.
  static inline engine::Ref<TouchPad> instance;

  engine::Ref<engine::Transform> analogBackground;  // the stick's base ring
  engine::Ref<engine::Transform> analogCenter;      // the stick's knob
  float analogWidth = 240;  // base ring width, pixels, when the ring has no RectTransform (above 0)
  engine::Ref<Player> player;                       // set by the player when it starts
  bool listenToInput = true;                        // take pointer events from the world's input

  // Half the base ring's width on screen, pixels; 0 when the width is not positive.
  float analogRadius() const;
  // ((knob x − base x) / radius, 0, (knob y − base y) / radius): screen x is world x, screen y
  // world z. Zero at rest; about 1 at most while dragging.
  engine::Vector3 velocityDirection() const;
  // The finger that owns the stick (0 the mouse, 1.. touches), or -1 while nobody touches.
  int activePointer() const { return _pointerId; }

  // Shows the stick under the pointer (position in pixels).
  void OnPointerDown(engine::Vector2 position);
  // Moves the knob to the pointer; the base trails it at one radius.
  void OnDrag(engine::Vector2 position);
  // Hides the stick, recentres it at the pointer and throws the player's frisbee.
  void OnPointerUp(engine::Vector2 position);
  // The pointer was taken away (focus lost, app paused): hide and recentre, no throw.
  void OnPointerCancel();

  // Events routed by the UI (pointer id and screen position are used).
  void OnPointerDown(const engine::ui::PointerEventData& event) override;
  void OnDrag(const engine::ui::PointerEventData& event) override;
  void OnPointerUp(const engine::ui::PointerEventData& event) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  // Pausing lets go of the stick (no throw).
  void OnApplicationPause(bool paused) override;

 private:
  bool OwnerStillDown() const;
  // One finger's event: the first finger down owns the stick until it lifts or is cancelled.
  void HandlePointer(int pointerId, engine::PointerPhase phase, engine::Vector2 position);
  void StopListening();
  void Show(bool visible);
  void PlaceBoth(engine::Vector2 position);

  int _pointerId = -1;
  int _listener = 0;  // input listener handle, 0 when none
};

// Starts the level's countdown the first time the stick is pushed beyond 10 % of its radius,
// switches to the play camera, and removes itself. Put a fresh one in every level (the player's
// template carries one).
class StartGameOnDrag : public engine::Component {
 public:
  engine::Ref<TouchPad> _touchPad;

  void Start() override;
  void Update() override;

 private:
  bool _fired = false;
};

}  // namespace discarena
