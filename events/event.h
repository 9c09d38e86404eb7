#pragma once
// The analytics event: an immutable record of named text, boolean and 64-bit integer fields,
// built with Event::Builder and encoded as the JSON text the events endpoint receives.
//
//   Event event = Event::Builder("enter_menu", R"({"menu_name":"main"})")
//                     .Put("online", true)
//                     .Put("local_ts_millis", std::int64_t{125})
//                     .Build();
//   std::string body = Event::ToJson(std::vector<Event>{event});

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VARN::GameEventProto {

// A map from field name to value that keeps the order in which entries were added.
template <class V>
class FieldMap {
 public:
  using Entry = std::pair<std::string, V>;

  // Appends a new entry; throws std::invalid_argument naming the key when it is already present.
  void Add(std::string key, V value) {
    if (Contains(key)) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    AddNew(std::move(key), std::move(value));
  }
  // Appends an entry whose key the caller has found absent.
  void AddNew(std::string key, V value) { entries_.emplace_back(std::move(key), std::move(value)); }
  // The value stored under `key`, or null when absent.
  const V* Find(std::string_view key) const {
    for (const Entry& entry : entries_)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  void Reserve(std::size_t count) { entries_.reserve(count); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const Entry& operator[](std::size_t index) const { return entries_[index]; }

  bool operator==(const FieldMap& other) const = default;

 private:
  std::vector<Entry> entries_;
};

using StringFieldMap = FieldMap<std::string>;
using BooleanFieldMap = FieldMap<bool>;
using LongFieldMap = FieldMap<std::int64_t>;

// A required text argument: any string, or a C string that must not be null.
class TextArg {
 public:
  TextArg(const std::string& text) : data_(text.data()), size_(text.size()) {}
  TextArg(std::string_view text) : data_(text.data() ? text.data() : ""), size_(text.size()) {}
  TextArg(const char* text) : data_(text), size_(text ? std::strlen(text) : 0) {}
  TextArg(std::nullptr_t) {}

  bool IsNull() const { return data_ == nullptr; }
  std::string_view View() const { return {data_ ? data_ : "", size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

class Event {
 public:
  class Builder {
   public:
    // Starts an event of `eventType` with the text `eventValue` ("event_type" and "value" are its
    // first two text fields). Throws std::invalid_argument("Should not be null") for a null text.
    Builder(TextArg eventType, TextArg eventValue);

    // Adds a text field. Throws "Should not be null" for a null name or value and
    // "Key already put: <name>" when the name was put before as any kind; the builder is then
    // unchanged.
    Builder& Put(TextArg fieldName, TextArg fieldValue);
    // Adds a boolean field; the same errors for the name.
    template <class T>
      requires std::same_as<T, bool>
    Builder& Put(TextArg fieldName, T fieldValue) {
      return PutBoolean(fieldName, fieldValue);
    }
    // Adds a 64-bit signed integer field (any integer type is widened); the same errors.
    template <class T>
      requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>)
    Builder& Put(TextArg fieldName, T fieldValue) {
      return PutLong(fieldName, static_cast<std::int64_t>(fieldValue));
    }

    // A new event holding copies of the fields put so far; the builder stays usable.
    Event Build() const&;
    // The same, the fields moved out of a builder that is done with.
    Event Build() &&;

   private:
    void CheckNewKey(TextArg fieldName) const;
    Builder& PutBoolean(TextArg fieldName, bool fieldValue);
    Builder& PutLong(TextArg fieldName, std::int64_t fieldValue);

    StringFieldMap _stringFields;
    BooleanFieldMap _booleanFields;
    LongFieldMap _longFields;
  };

  // An event made from three maps read back from storage, each kept in its order. Throws
  // std::invalid_argument("Two times the same key: <name>") when a name is in two maps.
  static Event FromFields(StringFieldMap stringFields, BooleanFieldMap booleanFields,
                          LongFieldMap longFields);

  const StringFieldMap& StringFields() const { return _stringFields; }
  const BooleanFieldMap& BooleanFields() const { return _booleanFields; }
  const LongFieldMap& LongFields() const { return _longFields; }

  // The batch text {"events":[...]} of the events in list order, no white space.
  static std::string ToJson(const std::vector<Event>& events);
  // The text as the contents of a JSON string: quotation mark, backslash and control characters
  // escaped (\n \r \t \b \f, others \u00XX), ill-formed UTF-8 replaced by U+FFFD; every other
  // byte, well-formed UTF-8 included, copied as is. Field names are written the same way.
  static std::string EscapeQuote(std::string_view input);

  bool operator==(const Event& other) const = default;

 private:
  Event(StringFieldMap stringFields, BooleanFieldMap booleanFields, LongFieldMap longFields);

  static std::string ToJson(const Event& event);
  static void AppendJson(std::string& out, const Event& event);
  static void AppendEscaped(std::string& out, std::string_view text);
  static std::size_t EncodedSizeHint(const Event& event);
  static void CheckNotNull(TextArg o);
  static void EnsureValidEvent(const Event& event);

  StringFieldMap _stringFields;
  BooleanFieldMap _booleanFields;
  LongFieldMap _longFields;
};

}  // namespace VARN::GameEventProto
