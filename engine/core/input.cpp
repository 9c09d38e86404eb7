/*
 * Collects pointer and text input between frames and hands it out when the next frame starts. The
 * push methods fill queue_ and textQueue_; BeforeFrame swaps these into the per-frame lists,
 * updates down_ and then calls the listeners, pointer events before text. Pressed pointers are
 * recorded twice: queuedDown_ changes as soon as an event is pushed, down_ only once it is
 * delivered.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

bool Input::TracksDown(int pointerId) const {
  return std::find(queuedDown_.begin(), queuedDown_.end(), pointerId) != queuedDown_.end();
}

void Input::PushPointer(int pointerId, PointerPhase phase, Vector2 position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  // Checked against queuedDown_, not down_, so a Down, Up and Down pushed within one frame are all
  // accepted.
  const bool down = TracksDown(pointerId);
  if (phase == PointerPhase::Down) {
    if (down) return;
    queuedDown_.push_back(pointerId);
  } else {
    if (!down) return;
    if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) std::erase(queuedDown_, pointerId);
  }
  PointerEvent event;
  event.pointerId = pointerId;
  event.phase = phase;
  event.position = position;
  // time and delta keep their defaults here; BeforeFrame fills them in.
  queue_.push_back(event);
}

void Input::PushText(TextEvent event) {
  if (event.text.empty() && event.key == TextKey::None) return;
  textQueue_.push_back(std::move(event));
}

int Input::AddPointerListener(PointerListener listener) {
  // Handles start at 1 and count up, so a removed one is not handed out again.
  listeners_.push_back({nextHandle_, std::move(listener), nullptr});
  return nextHandle_++;
}

int Input::AddTextListener(TextListener listener) {
  listeners_.push_back({nextHandle_, nullptr, std::move(listener)});
  return nextHandle_++;
}

void Input::RemoveListener(int handle) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.handle == handle; });
}

// The result points into down_, so it must not be kept past the next BeforeFrame.
const PointerState* Input::FindPointer(int pointerId) const {
  for (const auto& state : down_)
    if (state.pointerId == pointerId) return &state;
  return nullptr;
}

bool Input::pointerPressedThisFrame() const {
  return std::any_of(frameEvents_.begin(), frameEvents_.end(),
                     [](const PointerEvent& e) { return e.phase == PointerPhase::Down; });
}

bool Input::pointerReleasedThisFrame() const {
  return std::any_of(frameEvents_.begin(), frameEvents_.end(), [](const PointerEvent& e) {
    return e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel;
  });
}

void Input::CancelAll() {
  // A copy, because PushPointer erases from queuedDown_ on each Cancel.
  const std::vector<int> down = queuedDown_;
  for (int id : down) {
    const PointerState* state = FindPointer(id);
    // A pointer whose Down is still queued has no entry in down_ yet.
    PushPointer(id, PointerPhase::Cancel, state ? state->position : lastPosition_);
  }
}

void Input::BeforeFrame() {
  World* world = World::Current();
  const double now = world ? world->clock().unscaledTime : 0;
  frameEvents_.clear();
  frameText_.clear();
  // Events pushed by a listener land in the emptied queue_ and wait for the next frame, so the
  // loops below never see their list grow.
  frameEvents_.swap(queue_);
  frameText_.swap(textQueue_);
  if (hoverQueued_) {
    lastPosition_ = hoverPosition_;
    hoverQueued_ = false;
  }
  for (PointerEvent& event : frameEvents_) {
    event.time = now;
    auto it = std::find_if(down_.begin(), down_.end(), [&](const PointerState& s) { return s.pointerId == event.pointerId; });
    if (event.phase == PointerPhase::Down) {
      event.delta = {0, 0};
      down_.push_back({event.pointerId, event.position, event.position, now});
    } else if (it != down_.end()) {
      // Taken before the stored position moves on: Down at (10, 10), then Drag to (14, 10), gives
      // (4, 0).
      event.delta = event.position - it->position;
      if (event.phase == PointerPhase::Drag) it->position = event.position;
      else down_.erase(it);
    }
    lastPosition_ = event.position;
  }
  // Listeners may add or remove listeners: one added hears the next event on, one removed
  // hears nothing more.
  auto registered = [&](int handle) {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.handle == handle; });
  };
  for (const PointerEvent& event : frameEvents_) {
    // Copied for each event so that a callback can change listeners_ without breaking the loop.
    const auto listeners = listeners_;
    for (const Listener& l : listeners)
      if (l.pointer && registered(l.handle)) l.pointer(event);
  }
  for (const TextEvent& event : frameText_) {
    const auto listeners = listeners_;
    for (const Listener& l : listeners)
      if (l.text && registered(l.handle)) l.text(event);
  }
}

}  // namespace engine
