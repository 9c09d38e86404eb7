#pragma once
// Pointer and text input of a world. The app turns SDL's mouse and touch events into pointer
// events (the mouse is one finger, id 0; touches get ids from 1); tests push synthetic ones.
// Events pushed between frames are delivered at the start of the next frame (the input phase),
// in the order they came, to every listener, and stay readable through events() for that frame.
//
// Positions are in pixels of the drawable, origin bottom-left, y up (as Camera::WorldToScreenPoint).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

enum class PointerPhase { Down, Drag, Up, Cancel };

struct PointerEvent {
  int pointerId = 0;             // 0 the mouse, 1.. touches
  PointerPhase phase = PointerPhase::Down;
  Vector2 position;              // pixels, bottom-left origin
  Vector2 delta;                 // pixels moved since this pointer's previous event
  double time = 0;               // unscaled seconds of the world's clock when delivered
};

enum class TextKey { None, Backspace, Delete, Enter, Left, Right, Home, End, Escape };

// Typed text (UTF-8) or one editing key.
struct TextEvent {
  std::string text;
  TextKey key = TextKey::None;
};

// One pointer that is down.
struct PointerState {
  int pointerId = 0;
  Vector2 position;
  Vector2 startPosition;  // where it went down
  double downTime = 0;
};

class Input : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Input; }
  using PointerListener = std::function<void(const PointerEvent&)>;
  using TextListener = std::function<void(const TextEvent&)>;

  // The world's input, added on first use (add it before other systems so it runs first).
  static Input& Of(World& world) { return world.GetOrAddSystem<Input>(); }

  // Queues an event for the next frame. Down for a pointer already down and Drag or Up for one
  // that is not down are dropped (a lost event never leaves a pointer stuck).
  void PushPointer(int pointerId, PointerPhase phase, Vector2 position);
  void PushText(TextEvent event);
  // Moves the pointer without pressing it (a hovering mouse); updates pointerPosition() only.
  void MovePointer(Vector2 position) { hoverPosition_ = position; hoverQueued_ = true; }

  // Listeners hear every event at the start of the frame; returns a handle for removal.
  int AddPointerListener(PointerListener listener);
  int AddTextListener(TextListener listener);
  void RemoveListener(int handle);

  // Events delivered this frame, in order.
  const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }
  const std::vector<TextEvent>& textEvents() const { return frameText_; }
  // Pointers that are down now (after this frame's events).
  const std::vector<PointerState>& pointers() const { return down_; }
  const PointerState* FindPointer(int pointerId) const;
  // The latest pointer position seen (mouse or touch), also while no button is down.
  Vector2 pointerPosition() const { return lastPosition_; }
  // True while any pointer is down.
  bool pointerDown() const { return !down_.empty(); }
  // True when a pointer went down / up during this frame.
  bool pointerPressedThisFrame() const;
  bool pointerReleasedThisFrame() const;

  // Asked by a focused text field; the app shows the on-screen keyboard / starts SDL text input.
  void SetTextInputActive(bool active) { textInputActive_ = active; }
  bool textInputActive() const { return textInputActive_; }

  // Cancels every pointer that is down (focus lost, app paused); queued like other events.
  void CancelAll();

  void BeforeFrame() override;

 private:
  struct Listener {
    int handle;
    PointerListener pointer;
    TextListener text;
  };
  bool TracksDown(int pointerId) const;

  std::vector<PointerEvent> queue_, frameEvents_;
  std::vector<TextEvent> textQueue_, frameText_;
  std::vector<PointerState> down_;
  std::vector<int> queuedDown_;  // pointers that will be down once the queue is delivered
  std::vector<Listener> listeners_;
  Vector2 lastPosition_, hoverPosition_;
  bool hoverQueued_ = false;
  int nextHandle_ = 1;
  bool textInputActive_ = false;
};

}  // namespace engine
