/*
 * Thin forwarding layer between combat code and the engine's Animator: each function tests its
 * pointers, then passes the request on or hands back a neutral result. No state is kept here.
 */
#include "combat/minion_animation.h"

#include <string>

#include "engine/anim/animator.h"

namespace discarena::MinionAnimation {

void SetTrigger(engine::Animator* animator, std::string_view name) {
  if (animator) animator->SetTrigger(name);
}

void ResetTrigger(engine::Animator* animator, std::string_view name) {
  if (animator) animator->ResetTrigger(name);
}

void SetFloat(engine::Animator* animator, std::string_view name, float value) {
  if (animator) animator->SetFloat(name, value);
}

float GetFloat(const engine::Animator* animator, std::string_view name) {
  return animator ? animator->GetFloat(name) : 0.0f;
}

void CopyAvatar(engine::Animator* target, const engine::Animator* source) {
  if (target && source) target->SetAvatar(source->avatar());
}

float ClipLength(const engine::Animator* animator, std::string_view clipName) {
  // An animator without a controller also yields 0. Null clip slots are skipped and the first
  // match wins, so two clips of the same name lasting 0.8 and 1.2 seconds give 0.8.
  if (!animator || !animator->runtimeAnimatorController()) return 0.0f;
  for (const auto& clip : animator->runtimeAnimatorController()->animationClips()) {
    if (clip && clip->name() == clipName) return clip->length();
  }
  return 0.0f;
}

void OnEvent(engine::Animator* animator, std::string_view functionName, std::function<void()> handler) {
  // An empty std::function would throw when the event fires, so it is dropped here.
  if (!animator || !handler) return;
  // The name is copied and the handler moved into the lambda, so neither has to outlive this call;
  // anything the handler captures by reference still does.
  animator->AddEventHandler(std::string(functionName),
                            [handler = std::move(handler)](const engine::AnimationEvent&) { handler(); });
}

}  // namespace discarena::MinionAnimation
