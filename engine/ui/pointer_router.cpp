/*
 * Turns raw pointer events into handler calls on UI objects, with one State per pointer id. Handle
 * picks Down, Drag or Up by phase, and Hover serves the mouse while it is not pressed. Each of
 * them raycasts for the object under the pointer and compares its parent chain with the previous
 * one to send exits and enters. The press and drag targets are chosen at the down and kept until
 * the up. Objects are held as Refs between events, because handlers may destroy them, and Fill
 * copies them into the event data as plain pointers.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
// Calls `fn` on every enabled component of `object` that implements the handler; components
// added or removed by a handler are seen on the next event.
template <class Handler, class Fn>
void Execute(GameObject* object, Fn&& fn) {
  if (!object) return;
  // Copied first because a handler may change the component list during the loop; a component gone
  // by its turn reads as null and is skipped.
  std::vector<Ref<Component>> components;
  for (const auto& component : object->components()) components.emplace_back(component.get());
  for (const Ref<Component>& ref : components) {
    Component* component = ref.get();
    if (!component || !component->isActiveAndEnabled()) continue;
    // The handler interfaces are not derived from Component, so this casts across to a sibling
    // base and gives null where it is not implemented.
    if (auto* handler = dynamic_cast<Handler*>(component)) fn(*handler);
  }
}

// The hit object first, the root last; empty for a null hit.
std::vector<GameObject*> Chain(GameObject* hit) {
  std::vector<GameObject*> chain;
  for (GameObject* at = hit; at; at = at->parent()) chain.push_back(at);
  return chain;
}
}  // namespace

const PointerEventData* PointerRouter::Find(int pointerId) const {
  auto it = states_.find(pointerId);
  // The mouse keeps its state while it merely hovers, so an entry alone does not mean the pointer
  // is down.
  return (it == states_.end() || !it->second.down) ? nullptr : &it->second.data;
}

bool PointerRouter::PressedOverUi(int pointerId) const {
  auto it = states_.find(pointerId);
  return it != states_.end() && it->second.down && it->second.hit;
}

// An object destroyed since it was stored becomes null here.
void PointerRouter::Fill(State& state) {
  state.data.hit = state.hit.get();
  state.data.pointerPress = state.press.get();
  state.data.pointerDrag = state.drag.get();
}

// Updates only the Ref; data.hit follows at the next Fill.
GameObject* PointerRouter::HitAt(State& state, Vector2 position) {
  Graphic* top = ui_->Raycast(position);
  GameObject* hit = top ? &top->gameObject() : nullptr;
  state.hit = Ref<GameObject>(hit);
  return hit;
}

// Exit for the objects the pointer left (deepest first), enter for those it came over.
void PointerRouter::UpdateEntered(State& state, GameObject* hit) {
  const std::vector<GameObject*> now = Chain(hit);
  // The new chain is stored before any handler runs. Moving from button A to button B on the same
  // panel exits A and enters B, while the panel, in both chains, gets neither.
  std::vector<Ref<GameObject>> before = std::move(state.entered);
  state.entered.clear();
  for (GameObject* object : now) state.entered.emplace_back(object);
  Fill(state);
  for (const Ref<GameObject>& ref : before) {
    GameObject* object = ref.get();
    if (object && std::find(now.begin(), now.end(), object) == now.end())
      Execute<IPointerExitHandler>(object, [&](IPointerExitHandler& h) { h.OnPointerExit(state.data); });
  }
  // Walks backwards so that parents are entered before their children.
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    GameObject* object = *it;
    const bool known = std::any_of(before.begin(), before.end(), [&](const Ref<GameObject>& r) { return r.get() == object; });
    if (!known) Execute<IPointerEnterHandler>(object, [&](IPointerEnterHandler& h) { h.OnPointerEnter(state.data); });
  }
}

void PointerRouter::Handle(const PointerEvent& event) {
  // Creates the state on a pointer's first event. A drag or up without a down is ignored below,
  // and for a touch the new entry is then erased.
  State& state = states_[event.pointerId];
  state.data.pointerId = event.pointerId;
  switch (event.phase) {
    case PointerPhase::Down:
      if (state.down) Up(state, event, true);  // a lost up: the earlier press ends first
      Down(state, event);
      break;
    case PointerPhase::Drag:
      if (state.down) Drag(state, event);
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (state.down) Up(state, event, event.phase == PointerPhase::Cancel);
      break;
  }
  if (!states_.count(event.pointerId)) return;
  // A lifted touch is forgotten, so a reused id starts afresh. Pointer 0 stays, as its entered
  // list is needed for later exits.
  if (event.pointerId != 0 && !states_[event.pointerId].down) states_.erase(event.pointerId);
}

void PointerRouter::Hover(Vector2 position) {
  State& state = states_[0];
  // While the mouse is pressed, Drag keeps the entered chain up to date instead.
  if (state.down) return;
  state.data.position = position;
  UpdateEntered(state, HitAt(state, position));
}

void PointerRouter::Down(State& state, const PointerEvent& event) {
  PointerEventData& d = state.data;
  d.position = d.pressPosition = event.position;
  d.delta = {0, 0};
  d.pressTime = event.time;
  d.dragging = false;
  d.eligibleForClick = true;
  state.down = true;
  GameObject* hit = HitAt(state, event.position);
  UpdateEntered(state, hit);
  ui_->NotePress(hit);
  GameObject* press = FindHandler<IPointerDownHandler>(hit);
  // Without a down handler the nearest click handler is still recorded as pressed, so that Up can
  // match it; it gets no down event.
  state.press = Ref<GameObject>(press ? press : FindHandler<IPointerClickHandler>(hit));
  // Looked up separately from the press, so pressing a button inside a draggable panel can press
  // the one and drag the other.
  state.drag = Ref<GameObject>(FindHandler<IDragHandler>(hit));
  Fill(state);
  if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void PointerRouter::Drag(State& state, const PointerEvent& event) {
  PointerEventData& d = state.data;
  d.position = event.position;
  d.delta = event.delta;
  UpdateEntered(state, HitAt(state, event.position));
  // Enter and exit are handled even for a pointer that stays still, but only real movement counts
  // as a drag. Dragging does not rule out the click.
  if (d.delta == Vector2{0, 0}) return;
  d.dragging = true;
  Fill(state);
  if (GameObject* drag = state.drag.get())
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void PointerRouter::Up(State& state, const PointerEvent& event, bool cancelled) {
  PointerEventData& d = state.data;
  d.position = event.position;
  d.delta = event.delta;
  // A cancelled press still gets its up, but no click.
  if (cancelled) d.eligibleForClick = false;
  GameObject* hit = HitAt(state, event.position);
  Fill(state);
  GameObject* press = state.press.get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // A click needs the up over the control that was pressed, which may have gone meanwhile.
  press = state.press.get();
  if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  // Cleared only after the up and click handlers, so Find still returns this pointer while they
  // run.
  state.down = false;
  d.eligibleForClick = false;
  d.dragging = false;
  state.press.Reset();
  state.drag.Reset();
  // A finger that lifts is no longer over anything; the mouse still hovers where it is.
  UpdateEntered(state, (cancelled || event.pointerId != 0) ? nullptr : hit);
}

}  // namespace engine::ui
