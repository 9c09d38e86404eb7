#pragma once
// Put on every AI minion: while the minion is shown it has exactly one pointer on the overlay
// (registered when it is first shown, again whenever a pooled minion comes back), and it takes
// the name the overlay draws for it. Hiding, disabling or destroying the minion removes it.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace discarena {

class Window_QuestPointer;

class QuestPointerTarget : public engine::Component {
 public:
  // The overlay, found once in the scene and shared by every target.
  static inline engine::Ref<Window_QuestPointer> window_QuestPointer;

  bool registered() const { return _registered; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Register();
  void Unregister();

  bool _started = false;
  bool _registered = false;
};

}  // namespace discarena
