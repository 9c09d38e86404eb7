/*
 * Runs keyed tweens, each a heap-allocated entry whose typed setter is wrapped in a function of
 * one eased fraction. The Run overloads build that wrapper and Start queues the entry; Animate
 * then advances the elapsed time, eases the fraction and calls the wrapper. Stopping, replacing
 * and finishing merely clear an entry's `live` flag, because callbacks may call back into the
 * service while Animate is iterating. Dead entries are erased at the end of the outermost pass.
 */
#include "engine/anim/tween_service.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <utility>

namespace engine {

struct TweenService::Entry {
  std::uint64_t id = 0;
  std::string key;
  float seconds = 0;
  float elapsed = 0;
  // Tells a tween that never had an owner from one whose owner has since gone; `owner` tests false
  // in both cases.
  bool hasOwner = false;
  Ref<Object> owner;
  // Progress 0..1 through the easing curve; the typed setter maps it onto the value range.
  tweeny::tween<float> progress;
  std::function<void(float)> apply;
  std::function<void()> done;
  bool live = true;
};

TweenService& TweenService::Of(World& world) { return world.GetOrAddSystem<TweenService>(); }

TweenService::TweenService() = default;
TweenService::~TweenService() = default;

TweenHandle TweenService::Start(std::string key, float seconds, EasingFunction ease,
                                std::function<void(float)> apply, std::function<void()> done, Ref<Object> owner) {
  // The replaced tween is only flagged, so its completion doesn't run, and a pass that is under
  // way keeps its indices.
  if (Entry* running = FindLive(key)) running->live = false;
  auto entry = std::make_unique<Entry>();
  entry->id = ++lastId_;
  entry->key = std::move(key);
  entry->seconds = seconds > 0 ? seconds : 0;
  entry->hasOwner = bool(owner);
  entry->owner = std::move(owner);
  // Calling an empty std::function would throw, so an absent ease becomes the linear curve here.
  if (!ease) ease = Tween::Function(Easing::Linear);
  // Animate seeks by fraction, so the 1000 doesn't set the tween's length; `seconds` and `elapsed`
  // do.
  entry->progress = tweeny::from(0.0f).to(1.0f).during(1000u).via(
      [ease](float p, float a, float b) { return a + (b - a) * ease(p); });
  entry->apply = std::move(apply);
  entry->done = std::move(done);
  TweenHandle handle{entry->id};
  entries_.push_back(std::move(entry));
  return handle;
}

TweenHandle TweenService::Run(std::string key, float from, float to, float seconds, EasingFunction ease,
                              std::function<void(float)> step, std::function<void()> done, Ref<Object> owner) {
  auto apply = [from, to, step = std::move(step)](float k) {
    if (step) step(from + (to - from) * k);
  };
  return Start(std::move(key), seconds, std::move(ease), std::move(apply), std::move(done), std::move(owner));
}

TweenHandle TweenService::Run(std::string key, Vector3 from, Vector3 to, float seconds, EasingFunction ease,
                              std::function<void(Vector3)> step, std::function<void()> done, Ref<Object> owner) {
  auto apply = [from, to, step = std::move(step)](float k) {
    // Unclamped, so a caller's own ease that leaves 0..1 can overshoot the end points.
    if (step) step(Vector3::LerpUnclamped(from, to, k));
  };
  return Start(std::move(key), seconds, std::move(ease), std::move(apply), std::move(done), std::move(owner));
}

TweenHandle TweenService::Run(std::string key, Quaternion from, Quaternion to, float seconds, EasingFunction ease,
                              std::function<void(Quaternion)> step, std::function<void()> done, Ref<Object> owner) {
  auto apply = [from, to, step = std::move(step)](float k) {
    // From k = 1 on, the step gets the normalized `to` itself instead of an interpolated value,
    // which also holds back an ease that overshoots.
    if (step) step(k >= 1.0f ? to.normalized() : Quaternion::Slerp(from, to, k));
  };
  return Start(std::move(key), seconds, std::move(ease), std::move(apply), std::move(done), std::move(owner));
}

TweenService::Entry* TweenService::FindLive(std::string_view key) const {
  for (auto& entry : entries_) {
    // Start retires the running holder of a key before adding a new one, so at most one live entry
    // matches.
    if (entry->live && entry->key == key) return entry.get();
  }
  return nullptr;
}

bool TweenService::Stop(TweenHandle handle) {
  for (auto& entry : entries_) {
    if (entry->live && entry->id == handle.id) {
      entry->live = false;
      return true;
    }
  }
  return false;
}

bool TweenService::Stop(std::string_view key) {
  Entry* entry = FindLive(key);
  if (!entry) return false;
  entry->live = false;
  return true;
}

void TweenService::StopAll() {
  for (auto& entry : entries_) entry->live = false;
}

bool TweenService::IsRunning(TweenHandle handle) const {
  return handle && std::any_of(entries_.begin(), entries_.end(),
                               [&](auto& e) { return e->live && e->id == handle.id; });
}

bool TweenService::IsRunning(std::string_view key) const { return FindLive(key) != nullptr; }

int TweenService::count() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e->live; }));
}

void TweenService::Animate(float seconds) {
  // Counts nested passes, as a callback may itself call Animate. An inner pass that erased entries
  // would shift the outer loop's indices and could destroy the entry it is working on.
  ++passes_;
  // Tweens started by a step or a completion begin on the next pass.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    // A callback that starts a tween may reallocate the vector, but the entry stays put on the
    // heap, so this pointer remains valid.
    Entry* entry = entries_[i].get();
    if (!entry->live) continue;
    if (entry->hasOwner && !entry->owner) {
      entry->live = false;
      continue;
    }
    entry->elapsed += std::max(seconds, 0.0f);
    // With 2 seconds and 0.5 elapsed, p is 0.25. A zero length goes straight to 1 without
    // dividing.
    float p = entry->seconds > 0 ? std::min(entry->elapsed / entry->seconds, 1.0f) : 1.0f;
    // The end bypasses the curve, so even an ease that doesn't return 1 at 1 finishes on the end
    // value.
    float k = p >= 1.0f ? 1.0f : entry->progress.seek(p, true);
    auto apply = entry->apply;  // the step may replace this tween under its key
    apply(k);
    // `live` is tested again because the step may have stopped or replaced this tween, and then
    // its completion must not run.
    if (p >= 1.0f && entry->live) {
      // Cleared before the completion runs, so `done` sees the key as free and can start the next
      // tween under it.
      entry->live = false;
      auto done = std::move(entry->done);
      if (done) done();
    }
  }
  --passes_;
  if (passes_ == 0) {
    std::erase_if(entries_, [](auto& e) { return !e->live; });
  }
}

}  // namespace engine
