/*
 * Counts a label down from 3 to "Go" with a sound at each beat. Awake ties both steps to events of
 * the Animation on the same object, so the clip sets the pace.
 */
#include "game/ui_go.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/anim/animation.h"
#include "game/audio_manager.h"

namespace discarena {

std::string UIGo::currentText() const { return courent <= 0 ? std::string("Go") : std::to_string(courent); }

// Each beat of the countdown beeps; "Go" rings higher.
void UIGo::ResetGo() {
  courent = 3;
  if (engine::ui::Text* label = txt_currentLevelText.get()) label->SetText(currentText());
  AudioManager::play("Beep");
}

void UIGo::NextGo() {
  courent -= 1;
  if (engine::ui::Text* label = txt_currentLevelText.get()) label->SetText(currentText());
  AudioManager::play(courent <= 0 ? "Go" : "Beep");
}

void UIGo::Awake() {
  auto* animation = GetComponent<engine::Animation>();
  if (!animation) return;
  // The handlers hold a Ref and test it, so an event after this component is gone does nothing.
  engine::Ref<UIGo> self(this);
  animation->AddEventHandler("ResetGo", [self](const engine::AnimationEvent&) {
    if (self) self->ResetGo();
  });
  animation->AddEventHandler("NextGo", [self](const engine::AnimationEvent&) {
    if (self) self->NextGo();
  });
}

}  // namespace discarena
