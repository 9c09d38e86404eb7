#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace discarena {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  int frames = -1;          // stop after this many frames; -1 runs until quit
  double fps = 60.0;        // headless frame rate (frame time 1/fps)
  std::uint64_t seed = 0;   // 0 picks a seed from the clock
  bool seedGiven = false;
  std::string dataDir;      // persistent data folder override
  std::string inspectFile;  // print a data file as JSON and exit
  std::string eventEndpoint;
  std::string screenshot;   // PNG written after `frames` frames
  std::string scene = "level";
  int level = 0;            // prepare this level and print its summary
  int autoplay = 0;         // levels the bot plays
  bool noEvents = false;    // send and store no analytics events in this run
  std::optional<bool> keepSendingEvents;  // --events on|off: the lasting preference to set
  bool autoplayReplayWon = false;  // the bot replays a won level instead of going on
};

struct ParseResult {
  Options options;
  std::string error;  // one line; empty on success
};

// Reads the arguments; options that cannot go together (a level or a bot run with a scene other
// than the level) are refused like malformed ones.
ParseResult ParseOptions(const std::vector<std::string>& arguments);
// The line printed for --version: "discarena 0.1.0 (assets in /usr/share/discarena/assets)".
std::string VersionText();
// The text printed for --help.
std::string UsageText();
// True when the URL's host is this machine (localhost, 127.0.0.0/8 or ::1): such an endpoint is
// reachable even when no outside network interface is up.
bool IsLoopbackEndpoint(const std::string& url);

}  // namespace discarena
