/*
 * Keeps one state per clip name; an evaluation advances the playing state, buffers and applies its
 * pose, and then dispatches the events it passed. `Play` marks one state as playing and rewinds
 * it, while time moves only in `Evaluate`. Enabling the component registers it with the animation
 * system and disabling removes it. The default clip is held apart from the states, so it plays
 * only while some state still holds that same clip.
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
  clip_ = clip;
  if (clip_) AddClip(clip_);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
  if (!clip) return;
  if (name.empty()) name = clip->name();
  if (AnimationState* existing = GetState(name)) {
    // Replacing a clip rewinds its state but keeps `playing` and `speed`, so a running state
    // carries on with the new clip.
    existing->clip = std::move(clip);
    existing->time = 0;
    return;
  }
  states_.push_back(AnimationState{std::move(name), std::move(clip)});
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(states_, [&](const AnimationState& s) { return s.name == name; });
}

AnimationState* Animation::GetState(std::string_view name) {
  for (auto& state : states_) {
    if (state.name == name) return &state;
  }
  return nullptr;
}

bool Animation::Play() {
  if (!clip_) return false;
  for (auto& state : states_) {
    if (state.clip == clip_) return Play(state.name);
  }
  return false;
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  if (!target) return false;
  for (auto& state : states_) state.playing = false;
  target->playing = true;
  target->time = 0;
  // The first pose is written at once, without waiting for the next evaluation.
  if (target->clip) {
    pose_.Add(*target->clip, 0, 1, transform());
    pose_.Apply();
  }
  return true;
}

void Animation::Stop() {
  for (auto& state : states_) {
    state.playing = false;
    state.time = 0;
  }
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.playing; });
}

bool Animation::IsPlaying(std::string_view name) const {
  return std::any_of(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.playing && s.name == name; });
}

void Animation::Evaluate(float seconds) {
  // Holds copies, since a handler may replace or change the clip that owns the originals.
  std::vector<AnimationEvent> events;
  for (auto& state : states_) {
    if (!state.playing || !state.clip) continue;
    const AnimationClip& clip = *state.clip;
    float from = state.time;
    // A negative step counts as 0, so it cannot turn the clip back.
    state.time += std::max(seconds, 0.0f) * state.speed;
    bool ends = clip.wrapMode() == WrapMode::Once && state.time >= clip.length();
    // A clip that ends this step also meets an event placed exactly on its last moment.
    float to = ends ? std::max(state.time, clip.length()) + 1e-4f : state.time;
    for (const AnimationEvent* event : EventsBetween(clip, from, to)) events.push_back(*event);
    // Sampled before the reset below, so a clip that has ended leaves its last pose, not its
    // first.
    pose_.Add(clip, clip.LocalTime(state.time), 1, transform());
    if (ends) {
      state.playing = false;
      state.time = 0;
    }
  }
  pose_.Apply();
  // A handler may destroy the object, and the hooks with it; the remaining events are then
  // dropped.
  Ref<GameObject> alive(&gameObject());
  for (auto& event : events) {
    if (!alive) return;
    hooks_.Dispatch(gameObject(), event);
  }
}

void Animation::OnEnable() {
  AnimationSystem::Of(world()).Add(*this);
  if (playAutomatically_ && clip_ && !isPlaying()) Play();
}

void Animation::OnDisable() { AnimationSystem::Of(world()).Remove(*this); }

}  // namespace engine
