/*
 * Serialises a Graph by walking it breadth first from the root. Objects met as values get an id
 * and, unless they are strings or structs, are queued and written later as top-level records, with
 * a reference left in their place. Strings are written in full at their first use and structs at
 * each use. One counter numbers objects and libraries, so the order of lookups decides the ids in
 * the output. Library records have to be out before a header names them, and metadata is written
 * once and then referred to by id.
 */
#include "engine/serial/nrbf_writer.h"

#include <deque>
#include <string>
#include <unordered_map>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_records.h"
#include "engine/serial/serial_error.h"
#include "engine/serial/utf8.h"

namespace engine::nrbf {
namespace {

class Sink {
 public:
  std::vector<std::uint8_t> bytes;

  void U8(std::uint8_t v) { bytes.push_back(v); }
  // Writes the low `size` bytes, least significant first: 0x0102 with size 2 becomes 02 01.
  void Raw(std::uint64_t v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { Raw(static_cast<std::uint32_t>(v), 4); }
  void String(const std::string& text) {
    // Repaired before the length is taken, so the prefix counts the bytes that are really written.
    if (!utf8::IsValid(text)) return Chars(utf8::Repair(text));
    Chars(text);
  }

 private:
  void Chars(const std::string& text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // Seven bits per byte, low group first, with the top bit set while more follow. A length of
    // 300 becomes AC 02; an empty string is the single byte 00.
    while (length >= 0x80) {
      U8(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    U8(static_cast<std::uint8_t>(length));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
};

class Writer {
 public:
  explicit Writer(const Graph& graph)
      : graph_(graph), ids_(graph.objects.size(), 0), metadataByClass_(graph.classes.size(), 0) {}

  std::vector<std::uint8_t> Run() {
    if (!graph_.root.isObject() || graph_.root.object() >= graph_.objects.size()) {
      throw SerialError("the root of a stream must be an object of the graph");
    }
    const ObjectIndex root = graph_.root.object();
    // Looked up before anything is written because the header holds the root's id. As the first
    // number drawn, it is 1.
    const std::int32_t rootId = Lookup(root).id;
    out_.U8(kSerializedStreamHeader);
    out_.I32(rootId);
    out_.I32(-1);
    out_.I32(1);
    out_.I32(0);
    // Lookup assigns ids but does not queue, so the root is queued by hand.
    queue_.push_back(root);
    while (!queue_.empty()) {
      const ObjectIndex next = queue_.front();
      queue_.pop_front();
      WriteRecord(next, ids_[next]);
    }
    out_.U8(kMessageEnd);
    return std::move(out_.bytes);
  }

 private:
  struct Id {
    std::int32_t id;
    // True at the lookup that gave the object its id; WriteValue then queues it or writes the
    // string out.
    bool isNew;
  };
  struct Metadata {
    std::int32_t id;
    // The layout that was written under this id, kept for comparison with later classes of the
    // same name.
    std::uint32_t classIndex;
  };
  // Matches no object index and differs from the initial -1; see EnsureLibrary.
  static constexpr std::int64_t kLibraryToken = -2;

  // Ids come from one counter; every lookup uses a number, except a repeated lookup of the
  // object looked up just before, so ids have gaps exactly where the platform's have them.
  Id Lookup(ObjectIndex index, bool isStruct = false) {
    // A struct draws a fresh negative id at each use and is not recorded in ids_, so one that is
    // used twice is written twice. It also leaves previous_ as it was.
    if (isStruct) return {-counter_++, true};
    if (previous_ == static_cast<std::int64_t>(index)) return {previousId_, false};
    // Drawn even if the object already has an id. With the counter at 5, looking up an object with
    // id 2 returns 2 and uses up 5; repeating it at once uses nothing, and the next new object
    // gets 6.
    const std::int32_t number = counter_++;
    Id result{ids_[index], false};
    if (result.id == 0) result = {ids_[index] = number, true};
    previous_ = index;
    previousId_ = result.id;
    return result;
  }

  void EnsureLibrary(const std::string& library) {
    if (library.empty() || libraries_.count(library) != 0) return;
    const std::int32_t id = counter_++;
    // The library becomes the last thing looked up, so the next lookup of the previous object
    // draws a number again.
    previous_ = kLibraryToken;
    previousId_ = id;
    libraries_.emplace(library, id);
    out_.U8(kBinaryLibrary);
    out_.I32(id);
    out_.String(library);
  }

  // The library of an object's runtime class: its class's, or for an array its element class's.
  const std::string& LibraryOf(const Object& o) const {
    // Static because a reference to it is returned.
    static const std::string none;
    if (o.kind == ObjectKind::Class && o.classIndex < graph_.classes.size()) return graph_.classes[o.classIndex].library;
    if (o.kind == ObjectKind::Array && o.elementType < graph_.types.size()) return graph_.types[o.elementType].library;
    return none;
  }

  const Object& ObjectAt(ObjectIndex index) const {
    if (index >= graph_.objects.size()) throw SerialError("a value refers to an object outside the graph");
    return graph_.objects[index];
  }

  void WriteRecord(ObjectIndex index, std::int32_t id) {
    const Object& o = ObjectAt(index);
    switch (o.kind) {
      case ObjectKind::String:
        out_.U8(kObjectString);
        out_.I32(id);
        out_.String(o.text);
        break;
      case ObjectKind::Class: WriteClass(o, id); break;
      case ObjectKind::Array: WriteArray(o, id); break;
    }
  }

  void WriteClass(const Object& o, std::int32_t id) {
    if (o.classIndex >= graph_.classes.size()) throw SerialError("an object refers to a class outside the graph");
    const ClassInfo& info = graph_.classes[o.classIndex];
    if (info.memberNames.size() != info.memberTypes.size() || o.values.size() != info.memberTypes.size()) {
      throw SerialError("object of class " + info.name + " does not have one value per member");
    }
    // Library records cannot stand inside a class record, so those the header needs go out first,
    // together with those of the directly held objects. The order of these calls decides the
    // library ids. A nested struct brings its own further libraries in front of its own record.
    EnsureLibrary(info.library);
    for (const Value& v : o.values) {
      if (v.isObject()) EnsureLibrary(LibraryOf(ObjectAt(v.object())));
    }
    for (const TypeRef& type : info.memberTypes) EnsureLibrary(type.library);
    WriteClassHeader(o, info, id);
    for (std::size_t i = 0; i < o.values.size(); ++i) WriteValue(info.memberTypes[i], o.values[i]);
  }

  // Writes full metadata for the first instance and a short record after that: if object 1 was
  // written in full, object 4 becomes ClassWithId, 4, 1. Classes are matched by index first, then
  // by name and library, so equal entries in graph_.classes share one metadata id.
  void WriteClassHeader(const Object& o, const ClassInfo& info, std::int32_t id) {
    std::int32_t& known = metadataByClass_[o.classIndex];
    if (known == 0) {
      const std::string key = info.name + '\n' + info.library;
      const auto seen = metadata_.find(key);
      if (seen == metadata_.end()) {
        metadata_.emplace(key, Metadata{id, o.classIndex});
        // May be negative when the first instance is a struct; 0 is free to mean unknown because
        // ids start at 1.
        known = id;
        WriteFullClassHeader(info, id);
        return;
      }
      // A later layout of the same class that differs is written in full and not remembered.
      if (!(graph_.classes[seen->second.classIndex] == info)) return WriteFullClassHeader(info, id);
      known = seen->second.id;
    }
    out_.U8(kClassWithId);
    out_.I32(id);
    out_.I32(known);
  }

  void WriteFullClassHeader(const ClassInfo& info, std::int32_t id) {
    out_.U8(info.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
    out_.I32(id);
    out_.String(info.name);
    out_.I32(static_cast<std::int32_t>(info.memberNames.size()));
    for (const std::string& name : info.memberNames) out_.String(name);
    // Type codes for the whole class come first, then the extra data in the same order, as
    // ReadClassInfo expects.
    for (const TypeRef& type : info.memberTypes) out_.U8(static_cast<std::uint8_t>(type.binaryType));
    for (const TypeRef& type : info.memberTypes) WriteAdditionalInfo(type);
    // Relies on WriteClass having called EnsureLibrary; at() throws if the library has no id.
    if (!info.library.empty()) out_.I32(libraries_.at(info.library));
  }

  void WriteAdditionalInfo(const TypeRef& type) {
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: out_.U8(static_cast<std::uint8_t>(type.primitive)); break;
      case BinaryType::SystemClass: out_.String(type.className); break;
      case BinaryType::Class:
        if (type.library.empty()) throw SerialError("class type " + type.className + " names no library");
        out_.String(type.className);
        out_.I32(libraries_.at(type.library));
        break;
      default: break;
    }
  }

  void WritePrimitive(PrimitiveType type, const Value& v) {
    // A declared primitive has no type tag in the stream, so a value of another type or a null
    // would be misread, and with another size would shift what follows.
    if (!v.isPrimitive() || v.primitiveType() != type) {
      throw SerialError("a value of a " + std::string(PrimitiveTypeName(type)) + " member is not a " +
                        std::string(PrimitiveTypeName(type)));
    }
    if (type == PrimitiveType::Char) {
      std::string encoded;
      utf8::Append(encoded, static_cast<char32_t>(v.bits() & 0xFFFF));
      out_.bytes.insert(out_.bytes.end(), encoded.begin(), encoded.end());
    } else if (type == PrimitiveType::Boolean) {
      out_.U8(v.bits() != 0 ? 1 : 0);
    } else {
      out_.Raw(v.bits(), PrimitiveWireSize(type));
    }
  }

  // Chooses the encoding by declared type, then by value. Declared primitives are raw, while a
  // primitive in a slot of another type is tagged with its code.
  void WriteValue(const TypeRef& type, const Value& v) {
    if (type.binaryType == BinaryType::Primitive) return WritePrimitive(type.primitive, v);
    if (v.isNull()) return out_.U8(kObjectNull);
    if (v.isPrimitive()) {
      if (!IsValuePrimitive(static_cast<std::uint8_t>(v.primitiveType()))) {
        throw SerialError("a primitive value of an invalid type");
      }
      out_.U8(kMemberPrimitiveTyped);
      out_.U8(static_cast<std::uint8_t>(v.primitiveType()));
      return WritePrimitive(v.primitiveType(), v);
    }
    const Object& o = ObjectAt(v.object());
    if (o.kind == ObjectKind::Class && o.isStruct) {
      // A struct that contains itself through the graph would otherwise recurse without end.
      if (++depth_ > kMaxNesting) throw SerialError("structs nest deeper than " + std::to_string(kMaxNesting));
      WriteClass(o, Lookup(v.object(), true).id);
      --depth_;
      return;
    }
    const Id id = Lookup(v.object());
    if (o.kind == ObjectKind::String && id.isNew) {
      out_.U8(kObjectString);
      out_.I32(id.id);
      out_.String(o.text);
      return;
    }
    // isNew holds once per object, so it is queued once however often it is referenced, and cycles
    // come to an end.
    if (id.isNew) queue_.push_back(v.object());
    out_.U8(kMemberReference);
    out_.I32(id.id);
  }

  void WriteArray(const Object& o, std::int32_t id) {
    if (o.elementType >= graph_.types.size()) throw SerialError("an array refers to a type outside the graph");
    const TypeRef& element = graph_.types[o.elementType];
    // Must come before the first byte of the array record, which may name this library's id.
    EnsureLibrary(element.library);
    switch (o.arrayForm) {
      case ArrayForm::SinglePrimitive:
        if (element.binaryType != BinaryType::Primitive) throw SerialError("a primitive array of non-primitives");
        out_.U8(kArraySinglePrimitive);
        out_.I32(id);
        out_.I32(static_cast<std::int32_t>(o.values.size()));
        out_.U8(static_cast<std::uint8_t>(element.primitive));
        break;
      case ArrayForm::SingleObject:
      case ArrayForm::SingleString:
        out_.U8(o.arrayForm == ArrayForm::SingleObject ? kArraySingleObject : kArraySingleString);
        out_.I32(id);
        out_.I32(static_cast<std::int32_t>(o.values.size()));
        break;
      case ArrayForm::Binary: WriteBinaryArrayHeader(o, element, id); break;
    }
    if (element.binaryType == BinaryType::Primitive) {
      for (const Value& v : o.values) WritePrimitive(element.primitive, v);
      return;
    }
    std::uint32_t nulls = 0;
    // Nulls are gathered and written as one run ahead of the next value or at the end: null, null,
    // x, null gives a run of 2, x, and a single null. Class members get no runs, since the reader
    // accepts them just in arrays.
    for (const Value& v : o.values) {
      if (v.isNull()) {
        ++nulls;
        continue;
      }
      FlushNulls(nulls);
      WriteValue(element, v);
    }
    FlushNulls(nulls);
  }

  void WriteBinaryArrayHeader(const Object& o, const TypeRef& element, std::int32_t id) {
    std::uint64_t count = 1;
    for (std::int32_t length : o.lengths) count *= static_cast<std::uint64_t>(length < 0 ? 0 : length);
    const bool offsets = o.shape >= ArrayShape::SingleOffset;
    // The reader derives the element count from the lengths, so they must agree: lengths 2 and 3
    // need 6 values. Lower bounds count for the offset shapes alone.
    if (o.lengths.empty() || count != o.values.size() || (offsets && o.lowerBounds.size() != o.lengths.size())) {
      throw SerialError("an array's lengths do not match its elements");
    }
    out_.U8(kBinaryArray);
    out_.I32(id);
    out_.U8(static_cast<std::uint8_t>(o.shape));
    out_.I32(static_cast<std::int32_t>(o.lengths.size()));
    for (std::int32_t length : o.lengths) out_.I32(length);
    if (offsets) {
      for (std::int32_t bound : o.lowerBounds) out_.I32(bound);
    }
    out_.U8(static_cast<std::uint8_t>(element.binaryType));
    WriteAdditionalInfo(element);
  }

  // Picks the shortest record: one byte for a single null, two for up to 255, five beyond that, so
  // 300 becomes 0E 2C 01 00 00. A count of 0 writes nothing, and the caller's counter is reset.
  void FlushNulls(std::uint32_t& nulls) {
    if (nulls == 1) {
      out_.U8(kObjectNull);
    } else if (nulls > 1 && nulls < 256) {
      out_.U8(kObjectNullMultiple256);
      out_.U8(static_cast<std::uint8_t>(nulls));
    } else if (nulls >= 256) {
      out_.U8(kObjectNullMultiple);
      out_.I32(static_cast<std::int32_t>(nulls));
    }
    nulls = 0;
  }

  const Graph& graph_;
  Sink out_;
  // Stream id per object index; 0 until the object's first lookup.
  std::vector<std::int32_t> ids_;
  std::int32_t counter_ = 1;
  // Index of the object looked up last, or a negative marker; wider than ObjectIndex so that both
  // fit.
  std::int64_t previous_ = -1;
  std::int32_t previousId_ = 0;
  // Objects that have an id but whose record is still to be written.
  std::deque<ObjectIndex> queue_;
  std::unordered_map<std::string, std::int32_t> libraries_;
  std::unordered_map<std::string, Metadata> metadata_;
  std::vector<std::int32_t> metadataByClass_;  // metadata id per class index; 0 until known
  int depth_ = 0;
};

}  // namespace

std::vector<std::uint8_t> Write(const Graph& graph) { return Writer(graph).Run(); }

}  // namespace engine::nrbf
