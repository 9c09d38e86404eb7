#pragma once
// Delivers each pointer's down, drag, up, click, enter and exit to UI components, following the
// rules in pointer_events.h. Every pointer (the mouse, each finger) keeps its own state, so two
// fingers can press two controls at once.

#include <map>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class UiSystem;

class PointerRouter {
 public:
  explicit PointerRouter(UiSystem& ui) : ui_(&ui) {}

  void Handle(const PointerEvent& event);
  // The mouse (pointer 0) moved with no button down: enter and exit only.
  void Hover(Vector2 position);
  // The state of a pointer that is down, or null.
  const PointerEventData* Find(int pointerId) const;
  // True while a pointer that went down over a UI element is still down.
  bool PressedOverUi(int pointerId) const;

  // The nearest object from `object` up the parents with an enabled component of that handler.
  template <class Handler>
  static GameObject* FindHandler(GameObject* object) {
    for (GameObject* at = object; at; at = at->parent())
      for (const auto& component : at->components())
        if (component->isActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return at;
    return nullptr;
  }

 private:
  struct State {
    PointerEventData data;
    Ref<GameObject> press, drag, hit;
    std::vector<Ref<GameObject>> entered;  // the hit object and its parents, deepest first
    bool down = false;
  };
  void Down(State& state, const PointerEvent& event);
  void Drag(State& state, const PointerEvent& event);
  void Up(State& state, const PointerEvent& event, bool cancelled);
  GameObject* HitAt(State& state, Vector2 position);
  void UpdateEntered(State& state, GameObject* hit);
  void Fill(State& state);

  UiSystem* ui_;
  std::map<int, State> states_;
};

}  // namespace engine::ui
