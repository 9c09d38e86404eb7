#pragma once
// The stream layouts of the game's files, written byte for byte as the platform's serializer
// writes them and read back tolerantly: a string root (installation id), a Dictionary of string
// to boxed values (statistics) and a List of events with three ordered field maps (pending events).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/serial/nrbf_model.h"

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// A stream whose root is the string `text` (60 bytes for a 36-character ASCII text).
Bytes WriteStringRoot(std::string_view text);
// The root string of a stream; throws engine::SerialError when the stream is bad or its root
// is not a string.
std::string ReadStringRoot(std::span<const std::uint8_t> bytes);

// A boxed dictionary value: null, Boolean, Int32, Int64, Single, Double or String.
using ObjectMapValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;
// An ordered map of string keys to boxed values, as Dictionary<string,object> enumerates it.
using ObjectMap = std::vector<std::pair<std::string, ObjectMapValue>>;

// A Dictionary<string,object> stream of `map` in its order; throws engine::SerialError for a
// repeated key (the platform's reader refuses those).
Bytes WriteObjectMap(const ObjectMap& map);
// Throws engine::SerialError for a bad stream, a root that is not such a dictionary, a null or
// repeated key, or a value of a type outside ObjectMapValue.
ObjectMap ReadObjectMap(std::span<const std::uint8_t> bytes);

// The stored fields of one event, each map in insertion order.
struct EventFields {
  std::vector<std::pair<std::string, std::string>> stringFields;
  std::vector<std::pair<std::string, bool>> booleanFields;
  std::vector<std::pair<std::string, std::int64_t>> longFields;

  bool operator==(const EventFields& other) const = default;
};

// Names of the event class and of its library as the stream records them.
inline constexpr std::string_view kEventClassName = "VARN.GameEventProto.Event";
inline constexpr std::string_view kEventLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A List<VARN.GameEventProto.Event> stream of `events` in order; throws engine::SerialError for a
// key repeated within one map.
Bytes WriteEventList(const std::vector<EventFields>& events);
// Null events are skipped and a null field map reads as empty. Throws engine::SerialError for a
// bad stream, a root that is not such a list, a null or repeated key, a null text value or a
// value of the wrong type.
std::vector<EventFields> ReadEventList(std::span<const std::uint8_t> bytes);

// The graphs behind the functions above, for tools and tests.
nrbf::Graph BuildObjectMapGraph(const ObjectMap& map);
nrbf::Graph BuildEventListGraph(const std::vector<EventFields>& events);
ObjectMap ObjectMapFromGraph(const nrbf::Graph& graph);
std::vector<EventFields> EventListFromGraph(const nrbf::Graph& graph);

}  // namespace engine
