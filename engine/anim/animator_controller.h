#pragma once
// The data an Animator runs: parameters, states (a clip or a 1D blend of clips driven by a
// float parameter) and transitions with conditions. Shared between animators.
//
//   auto controller = std::make_shared<engine::AnimatorController>("Minion");
//   controller->AddTrigger("Throw");
//   controller->AddFloat("Blend");
//   controller->AddBlendState("Locomotion", "Blend", {{idle, 0.0f}, {run, 1.0f}});
//   controller->AddState("Throw", throwClip);
//   controller->AddTransition("Locomotion", "Throw").When(engine::ConditionMode::If, "Throw").Duration(0.05f);
//   controller->AddTransition("Throw", "Locomotion").AfterExitTime(1.0f).Duration(0.1f);

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If / IfNot test a bool or trigger; Greater / Less a float or int against the threshold;
// Equals / NotEqual an int.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct BlendChild {
  std::shared_ptr<AnimationClip> clip;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // the motion of a plain state
  std::string blendParameter;           // set for a blend state
  std::vector<BlendChild> blendTree;    // sorted by threshold
  float speed = 1;                      // playback rate, 0 or more
  std::string tag;
  bool isBlendTree() const { return !blendTree.empty(); }
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;      // normalized time of the source state at which the transition may go
  float duration = 0.1f;   // seconds of cross-fade; 0 switches at once
  bool canTransitionToSelf = false;  // for transitions from any state

  AnimatorTransition& When(ConditionMode mode, std::string parameter, float threshold = 0) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
  }
  AnimatorTransition& AfterExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
  }
  AnimatorTransition& Duration(float seconds) {
    duration = seconds > 0 ? seconds : 0;
    return *this;
  }
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Adding a parameter whose name exists replaces its type and default.
  void AddParameter(AnimatorParameter parameter);
  void AddFloat(std::string name, float value = 0) { AddParameter({std::move(name), AnimatorParameterType::Float, value}); }
  void AddInt(std::string name, int value = 0) { AddParameter({std::move(name), AnimatorParameterType::Int, 0, value}); }
  void AddBool(std::string name, bool value = false) {
    AddParameter({std::move(name), AnimatorParameterType::Bool, 0, 0, value});
  }
  void AddTrigger(std::string name) { AddParameter({std::move(name), AnimatorParameterType::Trigger}); }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

  // The first state added is the default state. References stay valid while the controller lives.
  AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> clip);
  AnimatorState& AddBlendState(std::string name, std::string parameter, std::vector<BlendChild> children);
  AnimatorTransition& AddTransition(std::string from, std::string to);
  AnimatorTransition& AddAnyStateTransition(std::string to);
  // Refused (false) when no state has that name.
  bool SetDefaultState(std::string_view name);

  const std::deque<AnimatorState>& states() const { return states_; }
  const std::deque<AnimatorTransition>& transitions() const { return transitions_; }
  // Index of a state, or -1.
  int FindState(std::string_view name) const;
  int defaultState() const { return states_.empty() ? -1 : defaultState_; }

  // Every clip the states use, each once, in the order the states name them.
  std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

 private:
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::deque<AnimatorState> states_;
  std::deque<AnimatorTransition> transitions_;
  int defaultState_ = 0;
};

// The bone mapping of a character: human bone names to paths below the animated object.
struct Avatar {
  std::string name;
  std::vector<std::pair<std::string, std::string>> bones;  // e.g. {"RightHand", "Body/ArmR/HandR"}
  // Path of a bone, or null when the avatar does not map it.
  const std::string* PathOf(std::string_view bone) const;
};

}  // namespace engine
