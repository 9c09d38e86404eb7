/*
 * Ties a pointer's life to the minion being shown: Start and OnEnable register, OnDisable and
 * OnDestroy unregister. The _registered flag lets a repeated call return at once, so hiding and
 * then destroying a minion removes its pointer once.
 */
#include "arena/quest_pointer_target.h"

#include "arena/pointer_subject.h"
#include "arena/window_quest_pointer.h"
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
  // The shared reference is searched for again only when it is empty.
  if (!window_QuestPointer) window_QuestPointer = world().FindObjectOfType<Window_QuestPointer>();
  Window_QuestPointer* window = window_QuestPointer.get();
  PointerSubject* subject = GetComponent<PointerSubject>();
  // Without an overlay or a subject the flag stays false, so the next OnEnable tries again.
  if (!window || !subject) return;
  subject->SetPointerName(window->AddPointerTarget(*subject));
  _registered = true;
}

void QuestPointerTarget::Unregister() {
  if (!_registered) return;
  _registered = false;
  if (Window_QuestPointer* window = window_QuestPointer.get()) window->RemovePointerTarget(&transform());
}

}  // namespace discarena
