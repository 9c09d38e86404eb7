#pragma once
// Read-only views of the collection objects that the platform's serializer writes
// (Dictionary`2 through its custom members, List`1 through its fields), over a Graph.

#include <string_view>
#include <vector>

#include "engine/serial/nrbf_model.h"

namespace engine::nrbf {

// The value of the member called `name`, or nullptr when the class has no such member.
const Value* FindMember(const Graph& graph, const Object& object, std::string_view name);

// The object `value` refers to, which must be of `kind`; throws engine::SerialError naming `what`.
const Object& ExpectObject(const Graph& graph, const Value& value, ObjectKind kind, std::string_view what);

// True for class objects whose class name starts with `prefix`.
bool HasClassPrefix(const Graph& graph, const Object& object, std::string_view prefix);

struct DictionaryEntry {
  Value key;
  Value value;
};

// The entries of a Dictionary`2 object in stored order (its enumeration order when written).
// Entries are used whatever HashSize says; a missing or null KeyValuePairs member means none.
// Throws engine::SerialError when the object is not a dictionary of that layout.
std::vector<DictionaryEntry> DictionaryEntries(const Graph& graph, const Object& dictionary);

// The first _size elements of a List`1 object's backing array. Throws engine::SerialError when
// the object is not a list of that layout or _size is negative or larger than the array.
std::vector<Value> ListItems(const Graph& graph, const Object& list);

inline constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[";
inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[";

}  // namespace engine::nrbf
