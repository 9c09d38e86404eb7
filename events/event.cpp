/*
 * Collects named fields in three typed maps, refuses names used twice and writes the result as
 * compact JSON. The builder checks a name at each put; the Event constructor, which both Build
 * forms and FromFields go through, checks again across the maps. For a batch, ToJson adds up size
 * hints, reserves one buffer and has AppendJson write the events into it one after another.
 */
#include "events/event.h"

#include <charconv>

#include "engine/serial/json_text.h"

namespace VARN::GameEventProto {

namespace {

constexpr std::string_view kBatchOpen = "{\"events\":[";
constexpr std::string_view kBatchClose = "]}";

}  // namespace

Event::Builder::Builder(TextArg eventType, TextArg eventValue) {
  CheckNotNull(eventType);
  CheckNotNull(eventValue);
  // The two given here and the five the sender adds, without regrowth.
  _stringFields.Reserve(8);
  // These two go in first and the map keeps its order, so they open the event's JSON object.
  Put("event_type", eventType);
  Put("value", eventValue);
}

// Searches all three maps because their fields end up in one JSON object. The callers rely on this
// when they use AddNew, which does no check of its own.
void Event::Builder::CheckNewKey(TextArg fieldName) const {
  CheckNotNull(fieldName);
  const std::string_view name = fieldName.View();
  if (_stringFields.Contains(name) || _booleanFields.Contains(name) || _longFields.Contains(name))
    throw std::invalid_argument("Key already put: " + std::string(name));
}

Event::Builder& Event::Builder::Put(TextArg fieldName, TextArg fieldValue) {
  CheckNewKey(fieldName);
  CheckNotNull(fieldValue);
  _stringFields.AddNew(std::string(fieldName.View()), std::string(fieldValue.View()));
  return *this;
}

Event::Builder& Event::Builder::PutBoolean(TextArg fieldName, bool fieldValue) {
  CheckNewKey(fieldName);
  _booleanFields.AddNew(std::string(fieldName.View()), fieldValue);
  return *this;
}

Event::Builder& Event::Builder::PutLong(TextArg fieldName, std::int64_t fieldValue) {
  CheckNewKey(fieldName);
  _longFields.AddNew(std::string(fieldName.View()), fieldValue);
  return *this;
}

Event Event::Builder::Build() const& { return Event(_stringFields, _booleanFields, _longFields); }

Event Event::Builder::Build() && {
  return Event(std::move(_stringFields), std::move(_booleanFields), std::move(_longFields));
}

Event::Event(StringFieldMap stringFields, BooleanFieldMap booleanFields, LongFieldMap longFields)
    : _stringFields(std::move(stringFields)),
      _booleanFields(std::move(booleanFields)),
      _longFields(std::move(longFields)) {
  EnsureValidEvent(*this);
}

Event Event::FromFields(StringFieldMap stringFields, BooleanFieldMap booleanFields,
                        LongFieldMap longFields) {
  return Event(std::move(stringFields), std::move(booleanFields), std::move(longFields));
}

void Event::CheckNotNull(TextArg o) {
  if (o.IsNull()) throw std::invalid_argument("Should not be null");
}

// Compares names between maps only; a name repeated within one map is not looked for. The list
// holds views into the event's own strings, so no name is copied. Boolean names join it after
// their own check, since otherwise each would match itself.
void Event::EnsureValidEvent(const Event& event) {
  std::vector<std::string_view> names;
  names.reserve(event._stringFields.size() + event._booleanFields.size());
  for (const auto& entry : event._stringFields) names.push_back(entry.first);
  auto refuseKnown = [&names](const std::string& name) {
    for (std::string_view known : names)
      if (known == name) throw std::invalid_argument("Two times the same key: " + name);
  };
  for (const auto& entry : event._booleanFields) refuseKnown(entry.first);
  for (const auto& entry : event._booleanFields) names.push_back(entry.first);
  for (const auto& entry : event._longFields) refuseKnown(entry.first);
}

void Event::AppendEscaped(std::string& out, std::string_view text) { engine::json::AppendEscaped(out, text); }

std::string Event::EscapeQuote(std::string_view input) {
  std::string out;
  out.reserve(input.size() + 8);
  AppendEscaped(out, input);
  return out;
}

std::size_t Event::EncodedSizeHint(const Event& event) {
  // Names, values and the fixed punctuation; escapes are rare and only grow the buffer once.
  std::size_t size = 2;
  // The 6 covers four quotation marks, a colon and a comma: "value" with the text "a" counts 5 + 1
  // + 6 = 12 characters.
  for (const auto& [name, value] : event._stringFields) size += name.size() + value.size() + 6;
  // Two quotation marks, a colon, a comma and the five letters of false make 9.
  for (const auto& entry : event._booleanFields) size += entry.first.size() + 9;
  // Four characters of punctuation and up to 20 for the number make 24.
  for (const auto& entry : event._longFields) size += entry.first.size() + 24;
  return size;
}

// Fields come out grouped by kind, text then booleans then integers, whatever the order of puts
// across kinds. The three loops share one flag, so the commas stay right when a map is empty.
void Event::AppendJson(std::string& out, const Event& event) {
  out.push_back('{');
  bool first = true;
  auto separate = [&out, &first] {
    if (!first) out.push_back(',');
    first = false;
  };
  for (const auto& [name, value] : event._stringFields) {
    separate();
    out.push_back('"');
    AppendEscaped(out, name);
    out.append("\":\"", 3);
    AppendEscaped(out, value);
    out.push_back('"');
  }
  for (const auto& [name, value] : event._booleanFields) {
    separate();
    out.push_back('"');
    AppendEscaped(out, name);
    out.append("\":", 2);
    if (value)
      out.append("true", 4);
    else
      out.append("false", 5);
  }
  for (const auto& [name, value] : event._longFields) {
    separate();
    out.push_back('"');
    AppendEscaped(out, name);
    out.append("\":", 2);
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no test.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<std::size_t>(result.ptr - digits));
  }
  out.push_back('}');
}

std::string Event::ToJson(const Event& event) {
  std::string out;
  out.reserve(EncodedSizeHint(event));
  AppendJson(out, event);
  return out;
}

std::string Event::ToJson(const std::vector<Event>& events) {
  // One byte per event allows for the commas. An empty list gives {"events":[]}.
  std::size_t size = kBatchOpen.size() + kBatchClose.size() + events.size();
  for (const Event& event : events) size += EncodedSizeHint(event);
  std::string out;
  out.reserve(size);
  out.append(kBatchOpen);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i > 0) out.push_back(',');
    AppendJson(out, events[i]);
  }
  out.append(kBatchClose);
  return out;
}

}  // namespace VARN::GameEventProto
