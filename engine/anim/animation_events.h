#pragma once
// How clip events reach game code: a component that also derives from AnimationEventReceiver
// hears every event of the animator or animation player on its object; handlers registered by
// name on the player hear only their event.
//
//   class Minion : public engine::Component, public engine::AnimationEventReceiver {
//     void OnAnimationEvent(const engine::AnimationEvent& e) override {
//       if (e.functionName == "ThrowFrisbee") ThrowFrisbee();
//     }
//   };

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

class GameObject;

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

using AnimationEventHandler = std::function<void(const AnimationEvent&)>;

// Named handlers and the dispatch shared by Animator and Animation.
class AnimationEventHooks {
 public:
  // Adds a handler for events named `functionName`; several handlers of one name all run.
  void Add(std::string functionName, AnimationEventHandler handler);
  void Remove(std::string_view functionName);
  void Clear() { handlers_.clear(); }

  // Runs the named handlers, then OnAnimationEvent of every receiver component on `object`.
  // An event nobody hears is reported once per name.
  void Dispatch(GameObject& object, const AnimationEvent& event);

 private:
  std::unordered_map<std::string, std::vector<AnimationEventHandler>> handlers_;
  std::unordered_set<std::string> reportedUnheard_;
};

// Events of `clip` whose times lie in [fromSeconds, toSeconds) of play time (looping clips
// repeat their events every length), in the order they are met.
std::vector<const AnimationEvent*> EventsBetween(const AnimationClip& clip, float fromSeconds, float toSeconds);

}  // namespace engine
