// Writer rules of the game's stream layouts beyond the reference files, checked by reading back.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/serial/nrbf_layouts.h"
#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_views.h"
#include "engine/serial/serial_error.h"

namespace {

using engine::EventFields;
using engine::ObjectMap;
using engine::nrbf::FindMember;
using engine::nrbf::Graph;

EventFields SmallEvent(int i) {
  // Even numbers give online = true, odd ones false, and the value text and n both carry i, so two
  // events of a list differ.
  return {{{"event_type", "level_start"}, {"value", std::to_string(i)}}, {{"online", i % 2 == 0}}, {{"n", i}}};
}

std::vector<EventFields> SmallEvents(int count) {
  std::vector<EventFields> events;
  for (int i = 0; i < count; ++i) events.push_back(SmallEvent(i));
  return events;
}

const engine::nrbf::Object& RootDictionary(const Graph& graph) { return graph.object(graph.root.object()); }

TEST(ObjectMapLayout, EveryValueTypeRoundTripsInOrder) {
  // Comparing variants compares the held type as well as the value, so 0.1f coming back as a
  // double would fail. The lowest Int32 is spelt as a subtraction because 2147483648 does not fit
  // an int.
  const ObjectMap map = {{"zeta", std::monostate{}},
                         {"alpha", true},
                         {"count", std::int32_t{-2147483647 - 1}},
                         {"long", std::int64_t{-9000000000000}},
                         {"ratio", 0.1f},
                         {"precise", 2.5e-300},
                         {"name", std::string("caf\xC3\xA9 \"quoted\"")},
                         {"", std::string()}};
  EXPECT_EQ(engine::ReadObjectMap(engine::WriteObjectMap(map)), map);
}

TEST(ObjectMapLayout, AValueThatIsItsOwnKeyIsAReferenceAndUsesNoId) {
  // Key and value are one string object: the value's lookup repeats the key's and so takes no
  // number, which leaves the next entry's struct id at -6 rather than -7.
  const Graph graph = engine::nrbf::Read(engine::WriteObjectMap({{"a", std::string("a")}, {"b", std::int32_t{1}}}));
  const auto entries = engine::nrbf::DictionaryEntries(graph, RootDictionary(graph));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, entries[0].value);
  // The ids compared next belong to the pair structs, which are the elements of this array.
  const auto& array = graph.object(FindMember(graph, RootDictionary(graph), "KeyValuePairs")->object());
  EXPECT_EQ(graph.object(array.values[0].object()).streamId, -4);
  EXPECT_EQ(graph.object(array.values[1].object()).streamId, -6);
}

TEST(ObjectMapLayout, VersionCountsEntriesAndHashSizeFollowsTheGrowthPrimes) {
  // The counts sit at the growth steps: three entries fill size 3 and the fourth needs 7, seven
  // fill 7 and the eighth needs 17. Each step more than doubles the size: twice 7 is 14, and 17 is
  // the next size in the series.
  const struct {
    int entries;
    int hashSize;
  } cases[] = {{0, 0}, {1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {18, 37}, {38, 89}, {90, 197}, {198, 431}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    ObjectMap map;
    for (int i = 0; i < c.entries; ++i) map.emplace_back("k" + std::to_string(i), std::int32_t{i});
    const Graph graph = engine::nrbf::Read(engine::WriteObjectMap(map));
    EXPECT_EQ(FindMember(graph, RootDictionary(graph), "Version")->AsInt32(), c.entries);
    EXPECT_EQ(FindMember(graph, RootDictionary(graph), "HashSize")->AsInt32(), c.hashSize);
    // An empty dictionary has no KeyValuePairs member at all.
    EXPECT_EQ(FindMember(graph, RootDictionary(graph), "KeyValuePairs") != nullptr, c.entries > 0);
    EXPECT_EQ(engine::ObjectMapFromGraph(graph), map);
  }
}

TEST(EventListLayout, BackingArrayHasTheListCapacityAndCompressesTheNullTail) {
  // The element records start right after the array header at 0x163; each used slot is a
  // 5-byte reference, then the unused tail follows in its compressed form.
  const struct {
    int events;
    std::size_t capacity;
    // Capacity less events gives the run. One event in 4 slots leaves three nulls, 0D 03; three
    // leave one, a plain 0A. 257 in 512 leave 255, the most a one-byte count holds; 513 in 1024
    // leave 511, or 0x1FF, so 0E with the four-byte count FF 01 00 00.
    std::vector<std::uint8_t> tail;
  } cases[] = {{1, 4, {0x0D, 0x03}},   {3, 4, {0x0A}}, {4, 4, {}}, {257, 512, {0x0D, 0xFF}},
               {513, 1024, {0x0E, 0xFF, 0x01, 0x00, 0x00}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    const auto events = SmallEvents(c.events);
    const auto bytes = engine::WriteEventList(events);
    const Graph graph = engine::nrbf::Read(bytes);
    const auto& list = graph.object(graph.root.object());
    EXPECT_EQ(graph.object(FindMember(graph, list, "_items")->object()).values.size(), c.capacity);
    // With three events this is 355 + 15 = 370.
    const std::size_t tailAt = 0x163 + 5 * static_cast<std::size_t>(c.events);
    // std::equal reads as many bytes as the tail has, with no end given for the stream, so the
    // length is checked first.
    ASSERT_GE(bytes.size(), tailAt + c.tail.size());
    EXPECT_TRUE(std::equal(c.tail.begin(), c.tail.end(), bytes.begin() + static_cast<std::ptrdiff_t>(tailAt)));
    EXPECT_EQ(engine::EventListFromGraph(graph), events);
  }
}

TEST(EventListLayout, EmptyAndFilledMapsOfOneTypeMixInAnyOrder) {
  // An empty Dictionary has one member fewer, so its metadata cannot serve a filled one.
  EventFields bare{{{"event_type", "app_ids"}, {"value", "x"}}, {}, {}};
  EventFields full = SmallEvent(7);
  // The order matters because the first map of a type writes the metadata that later ones reuse;
  // bare comes first in one list and full in another.
  const std::vector<std::vector<EventFields>> lists = {{bare, full, bare}, {full, bare, full}, {bare, bare}};
  for (const auto& events : lists) {
    EXPECT_EQ(engine::ReadEventList(engine::WriteEventList(events)), events);
  }
}

TEST(EventListLayout, LongAndNonAsciiTextRoundTrips) {
  EventFields e = SmallEvent(1);
  e.stringFields.emplace_back("long", std::string(20000, 'x'));          // 3-byte length prefix
  e.stringFields.emplace_back("mid", std::string(200, 'y'));             // 2-byte length prefix
  e.stringFields.emplace_back("emoji", "\xF0\x9F\x8E\xAF \xE2\x9C\x93");  // outside the basic plane
  // The length 16 is given because the text holds a NUL; without it the string would end after 12
  // characters.
  e.stringFields.emplace_back("controls", std::string("tab\tline\nnul\0end", 16));
  e.longFields.emplace_back("min", INT64_MIN);
  EXPECT_EQ(engine::ReadEventList(engine::WriteEventList({e, e})), (std::vector<EventFields>{e, e}));
}

TEST(EventListLayout, IllFormedUtf8IsWrittenRepaired) {
  EventFields e = SmallEvent(1);
  // The literal is split because the b would otherwise be read as part of the hex escape. E2 80
  // lacks its third byte and yields one mark, not two.
  e.stringFields.emplace_back("bad", "a\xFF" "b\xE2\x80");
  const auto back = engine::ReadEventList(engine::WriteEventList({e}));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].stringFields.back().second, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(Layouts, RepeatedKeysAreRefusedWhenWriting) {
  EXPECT_THROW(engine::WriteObjectMap({{"a", std::int32_t{1}}, {"a", std::int32_t{2}}}), engine::SerialError);
  EventFields e = SmallEvent(1);
  // SmallEvent already has an "n", so this makes the second.
  e.longFields.emplace_back("n", 5);
  EXPECT_THROW(engine::WriteEventList({e}), engine::SerialError);
}

}  // namespace
