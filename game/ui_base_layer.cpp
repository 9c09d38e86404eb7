#include "game/ui_base_layer.h"

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"

namespace discarena {

void UiBaseLayer::OpenUi() { gameObject().SetActive(true); }

void UiBaseLayer::CloseUi() { gameObject().SetActive(false); }

bool UiBaseLayer::isOpen() const { return gameObject().activeSelf(); }

namespace layer_animation {

bool Play(engine::Animation* animation) { return animation && animation->Play(); }

float ClipLength(const engine::Animation* animation) { return animation ? animation->clipLength() : 0.0f; }

engine::GameObject* Object(engine::Animation* animation) { return animation ? &animation->gameObject() : nullptr; }

void OnEvent(engine::Animation* animation, std::string functionName, std::function<void()> handler) {
  if (!animation || !handler) return;
  animation->AddEventHandler(std::move(functionName),
                             [handler = std::move(handler)](const engine::AnimationEvent&) { handler(); });
}

engine::Animation* Find(engine::GameObject* object) { return object ? object->GetComponent<engine::Animation>() : nullptr; }

}  // namespace layer_animation

}  // namespace discarena
