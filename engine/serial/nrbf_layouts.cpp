/*
 * Converts string roots, string-keyed maps and event lists to nrbf graphs and back, leaving the
 * bytes themselves to nrbf::Write and nrbf::Read. Maps and lists are built through a GraphBuilder,
 * which keeps one object per distinct string, one shared comparer, and the class infos that each
 * MapLayout remembers by index. Children are added before the object that refers to them, and the
 * root is set last. Versions, bucket counts and spare capacity are not stored by callers but
 * recomputed from entry counts, as if the container had been filled by additions alone. Reading
 * accepts more than writing produces, such as narrower integers, yet repeated keys are refused
 * both ways.
 */
#include "engine/serial/nrbf_layouts.h"

#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_views.h"
#include "engine/serial/nrbf_writer.h"
#include "engine/serial/serial_error.h"

namespace engine {
namespace {

using nrbf::ObjectIndex;
using nrbf::TypeRef;
using nrbf::Value;

constexpr std::string_view kCoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Gives one generic argument in its own square brackets, with the core library's full name after
// the type, so it suits only types that live in that library.
std::string Qualified(std::string_view type) {
  return "[" + std::string(type) + ", " + std::string(kCoreLibrary) + "]";
}

// The first type argument is fixed to System.String. For "Dictionary" and "System.Int64" the
// result ends in [[System.String, mscorlib, ...],[System.Int64, mscorlib, ...]]: the outer
// brackets are added here, the inner ones by Qualified.
std::string GenericName(std::string_view generic, std::string_view valueType) {
  return "System.Collections.Generic." + std::string(generic) + "`2[" + Qualified("System.String") + "," +
         Qualified(valueType) + "]";
}

// Trial division up to the square root of n. NextPrime needs it only for sizes beyond its table.
bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  for (std::int64_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// The smallest bucket count of the platform's Dictionary that is at least `min`.
std::int64_t NextPrime(std::int64_t min) {
  static constexpr std::int64_t kPrimes[] = {
      3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919,
      1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519,
      21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307,
      270371, 324449, 389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191,
      2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
  // The table is in ascending order, so the first hit is the smallest: a request for 6 gives 7,
  // and one for 14 gives 17.
  for (std::int64_t prime : kPrimes) {
    if (prime >= min) return prime;
  }
  // Past the table only odd candidates are tried. A full size of 7199369 asks for 14398738, and
  // the search starts at 14398739. Primes that are one above a multiple of 101 are passed over, so
  // the result is not necessarily the very next prime.
  for (std::int64_t i = min | 1;; i += 2) {
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
  }
}

// Bucket count after `count` additions to a new Dictionary: it starts at 3 and, when full,
// grows to the next table prime of at least twice its size.
std::int32_t HashSize(std::size_t count) {
  if (count == 0) return 0;
  // For 8 additions the size goes from 3 to NextPrime(6) = 7 and then to NextPrime(14) = 17. The
  // comparison is strict because a dictionary with exactly 3 or 7 entries is full but has not
  // grown yet.
  std::int64_t size = 3;
  while (size < static_cast<std::int64_t>(count)) size = NextPrime(2 * size);
  return static_cast<std::int32_t>(size);
}

// Throws SerialError at the first key that equals an earlier one; `what` only names the container
// in the message. The comparison is by exact bytes, so keys differing in case are distinct.
template <class T>
void CheckUniqueKeys(const std::vector<std::pair<std::string, T>>& entries, std::string_view what) {
  const auto fail = [&](const std::string& key) {
    throw SerialError("key \"" + key + "\" appears twice in " + std::string(what));
  };
  // Small maps are compared pair by pair, at most 120 comparisons for 16 entries, which avoids
  // building a hash set for each map of each event.
  if (entries.size() <= 16) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (entries[i].first == entries[j].first) fail(entries[i].first);
      }
    }
    return;
  }
  // The set holds views into the keys of `entries`, not copies, so the vector must stay unchanged
  // while the loop runs.
  std::unordered_set<std::string_view> seen;
  for (const auto& entry : entries) {
    if (!seen.insert(entry.first).second) fail(entry.first);
  }
}

// One closed Dictionary<string, V> type: its classes are added to the graph on first use.
struct MapLayout {
  // The name goes into the generic type names, while valueMember is the type recorded for the
  // pair's "value" member. The two must describe the same type.
  std::string valueType;  // e.g. "System.Object"
  TypeRef valueMember;    // declared type of the KeyValuePair's value
  // These three are class indices in one particular graph. A layout that one GraphBuilder has
  // prepared must not be passed to another, since Prepare would take the old indices as valid.
  std::uint32_t withEntries = kNone;
  std::uint32_t empty = kNone;
  std::uint32_t pair = kNone;
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
};

// Builds graphs that share strings by value, as the platform does for interned literals.
class GraphBuilder {
 public:
  nrbf::Graph graph;

  // Equal text gives the same object, whether it serves as a key or as a value and in whichever
  // map it occurs. The 0 is a placeholder that is replaced at once when the text is new.
  Value String(const std::string& text) {
    auto [it, isNew] = strings_.try_emplace(text, 0);
    if (isNew) it->second = graph.AddString(text);
    return Value::Object(it->second);
  }

  // `keys` and `values` run in parallel and must have the same length. Uniqueness is not checked
  // here; MapOf does that before calling.
  Value Dictionary(MapLayout& layout, const std::vector<Value>& keys, const std::vector<Value>& values) {
    Prepare(layout);
    const auto count = static_cast<std::int32_t>(keys.size());
    // An empty dictionary uses the class with three members: version 0, comparer and bucket count
    // 0. It has no KeyValuePairs member at all, rather than an empty array.
    if (keys.empty()) {
      return Value::Object(
          graph.AddClassObject(layout.empty, {Value::Int32(0), Comparer(), Value::Int32(0)}));
    }
    std::vector<Value> pairs;
    pairs.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Each pair becomes an object of its own, marked as a struct by the final `true`.
      pairs.push_back(Value::Object(graph.AddClassObject(layout.pair, {keys[i], values[i]}, true)));
    }
    const Value array = Value::Object(
        graph.AddArray(TypeRef::OfSystemClass(GenericName("KeyValuePair", layout.valueType)), std::move(pairs)));
    // Values follow the member order set up in Prepare: Version, Comparer, HashSize,
    // KeyValuePairs. Version equals the entry count because each addition raises it by one, so 4
    // entries give version 4 and bucket count 7.
    return Value::Object(graph.AddClassObject(
        layout.withEntries, {Value::Int32(count), Comparer(), Value::Int32(HashSize(keys.size())), array}));
  }

 private:
  // Created on first use and then shared by each dictionary in the graph. Its class has no
  // members, so the object carries no values.
  Value Comparer() {
    if (comparer_ == MapLayout::kNone) {
      const std::uint32_t info = graph.AddClassInfo(
          {"System.Collections.Generic.GenericEqualityComparer`1[" + Qualified("System.String") + "]", "", {}, {}});
      comparer_ = graph.AddClassObject(info, {});
    }
    return Value::Object(comparer_);
  }

  // Must run before the layout's indices are used. `pair` is assigned last and serves as the mark
  // that all three classes exist, so later calls return at once.
  void Prepare(MapLayout& layout) {
    if (layout.pair != MapLayout::kNone) return;
    const std::string pairName = GenericName("KeyValuePair", layout.valueType);
    const TypeRef comparer = TypeRef::OfSystemClass(
        "System.Collections.Generic.GenericEqualityComparer`1[" + Qualified("System.String") + "]");
    nrbf::ClassInfo dictionary{GenericName("Dictionary", layout.valueType),
                               "",
                               {"Version", "Comparer", "HashSize"},
                               {TypeRef::OfPrimitive(nrbf::PrimitiveType::Int32), comparer,
                                TypeRef::OfPrimitive(nrbf::PrimitiveType::Int32)}};
    // AddClassInfo takes its argument by value, so this registers the three-member form, and the
    // local copy can then be extended into the four-member one.
    layout.empty = graph.AddClassInfo(dictionary);
    dictionary.memberNames.push_back("KeyValuePairs");
    dictionary.memberTypes.push_back(TypeRef::OfSystemClass(pairName + "[]"));
    layout.withEntries = graph.AddClassInfo(std::move(dictionary));
    layout.pair = graph.AddClassInfo({pairName, "", {"key", "value"}, {TypeRef::OfString(), layout.valueMember}});
  }

  std::unordered_map<std::string, ObjectIndex> strings_;
  // Index 0 belongs to the first object added, so "not created yet" needs a value outside the
  // normal range.
  ObjectIndex comparer_ = MapLayout::kNone;
};

// `convert` turns one entry's value into a graph Value and may add objects to the builder.
// Repeated keys throw before this map has added anything to the graph.
template <class T, class Convert>
Value MapOf(GraphBuilder& builder, MapLayout& layout, const std::vector<std::pair<std::string, T>>& entries,
            Convert convert) {
  CheckUniqueKeys(entries, "a map");
  std::vector<Value> keys, values;
  keys.reserve(entries.size());
  values.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    keys.push_back(builder.String(key));
    values.push_back(convert(value));
  }
  return builder.Dictionary(layout, keys, values);
}

// The reference points into `graph` and is valid only while that graph lives.
const nrbf::Object& RootObject(const nrbf::Graph& graph) {
  return nrbf::ExpectObject(graph, graph.root, nrbf::ObjectKind::Class, "the root");
}

std::string KeyOf(const nrbf::Graph& graph, const nrbf::DictionaryEntry& entry) {
  return nrbf::ExpectObject(graph, entry.key, nrbf::ObjectKind::String, "a map key").text;
}

// Char, Boolean, TimeSpan and DateTime do not count as integers here, although they have a fixed
// wire size.
bool IsIntegerType(nrbf::PrimitiveType type) {
  using nrbf::PrimitiveType;
  switch (type) {
    case PrimitiveType::Byte: case PrimitiveType::SByte: case PrimitiveType::Int16: case PrimitiveType::UInt16:
    case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Int64: case PrimitiveType::UInt64:
      return true;
    default:
      return false;
  }
}

// Any integer primitive that fits a signed 64-bit value (the field type is Int64, but a
// tolerant reader takes the narrower types the platform would widen).
std::int64_t AsLong(const Value& v, const std::string& key) {
  if (!v.isPrimitive() || !IsIntegerType(v.primitiveType())) {
    throw SerialError("value of \"" + key + "\" is not an integer");
  }
  // Signed types narrower than 64 bits are cast to their own width first so that the sign carries
  // over: an SByte with low bits 0xFF becomes -1, not 255. UInt64 values above 9223372036854775807
  // are refused, and the remaining types take the stored bits unchanged.
  switch (v.primitiveType()) {
    case nrbf::PrimitiveType::SByte: return static_cast<std::int8_t>(v.bits());
    case nrbf::PrimitiveType::Int16: return static_cast<std::int16_t>(v.bits());
    case nrbf::PrimitiveType::Int32: return v.AsInt32();
    case nrbf::PrimitiveType::UInt64:
      if (v.bits() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw SerialError("value of \"" + key + "\" does not fit a 64-bit signed integer");
      }
      return static_cast<std::int64_t>(v.bits());
    default: return static_cast<std::int64_t>(v.bits());
  }
}

// `convert` receives the key as well, so that its error can name the entry.
template <class T, class Convert>
std::vector<std::pair<std::string, T>> ReadMap(const nrbf::Graph& graph, const Value* member, Convert convert) {
  std::vector<std::pair<std::string, T>> out;
  // An absent member and a null one both read as an empty map.
  if (member == nullptr || member->isNull()) return out;
  const auto& dictionary = nrbf::ExpectObject(graph, *member, nrbf::ObjectKind::Class, "an event field map");
  for (const auto& entry : nrbf::DictionaryEntries(graph, dictionary)) {
    std::string key = KeyOf(graph, entry);
    T value = convert(entry.value, key);
    // The key is moved only now, after `convert` has finished reading it.
    out.emplace_back(std::move(key), std::move(value));
  }
  CheckUniqueKeys(out, "an event field map");
  return out;
}

// Each call returns a layout with no class indices yet, ready for a new graph.
MapLayout StringMapLayout() { return {"System.String", TypeRef::OfString()}; }
MapLayout BooleanMapLayout() { return {"System.Boolean", TypeRef::OfPrimitive(nrbf::PrimitiveType::Boolean)}; }
MapLayout LongMapLayout() { return {"System.Int64", TypeRef::OfPrimitive(nrbf::PrimitiveType::Int64)}; }

}  // namespace

Bytes WriteStringRoot(std::string_view text) {
  nrbf::Graph graph;
  graph.root = Value::Object(graph.AddString(std::string(text)));
  return nrbf::Write(graph);
}

std::string ReadStringRoot(std::span<const std::uint8_t> bytes) {
  const nrbf::Graph graph = nrbf::Read(bytes);
  // The text is copied into the result, so it outlives the local graph.
  return nrbf::ExpectObject(graph, graph.root, nrbf::ObjectKind::String, "the root").text;
}

nrbf::Graph BuildObjectMapGraph(const ObjectMap& map) {
  GraphBuilder builder;
  MapLayout layout{"System.Object", TypeRef::OfObject()};
  builder.graph.root = MapOf(builder, layout, map, [&](const ObjectMapValue& value) {
    return std::visit(
        [&](const auto& v) -> Value {
          using T = std::decay_t<decltype(v)>;
          // The tests match the exact alternative type, so an int32 stays Int32 and is not widened
          // to Int64. The last branch is reached only by std::string, which goes through the
          // builder and may share its object with a key.
          if constexpr (std::is_same_v<T, std::monostate>) return Value::Null();
          else if constexpr (std::is_same_v<T, bool>) return Value::Boolean(v);
          else if constexpr (std::is_same_v<T, std::int32_t>) return Value::Int32(v);
          else if constexpr (std::is_same_v<T, std::int64_t>) return Value::Int64(v);
          else if constexpr (std::is_same_v<T, float>) return Value::Single(v);
          else if constexpr (std::is_same_v<T, double>) return Value::Double(v);
          else return builder.String(v);
        },
        value);
  });
  // The graph can leave the builder because its parts refer to each other by index, not by
  // address.
  return std::move(builder.graph);
}

Bytes WriteObjectMap(const ObjectMap& map) { return nrbf::Write(BuildObjectMapGraph(map)); }

ObjectMap ObjectMapFromGraph(const nrbf::Graph& graph) {
  ObjectMap map;
  for (const auto& entry : nrbf::DictionaryEntries(graph, RootObject(graph))) {
    std::string key = KeyOf(graph, entry);
    const Value& v = entry.value;
    // Starts as std::monostate and stays so when the entry is neither an object nor a primitive,
    // which is how a null value is read.
    ObjectMapValue value;
    if (v.isObject()) {
      value = nrbf::ExpectObject(graph, v, nrbf::ObjectKind::String, "value of \"" + key + "\"").text;
    } else if (v.isPrimitive()) {
      // No widening takes place, unlike in AsLong: an Int16 or Byte value throws, because
      // ObjectMapValue has no alternative that would keep its type.
      switch (v.primitiveType()) {
        case nrbf::PrimitiveType::Boolean: value = v.AsBoolean(); break;
        case nrbf::PrimitiveType::Int32: value = v.AsInt32(); break;
        case nrbf::PrimitiveType::Int64: value = v.AsInt64(); break;
        case nrbf::PrimitiveType::Single: value = v.AsSingle(); break;
        case nrbf::PrimitiveType::Double: value = v.AsDouble(); break;
        default:
          throw SerialError("value of \"" + key + "\" has type " +
                            std::string(nrbf::PrimitiveTypeName(v.primitiveType())) + ", which the map does not hold");
      }
    }
    map.emplace_back(std::move(key), std::move(value));
  }
  CheckUniqueKeys(map, "the map");
  return map;
}

// The temporary graph lives until the call returns, and the map owns copies of its strings.
ObjectMap ReadObjectMap(std::span<const std::uint8_t> bytes) { return ObjectMapFromGraph(nrbf::Read(bytes)); }

nrbf::Graph BuildEventListGraph(const std::vector<EventFields>& events) {
  GraphBuilder builder;
  nrbf::Graph& graph = builder.graph;
  const std::string library(kEventLibraryName);
  // Declared outside the event loop so that all events share the dictionary classes, which are
  // added when the first event is built.
  MapLayout strings = StringMapLayout(), booleans = BooleanMapLayout(), longs = LongMapLayout();
  const std::uint32_t eventClass = graph.AddClassInfo(
      {std::string(kEventClassName), library, {"_stringFields", "_booleanFields", "_longFields"},
       {TypeRef::OfSystemClass(GenericName("Dictionary", strings.valueType)),
        TypeRef::OfSystemClass(GenericName("Dictionary", booleans.valueType)),
        TypeRef::OfSystemClass(GenericName("Dictionary", longs.valueType))}});
  const std::uint32_t listClass = graph.AddClassInfo(
      {"System.Collections.Generic.List`1[[" + std::string(kEventClassName) + ", " + library + "]]",
       "",
       {"_items", "_size", "_version"},
       {TypeRef::OfClass(std::string(kEventClassName) + "[]", library),
        TypeRef::OfPrimitive(nrbf::PrimitiveType::Int32), TypeRef::OfPrimitive(nrbf::PrimitiveType::Int32)}});

  // The backing array has the list's capacity: 0, then 4, doubling as events are added.
  std::size_t capacity = events.empty() ? 0 : 4;
  while (capacity < events.size()) capacity *= 2;
  // Five events give capacity 8, so the last three slots keep a default Value while _size records
  // 5.
  std::vector<Value> items(capacity);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const EventFields& e = events[i];
    // The three maps are built in the order of the class's members, and {s, b, l} below must keep
    // that order because values are matched to names by position.
    Value s = MapOf(builder, strings, e.stringFields, [&](const std::string& v) { return builder.String(v); });
    Value b = MapOf(builder, booleans, e.booleanFields, [](bool v) { return Value::Boolean(v); });
    Value l = MapOf(builder, longs, e.longFields, [](std::int64_t v) { return Value::Int64(v); });
    items[i] = Value::Object(graph.AddClassObject(eventClass, {s, b, l}));
  }
  const Value array = Value::Object(graph.AddArray(TypeRef::OfClass(std::string(kEventClassName), library), std::move(items)));
  const auto count = static_cast<std::int32_t>(events.size());
  // _size and _version are both the event count, as one addition per event would leave them.
  graph.root = Value::Object(graph.AddClassObject(listClass, {array, Value::Int32(count), Value::Int32(count)}));
  return std::move(builder.graph);
}

Bytes WriteEventList(const std::vector<EventFields>& events) { return nrbf::Write(BuildEventListGraph(events)); }

std::vector<EventFields> EventListFromGraph(const nrbf::Graph& graph) {
  std::vector<EventFields> events;
  for (const Value& item : nrbf::ListItems(graph, RootObject(graph))) {
    if (item.isNull()) continue;
    const auto& event = nrbf::ExpectObject(graph, item, nrbf::ObjectKind::Class, "a list element");
    // Only the class name is compared, so events recorded under another library name or version
    // are accepted.
    if (graph.classOf(event).name != kEventClassName) {
      throw SerialError("a list element is a " + graph.classOf(event).name + ", expected an event",
                        event.streamOffset);
    }
    EventFields fields;
    fields.stringFields = ReadMap<std::string>(
        graph, nrbf::FindMember(graph, event, "_stringFields"), [&](const Value& v, const std::string& key) {
          return nrbf::ExpectObject(graph, v, nrbf::ObjectKind::String, "value of \"" + key + "\"").text;
        });
    fields.booleanFields = ReadMap<bool>(
        graph, nrbf::FindMember(graph, event, "_booleanFields"), [](const Value& v, const std::string& key) {
          if (!v.isPrimitive() || v.primitiveType() != nrbf::PrimitiveType::Boolean) {
            throw SerialError("value of \"" + key + "\" is not a Boolean");
          }
          return v.AsBoolean();
        });
    // AsLong already has the (value, key) signature that ReadMap calls, so it is passed directly.
    fields.longFields = ReadMap<std::int64_t>(graph, nrbf::FindMember(graph, event, "_longFields"), AsLong);
    events.push_back(std::move(fields));
  }
  return events;
}

std::vector<EventFields> ReadEventList(std::span<const std::uint8_t> bytes) {
  return EventListFromGraph(nrbf::Read(bytes));
}

}  // namespace engine
