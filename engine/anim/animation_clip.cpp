#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

Vector3 PoseCurve::Evaluate(float seconds) const {
  if (function) return function(seconds);
  if (keys.empty()) return {};
  if (seconds <= keys.front().time) return keys.front().value;
  if (seconds >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), seconds,
                               [](float t, const Keyframe& key) { return t < key.time; });
  auto previous = next - 1;
  float span = next->time - previous->time;
  float k = span > 0 ? (seconds - previous->time) / span : 1.0f;
  return Vector3::LerpUnclamped(previous->value, next->value, k);
}

void AnimationClip::AddEvent(AnimationEvent event) {
  event.time = std::clamp(event.time, 0.0f, length_);
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

void AnimationClip::AddKeys(std::string path, CurveChannel channel, std::vector<Keyframe> keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  curves_.push_back(PoseCurve{std::move(path), channel, std::move(keys), {}});
}

void AnimationClip::AddCurve(std::string path, CurveChannel channel, std::function<Vector3(float seconds)> function) {
  curves_.push_back(PoseCurve{std::move(path), channel, {}, std::move(function)});
}

float AnimationClip::LocalTime(float seconds) const {
  if (length_ <= 0) return 0;
  if (seconds <= 0) return 0;
  if (wrapMode_ == WrapMode::Loop) return LoopRemainder(seconds, length_);
  return std::min(seconds, length_);
}

float LoopRemainder(float seconds, float length) {
  // A remainder is exact, whichever way it is reached. For floats and fewer than 2^29 whole loops
  // the double quotient never rounds up to the next whole count (a float time falls at least
  // 2^-24 of a loop short of it, more than the quotient's rounding), and the product of the count
  // and the length and the difference fit a double's 53 bits, so the difference is the remainder
  // itself: one division instead of fmodf's loop, which takes every other case.
  constexpr double kMostLoops = 536870912.0;  // 2^29
  const double x = seconds, y = length;
  const double quotient = x / y;
  if (!(x >= 0) || !(y > 0) || !std::isfinite(length) || !(quotient < kMostLoops))
    return std::fmod(seconds, length);
  return float(x - double(std::int64_t(quotient)) * y);
}

}  // namespace engine
