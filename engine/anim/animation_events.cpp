/*
 * Delivers clip events by function name and finds the events that a stretch of play passes.
 * Dispatch calls the handlers registered under the name first, then the object's receiver
 * components, and logs a warning if there are neither. The search range includes its start and
 * excludes its end, so two consecutive steps do not both report an event on their common boundary.
 */
#include "engine/anim/animation_events.h"

#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void AnimationEventHooks::Add(std::string functionName, AnimationEventHandler handler) {
  if (handler) handlers_[std::move(functionName)].push_back(std::move(handler));
}

void AnimationEventHooks::Remove(std::string_view functionName) { handlers_.erase(std::string(functionName)); }

void AnimationEventHooks::Dispatch(GameObject& object, const AnimationEvent& event) {
  bool heard = false;
  auto report = [&](const char* what) {
    Log::Error("Exception in animation event '" + event.functionName + "' on '" + object.name() + "': " + what);
  };
  // An exception is logged and swallowed here, so one failing handler does not keep the others
  // from being called.
  auto guarded = [&](auto&& call) {
    try {
      call();
    } catch (const std::exception& error) {
      report(error.what());
    } catch (...) {
      report("unknown exception");
    }
  };
  if (auto it = handlers_.find(event.functionName); it != handlers_.end()) {
    auto handlers = it->second;  // a handler may add or remove handlers
    for (auto& handler : handlers) {
      heard = true;
      guarded([&] { handler(event); });
    }
  }
  Ref<GameObject> alive(&object);
  for (auto* receiver : object.GetComponents<AnimationEventReceiver>()) {
    // A receiver may destroy the object, in which case the rest are not called.
    if (!alive) return;
    heard = true;
    guarded([&] { receiver->OnAnimationEvent(event); });
  }
  // The insert succeeds only the first time, so each unheard name is warned about once per set of
  // hooks.
  if (!heard && reportedUnheard_.insert(event.functionName).second) {
    Log::Warning("Animation event '" + event.functionName + "' on '" + object.name() + "' has no receiver");
  }
}

// The pointers refer into the clip's own event list and hold only until that list changes.
std::vector<const AnimationEvent*> EventsBetween(const AnimationClip& clip, float fromSeconds, float toSeconds) {
  std::vector<const AnimationEvent*> found;
  if (!(toSeconds > fromSeconds) || clip.events().empty()) return found;
  const float length = clip.length();
  // Zero-length looping clips go this way too, since the loop count below divides by the length.
  if (!clip.isLooping() || length <= 0) {
    for (auto& event : clip.events()) {
      if (event.time >= fromSeconds && event.time < toSeconds) found.push_back(&event);
    }
    return found;
  }
  // A long step over a short looping clip meets each event at most this many times.
  constexpr long kMaxLoops = 64;
  // For a 2 s clip and a step from 3.5 to 4.5, loops 1 and 2 are searched: an event at 0.2 falls
  // at 2.2 and 4.2, and only the second is reported.
  long first = long(std::floor(fromSeconds / length));
  long last = long(std::floor(toSeconds / length));
  // When there are too many loops the earliest are skipped and the latest kept.
  if (last - first > kMaxLoops) first = last - kMaxLoops;
  for (long loop = first; loop <= last; ++loop) {
    for (auto& event : clip.events()) {
      float at = event.time + float(loop) * length;
      if (event.time >= length && clip.isLooping()) continue;  // the end is the next loop's start
      if (at >= fromSeconds && at < toSeconds) found.push_back(&event);
    }
  }
  return found;
}

}  // namespace engine
