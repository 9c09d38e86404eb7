#pragma once
// A clip: a named stretch of time with events at given times and curves that pose child
// transforms. Clips are shared data: create them with std::make_shared and hand them to
// controllers, animators and animation players.
//
//   auto throwClip = std::make_shared<engine::AnimationClip>("Throw", 0.6f);
//   throwClip->AddEvent(0.35f, "ThrowFrisbee");
//   throwClip->AddKeys("Body/ArmR", engine::CurveChannel::LocalEulerAngles,
//                      {{0.0f, {0, 0, 0}}, {0.35f, {-120, 0, 0}}, {0.6f, {0, 0, 0}}});

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Transform;

// A moment of a clip that calls a named hook on the animated object's components.
struct AnimationEvent {
  float time = 0;               // seconds from the clip's start
  std::string functionName;     // the hook's name, e.g. "ThrowFrisbee"
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

// What a curve drives on its target transform.
enum class CurveChannel { LocalPosition, LocalEulerAngles, LocalScale };

struct Keyframe {
  float time = 0;  // seconds
  Vector3 value;
};

// One driven channel of one transform, found by its path below the animated object ("" is
// the object itself, "Body/ArmR" a grandchild). Either keyframes (linear between keys, held
// before the first and after the last) or a function of the clip time in seconds.
struct PoseCurve {
  std::string path;
  CurveChannel channel = CurveChannel::LocalPosition;
  std::vector<Keyframe> keys;
  std::function<Vector3(float seconds)> function;

  Vector3 Evaluate(float seconds) const;
};

enum class WrapMode { Once, Loop, ClampForever };

class AnimationClip {
 public:
  AnimationClip() = default;
  // `length` in seconds; negative values are taken as 0.
  AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once)
      : name_(std::move(name)), length_(length > 0 ? length : 0), wrapMode_(wrapMode) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Seconds; at least 0.
  float length() const { return length_; }
  void SetLength(float seconds) { length_ = seconds > 0 ? seconds : 0; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
  bool isLooping() const { return wrapMode_ == WrapMode::Loop; }

  // Events in time order; times outside 0..length are clamped into it.
  const std::vector<AnimationEvent>& events() const { return events_; }
  void AddEvent(AnimationEvent event);
  void AddEvent(float seconds, std::string functionName) {
    AnimationEvent event;
    event.time = seconds;
    event.functionName = std::move(functionName);
    AddEvent(std::move(event));
  }
  void ClearEvents() { events_.clear(); }

  const std::vector<PoseCurve>& curves() const { return curves_; }
  // Keys are sorted by time.
  void AddKeys(std::string path, CurveChannel channel, std::vector<Keyframe> keys);
  // A procedural channel: `function` maps the clip time in seconds to the channel's value.
  void AddCurve(std::string path, CurveChannel channel, std::function<Vector3(float seconds)> function);

  // Clip time in seconds for `seconds` of play: wrapped for looping clips, held at the end otherwise.
  float LocalTime(float seconds) const;

 private:
  std::string name_;
  float length_ = 0;
  WrapMode wrapMode_ = WrapMode::Once;
  std::vector<AnimationEvent> events_;
  std::vector<PoseCurve> curves_;
};

// std::fmod(seconds, length), bit for bit, for the loop times of clips (cheaper in the usual range).
float LoopRemainder(float seconds, float length);

}  // namespace engine
