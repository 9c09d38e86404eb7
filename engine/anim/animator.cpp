/*
 * Plays the states of a shared controller on one object, with its own copy of the parameters.
 * Evaluate drives a frame: it advances the current state and any state being faded to, then
 * finishes the fade or looks for a transition, samples the pose and last dispatches the clip
 * events gathered on the way. Positions are kept in normalized time, so clips of different lengths
 * in a blend stay in phase. An index of -1 means no state. Setters, Play and CrossFade only change
 * what the next Evaluate works from.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  Rebind();
}

// Parameters are copied by value, so ones added to the controller later are unknown here until the
// next Rebind. Speed, update mode, avatar and event handlers are kept.
void Animator::Rebind() {
  params_.clear();
  current_ = {};
  next_ = {};
  if (!controller_) return;
  for (auto& p : controller_->parameters()) params_.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
  current_.index = controller_->defaultState();
}

Transform* Animator::GetBoneTransform(std::string_view bone) const {
  if (!avatar_) return nullptr;
  const std::string* path = avatar_->PathOf(bone);
  if (!path) return nullptr;
  // An empty path maps the bone to the animated object itself.
  return path->empty() ? &transform() : transform().Find(*path);
}

// Reads are looser than writes: GetBool accepts a trigger, but SetBool on a trigger is refused
// with a warning. Null tells the caller to do nothing or return a zero value.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, bool forWrite) const {
  if (!controller_) return nullptr;
  for (auto& param : params_) {
    if (param.name != name) continue;
    bool fits = param.type == type || (!forWrite && type == AnimatorParameterType::Bool &&
                                       param.type == AnimatorParameterType::Trigger);
    if (fits) return &param;
    Log::Warning("Parameter '" + std::string(name) + "' is a " + TypeName(param.type) + ", not a " + TypeName(type) +
                 " (animator on '" + gameObject().name() + "')");
    return nullptr;
  }
  Log::Warning("Parameter '" + std::string(name) + "' does not exist (animator on '" + gameObject().name() + "')");
  return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, true)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, true)) p->b = false;
}
void Animator::SetFloat(std::string_view name, float value) {
  // A NaN would fail every comparison in BlendWeights and leave all weights at 0, so non-finite
  // values are stored as 0.
  if (Param* p = FindParam(name, AnimatorParameterType::Float, true)) p->f = std::isfinite(value) ? value : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
  Param* p = FindParam(name, AnimatorParameterType::Float, false);
  return p ? p->f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Bool, true)) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  Param* p = FindParam(name, AnimatorParameterType::Bool, false);
  return p && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Int, true)) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
  Param* p = FindParam(name, AnimatorParameterType::Int, false);
  return p ? p->i : 0;
}

// Any index outside the list, -1 included, gives null, so callers need only test the pointer.
const AnimatorState* Animator::StateAt(int index) const {
  if (!controller_ || index < 0 || index >= int(controller_->states().size())) return nullptr;
  return &controller_->states()[size_t(index)];
}

// At most two neighbouring children get weight, and the weights add up to 1. With thresholds 0, 1
// and 3 and a value of 1.5, k is 0.5 / 2 = 0.25, giving weights 0, 0.75 and 0.25. Values beyond
// either end give the end child everything, and an unknown parameter counts as 0. The children
// must be in ascending order of threshold.
void Animator::BlendWeights(const AnimatorState& state, std::vector<float>& weights) const {
  const auto& children = state.blendTree;
  weights.assign(children.size(), 0.0f);
  if (children.empty()) return;
  float value = 0;
  for (auto& param : params_) {  // names are unique: the controller replaces a repeated one
    if (param.name != state.blendParameter) continue;
    value = param.type == AnimatorParameterType::Int ? float(param.i) : param.f;
    break;
  }
  if (value <= children.front().threshold) {
    weights.front() = 1;
    return;
  }
  if (value >= children.back().threshold) {
    weights.back() = 1;
    return;
  }
  for (size_t i = 0; i + 1 < children.size(); ++i) {
    float low = children[i].threshold, high = children[i + 1].threshold;
    if (value >= low && value <= high) {
      float k = high > low ? (value - low) / (high - low) : 1.0f;
      weights[i] = 1 - k;
      weights[i + 1] = k;
      return;
    }
  }
}

// A blend lasts the weighted mean of its clips: 1.0 s and 0.6 s at equal weight give 0.8 s. The
// call overwrites weights_, so weights held there by a caller are lost.
float Animator::Length(const AnimatorState& state) const {
  if (!state.isBlendTree()) return state.clip ? state.clip->length() : 0.0f;
  std::vector<float>& weights = weights_;
  BlendWeights(state, weights);
  float length = 0;
  for (size_t i = 0; i < weights.size(); ++i) length += weights[i] * state.blendTree[i].clip->length();
  return length;
}

// Turns seconds into normalized progress: 0.5 s in a 2 s state at speed 1 adds 0.25. The value is
// not wrapped at 1, which lets exit times and events tell one loop from the next.
void Animator::Advance(Playing& playing, float seconds, bool fireEvents) {
  const AnimatorState* state = StateAt(playing.index);
  playing.previous = playing.normalized;
  if (!state) return;
  float length = Length(*state);
  float step = seconds * state->speed;
  if (length > 0) {
    playing.normalized += step / length;
  } else if (step > 0) {
    playing.normalized = std::max(playing.normalized, 1.0f);  // an empty motion is over at once
  }
  if (!fireEvents) return;
  // Events come from the clip that carries the most weight, so a blend does not fire twice.
  const AnimationClip* clip = state->clip.get();
  if (state->isBlendTree()) {
    std::vector<float>& weights = weights_;
    BlendWeights(*state, weights);
    // On equal weights the first child wins, the one with the lower threshold.
    size_t heaviest = size_t(std::max_element(weights.begin(), weights.end()) - weights.begin());
    clip = state->blendTree[heaviest].clip.get();
  }
  if (!clip) return;
  float clipLength = clip->length();
  // The normalized span is scaled by this clip's own length, not the blended one: 0.2 to 0.3 of a
  // 2 s clip covers 0.4 to 0.6 s.
  for (const AnimationEvent* event : EventsBetween(*clip, playing.previous * clipLength, playing.normalized * clipLength)) {
    // Queued as a copy, because handlers run later and may by then have replaced the controller
    // that holds the clip.
    pendingEvents_.push_back(*event);
  }
}

// All conditions must hold, so an empty list passes. A condition on an unknown parameter fails,
// even with IfNot.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  for (auto& condition : transition.conditions) {
    const Param* param = nullptr;
    for (auto& p : params_) {
      if (p.name == condition.parameter) {
        param = &p;
        break;
      }
    }
    if (!param) return false;
    float number = param->type == AnimatorParameterType::Int ? float(param->i) : param->f;
    bool holds = false;
    switch (condition.mode) {
      case ConditionMode::If: holds = param->b; break;
      case ConditionMode::IfNot: holds = !param->b; break;
      case ConditionMode::Greater: holds = number > condition.threshold; break;
      case ConditionMode::Less: holds = number < condition.threshold; break;
      // The threshold is rounded to the nearest integer, so 2.6 compares as 3.
      case ConditionMode::Equals: holds = param->i == int(std::lround(condition.threshold)); break;
      case ConditionMode::NotEqual: holds = param->i != int(std::lround(condition.threshold)); break;
    }
    if (!holds) return false;
  }
  return true;
}

// Compares the last advance of the current state with the exit time, so it must run after Advance.
// For a blend, the first child decides whether the state loops.
bool Animator::ExitTimeReached(const AnimatorTransition& transition) const {
  if (!transition.hasExitTime) return true;
  const AnimatorState* state = StateAt(current_.index);
  float exit = transition.exitTime;
  bool loops = state && (state->isBlendTree() ? state->blendTree.front().clip->isLooping()
                                              : (state->clip && state->clip->isLooping()));
  // With an exit time of 0.75, a step from 1.7 to 1.8 goes from floor(0.95) = 0 to floor(1.05) = 1
  // and passes; the next step to 1.9 does not. If the conditions fail in that one frame, the
  // transition waits for the next loop. Otherwise the test stays true once the time is reached.
  if (loops && exit < 1.0f) {
    // A looping state passes its exit time once per loop.
    return std::floor(current_.normalized - exit) > std::floor(current_.previous - exit) ||
           (current_.previous == 0 && exit <= 0 && current_.normalized > 0);
  }
  return current_.normalized >= exit;
}

const AnimatorTransition* Animator::FindTransition() const {
  const AnimatorState* state = StateAt(current_.index);
  if (!state) return nullptr;
  // Transitions from any state come first, then the current state's own, each in the order added.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& transition : controller_->transitions()) {
      bool fromAny = transition.from.empty();
      if (pass == 0 ? !fromAny : (fromAny || transition.from != state->name)) continue;
      // Its conditions first: most frames none holds, and the checks read no state.
      if (!ExitTimeReached(transition) || !ConditionsHold(transition)) continue;
      int target = controller_->FindState(transition.to);
      // An unknown target is skipped here, which is why Begin can use its index untested.
      if (target < 0) continue;
      // Without this, an any-state transition on a bool that stays true would restart its own
      // state again and again.
      if (fromAny && target == current_.index && !transition.canTransitionToSelf) continue;
      return &transition;
    }
  }
  return nullptr;
}

// Clears the triggers named by the transition taken; others stay set until a transition uses them
// or ResetTrigger is called.
void Animator::Begin(const AnimatorTransition& transition) {
  for (auto& condition : transition.conditions) {
    for (auto& param : params_) {
      if (param.name == condition.parameter && param.type == AnimatorParameterType::Trigger) param.b = false;
    }
  }
  int target = controller_->FindState(transition.to);
  if (transition.duration <= 0) {
    current_ = {target, 0, 0};
    next_ = {};
    return;
  }
  next_ = {target, 0, 0};
  fadeSeconds_ = transition.duration;
  fadeElapsed_ = 0;
}

void Animator::SamplePose() {
  // 0.05 s into a 0.2 s fade gives 0.25, so the current state weighs 0.75 and the next 0.25.
  // Without a fade the current state has full weight.
  float fade = next_.index >= 0 && fadeSeconds_ > 0 ? std::clamp(fadeElapsed_ / fadeSeconds_, 0.0f, 1.0f) : 0.0f;
  auto add = [&](const Playing& playing, float weight) {
    const AnimatorState* state = StateAt(playing.index);
    if (!state || weight <= 0) return;
    if (!state->isBlendTree()) {
      if (state->clip) {
        pose_.Add(*state->clip, state->clip->LocalTime(playing.normalized * state->clip->length()), weight, transform());
      }
      return;
    }
    std::vector<float>& weights = weights_;
    BlendWeights(*state, weights);
    for (size_t i = 0; i < weights.size(); ++i) {
      const AnimationClip& clip = *state->blendTree[i].clip;
      // The two weights multiply: a child at 0.4 in a state faded to 0.25 adds 0.1.
      pose_.Add(clip, clip.LocalTime(playing.normalized * clip.length()), weight * weights[i], transform());
    }
  };
  add(current_, 1 - fade);
  add(next_, fade);
  pose_.Apply();
}

void Animator::Evaluate(float seconds) {
  if (!controller_ || controller_->states().empty()) return;
  // Picks up states that were added after the controller was set.
  if (current_.index < 0) current_.index = controller_->defaultState();
  // The animator's speed scales fades as well as clips; a state's own speed applies only inside
  // Advance.
  float step = std::max(seconds, 0.0f) * speed_;
  Advance(current_, step, true);
  if (next_.index >= 0) {
    Advance(next_, step, true);
    fadeElapsed_ += step;
    if (fadeElapsed_ >= fadeSeconds_) {
      // The new state carries on from the time it reached during the fade. Transitions are not
      // looked for while fading, so the next one can start in the following Evaluate at the
      // earliest.
      current_ = next_;
      next_ = {};
    }
  } else if (const AnimatorTransition* transition = FindTransition()) {
    Begin(*transition);
  }
  SamplePose();
  if (pendingEvents_.empty()) return;
  std::vector<AnimationEvent> events;
  // Taken out of the member first, so a handler that calls Evaluate again does not dispatch these
  // events twice.
  events.swap(pendingEvents_);
  Ref<GameObject> alive(&gameObject());
  for (auto& event : events) {
    // A handler may destroy the object, so this is tested before each event.
    if (!alive) return;
    hooks_.Dispatch(gameObject(), event);
  }
}

AnimatorStateInfo Animator::InfoOf(const Playing& playing) const {
  AnimatorStateInfo info;
  const AnimatorState* state = StateAt(playing.index);
  if (!state) return info;
  info.name = state->name;
  info.tag = state->tag;
  info.normalizedTime = playing.normalized;
  info.length = Length(*state);
  info.speed = state->speed;
  info.loop = state->isBlendTree() ? state->blendTree.front().clip->isLooping() : (state->clip && state->clip->isLooping());
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  // Before the first Evaluate has chosen a state, the default one is reported at time 0.
  if (controller_ && current_.index < 0) return InfoOf({controller_->defaultState(), 0, 0});
  return InfoOf(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const { return InfoOf(next_); }

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int) const {
  std::vector<AnimatorClipInfo> clips;
  const AnimatorState* state = StateAt(current_.index);
  if (!state) return clips;
  if (!state->isBlendTree()) {
    if (state->clip) clips.push_back({state->clip, 1});
    return clips;
  }
  std::vector<float> weights;
  BlendWeights(*state, weights);
  for (size_t i = 0; i < weights.size(); ++i) {
    // Clips without weight are left out, as are those of a state being faded to.
    if (weights[i] > 0) clips.push_back({state->blendTree[i].clip, weights[i]});
  }
  return clips;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller_) return;
  int index = controller_->FindState(state);
  if (index < 0) {
    Log::Warning("Animator on '" + gameObject().name() + "' has no state '" + std::string(state) + "'");
    return;
  }
  float start = std::max(normalizedTime, 0.0f);
  // Setting previous to the start as well keeps events before that point from firing.
  current_ = {index, start, start};
  next_ = {};
}

void Animator::CrossFade(std::string_view state, float seconds) {
  if (!controller_) return;
  int index = controller_->FindState(state);
  if (index < 0) {
    Log::Warning("Animator on '" + gameObject().name() + "' has no state '" + std::string(state) + "'");
    return;
  }
  if (seconds <= 0 || current_.index < 0) {
    current_ = {index, 0, 0};
    next_ = {};
    return;
  }
  // A call during a fade replaces the target and starts the fade over from the current state.
  next_ = {index, 0, 0};
  fadeSeconds_ = seconds;
  fadeElapsed_ = 0;
}

void Animator::OnEnable() { AnimationSystem::Of(world()).Add(*this); }
void Animator::OnDisable() { AnimationSystem::Of(world()).Remove(*this); }

}  // namespace engine
