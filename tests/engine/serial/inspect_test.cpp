// The stream dump behind the executable's --inspect option, and its number formats.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/serial/inspect.h"
#include "engine/serial/json_text.h"
#include "engine/serial/nrbf_layouts.h"
#include "engine/serial/nrbf_writer.h"
#include "tests/engine/serial/stream_bytes.h"

namespace {

namespace fs = std::filesystem;

class InspectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps tests of one run apart; files left by an earlier run under
    // the same name are removed below before the folder is made.
    folder_ = fs::temp_directory_path() / ("serial-inspect-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = folder_ / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed on. Binary mode keeps 0x0A bytes as they are.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // Runs the dump; returns its exit code and fills out and err.
  int Inspect(const std::string& path) {
    std::ostringstream outStream, errStream;
    const int code = engine::InspectStreamFile(path, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return code;
  }

  fs::path folder_;
  std::string out, err;
};

bool IsOneLine(const std::string& text) {
  // The first line feed must also be the last character: "a\n" passes, while "a\nb\n" has its
  // first at 1 and its last at 3. Empty text fails.
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST_F(InspectFile, UnreadableFilesGiveOneLineAndExitCodeOne) {
  auto torn = serial_test::LoadReference("events.dat");
  torn.resize(torn.size() / 2);
  const struct {
    std::string path;
    // An empty reason marks the control case, which must succeed and so skips the checks for
    // failure.
    const char* reason;
  } cases[] = {
      {(folder_ / "missing.dat").string(), "cannot open"},
      {Put("torn.dat", torn), "offset"},
      {Put("empty.dat", {}), "empty stream"},
      {Put("other.dat", engine::nrbf::Write(engine::BuildEventListGraph({}))), ""},  // control: reads
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (std::string(c.reason).empty()) {
      EXPECT_EQ(Inspect(c.path), 0);
      EXPECT_EQ(out, "{\"events\":[]}\n");
      continue;
    }
    EXPECT_EQ(Inspect(c.path), 1);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(IsOneLine(err)) << err;
    // Searching backwards from position 0 can match only there, so this tests that the line begins
    // with the path.
    EXPECT_EQ(err.rfind(c.path + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST_F(InspectFile, DictionaryDumpNamesEachBoxedType) {
  // 1e20f goes in as a float and has to come out as 1E+20; widened to double first it would read
  // 1.0000000200408773E+20. Of the text, 0x01 is escaped, while 0x7F and the two bytes of the
  // accented letter pass through.
  const std::string path = Put("stats.dat", engine::WriteObjectMap({{"n", std::monostate{}},
                                                                    {"b", true},
                                                                    {"l", std::int64_t{-5}},
                                                                    {"d", 1.5},
                                                                    {"f", 1e20f},
                                                                    {"s", std::string("a\"b\\c\nd\x01\x7F\xC3\xA9")}}));
  ASSERT_EQ(Inspect(path), 0) << err;
  EXPECT_EQ(out,
            "{\"dict\":[[\"n\",\"Null\",null],[\"b\",\"Boolean\",true],[\"l\",\"Int64\",-5],[\"d\",\"Double\",1.5],"
            "[\"f\",\"Single\",1E+20],[\"s\",\"String\",\"a\\\"b\\\\c\\nd\\u0001\x7f\xC3\xA9\"]]}\n");
}

TEST_F(InspectFile, NullEventsAndNullMapsAreShownAsNull) {
  engine::nrbf::Graph g = engine::BuildEventListGraph({{{{"event_type", "a"}, {"value", "b"}}, {}, {}}});
  auto& list = g.objects[g.root.object()];
  list.values[1] = engine::nrbf::Value::Int32(2);  // second slot of the backing array is null
  // List slot 0 is the backing array, and that array's slot 0 is the one event. Event slot 1 is
  // its "b" map, which becomes null and is dumped as such, unlike the empty "l" map, shown as [].
  auto& event = g.objects[g.objects[list.values[0].object()].values[0].object()];
  event.values[1] = engine::nrbf::Value::Null();
  ASSERT_EQ(Inspect(Put("events.dat", engine::nrbf::Write(g))), 0) << err;
  EXPECT_EQ(out, "{\"events\":[{\"s\":[[\"event_type\",\"a\"],[\"value\",\"b\"]],\"b\":null,\"l\":[]},null]}\n");
}

TEST(JsonNumbers, ShortestRoundTripTextInThePlatformStyle) {
  const struct {
    float value;
    // The cases sit on the edges of the format: 0.0001 stays plain while 0.00001 turns to an
    // exponent of at least two digits, and minus zero keeps its sign. One third needs eight
    // digits, 0.33333334, to read back as the same float.
    const char* text;
  } singles[] = {{321.5f, "321.5"},        {200.25f, "200.25"},     {1e20f, "1E+20"},    {0.0001f, "0.0001"},
                 {0.00001f, "1E-05"},      {-0.0f, "-0"},           {0.0f, "0"},         {1.0f / 3, "0.33333334"},
                 {16777216.0f, "16777216"}, {-60.0f, "-60"},        {3.4028235e38f, "3.4028235E+38"},
                 {NAN, "NaN"},             {-INFINITY, "-Infinity"}};
  for (const auto& c : singles) EXPECT_EQ(engine::json::FormatSingle(c.value), c.text) << c.text;
  const struct {
    double value;
    const char* text;
  } doubles[] = {{0.1, "0.1"}, {1.5, "1.5"}, {1e300, "1E+300"}, {5e-324, "5E-324"}, {123456.789, "123456.789"}};
  for (const auto& c : doubles) EXPECT_EQ(engine::json::FormatDouble(c.value), c.text) << c.text;
}

}  // namespace
