/*
 * Holds a world's animators and animation players in two lists and steps them when Animate runs.
 * Add and Remove edit the live lists, while Animate walks copies, so an event may change the lists
 * in the middle of a step. Each entry gets either the step passed in or the clock's unscaled
 * delta.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  // Refs whose object is gone are dropped here too, so dead entries do not pile up.
  std::erase_if(list, [](const Ref<T>& ref) { return !ref; });
  if (std::none_of(list.begin(), list.end(), [&](const Ref<T>& ref) { return ref.get() == &item; })) {
    list.push_back(Ref<T>(&item));
  }
}
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& ref) { return !ref || ref.get() == &item; });
}
}  // namespace

void AnimationSystem::Add(Animator& animator) { AddOnce(animators_, animator); }
void AnimationSystem::Remove(Animator& animator) { RemoveItem(animators_, animator); }
void AnimationSystem::Add(Animation& animation) { AddOnce(animations_, animation); }
void AnimationSystem::Remove(Animation& animation) { RemoveItem(animations_, animation); }

void AnimationSystem::Animate(float seconds) {
  const float unscaled = world_->clock().unscaledDeltaTime;
  // A snapshot: events may enable, disable or destroy animated objects. Taken out of its member
  // while in use, so a nested step would make its own.
  std::vector<Ref<Animator>> animators;
  animators.swap(animatorsRunning_);
  animators.assign(animators_.begin(), animators_.end());
  for (auto& ref : animators) {
    Animator* animator = ref.get();
    // An event fired earlier in this loop may have disabled or destroyed this entry since the copy
    // was made.
    if (!animator || !animator->isActiveAndEnabled()) continue;
    animator->Evaluate(animator->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : seconds);
  }
  // Emptied before it is handed back, so the member keeps capacity but no refs.
  animators.clear();
  animatorsRunning_.swap(animators);
  // Copied after the animators ran, so a player enabled by their events is stepped in this same
  // call.
  std::vector<Ref<Animation>> animations;
  animations.swap(animationsRunning_);
  animations.assign(animations_.begin(), animations_.end());
  for (auto& ref : animations) {
    Animation* animation = ref.get();
    if (!animation || !animation->isActiveAndEnabled()) continue;
    animation->Evaluate(animation->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : seconds);
  }
  animations.clear();
  animationsRunning_.swap(animations);
}

}  // namespace engine
