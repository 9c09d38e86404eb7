#pragma once
// In-memory form of a binary object-serialisation (NRBF) stream: an object graph of
// strings, class instances and arrays, with primitive values and references between them.
// The reader produces a Graph, the writer consumes one; typed layouts build and read them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::nrbf {

// Wire codes of the primitive types.
enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// Wire codes of the member and element type kinds.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// True for the primitive codes that can be stored as values (every code but Decimal, Null, String).
bool IsValuePrimitive(std::uint8_t code);
// Size on the wire in bytes; Char is 1 to 3 bytes of UTF-8 and reports 1 (its minimum).
std::size_t PrimitiveWireSize(PrimitiveType type);
// The runtime's name of the type ("Int32", "Single", ...).
std::string_view PrimitiveTypeName(PrimitiveType type);

// Index of an object in Graph::objects.
using ObjectIndex = std::uint32_t;

// A member or element value: null, a primitive, or a reference to an object of the graph.
class Value {
 public:
  enum class Kind : std::uint8_t { Null, Primitive, Object };

  Value() = default;
  static Value Null() { return Value(); }
  static Value Boolean(bool v) { return Primitive(PrimitiveType::Boolean, v ? 1 : 0); }
  static Value Int32(std::int32_t v) { return Primitive(PrimitiveType::Int32, static_cast<std::uint32_t>(v)); }
  static Value Int64(std::int64_t v) { return Primitive(PrimitiveType::Int64, static_cast<std::uint64_t>(v)); }
  static Value Single(float v);
  static Value Double(double v);
  // A primitive from its little-endian wire bits, zero-extended (Char holds its UTF-16 code unit).
  static Value Primitive(PrimitiveType type, std::uint64_t bits);
  static Value Object(ObjectIndex index);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isPrimitive() const { return kind_ == Kind::Primitive; }
  bool isObject() const { return kind_ == Kind::Object; }
  PrimitiveType primitiveType() const { return type_; }
  std::uint64_t bits() const { return bits_; }
  ObjectIndex object() const { return static_cast<ObjectIndex>(bits_); }

  // Typed reads of a primitive; they do not check the type (see primitiveType()).
  bool AsBoolean() const { return bits_ != 0; }
  std::int32_t AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_)); }
  std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits_); }
  float AsSingle() const;
  double AsDouble() const;

  bool operator==(const Value& other) const = default;

 private:
  Kind kind_ = Kind::Null;
  PrimitiveType type_ = PrimitiveType::Null;
  std::uint64_t bits_ = 0;
};

// The declared type of a member or of array elements.
struct TypeRef {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray only
  std::string className;                          // SystemClass and Class only
  std::string library;                            // Class only: the library's full name

  static TypeRef OfPrimitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
  static TypeRef OfString() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
  static TypeRef OfObject() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
  static TypeRef OfSystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}}; }
  static TypeRef OfClass(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
  }
  bool operator==(const TypeRef& other) const = default;
};

// Metadata of a class: its name, library and members in stream order.
struct ClassInfo {
  std::string name;
  std::string library;  // empty for classes of the core library (written as system classes)
  std::vector<std::string> memberNames;
  std::vector<TypeRef> memberTypes;  // same length as memberNames

  bool operator==(const ClassInfo& other) const = default;
};

enum class ObjectKind : std::uint8_t { String, Class, Array };

// How an array is recorded: the general form, or one of the three compact single forms.
enum class ArrayForm : std::uint8_t { Binary, SinglePrimitive, SingleObject, SingleString };

// General array shapes (BinaryArrayTypeEnum).
enum class ArrayShape : std::uint8_t {
  Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4, RectangularOffset = 5,
};

struct Object {
  ObjectKind kind = ObjectKind::String;
  bool isStruct = false;            // Class: a value type, written inline with a negative id
  ArrayForm arrayForm = ArrayForm::Binary;
  ArrayShape shape = ArrayShape::Single;
  std::uint32_t classIndex = 0;     // Class: index into Graph::classes
  std::uint32_t elementType = 0;    // Array: index into Graph::types
  std::int32_t streamId = 0;        // id the reader found (0 for built objects)
  std::uint32_t streamOffset = 0;   // offset of the reader's record (diagnostics)
  std::string text;                 // String: UTF-8
  std::vector<Value> values;        // Class: one per member; Array: elements in row-major order
  std::vector<std::int32_t> lengths;      // Binary arrays: one per dimension
  std::vector<std::int32_t> lowerBounds;  // Binary arrays of an *Offset shape: one per dimension
};

class Graph {
 public:
  std::vector<ClassInfo> classes;
  std::vector<TypeRef> types;  // element types of arrays
  std::vector<Object> objects;
  Value root;

  ObjectIndex AddString(std::string text);
  std::uint32_t AddClassInfo(ClassInfo info);
  // A class instance; `values` must match the class's members.
  ObjectIndex AddClassObject(std::uint32_t classIndex, std::vector<Value> values, bool isStruct = false);
  // Returns the index of an equal element type, adding it when new.
  std::uint32_t InternType(const TypeRef& type);
  // A one-dimensional, zero-based array recorded in the general form.
  ObjectIndex AddArray(const TypeRef& elementType, std::vector<Value> elements);

  const Object& object(ObjectIndex index) const { return objects.at(index); }
  const ClassInfo& classOf(const Object& object) const { return classes.at(object.classIndex); }
};

}  // namespace engine::nrbf
