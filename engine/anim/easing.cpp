/*
 * Turns progress into eased progress with tweeny's curve functors, and finds a curve from text or
 * a number. The string overload and the callables from Function both end in the enum overload of
 * Ease, which settles the two ends before a functor runs. One name table, indexed by the enum's
 * numeric value, serves lookup in both directions, so enum, table and EasingCount have to change
 * together.
 */
#include "engine/anim/easing.h"

#include <tweeny/tweeny.h>

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

template <class Curve>
float Run(const Curve& curve, float t) {
  // With a start of 0 and an end of 1 the interpolated value is the eased progress itself. The
  // `template` keyword is required because `curve` has a dependent type.
  return curve.template run<float>(t, 0.0f, 1.0f);
}

float Evaluate(Easing curve, float t) {
  using E = tweeny::easing;
  switch (curve) {
    case Easing::Linear: return Run(E::linear, t);
    case Easing::QuadraticEaseIn: return Run(E::quadraticIn, t);
    case Easing::QuadraticEaseOut: return Run(E::quadraticOut, t);
    case Easing::QuadraticEaseInOut: return Run(E::quadraticInOut, t);
    case Easing::CubicEaseIn: return Run(E::cubicIn, t);
    case Easing::CubicEaseOut: return Run(E::cubicOut, t);
    case Easing::CubicEaseInOut: return Run(E::cubicInOut, t);
    case Easing::QuarticEaseIn: return Run(E::quarticIn, t);
    case Easing::QuarticEaseOut: return Run(E::quarticOut, t);
    case Easing::QuarticEaseInOut: return Run(E::quarticInOut, t);
    case Easing::QuinticEaseIn: return Run(E::quinticIn, t);
    case Easing::QuinticEaseOut: return Run(E::quinticOut, t);
    case Easing::QuinticEaseInOut: return Run(E::quinticInOut, t);
    case Easing::SineEaseIn: return Run(E::sinusoidalIn, t);
    case Easing::SineEaseOut: return Run(E::sinusoidalOut, t);
    case Easing::SineEaseInOut: return Run(E::sinusoidalInOut, t);
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer; it then
  // eases linearly.
  return t;
}

struct Names {
  std::string_view full;   // enumerator name
  std::string_view short_; // common short form
};

// Row i must name the enumerator whose value is i: "easeInQuad" matches in row 1, and FindEasing
// casts that 1 to QuadraticEaseIn. Missing rows would still compile, leaving empty names that
// match an empty query.
constexpr std::array<Names, EasingCount> kNames{{
    {"Linear", "linear"},
    {"QuadraticEaseIn", "easeInQuad"},
    {"QuadraticEaseOut", "easeOutQuad"},
    {"QuadraticEaseInOut", "easeInOutQuad"},
    {"CubicEaseIn", "easeInCubic"},
    {"CubicEaseOut", "easeOutCubic"},
    {"CubicEaseInOut", "easeInOutCubic"},
    {"QuarticEaseIn", "easeInQuart"},
    {"QuarticEaseOut", "easeOutQuart"},
    {"QuarticEaseInOut", "easeInOutQuart"},
    {"QuinticEaseIn", "easeInQuint"},
    {"QuinticEaseOut", "easeOutQuint"},
    {"QuinticEaseInOut", "easeInOutQuint"},
    {"SineEaseIn", "easeInSine"},
    {"SineEaseOut", "easeOutSine"},
    {"SineEaseInOut", "easeInOutSine"},
}};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters because std::tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

float Tween::Ease(Easing curve, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  return Evaluate(curve, t);
}

float Tween::Ease(std::string_view curve, float t) {
  // Scans the name table on each call, so code that eases every frame does less work by resolving
  // the curve once.
  return Ease(FindEasing(curve).value_or(Easing::Linear), t);
}

std::optional<Easing> Tween::FindEasing(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (EqualNoCase(name, kNames[i].full) || EqualNoCase(name, kNames[i].short_)) return Easing(int(i));
  }
  return std::nullopt;
}

std::string_view Tween::EasingName(Easing curve) {
  int index = int(curve);
  return (index >= 0 && index < EasingCount) ? kNames[size_t(index)].full : kNames[0].full;
}

Easing Tween::EasingFromIndex(int index) {
  return (index >= 0 && index < EasingCount) ? Easing(index) : Easing::Linear;
}

EasingFunction Tween::Function(Easing curve) {
  // Captures a copy of the enum value, so the callable depends on nothing in the caller's scope.
  return [curve](float t) { return Ease(curve, t); };
}

}  // namespace engine
