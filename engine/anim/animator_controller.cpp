/*
 * Builds and looks up the states, transitions and parameters that animators play from. States are
 * linked by name and resolved through FindState to indexes, which stay valid because states are
 * only ever appended. The Add methods return references so that callers can go on to set speed,
 * tags or conditions.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

namespace engine {

void AnimatorController::AddParameter(AnimatorParameter parameter) {
  for (auto& existing : parameters_) {
    if (existing.name == parameter.name) {
      // Replaced in place, so names stay unique and the order is kept.
      existing = std::move(parameter);
      return;
    }
  }
  parameters_.push_back(std::move(parameter));
}

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip) {
  AnimatorState state;
  state.name = std::move(name);
  state.clip = std::move(clip);
  states_.push_back(std::move(state));
  return states_.back();
}

AnimatorState& AnimatorController::AddBlendState(std::string name, std::string parameter,
                                                  std::vector<BlendChild> children) {
  // Animator reads each child's clip without a null test, so children without one must go. If none
  // remain, the state acts as a plain one with no clip.
  std::erase_if(children, [](const BlendChild& child) { return !child.clip; });
  // BlendWeights needs ascending thresholds; equal ones keep the order given.
  std::stable_sort(children.begin(), children.end(),
                   [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
  AnimatorState state;
  state.name = std::move(name);
  state.blendParameter = std::move(parameter);
  state.blendTree = std::move(children);
  states_.push_back(std::move(state));
  return states_.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimatorTransition transition;
  transition.from = std::move(from);
  transition.to = std::move(to);
  transitions_.push_back(std::move(transition));
  return transitions_.back();
}

// The empty source name is what marks a transition as leaving from any state.
AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) { return AddTransition({}, std::move(to)); }

bool AnimatorController::SetDefaultState(std::string_view name) {
  int index = FindState(name);
  if (index < 0) return false;
  defaultState_ = index;
  return true;
}

// With repeated names the first state added wins.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return int(i);
  }
  return -1;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
  std::vector<std::shared_ptr<AnimationClip>> clips;
  auto add = [&](const std::shared_ptr<AnimationClip>& clip) {
    if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
  };
  for (auto& state : states_) {
    add(state.clip);
    for (auto& child : state.blendTree) add(child.clip);
  }
  return clips;
}

// The pointer leads into bones and is good only until that list changes.
const std::string* Avatar::PathOf(std::string_view bone) const {
  for (auto& [name, path] : bones) {
    if (name == bone) return &path;
  }
  return nullptr;
}

}  // namespace engine
