#pragma once
// Runs an AnimatorController on a game object: parameters, the current state and a
// cross-fade to the next, clip events and the blended pose of the object's children.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_events.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_buffer.h"
#include "engine/core/component.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;          // empty when nothing plays
  std::string tag;
  float normalizedTime = 0;  // 0 at the start, 1 at the end of one pass; keeps growing past it
  float length = 0;          // seconds of one pass at speed 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view state) const { return !name.empty() && name == state; }
  bool IsTag(std::string_view t) const { return !tag.empty() && tag == t; }
};

struct AnimatorClipInfo {
  std::shared_ptr<AnimationClip> clip;
  float weight = 0;
};

class Animator : public Component {
 public:
  // Setting a controller starts its default state and resets every parameter to its default.
  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
  // The bone mapping; any value, including none, may be set at any time.
  const std::shared_ptr<Avatar>& avatar() const { return avatar_; }
  void SetAvatar(std::shared_ptr<Avatar> avatar) { avatar_ = std::move(avatar); }
  // The transform a human bone of the avatar maps to, or null.
  Transform* GetBoneTransform(std::string_view bone) const;

  // Playback rate multiplier, 0 or more.
  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  // Parameters. Unknown names and wrong types log a warning and change nothing; without a
  // controller they are ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // also reads a trigger's state
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The state being faded to; empty name when not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const { return next_.index >= 0; }
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;

  // Jumps to a state at a normalized time, ending any transition. Unknown names log a warning.
  void Play(std::string_view state, float normalizedTime = 0);
  // Fades to a state over `seconds`.
  void CrossFade(std::string_view state, float seconds);
  // Back to the default state with default parameters.
  void Rebind();

  // Named hooks for clip events (besides AnimationEventReceiver components on the object).
  void AddEventHandler(std::string functionName, AnimationEventHandler handler) {
    hooks_.Add(std::move(functionName), std::move(handler));
  }
  AnimationEventHooks& eventHooks() { return hooks_; }

  // Advances by `seconds` (before speed): transitions, events, pose. The animation phase calls it.
  void Evaluate(float seconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    std::string name;
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int index = -1;
    float normalized = 0;
    float previous = 0;  // normalized time before the last advance
  };

  Param* FindParam(std::string_view name, AnimatorParameterType type, bool forWrite) const;
  const AnimatorState* StateAt(int index) const;
  float Length(const AnimatorState& state) const;
  void BlendWeights(const AnimatorState& state, std::vector<float>& weights) const;
  void Advance(Playing& playing, float seconds, bool fireEvents);
  bool ConditionsHold(const AnimatorTransition& transition) const;
  bool ExitTimeReached(const AnimatorTransition& transition) const;
  const AnimatorTransition* FindTransition() const;
  void Begin(const AnimatorTransition& transition);
  void SamplePose();
  AnimatorStateInfo InfoOf(const Playing& playing) const;

  std::shared_ptr<AnimatorController> controller_;
  std::shared_ptr<Avatar> avatar_;
  mutable std::vector<Param> params_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  Playing current_;
  Playing next_;
  float fadeSeconds_ = 0;
  float fadeElapsed_ = 0;
  AnimationEventHooks hooks_;
  PoseBuffer pose_;
  std::vector<AnimationEvent> pendingEvents_;
  // Blend weights of the state being worked on, kept so that a frame allocates nothing.
  mutable std::vector<float> weights_;
};

}  // namespace engine
