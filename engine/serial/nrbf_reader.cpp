/*
 * Turns the bytes of an object stream into a Graph in one forward pass followed by a patching
 * step. Top-level records are taken until the end record; class and array records read their own
 * values, and a value that is itself an object record goes back through the same dispatch.
 * References are stored as null placeholders and noted in a list, so they can point to objects
 * further on, and are filled in after the end record. Libraries and class metadata, by contrast,
 * must be declared before use. Object and library ids share one number space in which an id may be
 * taken once.
 */
#include "engine/serial/nrbf_reader.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/serial/byte_cursor.h"
#include "engine/serial/nrbf_records.h"
#include "engine/serial/serial_error.h"
#include "engine/serial/utf8.h"

namespace engine::nrbf {
namespace {

// One-shot parser: Run moves the graph out, so an instance serves a single stream. Failures leave
// by exception, which is why depth_ and the tables are not restored on error.
class Reader {
 public:
  // A null run of a few bytes can stand for a huge number of elements, so the total expansion is
  // capped in relation to the input: a 1000-byte stream may expand 65536 + 4000 = 69536 nulls.
  explicit Reader(std::span<const std::uint8_t> bytes)
      : in_(bytes), nullBudget_(65536 + 4 * bytes.size()) {}

  Graph Run() {
    const std::int32_t rootId = ReadHeader();
    for (;;) {
      const std::size_t at = in_.pos();
      const std::uint8_t type = in_.U8("the record list (no end record)");
      if (type == kMessageEnd) break;
      if (type == kBinaryLibrary) {
        ReadLibrary(at);
      } else if (IsObjectRecord(type)) {
        ReadObject(type, at);
      } else if (type <= kArraySingleString) {
        // What is left of the known codes is a second header and the records that stand for a
        // value, such as nulls and references, which need an enclosing object or array.
        in_.Fail("record type " + Hex(type) + " cannot stand between objects", at);
      } else {
        in_.Fail("unknown record type " + Hex(type), at);
      }
    }
    // Resolve and the root lookup both need objectsById_ to be complete, so they wait for the end
    // record; the root may be defined at any point of the stream.
    Resolve();
    const auto root = objectsById_.find(rootId);
    if (root == objectsById_.end()) {
      // Offset 1 is where the root id lies, right after the header's type byte.
      in_.Fail("the root object id " + std::to_string(rootId) + " is never defined", 1);
    }
    graph_.root = Value::Object(root->second);
    return std::move(graph_);
  }

 private:
  // Where a value read from a record lands, so that a reference can be filled in later.
  struct Slot {
    // Indexes instead of a pointer, because the object and value vectors move their contents as
    // they grow.
    ObjectIndex owner;
    std::uint32_t index;
  };
  struct PendingReference {
    Slot slot;
    std::int32_t id;
    // Start of the reference record, so that a missing target is reported where it was named.
    std::size_t offset;
  };

  // Codes 1 to 7 are classes, strings and general arrays, 0x0F to 0x11 the compact arrays. The
  // codes between them carry values, libraries or the end mark and define no object.
  static bool IsObjectRecord(std::uint8_t type) {
    return (type >= kClassWithId && type <= kBinaryArray) ||
           (type >= kArraySinglePrimitive && type <= kArraySingleString);
  }

  // The header is 17 bytes: the type byte, then root id, header id, major and minor version as
  // 32-bit integers. A version other than 1.0 is therefore reported at offset 9.
  std::int32_t ReadHeader() {
    if (in_.remaining() == 0) in_.Fail("empty stream", 0);
    const std::uint8_t type = in_.U8("the header");
    if (type != kSerializedStreamHeader) {
      in_.Fail("not a serialized object stream: first record type " + Hex(type) + " is not a header", 0);
    }
    const std::int32_t rootId = in_.I32("the header");
    in_.I32("the header");  // header id: not used by object graphs
    const std::size_t versionAt = in_.pos();
    const std::int32_t major = in_.I32("the header");
    const std::int32_t minor = in_.I32("the header");
    if (major != 1 || minor != 0) {
      in_.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), versionAt);
    }
    return rootId;
  }

  // Dispatches an object record whose type byte, at offset `at`, has been consumed. depth_ counts
  // the calls in progress: level 64 is accepted, level 65 fails before recursion can go deeper.
  // The default case takes the class records, since callers pass codes that satisfy
  // IsObjectRecord.
  ObjectIndex ReadObject(std::uint8_t type, std::size_t at) {
    if (++depth_ > kMaxNesting) in_.Fail("records nest deeper than " + std::to_string(kMaxNesting), at);
    ObjectIndex index = 0;
    switch (type) {
      case kObjectString: index = ReadString(at); break;
      case kBinaryArray: index = ReadBinaryArray(at); break;
      case kArraySinglePrimitive: index = ReadSinglePrimitiveArray(at); break;
      case kArraySingleObject: index = ReadSingleArray(at, ArrayForm::SingleObject); break;
      case kArraySingleString: index = ReadSingleArray(at, ArrayForm::SingleString); break;
      default: index = ReadClass(type, at); break;
    }
    --depth_;
    return index;
  }

  // Reads the record of a member or element value. A null run (elements only) is returned as a
  // null value with `nullRun` set to its length.
  Value ReadValueRecord(Slot slot, std::uint32_t* nullRun) {
    // A library record may stand in front of the value that needs it; it yields no value itself,
    // so the loop goes on to the next record.
    for (;;) {
      const std::size_t at = in_.pos();
      const std::uint8_t type = in_.U8("a value record");
      switch (type) {
        case kBinaryLibrary: ReadLibrary(at); continue;
        case kObjectNull: return Value::Null();
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (nullRun == nullptr) in_.Fail("a run of nulls outside an array", at);
          const std::uint32_t count = type == kObjectNullMultiple256
                                          ? in_.U8("a null run")
                                          : in_.Count("null run length", 0);
          // ReadElements takes a run of 0 to mean a single value, so a zero-length run must not
          // get through.
          if (count == 0) in_.Fail("a null run of length 0", at);
          *nullRun = count;
          return Value::Null();
        }
        case kMemberPrimitiveTyped: {
          const PrimitiveType primitive = ReadPrimitiveCode();
          return ReadPrimitive(primitive);
        }
        case kMemberReference:
          // The null returned here holds the place: the caller must store it at `slot`, where
          // Resolve overwrites it.
          pending_.push_back({slot, in_.I32("a reference"), at});
          return Value::Null();
        case kMessageEnd: in_.Fail("end record inside an object", at);
        default:
          if (!IsObjectRecord(type)) in_.Fail("unknown record type " + Hex(type), at);
          return Value::Object(ReadObject(type, at));
      }
    }
  }

  ObjectIndex ReadClass(std::uint8_t type, std::size_t at) {
    const std::int32_t id = in_.I32("an object id");
    std::uint32_t classIndex = 0;
    if (type == kClassWithId) {
      const std::size_t metaAt = in_.pos();
      const std::int32_t metadataId = in_.I32("a metadata id");
      const auto found = metadataById_.find(metadataId);
      if (found == metadataById_.end()) {
        in_.Fail("class metadata of object " + std::to_string(metadataId) + " has not been read", metaAt);
      }
      classIndex = found->second;
    } else {
      classIndex = graph_.AddClassInfo(ReadClassInfo(type));
    }
    // Registered whether the metadata is new or reused, and before the members are read, so nested
    // and later objects can name this id as their source. If object 1 brings the metadata and
    // object 4 reuses it, a later record may name 1 or 4.
    metadataById_[id] = classIndex;
    // The values start empty and are appended by ReadMembers. A negative id marks an inline value
    // type.
    const ObjectIndex index = graph_.AddClassObject(classIndex, {}, id < 0);
    Stamp(index, id, at);
    ReadMembers(index);
    return index;
  }

  ClassInfo ReadClassInfo(std::uint8_t type) {
    ClassInfo info;
    info.name = in_.String("a class name");
    const std::uint32_t count = in_.Count("member count", 1);
    info.memberNames.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) info.memberNames.push_back(in_.String("a member name"));
    const bool typed = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
    if (typed) {
      in_.Need(count, "the member types");
      std::vector<std::uint8_t> kinds(count);
      // The type codes come as one block and the extra data follows in the same member order,
      // hence two passes. For an Int32 and a Class member the stream holds 0, 4, then 8 for Int32,
      // then the class name and library id.
      for (auto& kind : kinds) kind = ReadBinaryTypeCode();
      info.memberTypes.reserve(count);
      for (auto kind : kinds) info.memberTypes.push_back(ReadAdditionalInfo(static_cast<BinaryType>(kind)));
    } else {
      // Without declared types each value is read as a record, so a primitive has to bring its own
      // type code.
      info.memberTypes.assign(count, TypeRef::OfObject());
    }
    if (type == kClassWithMembers || type == kClassWithMembersAndTypes) {
      // Taken before the id is read, so an undeclared library is reported at the id's own offset.
      const std::size_t libraryAt = in_.pos();
      info.library = Library(libraryAt, in_.I32("a library id"));
    }
    return info;
  }

  // Appends one value per member, so value i lands at index i, as the Slot handed to
  // ReadValueRecord promises. Members declared primitive stand raw in the stream, without a record
  // byte.
  void ReadMembers(ObjectIndex owner) {
    const std::uint32_t classIndex = graph_.objects[owner].classIndex;
    const std::size_t count = graph_.classes[classIndex].memberTypes.size();
    graph_.objects[owner].values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      // Nested records may grow the tables, so nothing is held across the read.
      const TypeRef& type = graph_.classes[classIndex].memberTypes[i];
      const bool primitive = type.binaryType == BinaryType::Primitive;
      const PrimitiveType primitiveType = type.primitive;
      const Value v = primitive ? ReadPrimitive(primitiveType)
                                : ReadValueRecord({owner, static_cast<std::uint32_t>(i)}, nullptr);
      graph_.objects[owner].values.push_back(v);
    }
  }

  ObjectIndex ReadString(std::size_t at) {
    const std::int32_t id = in_.I32("an object id");
    const ObjectIndex index = graph_.AddString(in_.String("a string value"));
    Stamp(index, id, at);
    return index;
  }

  ObjectIndex ReadBinaryArray(std::size_t at) {
    const std::int32_t id = in_.I32("an object id");
    const std::size_t shapeAt = in_.pos();
    const std::uint8_t shape = in_.U8("an array shape");
    if (shape > 5) in_.Fail("unknown array shape " + std::to_string(shape), shapeAt);
    // Shapes 2 and 5 are rectangular and may have up to 32 dimensions; the others need rank 1.
    // Shapes 3 to 5 add one lower bound per dimension after the lengths.
    const bool oneDimension = shape == 0 || shape == 1 || shape == 3 || shape == 4;
    const bool offsets = shape >= 3;
    const std::size_t rankAt = in_.pos();
    const std::int32_t rank = in_.I32("an array rank");
    if (rank < 1 || rank > 32 || (oneDimension && rank != 1)) {
      in_.Fail("array rank " + std::to_string(rank) + " does not fit its shape", rankAt);
    }
    Object array;
    array.kind = ObjectKind::Array;
    array.shape = static_cast<ArrayShape>(shape);
    std::uint64_t count = 1;
    for (std::int32_t d = 0; d < rank; ++d) {
      const std::size_t lengthAt = in_.pos();
      array.lengths.push_back(static_cast<std::int32_t>(in_.Count("array length", 0)));
      // The product is checked after each dimension, so it is below 2^31 before the next
      // multiplication and does not wrap in 64 bits. Lengths 3 and 4 give 12 elements.
      count *= static_cast<std::uint64_t>(array.lengths.back());
      if (count > 0x7FFFFFFF) in_.Fail("array has more than 2^31 elements", lengthAt);
    }
    for (std::int32_t d = 0; offsets && d < rank; ++d) array.lowerBounds.push_back(in_.I32("a lower bound"));
    const TypeRef element = ReadAdditionalInfo(static_cast<BinaryType>(ReadBinaryTypeCode()));
    return FinishArray(std::move(array), element, id, at, static_cast<std::uint32_t>(count));
  }

  ObjectIndex ReadSinglePrimitiveArray(std::size_t at) {
    const std::int32_t id = in_.I32("an object id");
    const std::uint32_t count = in_.Count("array length", 0);
    Object array;
    array.kind = ObjectKind::Array;
    array.arrayForm = ArrayForm::SinglePrimitive;
    return FinishArray(std::move(array), TypeRef::OfPrimitive(ReadPrimitiveCode()), id, at, count);
  }

  ObjectIndex ReadSingleArray(std::size_t at, ArrayForm form) {
    const std::int32_t id = in_.I32("an object id");
    const std::uint32_t count = in_.Count("array length", 0);
    Object array;
    array.kind = ObjectKind::Array;
    array.arrayForm = form;
    // These records carry no element type, so the form supplies it.
    const TypeRef element = form == ArrayForm::SingleString ? TypeRef::OfString() : TypeRef::OfObject();
    return FinishArray(std::move(array), element, id, at, count);
  }

  // Common tail of the array readers, called with the cursor on the first element. The array joins
  // the graph and takes its id before its elements are read, so a nested record that reuses the id
  // is caught. PrimitiveArray elements are objects of their own and go through ReadElements.
  ObjectIndex FinishArray(Object array, const TypeRef& element, std::int32_t id, std::size_t at,
                          std::uint32_t count) {
    array.elementType = graph_.InternType(element);
    graph_.objects.push_back(std::move(array));
    const auto index = static_cast<ObjectIndex>(graph_.objects.size() - 1);
    Stamp(index, id, at);
    if (element.binaryType == BinaryType::Primitive) {
      ReadPrimitiveElements(index, element.primitive, count);
    } else {
      ReadElements(index, count);
    }
    return index;
  }

  void ReadPrimitiveElements(ObjectIndex owner, PrimitiveType type, std::uint32_t count) {
    // Compared with the bytes left before memory is reserved: 1000 Int32 values need 4000 bytes.
    // For Char this is a minimum, so the data can still run out in the loop.
    const std::size_t need = PrimitiveWireSize(type) * std::size_t{count};
    if (need > in_.remaining()) {
      in_.Fail("array of " + std::to_string(count) + " " + std::string(PrimitiveTypeName(type)) +
                   " values needs " + std::to_string(need) + " bytes, " + std::to_string(in_.remaining()) +
                   " remain",
               in_.pos());
    }
    // Can be held over the loop because reading primitives adds no objects.
    auto& values = graph_.objects[owner].values;
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) values.push_back(ReadPrimitive(type));
  }

  void ReadElements(ObjectIndex owner, std::uint32_t count) {
    // Apart from null runs an element takes at least one byte, so the bytes left bound this
    // allocation whatever the count claims.
    graph_.objects[owner].values.reserve(std::min<std::size_t>(count, in_.remaining()));
    std::uint32_t filled = 0;
    while (filled < count) {
      const std::size_t at = in_.pos();
      std::uint32_t run = 0;
      const Value v = ReadValueRecord({owner, filled}, &run);
      // Fetched after the read, which may have added objects and moved this array.
      auto& values = graph_.objects[owner].values;
      if (run == 0) {
        values.push_back(v);
        ++filled;
        continue;
      }
      // With 10 elements of which 4 are filled, a run of 6 completes the array and a run of 7
      // fails.
      if (run > count - filled) {
        in_.Fail("a run of " + std::to_string(run) + " nulls passes the array's end (" +
                     std::to_string(count - filled) + " elements left)",
                 at);
      }
      if (run > nullBudget_) in_.Fail("null runs expand to more elements than the stream can justify", at);
      nullBudget_ -= run;
      // A default Value is null, so resizing writes the run. `filled` stays equal to
      // values.size(), which keeps later slot indexes right.
      values.resize(values.size() + run);
      filled += run;
    }
  }

  std::uint8_t ReadBinaryTypeCode() {
    const std::size_t at = in_.pos();
    const std::uint8_t code = in_.U8("a type code");
    if (code > 7) in_.Fail("unknown member type code " + std::to_string(code), at);
    return code;
  }

  PrimitiveType ReadPrimitiveCode() {
    const std::size_t at = in_.pos();
    const std::uint8_t code = in_.U8("a primitive type code");
    if (code == static_cast<std::uint8_t>(PrimitiveType::Decimal)) in_.Fail("Decimal values are not supported", at);
    if (!IsValuePrimitive(code)) in_.Fail("invalid primitive type code " + std::to_string(code), at);
    return static_cast<PrimitiveType>(code);
  }

  // Reads what follows a type code in the stream; String, Object, ObjectArray and StringArray have
  // nothing further.
  TypeRef ReadAdditionalInfo(BinaryType kind) {
    TypeRef type;
    type.binaryType = kind;
    switch (kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: type.primitive = ReadPrimitiveCode(); break;
      case BinaryType::SystemClass: type.className = in_.String("a class name"); break;
      case BinaryType::Class: {
        type.className = in_.String("a class name");
        const std::size_t libraryAt = in_.pos();
        type.library = Library(libraryAt, in_.I32("a library id"));
        break;
      }
      default: break;
    }
    return type;
  }

  Value ReadPrimitive(PrimitiveType type) {
    // A non-zero byte becomes 1, so that two true values also compare equal by their bits.
    if (type == PrimitiveType::Boolean) return Value::Boolean(in_.U8("a Boolean value") != 0);
    if (type == PrimitiveType::Char) return Value::Primitive(type, ReadChar());
    return Value::Primitive(type, in_.Raw(PrimitiveWireSize(type), "a primitive value"));
  }

  // One UTF-16 code unit written as UTF-8 (1 to 3 bytes).
  std::uint64_t ReadChar() {
    const std::size_t at = in_.pos();
    const std::uint8_t lead = in_.U8("a Char value");
    if (lead < 0x80) return lead;
    // A stray continuation byte (0x80 to 0xBF) also takes the two-byte path and is turned down by
    // the validity check below.
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (extra == 3) in_.Fail("Char value outside the basic multilingual plane", at);
    std::string bytes(1, static_cast<char>(lead));
    for (std::size_t i = 0; i < extra; ++i) bytes += static_cast<char>(in_.U8("a Char value"));
    if (!utf8::IsValid(bytes)) in_.Fail("invalid UTF-8 in a Char value", at);
    const auto b = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(bytes[i])}; };
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9; E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    return extra == 1 ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F)
                      : ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  }

  void ReadLibrary(std::size_t at) {
    const std::int32_t id = in_.I32("a library id");
    std::string name = in_.String("a library name");
    // An empty name would read as the core library, which never has a library record.
    if (name.empty()) in_.Fail("library " + std::to_string(id) + " has an empty name", at);
    // Stamp makes the same check from the object side, so neither kind can take an id of the
    // other.
    if (libraries_.count(id) != 0 || objectsById_.count(id) != 0) {
      in_.Fail("id " + std::to_string(id) + " is used twice", at);
    }
    libraries_.emplace(id, std::move(name));
  }

  const std::string& Library(std::size_t at, std::int32_t id) {
    const auto found = libraries_.find(id);
    if (found == libraries_.end()) in_.Fail("library id " + std::to_string(id) + " has not been declared", at);
    return found->second;
  }

  // Gives an object that is already in the graph its stream id. The offset fits 32 bits because
  // Read limits the stream's size.
  void Stamp(ObjectIndex index, std::int32_t id, std::size_t at) {
    if (objectsById_.count(id) != 0 || libraries_.count(id) != 0) {
      in_.Fail("id " + std::to_string(id) + " is used twice", at);
    }
    objectsById_.emplace(id, index);
    graph_.objects[index].streamId = id;
    graph_.objects[index].streamOffset = static_cast<std::uint32_t>(at);
  }

  // The placeholders have been stored by now, so the slots exist. If member 2 of an object named
  // id 9, its null becomes the index recorded for id 9. Cycles need no special care, since
  // references are plain indexes.
  void Resolve() {
    for (const PendingReference& ref : pending_) {
      const auto found = objectsById_.find(ref.id);
      if (found == objectsById_.end()) {
        in_.Fail("reference to object id " + std::to_string(ref.id) + ", which the stream never defines",
                 ref.offset);
      }
      graph_.objects[ref.slot.owner].values[ref.slot.index] = Value::Object(found->second);
    }
  }

  Cursor in_;
  Graph graph_;
  std::unordered_map<std::int32_t, ObjectIndex> objectsById_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  // From the id of a class record to its index in Graph::classes; several ids may share one class.
  std::unordered_map<std::int32_t, std::uint32_t> metadataById_;
  std::vector<PendingReference> pending_;
  // Nulls that runs may still add, counted over the whole stream and not per array.
  std::size_t nullBudget_;
  int depth_ = 0;
};

}  // namespace

Graph Read(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxStreamBytes) {
    throw SerialError("stream of " + std::to_string(bytes.size()) + " bytes is larger than the " +
                          std::to_string(kMaxStreamBytes) + "-byte limit",
                      0);
  }
  return Reader(bytes).Run();
}

}  // namespace engine::nrbf
