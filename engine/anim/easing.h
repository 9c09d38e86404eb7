#pragma once
// Named easing curves: functions from progress 0..1 to eased progress 0..1.

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

// The sixteen curves, in the order their numeric values are stored in scene data.
enum class Easing {
  Linear = 0,
  QuadraticEaseIn = 1,
  QuadraticEaseOut = 2,
  QuadraticEaseInOut = 3,
  CubicEaseIn = 4,
  CubicEaseOut = 5,
  CubicEaseInOut = 6,
  QuarticEaseIn = 7,
  QuarticEaseOut = 8,
  QuarticEaseInOut = 9,
  QuinticEaseIn = 10,
  QuinticEaseOut = 11,
  QuinticEaseInOut = 12,
  SineEaseIn = 13,
  SineEaseOut = 14,
  SineEaseInOut = 15,
};
inline constexpr int EasingCount = 16;

// An easing curve as a value: progress 0..1 in, eased progress out.
using EasingFunction = std::function<float(float)>;

namespace Tween {
// Eased progress of `t`, which is clamped to 0..1 first; the result is 0 at 0 and 1 at 1.
float Ease(Easing curve, float t);
// Same, with the curve named as text. Accepted: the enumerator names ("CubicEaseInOut") and the
// short forms ("easeInOutCubic", "easeInQuad", "linear"), case-insensitive. Unknown names ease
// linearly.
float Ease(std::string_view curve, float t);
// The curve of a name, or nothing when the name is unknown.
std::optional<Easing> FindEasing(std::string_view name);
// The enumerator name of a curve ("QuadraticEaseIn"); "Linear" for values out of range.
std::string_view EasingName(Easing curve);
// The curve of a numeric selector 0..15; values out of range give Linear.
Easing EasingFromIndex(int index);
// The curve as a callable, for components that resolve their selector once.
EasingFunction Function(Easing curve);
}  // namespace Tween

}  // namespace engine
