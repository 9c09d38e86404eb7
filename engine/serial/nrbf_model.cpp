/*
 * Stores a serialized object graph in flat tables, where objects, classes and element types are
 * referred to by index. A Value packs either a primitive's bits or an object index into the same
 * 64-bit field, with its kind telling which. The Add methods append and return the new entry's
 * index, which stays valid as the tables grow, whereas references into them may not.
 */
#include "engine/serial/nrbf_model.h"

#include <cstring>

namespace engine::nrbf {

// Accepts codes 1 to 16 except 4 and 5.
bool IsValuePrimitive(std::uint8_t code) {
  return code >= 1 && code <= 16 && code != 4 && code != 5;
}

std::size_t PrimitiveWireSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
    case PrimitiveType::Char:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    // Decimal, String, Null and unlisted codes give 0, meaning no fixed size here.
    default:
      return 0;
  }
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  // Reached for a code outside the enumerators, such as one cast from an arbitrary byte.
  return "Unknown";
}

// Copies the bit pattern instead of converting, so -0 and NaN payloads survive. 1.0f is kept as
// 0x3F800000 with the upper 32 bits zero.
Value Value::Single(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return Primitive(PrimitiveType::Single, bits);
}

Value Value::Double(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return Primitive(PrimitiveType::Double, bits);
}

// The bits are stored unchecked; the caller must supply a pattern that suits `type`.
Value Value::Primitive(PrimitiveType type, std::uint64_t bits) {
  Value v;
  v.kind_ = Kind::Primitive;
  v.type_ = type;
  v.bits_ = bits;
  return v;
}

Value Value::Object(ObjectIndex index) {
  Value v;
  v.kind_ = Kind::Object;
  // Shares the field that holds primitive bits, so check the kind before reading it.
  v.bits_ = index;
  return v;
}

float Value::AsSingle() const {
  // Narrowing first selects the low 32 bits by value, whatever the machine's byte order.
  auto narrow = static_cast<std::uint32_t>(bits_);
  float v = 0;
  std::memcpy(&v, &narrow, sizeof v);
  return v;
}

double Value::AsDouble() const {
  double v = 0;
  std::memcpy(&v, &bits_, sizeof v);
  return v;
}

// Adds a new object even when the text already exists; sharing is up to the caller.
ObjectIndex Graph::AddString(std::string text) {
  Object o;
  o.kind = ObjectKind::String;
  o.text = std::move(text);
  objects.push_back(std::move(o));
  return static_cast<ObjectIndex>(objects.size() - 1);
}

std::uint32_t Graph::AddClassInfo(ClassInfo info) {
  classes.push_back(std::move(info));
  return static_cast<std::uint32_t>(classes.size() - 1);
}

// `values` must follow the member order of the class at `classIndex`; neither the index nor the
// count is checked.
ObjectIndex Graph::AddClassObject(std::uint32_t classIndex, std::vector<Value> values, bool isStruct) {
  Object o;
  o.kind = ObjectKind::Class;
  o.classIndex = classIndex;
  o.isStruct = isStruct;
  o.values = std::move(values);
  objects.push_back(std::move(o));
  return static_cast<ObjectIndex>(objects.size() - 1);
}

// Returns the index of an equal type if there is one, so repeated arrays of one element type add a
// single entry. The search is linear.
std::uint32_t Graph::InternType(const TypeRef& type) {
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (types[i] == type) return static_cast<std::uint32_t>(i);
  }
  types.push_back(type);
  return static_cast<std::uint32_t>(types.size() - 1);
}

ObjectIndex Graph::AddArray(const TypeRef& elementType, std::vector<Value> elements) {
  Object o;
  o.kind = ObjectKind::Array;
  o.arrayForm = ArrayForm::Binary;
  o.shape = ArrayShape::Single;
  o.elementType = InternType(elementType);
  // The length must be taken before the next line moves `elements` away.
  o.lengths = {static_cast<std::int32_t>(elements.size())};
  o.values = std::move(elements);
  objects.push_back(std::move(o));
  return static_cast<ObjectIndex>(objects.size() - 1);
}

}  // namespace engine::nrbf
