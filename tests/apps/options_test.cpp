/*
 * Checks command-line parsing without starting the game: the accepted flags, the refused values,
 * the pairs of options that exclude each other, and the recognition of loopback addresses.
 * ParseOptions reports a refusal through its error text, which is empty on success.
 */
#include <gtest/gtest.h>

#include "apps/discarena/options.h"

using discarena::ParseOptions;

TEST(Options, ParsesTheDocumentedFlags) {
  // Values are given both as a separate argument and in the "--fps=30" form, so both spellings
  // must stay accepted.
  auto parsed = ParseOptions({"--headless", "--frames", "120", "--fps=30", "--seed", "7", "--data-dir", "/tmp/d",
                              "--level", "3", "--event-endpoint", "http://127.0.0.1:1/ev", "--events", "off"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.headless);
  EXPECT_EQ(parsed.options.frames, 120);
  EXPECT_DOUBLE_EQ(parsed.options.fps, 30);
  EXPECT_EQ(parsed.options.seed, 7u);
  EXPECT_TRUE(parsed.options.seedGiven);
  EXPECT_EQ(parsed.options.dataDir, "/tmp/d");
  EXPECT_EQ(parsed.options.scene, "level");
  EXPECT_EQ(parsed.options.level, 3);
  EXPECT_EQ(parsed.options.keepSendingEvents, false);
  // "--events off" sets the keepSendingEvents preference and must not also raise noEvents, which
  // is a separate switch.
  EXPECT_FALSE(parsed.options.noEvents);
}

TEST(Options, RefusesUnknownAndMalformedArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--fps", "0"},
      {"--fps", "nan"}, {"--scene", "moon"}, {"--level", "0"}, {"--event-endpoint", "ftp://x"}, {"stray"},
      {"--events", "maybe"}};
  for (const auto& arguments : bad) {
    auto parsed = ParseOptions(arguments);
    EXPECT_FALSE(parsed.error.empty()) << arguments[0];
    // The error must stay on a single line.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

TEST(Options, RefusesOptionsThatCannotGoTogether) {
  const struct {
    std::vector<std::string> arguments;
    const char* named;  // both options are named in the error
  } conflicts[] = {
      {{"--scene", "maze", "--level", "3"}, "--scene maze and --level"},
      {{"--level", "3", "--scene", "start"}, "--scene start and --level"},
      {{"--scene", "showcase", "--autoplay", "1"}, "--scene showcase and --autoplay"},
      {{"--autoplay", "2", "--level", "4"}, "--level and --autoplay"},
      {{"--no-events", "--event-endpoint", "http://127.0.0.1:9/ev"}, "--no-events and --event-endpoint"},
  };
  // The named text does not follow the order typed: "--level 3 --scene start" is still reported as
  // "--scene start and --level".
  for (const auto& c : conflicts) {
    auto parsed = ParseOptions(c.arguments);
    EXPECT_NE(parsed.error.find(c.named), std::string::npos) << c.named << ": " << parsed.error;
  }
  const std::vector<std::vector<std::string>> fine = {
      {"--scene", "level", "--level", "3"}, {"--autoplay", "2", "--headless"}, {"--scene", "maze", "--no-events"}};
  for (const auto& arguments : fine) EXPECT_EQ(ParseOptions(arguments).error, "") << arguments[0];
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
