#include "game/ui_go.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ui_base_layer.h"

namespace discarena {

std::string UIGo::currentText() const { return courent <= 0 ? std::string("Go") : std::to_string(courent); }

void UIGo::ResetGo() {
  courent = 3;
  if (engine::ui::Text* label = txt_currentLevelText.get()) label->SetText(currentText());
}

void UIGo::NextGo() {
  courent -= 1;
  if (engine::ui::Text* label = txt_currentLevelText.get()) label->SetText(currentText());
}

void UIGo::Awake() {
  engine::Animation* animation = layer_animation::Find(&gameObject());
  engine::Ref<UIGo> self(this);
  layer_animation::OnEvent(animation, "ResetGo", [self] {
    if (self) self->ResetGo();
  });
  layer_animation::OnEvent(animation, "NextGo", [self] {
    if (self) self->NextGo();
  });
}

}  // namespace discarena
