/*
 * Dumps a serialized object stream as compact JSON. InspectStreamFile loads the bytes and has them
 * parsed into a graph, and StreamToJson picks one of three forms by the root: a string, a
 * dictionary or a list of events. The Append functions all add to one string, each writing a
 * complete JSON value, while their callers place the commas between values. A root or list element
 * of an unexpected class throws, and InspectStreamFile turns standard exceptions into one line on
 * `err` and a result of 1.
 */
#include "engine/serial/inspect.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "engine/serial/json_text.h"
#include "engine/serial/nrbf_layouts.h"
#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_views.h"
#include "engine/serial/serial_error.h"
#include "engine/serial/utf8.h"

namespace engine {
namespace {

using nrbf::ObjectKind;
using nrbf::PrimitiveType;
using nrbf::Value;

void AppendPrimitive(std::string& out, const Value& v) {
  switch (v.primitiveType()) {
    case PrimitiveType::Boolean: out += v.AsBoolean() ? "true" : "false"; return;
    // Narrowing to the signed type brings back the sign: low bits 0xFF print as -1, not 255.
    case PrimitiveType::SByte: out += std::to_string(static_cast<std::int8_t>(v.bits())); return;
    case PrimitiveType::Int16: out += std::to_string(static_cast<std::int16_t>(v.bits())); return;
    case PrimitiveType::Int32: out += std::to_string(v.AsInt32()); return;
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan: out += std::to_string(v.AsInt64()); return;
    // The mask removes the top two bits, which hold the kind of a DateTime and are no part of the
    // tick count.
    case PrimitiveType::DateTime: out += std::to_string(v.bits() & 0x3FFFFFFFFFFFFFFFull); return;  // ticks
    case PrimitiveType::Single:
    case PrimitiveType::Double: {
      const std::string text = v.primitiveType() == PrimitiveType::Single ? json::FormatSingle(v.AsSingle())
                                                                           : json::FormatDouble(v.AsDouble());
      // NaN and the infinities are no JSON numbers: they are given as strings.
      if (text.back() == 'N' || text.back() == 'y') {
        // The last letter is enough to tell: NaN ends in N and Infinity in y, while a finite
        // number ends in neither.
        json::AppendString(out, text);
      } else {
        out += text;
      }
      return;
    }
    case PrimitiveType::Char: {
      const auto unit = static_cast<char32_t>(v.bits() & 0xFFFF);
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        static const char* hex = "0123456789abcdef";
        out += "\"\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
        out += '"';
        return;
      }
      std::string text;
      utf8::Append(text, unit);
      json::AppendString(out, text);
      return;
    }
    default: out += std::to_string(v.bits()); return;  // Byte, UInt16, UInt32, UInt64
  }
}

// null, a primitive or a string; other objects have no place in these dumps.
void AppendValue(std::string& out, const nrbf::Graph& graph, const Value& v) {
  if (v.isNull()) {
    out += "null";
  } else if (v.isPrimitive()) {
    AppendPrimitive(out, v);
  } else {
    json::AppendString(out, nrbf::ExpectObject(graph, v, ObjectKind::String, "a dumped value").text);
  }
}

// Entries become arrays, not members of a JSON object, so keys need not be strings and the order
// is kept. A key "a" with the string "b" gives ["a","b"], or ["a","String","b"] when `typed` is
// set.
void AppendDictionary(std::string& out, const nrbf::Graph& graph, const nrbf::Object& dictionary, bool typed) {
  out += '[';
  bool first = true;
  for (const auto& entry : nrbf::DictionaryEntries(graph, dictionary)) {
    if (!first) out += ',';
    first = false;
    out += '[';
    AppendValue(out, graph, entry.key);
    out += ',';
    if (typed) {
      const std::string_view type = entry.value.isNull()        ? "Null"
                                    : entry.value.isPrimitive() ? nrbf::PrimitiveTypeName(entry.value.primitiveType())
                                                                : "String";
      json::AppendString(out, type);
      out += ',';
    }
    AppendValue(out, graph, entry.value);
    out += ']';
  }
  out += ']';
}

// A null element stays in the list as null, so the other events keep their positions. An element
// of another class stops the whole dump with an error that carries its stream offset.
void AppendEvent(std::string& out, const nrbf::Graph& graph, const Value& item) {
  if (item.isNull()) {
    out += "null";
    return;
  }
  const auto& event = nrbf::ExpectObject(graph, item, ObjectKind::Class, "a list element");
  if (graph.classOf(event).name != kEventClassName) {
    throw SerialError("a list element is a " + graph.classOf(event).name + ", expected an event",
                      event.streamOffset);
  }
  static constexpr std::pair<const char*, const char*> kFields[] = {
      {"s", "_stringFields"}, {"b", "_booleanFields"}, {"l", "_longFields"}};
  out += '{';
  for (const auto& [label, member] : kFields) {
    // The comma test relies on "s" being the first entry of kFields; reordering the table would
    // break the JSON.
    if (label[0] != 's') out += ',';
    out += '"';
    out += label;
    out += "\":";
    const Value* map = nrbf::FindMember(graph, event, member);
    // A missing field and a null one both give null, which stays distinct from an empty
    // dictionary, written as [].
    if (map == nullptr || map->isNull()) {
      out += "null";
    } else {
      AppendDictionary(out, graph, nrbf::ExpectObject(graph, *map, ObjectKind::Class, member), false);
    }
  }
  out += '}';
}

}  // namespace

std::string StreamToJson(const nrbf::Graph& graph) {
  std::string out;
  // Tested first because a string root is not of the Class kind that the next step expects.
  // isObject() guards the lookup, since a null or primitive root refers to no object.
  if (graph.root.isObject() && graph.object(graph.root.object()).kind == ObjectKind::String) {
    out = "{\"string\":";
    json::AppendString(out, graph.object(graph.root.object()).text);
    return out + "}";
  }
  const auto& root = nrbf::ExpectObject(graph, graph.root, ObjectKind::Class, "the root");
  if (nrbf::HasClassPrefix(graph, root, nrbf::kDictionaryPrefix)) {
    out = "{\"dict\":";
    // The type names matter here: an Int32 and an Int64 holding 5 would otherwise both read as a
    // bare 5.
    AppendDictionary(out, graph, root, true);
    return out + "}";
  }
  if (nrbf::HasClassPrefix(graph, root, nrbf::kListPrefix)) {
    out = "{\"events\":[";
    bool first = true;
    for (const Value& item : nrbf::ListItems(graph, root)) {
      if (!first) out += ',';
      first = false;
      AppendEvent(out, graph, item);
    }
    return out + "]}";
  }
  throw SerialError("the root is a " + graph.classOf(root).name + ", which is not a stream this tool knows");
}

int InspectStreamFile(const std::string& path, std::ostream& out, std::ostream& err) {
  // Binary mode keeps the bytes as stored; text mode changes line ends on some platforms.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    err << path << ": cannot open the file\n";
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  char chunk[65536];
  // The last, partly filled read reports failure but still delivers bytes, so gcount() must be
  // tested too. A file of 70000 bytes arrives as 65536 and then 4464; the next read brings 0 and
  // ends the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.size() > nrbf::kMaxStreamBytes) break;  // Read() refuses it with a clear message
  }
  // Only bad() marks a real read error here, as reaching the end of the file also sets the fail
  // state.
  if (file.bad()) {
    err << path << ": cannot read the file\n";
    return 1;
  }
  try {
    // The text is finished before anything goes to `out`, so a dump that fails midway leaves no
    // partial JSON there.
    const std::string text = StreamToJson(nrbf::Read(bytes));
    out << text << '\n';
    return 0;
  } catch (const std::exception& e) {
    err << path << ": " << e.what() << '\n';
    return 1;
  }
}

}  // namespace engine
