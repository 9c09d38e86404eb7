#pragma once
// The minion animator's parameters and hooks, callable from code that also draws: the
// animation headers and the render headers cannot meet in one source file (both declare
// engine::WrapMode), so combat code reaches the Animator through these functions. Each is a
// silent no-op on a null animator.

#include <functional>
#include <string_view>

namespace engine {
class Animator;
}

namespace discarena::MinionAnimation {

void SetTrigger(engine::Animator* animator, std::string_view name);
void ResetTrigger(engine::Animator* animator, std::string_view name);
void SetFloat(engine::Animator* animator, std::string_view name, float value);
// 0 on a null animator.
float GetFloat(const engine::Animator* animator, std::string_view name);
// Gives `target` the avatar (bone mapping) of `source`.
void CopyAvatar(engine::Animator* target, const engine::Animator* source);
// Seconds of the first clip with that name among the clips of the animator's controller; 0
// when there is none.
float ClipLength(const engine::Animator* animator, std::string_view clipName);
// Calls `handler` whenever a clip of the animator reaches an event named `functionName`.
void OnEvent(engine::Animator* animator, std::string_view functionName, std::function<void()> handler);

}  // namespace discarena::MinionAnimation
