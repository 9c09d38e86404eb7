#pragma once
// Puts the analytics kit into a world the way the game's start-up does: one object kept across
// scene loads holding the event sender, the time tracker, the frame-rate meter and the
// application graph. The sender sets itself up at once (installation id, stored events,
// attribution SDK, "app_ids"); the graph is initialised on the first frame.

#include <cstdint>
#include <string>

#include "stats/log_level.h"

namespace engine {
class World;
}

namespace discarena {

class ApplicationGraph;
class FpsManagerBehavior;
class GameEventSender;
class ProtoTimeManagerBehavior;

// The player's lasting choice about analytics events: 0 turns sending off, 1 (the default) on.
inline constexpr const char* kSendEventsPreference = "send_events";

struct AnalyticsOptions {
  // Replaces the settings' production endpoint when not empty (local collectors, tests).
  std::string eventEndpoint;
  // False (or the preference at 0) keeps every event in this run from being sent or stored;
  // statistics still run.
  bool sendEvents = true;
  // Initialise the graph on the first frame with these values; false leaves Init to the caller.
  bool initialiseOnFirstFrame = true;
  LogLevel logLevel = LogLevel::Debug;
  std::int32_t criticalFpsLimit = 30;
};

struct AnalyticsServices {
  GameEventSender* sender = nullptr;  // null when another sender already served the process
  ProtoTimeManagerBehavior* timeManager = nullptr;
  FpsManagerBehavior* fpsManager = nullptr;
  ApplicationGraph* graph = nullptr;
};

// Creates the object "Analytics" at the root of the active scene. When a sender already exists
// (a second install) the new sender removes itself and the graph uses the existing one.
AnalyticsServices InstallAnalytics(engine::World& world, const AnalyticsOptions& options = {});

}  // namespace discarena
