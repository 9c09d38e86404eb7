#include <gtest/gtest.h>

#include "apps/discarena/options.h"

using discarena::ParseOptions;

TEST(Options, ParsesTheDocumentedFlags) {
  auto parsed = ParseOptions({"--headless", "--frames", "120", "--fps=30", "--seed", "7", "--data-dir", "/tmp/d",
                              "--scene", "maze", "--level", "3", "--event-endpoint", "http://127.0.0.1:1/ev"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.headless);
  EXPECT_EQ(parsed.options.frames, 120);
  EXPECT_DOUBLE_EQ(parsed.options.fps, 30);
  EXPECT_EQ(parsed.options.seed, 7u);
  EXPECT_TRUE(parsed.options.seedGiven);
  EXPECT_EQ(parsed.options.dataDir, "/tmp/d");
  EXPECT_EQ(parsed.options.scene, "maze");
  EXPECT_EQ(parsed.options.level, 3);
}

TEST(Options, RefusesUnknownAndMalformedArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--fps", "0"},
      {"--fps", "nan"}, {"--scene", "moon"}, {"--level", "0"}, {"--event-endpoint", "ftp://x"}, {"stray"}};
  for (const auto& arguments : bad) {
    auto parsed = ParseOptions(arguments);
    EXPECT_FALSE(parsed.error.empty()) << arguments[0];
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

TEST(Options, LoopbackEndpointsAreThisMachine) {
  const struct {
    const char* url;
    bool loopback;
  } cases[] = {
      {"http://127.0.0.1:8080/ev", true},  {"https://127.5.6.7/ev", true},    {"http://LocalHost:9/ev", true},
      {"http://[::1]:80/ev", true},        {"http://user@127.0.0.1/ev", true}, {"http://127.0.0.1", true},
      {"http://10.0.0.1:8080/ev", false},  {"https://events.example.com/ev", false},
      {"http://127.0.0.1.example.com/", false}, {"http://example.com/?h=127.0.0.1", false},
      {"http://[::1/ev", false},           {"", false},                        {"127.0.0.1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(discarena::IsLoopbackEndpoint(c.url), c.loopback) << c.url;
}
