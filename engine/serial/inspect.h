#pragma once
// Dumps the game's stream files (pending events, installation id, statistics) as JSON.

#include <iosfwd>
#include <string>

#include "engine/serial/nrbf_model.h"

namespace engine {

// One line of JSON for a stream whose root is a string ({"string":...}), a Dictionary of string
// keys ({"dict":[[key,type,value],...]}) or a List of events ({"events":[{"s":..,"b":..,"l":..}]}).
// Throws engine::SerialError for any other root.
std::string StreamToJson(const nrbf::Graph& graph);

// Prints the stream in the file at `path` as one line of JSON on `out` and returns 0; a file that
// cannot be opened or read gives one line "<path>: <reason>" on `err`, nothing on `out`, and 1.
int InspectStreamFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace engine
