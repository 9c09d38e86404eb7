/*
 * Interprets generic graph objects as dictionaries and lists by looking up the members under which
 * their contents are stored. The collection functions first check the class name, then find
 * members by name, follow references with a kind check, and return copies of the values. Object
 * values in the results are still indexes, so they need the same graph to be followed. A layout
 * that does not match ends in a SerialError, with the offset of the object concerned where one is
 * at hand.
 */
#include "engine/serial/nrbf_views.h"

#include <string>

#include "engine/serial/serial_error.h"

namespace engine::nrbf {
namespace {

std::string_view KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::String: return "a string";
    case ObjectKind::Class: return "a class instance";
    case ObjectKind::Array: return "an array";
  }
  return "an object";
}

// The offset is that of the record the object was read from; objects built in memory report 0.
[[noreturn]] void Fail(const Object& near, const std::string& message) {
  throw SerialError(message, near.streamOffset);
}

}  // namespace

// The result points into object.values, so it lasts until that vector changes. A member that holds
// null gives a non-null pointer to a null Value, which callers tell apart from a missing member.
// If a name occurs twice, the first one wins.
const Value* FindMember(const Graph& graph, const Object& object, std::string_view name) {
  if (object.kind != ObjectKind::Class) return nullptr;
  const ClassInfo& info = graph.classOf(object);
  for (std::size_t i = 0; i < info.memberNames.size() && i < object.values.size(); ++i) {
    if (info.memberNames[i] == name) return &object.values[i];
  }
  return nullptr;
}

const Object& ExpectObject(const Graph& graph, const Value& value, ObjectKind kind, std::string_view what) {
  if (!value.isObject()) {
    // There is no object to take an offset from here, so the message alone must identify the
    // value, as in "a List's _items is null, expected an array".
    throw SerialError(std::string(what) + " is " + (value.isNull() ? "null" : "a primitive value") +
                      ", expected " + std::string(KindName(kind)));
  }
  if (value.object() >= graph.objects.size()) throw SerialError(std::string(what) + " refers outside the graph");
  const Object& object = graph.objects[value.object()];
  if (object.kind != kind) {
    Fail(object, std::string(what) + " is " + std::string(KindName(object.kind)) + ", expected " +
                     std::string(KindName(kind)));
  }
  return object;
}

bool HasClassPrefix(const Graph& graph, const Object& object, std::string_view prefix) {
  return object.kind == ObjectKind::Class && graph.classOf(object).name.starts_with(prefix);
}

std::vector<DictionaryEntry> DictionaryEntries(const Graph& graph, const Object& dictionary) {
  if (!HasClassPrefix(graph, dictionary, kDictionaryPrefix)) {
    Fail(dictionary, "expected a Dictionary, found " +
                         (dictionary.kind == ObjectKind::Class ? graph.classOf(dictionary).name
                                                               : std::string(KindName(dictionary.kind))));
  }
  std::vector<DictionaryEntry> entries;
  const Value* pairs = FindMember(graph, dictionary, "KeyValuePairs");
  if (pairs == nullptr || pairs->isNull()) return entries;
  const Object& array = ExpectObject(graph, *pairs, ObjectKind::Array, "a Dictionary's KeyValuePairs");
  entries.reserve(array.values.size());
  for (const Value& element : array.values) {
    const Object& pair = ExpectObject(graph, element, ObjectKind::Class, "a Dictionary entry");
    const Value* key = FindMember(graph, pair, "key");
    const Value* value = FindMember(graph, pair, "value");
    if (key == nullptr || value == nullptr) Fail(pair, "a Dictionary entry without key and value members");
    // Pairs are copied as they stand; equal keys are not merged or rejected.
    entries.push_back({*key, *value});
  }
  return entries;
}

std::vector<Value> ListItems(const Graph& graph, const Object& list) {
  if (!HasClassPrefix(graph, list, kListPrefix)) Fail(list, "expected a List");
  const Value* items = FindMember(graph, list, "_items");
  const Value* size = FindMember(graph, list, "_size");
  if (items == nullptr || size == nullptr) Fail(list, "a List without _items and _size members");
  if (!size->isPrimitive() || size->primitiveType() != PrimitiveType::Int32) {
    Fail(list, "a List's _size is not an Int32");
  }
  const std::int32_t count = size->AsInt32();
  // A null backing array is accepted for an empty list alone.
  if (items->isNull()) {
    if (count != 0) Fail(list, "a List of " + std::to_string(count) + " elements has no backing array");
    return {};
  }
  const Object& array = ExpectObject(graph, *items, ObjectKind::Array, "a List's _items");
  // The backing array may be longer than the list: with 4 slots and a _size of 3, the first 3 are
  // returned and the spare one is dropped. This check also keeps the iterator range below inside
  // the array.
  if (count < 0 || static_cast<std::size_t>(count) > array.values.size()) {
    Fail(list, "a List's _size " + std::to_string(count) + " does not fit its backing array of " +
                   std::to_string(array.values.size()));
  }
  return {array.values.begin(), array.values.begin() + count};
}

}  // namespace engine::nrbf
