#pragma once
// Plays one clip at a time on a game object: UI beats, prop motion, flashes. Each clip it
// knows has a state with its time and speed; events of the playing clip fire as it passes them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_events.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/pose_buffer.h"
#include "engine/core/component.h"

namespace engine {

struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0;   // seconds since the clip started
  float speed = 1;  // 0 or more
  bool playing = false;
  float length() const { return clip ? clip->length() : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : (playing ? 0.0f : 1.0f); }
};

class Animation : public Component {
 public:
  // The default clip; setting it also adds it under its own name.
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<AnimationClip> clip);
  // Adds (or replaces) a clip under `name` (its own name when empty).
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return int(states_.size()); }
  // The state of a clip by name, or null.
  AnimationState* GetState(std::string_view name);

  // Plays the default clip when the component becomes enabled.
  bool playAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  // Starts the default clip, or the named one, from its beginning and stops every other.
  // False when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  // Seconds of the default clip, 0 without one.
  float clipLength() const { return clip_ ? clip_->length() : 0.0f; }

  void AddEventHandler(std::string functionName, AnimationEventHandler handler) {
    hooks_.Add(std::move(functionName), std::move(handler));
  }
  AnimationEventHooks& eventHooks() { return hooks_; }

  // Advances the playing clip by `seconds`. A clip that plays once stops at its end, after its
  // last pose is written. The animation phase calls it.
  void Evaluate(float seconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<AnimationClip> clip_;
  std::vector<AnimationState> states_;
  bool playAutomatically_ = true;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  AnimationEventHooks hooks_;
  PoseBuffer pose_;
};

}  // namespace engine
