// Damaged, truncated and hostile streams are refused with engine::SerialError, never a crash,
// an out-of-bounds read or an allocation the stream's size does not justify.

#include <gtest/gtest.h>

#include <functional>

#include "engine/serial/inspect.h"
#include "engine/serial/nrbf_layouts.h"
#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "engine/serial/serial_error.h"
#include "tests/engine/serial/stream_bytes.h"

namespace {

using engine::SerialError;
using serial_test::Bytes;

// Parses `bytes` and, when that works, reads the graph as every layout: each step must succeed
// or throw SerialError.
void ReadAllWays(const std::vector<std::uint8_t>& bytes) {
  engine::nrbf::Graph graph;
  try {
    graph = engine::nrbf::Read(bytes);
  } catch (const SerialError&) {
    // A refused parse leaves no graph to read, so the check ends here as a pass. An exception of
    // another type gets past this handler and fails the test.
    return;
  }
  const std::function<void()> readers[] = {
      [&] { engine::EventListFromGraph(graph); },
      [&] { engine::ObjectMapFromGraph(graph); },
      [&] { engine::StreamToJson(graph); },
  };
  for (const auto& read : readers) {
    // One try block per reader: a refusal by one layout must not keep the next from running on the
    // same damaged graph.
    try {
      read();
    } catch (const SerialError&) {
    }
  }
}

// Cuts run from 0 bytes to one byte short of the file; the full length is left out because it is a
// valid stream. A cut that loses only the last byte must be refused too, as the end record is then
// missing.
TEST(CorruptInput, EveryTruncationIsRefused) {
  for (const char* name : {"iid.dat", "stats.dat", "events.dat"}) {
    const auto bytes = serial_test::LoadReference(name);
    // An empty buffer would run the loop below zero times and pass without testing anything.
    ASSERT_FALSE(bytes.empty());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      const std::vector<std::uint8_t> torn(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_THROW(engine::nrbf::Read(torn), SerialError) << name << " cut to " << size << " bytes";
    }
  }
}

TEST(CorruptInput, SingleByteDamageReadsOrFailsCleanly) {
  for (const char* name : {"stats.dat", "events.dat"}) {
    const auto bytes = serial_test::LoadReference(name);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      // The third value is the byte plus one, cut to eight bits by the cast: 0x06 becomes 0x07, a
      // neighbouring code or count, and 0xFF becomes 0x00. Where a replacement equals the original
      // byte the stream is undamaged and simply reads.
      for (std::uint8_t replacement : {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(bytes[at] + 1)}) {
        auto damaged = bytes;
        damaged[at] = replacement;
        ASSERT_NO_FATAL_FAILURE(ReadAllWays(damaged));
      }
    }
  }
}

// A root object of class "C" with one member of `type` (additional info included), whose value
// bytes follow.
Bytes OneMember(std::initializer_list<std::uint8_t> typeAndInfo) {
  Bytes s;
  // The offsets expected below follow from this layout: header 0 to 16, record code 17, object id
  // 18 to 21, name 22 and 23, member count 24 to 27, member name 28 and 29, type code 30. A value
  // therefore starts at 31 after a one-byte type and at 32 after a type with one byte of
  // additional info.
  s.Header().U8(0x04).I32(1).Str("C").I32(1).Str("m").Raw(typeAndInfo);
  return s;
}

TEST(CorruptInput, MalformedRecordsNameTheFaultAndItsOffset) {
  // The count cases declare far more than they carry: 0x10000000 elements of eight bytes come to
  // 2147483648 bytes in a stream of 28, so the count has to be refused before storage is sized by
  // it.
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
    // Byte position the error must report. For the 0x10000 by 0x10000 array it is 31, the second
    // length: shape at 22, rank at 23, lengths at 27 and 31, and only the second takes the product
    // to 2^32.
    std::size_t offset;
  } cases[] = {
      {"empty", {}, "empty stream", 0},
      {"not a stream", Bytes().Raw({'h', 'e', 'l', 'l', 'o'}).data, "first record type 0x68", 0},
      {"version 2.0", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End().data, "format version 2.0", 9},
      {"no end record", Bytes().Header().ObjectString(1, "x").data, "no end record", 24},
      {"string past the end", Bytes().Header().U8(6).I32(1).U8(0x20).Raw({'a', 'b'}).data, "runs past the end", 22},
      {"six-byte length", Bytes().Header().U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).End().data,
       "out of range", 22},
      {"member count beyond the stream", Bytes().Header().U8(4).I32(1).Str("C").I32(0x7FFFFFFF).data,
       "member count 2147483647 needs more than", 24},
      {"negative member count", Bytes().Header().U8(4).I32(1).Str("C").I32(-1).data, "negative member count", 24},
      {"primitive array beyond the stream", Bytes().Header().U8(0x0F).I32(1).I32(0x10000000).U8(9).End().data,
       "needs 2147483648 bytes", 27},
      {"null run past the array", Bytes().Header().U8(0x10).I32(1).I32(2).U8(0x0D).U8(3).End().data,
       "passes the array's end", 26},
      {"null run of length 0", Bytes().Header().U8(0x10).I32(1).I32(2).U8(0x0D).U8(0).End().data, "length 0", 26},
      {"null run outside an array", OneMember({2}).U8(0x0D).U8(2).End().data, "outside an array", 31},
      {"null runs beyond any justification",
       Bytes().Header().U8(0x10).I32(1).I32(0x7FFFFFFF).U8(0x0E).I32(0x7FFFFFFF).End().data, "can justify", 26},
      {"undefined reference", OneMember({2}).U8(0x09).I32(9).End().data, "object id 9, which the stream never defines",
       31},
      {"id used twice", Bytes().Header().ObjectString(1, "a").ObjectString(1, "b").End().data, "id 1 is used twice", 24},
      {"root never defined", Bytes().Header(5).ObjectString(1, "a").End().data, "root object id 5", 1},
      {"unknown record", Bytes().Header().U8(0x20).data, "unknown record type 0x20", 17},
      {"reference between objects", Bytes().Header().U8(0x09).I32(1).End().data, "cannot stand between objects", 17},
      {"end inside an object", OneMember({2}).End().data, "end record inside an object", 31},
      {"Decimal", OneMember({0, 5}).Str("1.5").End().data, "Decimal values are not supported", 31},
      {"invalid primitive code", OneMember({0, 4}).I32(0).End().data, "invalid primitive type code 4", 31},
      {"unknown member type", OneMember({9}).End().data, "unknown member type code 9", 30},
      {"library without a name", Bytes().Header().U8(0x0C).I32(2).Str("").End().data, "library 2 has an empty name",
       17},
      {"undeclared library", OneMember({4}).Str("D").I32(3).End().data, "library id 3 has not been declared", 33},
      {"unknown metadata", Bytes().Header().U8(1).I32(1).I32(7).End().data, "metadata of object 7", 22},
      {"bad array shape", Bytes().Header().U8(7).I32(1).U8(9).End().data, "unknown array shape 9", 22},
      {"rank of a single array", Bytes().Header().U8(7).I32(1).U8(0).I32(2).End().data, "rank 2", 23},
      {"more than 2^31 elements", Bytes().Header().U8(7).I32(1).U8(2).I32(2).I32(0x10000).I32(0x10000).End().data,
       "more than 2^31", 31},
      {"char beyond the basic plane", OneMember({0, 3}).Raw({0xF0, 0x9F, 0x8E, 0xAF}).End().data, "Char value", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plain try block rather than EXPECT_THROW, because the message and the offset of the caught
    // error are compared too.
    try {
      engine::nrbf::Read(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const SerialError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_TRUE(e.hasOffset());
      EXPECT_EQ(e.offset(), c.offset) << e.what();
    }
  }
}

TEST(CorruptInput, NestingIsBounded) {
  // Object arrays nested inline, each holding the next: a stack bomb unless depth is limited.
  Bytes s;
  s.Header();
  // Array i has one slot, and its element is the record of array i + 1, so the 10000 arrays take
  // only 9 bytes each. The null after the loop fills the innermost slot, which leaves depth as the
  // one ground for refusal.
  for (int i = 1; i <= 10000; ++i) s.U8(0x10).I32(i).I32(1);
  s.U8(0x0A);
  s.End();
  try {
    engine::nrbf::Read(s.data);
    ADD_FAILURE() << "accepted";
  } catch (const SerialError& e) {
    EXPECT_NE(std::string(e.what()).find("nest deeper than 64"), std::string::npos) << e.what();
  }
}

// Streams that are well formed but are not the layout asked for.
TEST(CorruptInput, TypedReadersRefuseOtherLayouts) {
  const auto events = serial_test::LoadReference("events.dat");
  const auto stats = serial_test::LoadReference("stats.dat");
  const auto iid = serial_test::LoadReference("iid.dat");
  // These streams parse as graphs; what is refused is the root or its members, such as the string
  // root of iid.dat where a list is expected.
  EXPECT_THROW(engine::ReadEventList(iid), SerialError);
  EXPECT_THROW(engine::ReadEventList(stats), SerialError);
  EXPECT_THROW(engine::ReadObjectMap(events), SerialError);
  EXPECT_THROW(engine::ReadStringRoot(stats), SerialError);

  const engine::EventFields event{{{"event_type", "a"}, {"value", "b"}}, {{"online", true}}, {{"n", 1}}};
  // Builds a new graph on each call so that one case's change cannot reach the next, then writes
  // it, so the changed graph must still satisfy the writer and the fault is left for the typed
  // reader to find.
  const auto rewritten = [&](const std::function<void(engine::nrbf::Graph&)>& change) {
    engine::nrbf::Graph g = engine::BuildEventListGraph({event, event});
    change(g);
    return engine::nrbf::Write(g);
  };
  const auto findString = [](engine::nrbf::Graph& g, const std::string& text) {
    for (std::size_t i = 0; i < g.objects.size(); ++i) {
      if (g.objects[i].kind == engine::nrbf::ObjectKind::String && g.objects[i].text == text) {
        return static_cast<engine::nrbf::ObjectIndex>(i);
      }
    }
    // Not a SerialError, so a lookup that fails cannot be taken for the refusal under test.
    throw std::runtime_error("no such string");
  };
  const struct {
    const char* name;
    std::function<void(engine::nrbf::Graph&)> change;
    const char* message;
  } cases[] = {
      {"size past the array", [](auto& g) { g.objects[g.root.object()].values[1] = engine::nrbf::Value::Int32(5); },
       "does not fit its backing array"},
      {"repeated key",
       [&](auto& g) { g.objects[findString(g, "value")].text = "event_type"; }, "appears twice"},
      {"null text value",
       [&](auto& g) {
         for (auto& o : g.objects) {
           // Slot 1 of a pair struct is its value. The loop has no break, so each pair that holds
           // this string object is nulled.
           if (o.isStruct && o.values[1] == engine::nrbf::Value::Object(findString(g, "b"))) o.values[1] = {};
         }
       },
       "value of \"value\" is null"},
      {"dictionary of itself",
       [](auto& g) {
         for (std::size_t i = 0; i < g.objects.size(); ++i) {
           // Four values mark a filled dictionary, as an empty one has three, and slot 3 is its
           // pair array. The kind test leaves out arrays, such as a backing array with four slots.
           if (g.objects[i].values.size() == 4 && g.objects[i].kind == engine::nrbf::ObjectKind::Class) {
             g.objects[i].values[3] = engine::nrbf::Value::Object(static_cast<engine::nrbf::ObjectIndex>(i));
           }
         }
       },
       "expected an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      engine::ReadEventList(rewritten(c.change));
      ADD_FAILURE() << "accepted";
    } catch (const SerialError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
