#pragma once
// A map from string to boxed value that keeps insertion order, and the JSON serializer's text of
// it. Values are null, booleans, 32- and 64-bit integers, single- and double-precision floats,
// texts and nested maps.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class ValueMap;

class BoxedValue {
 public:
  enum class Type : std::uint8_t { Null, Boolean, Int32, Int64, Single, Double, String, Map };

  BoxedValue() = default;
  BoxedValue(std::nullptr_t) {}
  BoxedValue(bool v) : value_(v) {}
  BoxedValue(std::int32_t v) : value_(v) {}
  BoxedValue(std::int64_t v) : value_(v) {}
  BoxedValue(float v) : value_(v) {}
  BoxedValue(double v) : value_(v) {}
  BoxedValue(std::string v) : value_(std::move(v)) {}
  BoxedValue(std::string_view v) : value_(std::string(v)) {}
  // A null pointer boxes as null, like an absent text.
  BoxedValue(const char* v) {
    if (v) value_ = std::string(v);
  }
  BoxedValue(const std::optional<std::string>& v) {
    if (v) value_ = *v;
  }
  BoxedValue(ValueMap map);

  Type type() const { return static_cast<Type>(value_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isNumber() const;

  // Typed reads; each requires the matching type().
  bool AsBoolean() const { return std::get<bool>(value_); }
  std::int32_t AsInt32() const { return std::get<std::int32_t>(value_); }
  std::int64_t AsInt64() const { return std::get<std::int64_t>(value_); }
  float AsSingle() const { return std::get<float>(value_); }
  double AsDouble() const { return std::get<double>(value_); }
  const std::string& AsString() const { return std::get<std::string>(value_); }
  const ValueMap& AsMap() const { return *std::get<std::shared_ptr<const ValueMap>>(value_); }

  // Any number converted (integers saturate at the 32-bit limits, floats are truncated toward
  // zero, NaN gives 0); 0 for anything else.
  std::int32_t ToInt32() const;
  // Any number converted to a float; 0 for anything else.
  float ToSingle() const;

  bool operator==(const BoxedValue& other) const;

 private:
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
               std::shared_ptr<const ValueMap>>
      value_;
};

class ValueMap {
 public:
  using Entry = std::pair<std::string, BoxedValue>;

  // Appends a new key; throws std::invalid_argument naming the key when it is already present.
  void Add(std::string key, BoxedValue value);
  // Replaces the value in place when the key is present, else appends it.
  void Set(std::string key, BoxedValue value);
  // The value stored under `key`, or null when absent.
  const BoxedValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  bool Remove(std::string_view key);
  void Clear() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }

  bool operator==(const ValueMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
};

namespace ValueText {
// The serializer's text of a map: {"key":value,...} in insertion order, no white space.
// Integers in decimal; floats in the shortest form that reads back to the same value, with
// ".0" when that form has neither a point nor an exponent (12 → 12.0), exponent form
// ("1E+20", "1E-05") beyond 9 digits (15 for doubles) or below 1e-4, and "NaN", "Infinity",
// "-Infinity" as JSON strings; texts as JSON strings (engine/serial/json_text.h: the quotation
// mark, backslash and control characters escaped, ill-formed UTF-8 as U+FFFD); null; nested maps
// as nested objects.
std::string Serialize(const ValueMap& map);
void AppendValue(std::string& out, const BoxedValue& value);
void AppendString(std::string& out, std::string_view text);
void AppendSingle(std::string& out, float value);
void AppendDouble(std::string& out, double value);
}  // namespace ValueText

}  // namespace engine
