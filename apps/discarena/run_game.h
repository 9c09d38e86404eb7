#pragma once
// The game's run loop: opens the app (window or headless), builds the playable level and runs it
// until the window closes or the frame limit; with autoplay levels the bot plays them instead.

#include <iosfwd>
#include <string>

#include "engine/app/app.h"
#include "engine/core/world.h"

namespace discarena {

struct GameOptions {
  engine::AppOptions app;      // window or headless, frame limit, fixed fps, seed, screenshot
  std::string eventEndpoint;   // replaces the settings' events endpoint when not empty
  bool sendEvents = true;      // false sends and stores no analytics events
  int autoplayLevels = 0;      // levels the bot plays; 0 lets a person play
  bool autoplayReplayWon = false;  // the bot plays a won level again instead of the next one
};

// Plays the game scene on `world`; with autoplayLevels the bot plays that many levels and prints
// its report to standard output. Returns the process exit code.
int RunGame(engine::World& world, const GameOptions& options);

// The bot plays `options.autoplayLevels` levels (window or headless) and writes one line per
// level and a total line to `out`. Returns 0 when every level ended won or lost, 1 when one
// stalled or the app could not open.
int RunAutoplay(engine::World& world, const GameOptions& options, std::ostream& out);

}  // namespace discarena
