// The generic object graph: forms the game's files do not use, and hand-made streams in the
// shapes the format allows (no member types, libraries between values, forward references).

#include <gtest/gtest.h>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_views.h"
#include "engine/serial/nrbf_writer.h"
#include "engine/serial/serial_error.h"
#include "tests/engine/serial/stream_bytes.h"

namespace {

using namespace engine::nrbf;

// A class from another library holding every array form, primitives of every width, an
// inline struct holding a struct, and a reference back to itself.
Graph SampleGraph() {
  Graph g;
  const std::string library = "Sample.Lib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
  const auto inner = g.AddClassInfo({"Sample.Inner", library, {"x"}, {TypeRef::OfPrimitive(PrimitiveType::Double)}});
  const auto outer = g.AddClassInfo({"Sample.Outer", library, {"inner", "tag"},
                                     {TypeRef::OfClass("Sample.Inner", library), TypeRef::OfString()}});
  // The final true makes this a struct, written inside its holder rather than as an object of its
  // own that is referenced.
  const auto innerValue = g.AddClassObject(inner, {Value::Double(-1.25)}, true);
  const auto outerValue = g.AddClassObject(outer, {Value::Object(innerValue), Value::Null()}, true);

  Object ints;
  ints.kind = ObjectKind::Array;
  ints.arrayForm = ArrayForm::SinglePrimitive;
  ints.elementType = g.InternType(TypeRef::OfPrimitive(PrimitiveType::Int32));
  ints.values = {Value::Int32(1), Value::Int32(-1), Value::Int32(0x7FFFFFFF)};
  g.objects.push_back(ints);
  const auto intsIndex = static_cast<ObjectIndex>(g.objects.size() - 1);

  const auto shared = g.AddString("shared");
  Object mixed;
  mixed.kind = ObjectKind::Array;
  mixed.arrayForm = ArrayForm::SingleObject;
  mixed.elementType = g.InternType(TypeRef::OfObject());
  // Puts a lone null first and two nulls in a row later, so the writer meets both a single null
  // and a run. Boxed primitives sit next to references, and the shared string appears twice to
  // test identity.
  mixed.values = {Value::Null(), Value::Object(shared), Value::Primitive(PrimitiveType::Char, 0xE9), Value::Null(),
                  Value::Null(), Value::Primitive(PrimitiveType::UInt64, ~0ull), Value::Object(shared)};
  g.objects.push_back(mixed);
  const auto mixedIndex = static_cast<ObjectIndex>(g.objects.size() - 1);

  Object grid;
  grid.kind = ObjectKind::Array;
  grid.shape = ArrayShape::RectangularOffset;
  // Rows 1 to 2 and columns -1 to 1 make 2 x 3 = 6 values, the number the loop below adds; the
  // lower bounds are carried beside the lengths and do not alter the count.
  grid.lengths = {2, 3};
  grid.lowerBounds = {1, -1};
  grid.elementType = g.InternType(TypeRef::OfPrimitive(PrimitiveType::Int16));
  // Values hold raw bits, so 0xFFFF - i stands for the Int16 values -1 down to -6.
  for (int i = 0; i < 6; ++i) grid.values.push_back(Value::Primitive(PrimitiveType::Int16, 0xFFFF - i));
  g.objects.push_back(grid);
  const auto gridIndex = static_cast<ObjectIndex>(g.objects.size() - 1);

  // Member types follow the order of the names. The grid is declared by its system class name
  // because the format has no member type code for a primitive array of rank two.
  const auto root = g.AddClassInfo(
      {"Sample.Root", library, {"self", "ints", "mixed", "grid", "when", "outer", "flag"},
       {TypeRef::OfClass("Sample.Root", library), {BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, {}},
        {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}, TypeRef::OfSystemClass("System.Int16[,]"),
        TypeRef::OfPrimitive(PrimitiveType::DateTime), TypeRef::OfClass("Sample.Outer", library),
        TypeRef::OfPrimitive(PrimitiveType::Boolean)}});
  // The root's index has to be known before the root exists, since its first member refers to
  // itself. This holds only while AddClassObject appends the very next object, so nothing may be
  // added between here and that call.
  const auto rootIndex = static_cast<ObjectIndex>(g.objects.size());
  g.AddClassObject(root, {Value::Object(rootIndex), Value::Object(intsIndex), Value::Object(mixedIndex),
                          Value::Object(gridIndex), Value::Primitive(PrimitiveType::DateTime, 0x48D4E3A8C1234567ull),
                          Value::Object(outerValue), Value::Boolean(true)});
  g.root = Value::Object(rootIndex);
  return g;
}

TEST(Graph, EveryFormRoundTripsThroughTheStream) {
  const auto bytes = Write(SampleGraph());
  const Graph back = Read(bytes);
  // Equal bytes show that nothing the writer uses was lost, but a mistake shared by reader and
  // writer would also pass, so members are checked one by one below.
  EXPECT_EQ(Write(back), bytes);

  const Object& root = back.object(back.root.object());
  EXPECT_EQ(FindMember(back, root, "self")->object(), back.root.object());
  EXPECT_EQ(FindMember(back, root, "when")->bits(), 0x48D4E3A8C1234567ull);
  const Object& mixed = back.object(FindMember(back, root, "mixed")->object());
  // Stops here on a wrong count, as the lines below index up to 6.
  ASSERT_EQ(mixed.values.size(), 7u);
  EXPECT_EQ(mixed.values[1], mixed.values[6]);  // one string object, referenced twice
  EXPECT_EQ(back.object(mixed.values[1].object()).text, "shared");
  EXPECT_EQ(mixed.values[2], Value::Primitive(PrimitiveType::Char, 0xE9));
  EXPECT_TRUE(mixed.values[3].isNull() && mixed.values[4].isNull());
  const Object& grid = back.object(FindMember(back, root, "grid")->object());
  EXPECT_EQ(grid.lengths, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(grid.lowerBounds, (std::vector<std::int32_t>{1, -1}));
  const Object& outer = back.object(FindMember(back, root, "outer")->object());
  EXPECT_TRUE(outer.isStruct);
  const Object& inner = back.object(FindMember(back, outer, "inner")->object());
  EXPECT_EQ(FindMember(back, inner, "x")->AsDouble(), -1.25);
}

TEST(Graph, ReadsClassesWithoutMemberTypesLibrariesBetweenValuesAndForwardReferences) {
  serial_test::Bytes s;
  // Record 0x03 names members without types, so each value is recognised by its own record code.
  // Object 7 is defined after the reference to it, which therefore cannot be resolved at the
  // moment it is read. The raw bytes are little-endian: FB followed by seven FF is -5. Library 3
  // stands where a value could and must not be counted as member c.
  s.Header(1)
      .U8(0x0C).I32(2).Str("Lib")
      .U8(0x03).I32(1).Str("Thing").I32(3).Str("a").Str("b").Str("c").I32(2)  // no member types
      .U8(0x08).U8(0x09).Raw({0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})  // a: boxed Int64 -5
      .U8(0x09).I32(7)                                                         // b: forward reference
      .U8(0x0C).I32(3).Str("Other")                                            // library between values
      .U8(0x05).I32(5).Str("Other.Item").I32(1).Str("v").U8(0x00).U8(0x08).I32(3).I32(42)  // c: inline
      .ObjectString(7, "later")
      .End();
  const Graph g = Read(s.data);
  const Object& root = g.object(g.root.object());
  EXPECT_EQ(FindMember(g, root, "a")->AsInt64(), -5);
  EXPECT_EQ(g.object(FindMember(g, root, "b")->object()).text, "later");
  const Object& item = g.object(FindMember(g, root, "c")->object());
  EXPECT_EQ(g.classOf(item).library, "Other");
  EXPECT_EQ(FindMember(g, item, "v")->AsInt32(), 42);
}

TEST(Graph, WriterRefusesGraphsItCannotWrite) {
  const auto expectRefused = [](Graph g, const char* why) {
    SCOPED_TRACE(why);
    EXPECT_THROW(Write(g), engine::SerialError);
  };
  Graph noRoot;
  expectRefused(noRoot, "null root");

  Graph wrongCount = SampleGraph();
  // Leaves six values for a class of seven members.
  wrongCount.objects[wrongCount.root.object()].values.pop_back();
  expectRefused(wrongCount, "one value short");

  Graph wrongType = SampleGraph();
  wrongType.objects[wrongType.root.object()].values.back() = Value::Int32(1);
  expectRefused(wrongType, "Int32 in a Boolean member");

  Graph noLibrary;
  const auto holderOfClass = noLibrary.AddClassInfo({"Holder", "", {"item"}, {TypeRef::OfClass("Item", "")}});
  // The member's value is null, so the refusal can come only from the type, which names no
  // library.
  noLibrary.root = Value::Object(noLibrary.AddClassObject(holderOfClass, {Value::Null()}));
  expectRefused(noLibrary, "a Class type without its library");

  Graph selfStruct;
  const auto loop = selfStruct.AddClassInfo({"Loop", "", {"next"}, {TypeRef::OfObject()}});
  const auto node = selfStruct.AddClassObject(loop, {Value::Null()}, true);
  // The struct is first added with a null because its index is known only afterwards. A struct is
  // written inside its holder, so this one would have no end; a class object may refer to itself,
  // as the root of SampleGraph does.
  selfStruct.objects[node].values[0] = Value::Object(node);
  const auto holder = selfStruct.AddClassInfo({"Holder", "", {"loop"}, {TypeRef::OfObject()}});
  selfStruct.root = Value::Object(selfStruct.AddClassObject(holder, {Value::Object(node)}));
  expectRefused(selfStruct, "a struct that contains itself");
}

}  // namespace
