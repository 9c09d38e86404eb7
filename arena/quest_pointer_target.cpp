#include "arena/quest_pointer_target.h"

#include "arena/window_quest_pointer.h"
#include "combat/minion.h"
#include "engine/core/world.h"

namespace discarena {

void QuestPointerTarget::Start() {
  _started = true;
  Register();
}

// A pooled minion shown again never runs Start twice; it registers here instead.
void QuestPointerTarget::OnEnable() {
  if (_started) Register();
}

void QuestPointerTarget::OnDisable() { Unregister(); }

void QuestPointerTarget::OnDestroy() { Unregister(); }

void QuestPointerTarget::Register() {
  if (_registered || !gameObject().activeInHierarchy()) return;
  if (!window_QuestPointer) window_QuestPointer = world().FindObjectOfType<Window_QuestPointer>();
  Window_QuestPointer* window = window_QuestPointer.get();
  Minion* minion = GetComponent<Minion>();
  if (!window || !minion) return;
  minion->namePlayer = window->AddPointerTarget(*minion);
  _registered = true;
}

void QuestPointerTarget::Unregister() {
  if (!_registered) return;
  _registered = false;
  if (Window_QuestPointer* window = window_QuestPointer.get()) window->RemovePointerTarget(&transform());
}

}  // namespace discarena
