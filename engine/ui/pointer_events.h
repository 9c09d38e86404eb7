#pragma once
// Pointer events for UI components. A component receives an event by deriving from the handler
// interface beside engine::Component, e.g.
//   class TouchPad : public Component, public ui::IPointerDownHandler, public ui::IDragHandler { … };
//
// Routing: a pointer going down hits the topmost raycast target under it (the last drawn); the
// down goes to the nearest object from there up the parents with a down handler, and that
// object (or, without one, the nearest with a click handler) is the pressed object. Drags go to
// the nearest drag handler found at the press, ups to the pressed object; a click follows an up
// over the same click handler. Enter and exit follow the chain of objects under each pointer.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
  int pointerId = 0;             // 0 the mouse, 1.. touches
  Vector2 position;              // screen pixels, origin bottom-left
  Vector2 delta;                 // pixels moved since this pointer's previous event
  Vector2 pressPosition;         // where the pointer went down
  double pressTime = 0;          // unscaled seconds when it went down
  bool dragging = false;         // moved while down
  bool eligibleForClick = false; // down, not cancelled
  GameObject* hit = nullptr;            // the topmost raycast target under the pointer now
  GameObject* pointerPress = nullptr;   // the pressed object
  GameObject* pointerDrag = nullptr;    // the object receiving drags
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& event) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& event) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& event) = 0;
};

}  // namespace engine::ui
