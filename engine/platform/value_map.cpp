/*
 * Converts boxed numbers, keeps string-keyed entries in a vector searched from the front, and
 * writes such maps as JSON text. Insertion order is the vector's order, and it shows both in the
 * text and in comparisons. Serialize, AppendMap and AppendValue append to one shared string, with
 * nested maps handled by recursion between the last two. Both float widths go through
 * AppendShortest, which differs only in the precision it is given.
 */
#include "engine/platform/value_map.h"

#include "engine/serial/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/float_text.h"

namespace engine {

// The map moves into a shared constant object, so copies of the box share it instead of
// duplicating its entries.
BoxedValue::BoxedValue(ValueMap map) : value_(std::make_shared<const ValueMap>(std::move(map))) {}

bool BoxedValue::isNumber() const {
  Type t = type();
  return t == Type::Int32 || t == Type::Int64 || t == Type::Single || t == Type::Double;
}

namespace {
// The range is checked before the cast because casting an out-of-range double to an integer is
// undefined. 3e9 gives 2147483647, and -2.7 gives -2.
std::int32_t Saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}
}  // namespace

std::int32_t BoxedValue::ToInt32() const {
  switch (type()) {
    case Type::Int32: return AsInt32();
    // The step through double can round only magnitudes above 2^53, which saturate anyway, so no
    // result is changed by it.
    case Type::Int64: return Saturate(double(AsInt64()));
    case Type::Single: return Saturate(double(AsSingle()));
    case Type::Double: return Saturate(AsDouble());
    default: return 0;
  }
}

float BoxedValue::ToSingle() const {
  switch (type()) {
    case Type::Int32: return float(AsInt32());
    case Type::Int64: return float(AsInt64());
    case Type::Single: return AsSingle();
    case Type::Double: return float(AsDouble());
    default: return 0;
  }
}

bool BoxedValue::operator==(const BoxedValue& other) const {
  if (type() != other.type()) return false;
  // Comparing the variants would compare the maps' pointers; this compares their contents, entry
  // by entry in order.
  if (type() == Type::Map) return AsMap() == other.AsMap();
  return value_ == other.value_;
}

void ValueMap::Add(std::string key, BoxedValue value) {
  if (Find(key)) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  entries_.emplace_back(std::move(key), std::move(value));
}

void ValueMap::Set(std::string key, BoxedValue value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

const BoxedValue* ValueMap::Find(std::string_view key) const {
  for (auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

bool ValueMap::Remove(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      // Erasing shifts the later entries down, which keeps their order but invalidates the
      // iterator, hence the immediate return.
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

namespace {

// Lays out the shortest round-trip digits as the platform's general number format does: fixed
// notation unless the decimal exponent lies beyond the type's precision or below -4, then
// d.dddE+XX. A fixed form without a point gains ".0" so the text reads back as a float.
template <class Float>
void AppendShortest(std::string& out, Float value, int precision) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  // The sign bit also catches negative zero, written as "-0.0"; the digits below come from the
  // magnitude alone.
  if (std::signbit(value)) out += '-';
  if (value == 0) {
    out += "0.0";
    return;
  }
  const std::string scientific = ShortestScientific(std::fabs(value));
  std::string_view text(scientific);
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  // For 1234.5 the digits are "12345" and the exponent is 3, so scale is 4 and the point goes
  // after the fourth digit.
  const int scale = exponent + 1;  // digits before the point
  const int count = int(digits.size());
  // With precision 9, 1e8 has scale 9 and stays "100000000.0", while 1e9 has scale 10 and becomes
  // "1E+09". At the small end 0.0001 has scale -3 and stays fixed, and 0.00001 has scale -4 and
  // becomes "1E-05".
  if (scale > std::max(count, precision) || scale < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exponentText;
  } else if (scale <= 0) {
    out += "0.";
    // For 0.00123 the digits are "123" and scale is -2, so two zeros follow the point.
    out.append(size_t(-scale), '0');
    out += digits;
  } else if (scale >= count) {
    out += digits;
    // For 1200 the digits are "12" and scale is 4, so two zeros are added before ".0".
    out.append(size_t(scale - count), '0');
    out += ".0";
  } else {
    out.append(digits, 0, size_t(scale));
    out += '.';
    out.append(digits, size_t(scale), std::string::npos);
  }
}

}  // namespace

void ValueText::AppendSingle(std::string& out, float value) { AppendShortest(out, value, 9); }
void ValueText::AppendDouble(std::string& out, double value) { AppendShortest(out, value, 15); }

void ValueText::AppendString(std::string& out, std::string_view text) { json::AppendString(out, text); }

namespace {
void AppendMap(std::string& out, const ValueMap& map) {
  out += '{';
  bool first = true;
  for (auto& [key, item] : map) {
    if (!first) out += ',';
    first = false;
    ValueText::AppendString(out, key);
    out += ':';
    ValueText::AppendValue(out, item);
  }
  out += '}';
}
}  // namespace

void ValueText::AppendValue(std::string& out, const BoxedValue& value) {
  using Type = BoxedValue::Type;
  switch (value.type()) {
    case Type::Null: out += "null"; break;
    case Type::Boolean: out += value.AsBoolean() ? "true" : "false"; break;
    case Type::Int32: out += std::to_string(value.AsInt32()); break;
    case Type::Int64: out += std::to_string(value.AsInt64()); break;
    case Type::Single: AppendSingle(out, value.AsSingle()); break;
    case Type::Double: AppendDouble(out, value.AsDouble()); break;
    case Type::String: AppendString(out, value.AsString()); break;
    case Type::Map: AppendMap(out, value.AsMap()); break;
  }
}

std::string ValueText::Serialize(const ValueMap& map) {
  std::string out;
  // Only a guess at the length to spare reallocations; longer text still grows the string.
  out.reserve(32 + map.size() * 24);
  AppendMap(out, map);
  return out;
}

}  // namespace engine
