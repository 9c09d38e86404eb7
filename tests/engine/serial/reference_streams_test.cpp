// The reference streams written by the platform's serializer: read to their documented content
// and written again byte for byte.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/serial/inspect.h"
#include "engine/serial/nrbf_layouts.h"
#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "tests/engine/serial/stream_bytes.h"

namespace {

using engine::EventFields;
using serial_test::LoadReference;

constexpr const char* kInstallationId = "0f8fad5b-d9cb-469f-a165-70867728950e";

EventFields MenuEvent(std::int64_t timestamp) {
  return {{{"event_type", "enter_menu"},
           {"value", "{\"menu_name\":\"random-menu-name\"}"},
           {"installation_id", kInstallationId},
           {"vendor_id", "android-vendor-id"},
           {"apps_flyer_id", ""}},
          {{"online", true}},
          {{"local_ts_millis", timestamp}}};
}

EventFields AdEvent() {
  // Covers what MenuEvent does not: text beyond ASCII, a false flag and a negative number. The
  // literal is broken before "code" because its c would be taken as a hex digit of the escape.
  return {{{"event_type", "simulate_ad_display"},
           {"value", ""},
           {"installation_id", kInstallationId},
           {"vendor_id", "android-vendor-id"},
           {"apps_flyer_id", ""},
           {"note", "h\xC3\xA9llo \xE2\x80\x93 \xC3\xBCn\xC3\xAF" "code \xE2\x9C\x93"}},
          {{"online", false}},
          {{"local_ts_millis", -5}}};
}

std::vector<EventFields> FiveHundredEvents() {
  std::vector<EventFields> events;
  // Timestamps run from 1000 to 1499, so a lost or swapped event shows up in the comparison.
  for (int i = 0; i < 500; ++i) events.push_back(MenuEvent(1000 + i));
  return events;
}

// The parameter is a base name without extension, shared by the stream (.dat) and its expected
// dump (.json).
class ReferenceStream : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceStream, DumpsToTheDocumentedJson) {
  const std::string base = serial_test::ReferencePath(GetParam());
  std::ostringstream out, err;
  ASSERT_EQ(engine::InspectStreamFile(base + ".dat", out, err), 0) << err.str();
  EXPECT_EQ(out.str(), serial_test::LoadText(base + ".json"));
  EXPECT_EQ(err.str(), "");
}

TEST_P(ReferenceStream, GraphWritesBackByteIdentical) {
  const auto bytes = LoadReference(std::string(GetParam()) + ".dat");
  ASSERT_FALSE(bytes.empty()) << "missing reference file " << GetParam();
  // No layout code takes part here: the graph read must by itself hold enough to give back the
  // same bytes.
  EXPECT_EQ(engine::nrbf::Write(engine::nrbf::Read(bytes)), bytes);
}

INSTANTIATE_TEST_SUITE_P(AllFiles, ReferenceStream,
                         ::testing::Values("iid", "stats", "stats-empty", "events", "events-empty", "events-500"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so stats-empty becomes stats_empty.
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

TEST(ReferenceLayouts, InstallationIdIsASixtyByteStringRoot) {
  const auto bytes = LoadReference("iid.dat");
  EXPECT_EQ(engine::ReadStringRoot(bytes), kInstallationId);
  const auto written = engine::WriteStringRoot(kInstallationId);
  // 17 bytes of header, 1 of record code, 4 of object id, 1 of length prefix, 36 characters and 1
  // for the end record make 60. The prefix stays at one byte up to a length of 127.
  EXPECT_EQ(written.size(), 60u);
  EXPECT_EQ(written, bytes);
}

TEST(ReferenceLayouts, StatisticsMapKeepsOrderAndBoxedTypes) {
  // The order is part of the expectation, as the bytes are compared below, and the mixture of
  // Int32 and Single values must be kept for the same reason.
  const engine::ObjectMap expected = {{"played_games", std::int32_t{7}},     {"total_app_time", 321.5f},
                                      {"total_played_time", 200.25f},        {"total_nb_obstacle", std::int32_t{40}},
                                      {"total_nb_bonus", std::int32_t{9}},   {"total_soft_currency", std::int32_t{-10}}};
  const auto bytes = LoadReference("stats.dat");
  EXPECT_EQ(engine::ReadObjectMap(bytes), expected);
  EXPECT_EQ(engine::WriteObjectMap(expected), bytes);

  const auto empty = LoadReference("stats-empty.dat");
  EXPECT_TRUE(engine::ReadObjectMap(empty).empty());
  EXPECT_EQ(engine::WriteObjectMap({}), empty);
}

TEST(ReferenceLayouts, EventListsReadAndWriteAsThePlatformDoes) {
  const struct {
    const char* file;
    std::vector<EventFields> events;
  } cases[] = {
      {"events.dat", {MenuEvent(1766500000123), AdEvent()}},
      {"events-empty.dat", {}},
      {"events-500.dat", FiveHundredEvents()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = LoadReference(c.file);
    // Reading and writing each start from their own source, the file and the list above, so an
    // error in one cannot be hidden by the other.
    EXPECT_EQ(engine::ReadEventList(bytes), c.events);
    EXPECT_EQ(engine::WriteEventList(c.events), bytes);
  }
}

}  // namespace
