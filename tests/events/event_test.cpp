/*
 * Checks how game events are built, turned into JSON and rebuilt from their fields. The tests make
 * their own events through Event::Builder or Event::FromFields, share nothing and can run in any
 * order. Encoded text is compared in two ways: against literal bytes for the exact wire format,
 * and through a JSON parser for arbitrary text. Refusals are checked mainly by their message,
 * which ErrorOf() takes from the exception.
 */
#include "events/event.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/serial/utf8.h"
#include "events/event_interceptor.h"

using VARN::GameEventProto::BooleanFieldMap;
using VARN::GameEventProto::Event;
using VARN::GameEventProto::LongFieldMap;
using VARN::GameEventProto::StringFieldMap;

namespace {

std::string Batch(std::vector<Event> events) { return Event::ToJson(events); }

// Gives the message of a thrown std::exception, or a fixed text when nothing was thrown, so that
// success and refusal can both be tested with one comparison.
template <class Fn>
std::string ErrorOf(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no error)";
}

// Fields are grouped by kind, strings, then booleans, then integers, whatever order they were put
// in; within a group the putting order stands. The fourth case puts delta, won, name, max, online,
// min and gets name, won, online, delta, max, min. It also covers both ends of the 64-bit range,
// which must be written out digit for digit; the lowest is spelled as a subtraction because its
// positive part doesn't fit the type.
TEST(EventJson, EncodesTheWireFormatByteForByte) {
  struct Case {
    const char* what;
    Event event;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"menu example",
       Event::Builder("enter_menu", R"({"menu_name":"random-menu-name"})")
           .Put("online", true)
           .Put("local_ts_millis", std::int64_t{125})
           .Build(),
       R"({"events":[{"event_type":"enter_menu","value":"{\"menu_name\":\"random-menu-name\"}","online":true,"local_ts_millis":125}]})"},
      {"mandatory fields only", Event::Builder("app_ids", "x").Build(),
       R"({"events":[{"event_type":"app_ids","value":"x"}]})"},
      {"empty value", Event::Builder("t", "").Build(), R"({"events":[{"event_type":"t","value":""}]})"},
      {"groups in kind order, each in putting order",
       Event::Builder("t", "v")
           .Put("delta", -5)
           .Put("won", false)
           .Put("name", "a")
           .Put("max", std::int64_t{9223372036854775807})
           .Put("online", true)
           .Put("min", std::int64_t{-9223372036854775807 - 1})
           .Build(),
       R"({"events":[{"event_type":"t","value":"v","name":"a","won":false,"online":true,)"
       R"("delta":-5,"max":9223372036854775807,"min":-9223372036854775808}]})"},
      {"lone quote gains one backslash", Event::Builder("t", R"(say "hi")").Build(),
       R"({"events":[{"event_type":"t","value":"say \"hi\""}]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Batch({c.event}), c.expected) << c.what;
}

TEST(EventJson, BatchWrapsEventsInListOrder) {
  EXPECT_EQ(Batch({}), R"({"events":[]})");
  Event a = Event::Builder("a", "1").Build();
  Event b = Event::Builder("b", "2").Put("n", 0).Build();
  EXPECT_EQ(Batch({a, b, a}),
            R"({"events":[{"event_type":"a","value":"1"},{"event_type":"b","value":"2","n":0},)"
            R"({"event_type":"a","value":"1"}]})");
}

TEST(EventJson, EscapeQuoteWritesValidJsonStringContents) {
  EXPECT_EQ(Event::EscapeQuote(R"({"menu_name":"random-menu-name"})"), R"({\"menu_name\":\"random-menu-name\"})");
  EXPECT_EQ(Event::EscapeQuote("plain text"), "plain text");
  // The backslash and the quote are each escaped in their own right, so two characters become
  // four; an input that looks escaped already gets no special treatment.
  EXPECT_EQ(Event::EscapeQuote(R"(a\"b)"), R"(a\\\"b)");
  EXPECT_EQ(Event::EscapeQuote("end\\"), "end\\\\");
  EXPECT_EQ(Event::EscapeQuote("\n\r\t\b\f"), R"(\n\r\t\b\f)");
  // The length is given because the text holds a zero byte, where a plain literal would end.
  // Control characters with no short escape get four lowercase hex digits; the next line shows
  // that 0x7f and UTF-8 bytes pass unchanged.
  EXPECT_EQ(Event::EscapeQuote(std::string("\x01\x1f\x00", 3)), R"(\u0001\u001f\u0000)");
  EXPECT_EQ(Event::EscapeQuote("\x7f caf\xc3\xa9"), "\x7f caf\xc3\xa9");
}

// Whatever the text, a JSON parser reads back exactly the name and value that were put, with
// ill-formed UTF-8 read back as U+FFFD.
TEST(EventJson, AnyTextDecodesToExactlyWhatWasPut) {
  const std::vector<std::string> texts = {
      "line one\nline two",
      "ends in a backslash\\",
      R"(already \"escaped\" quote)",
      R"(\\")",
      "tab\tcr\rbell\x07 esc\x1b nul" + std::string(1, '\0') + "end",
      "\x7f",
      "na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
      R"({"level":3,"level_max_obstacle":10})",
      "",
      "cut \xe6\x97 short, stray \x80, \xff",
  };
  for (const std::string& text : texts) {
    // The text goes into values and into a name. The #name ending keeps that name different from
    // the other keys even when the text is empty.
    Event event = Event::Builder("t", text).Put(text + "#name", true).Put("other", text).Build();
    std::string body = Batch({event, event});
    nlohmann::ordered_json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::ordered_json::parse(body)) << body;
    ASSERT_EQ(parsed["events"].size(), 2u);
    const auto& decoded = parsed["events"][1];
    // The parser refuses ill-formed UTF-8, so the encoder has to repair it; Repair() gives the
    // text to expect.
    const std::string read = engine::utf8::Repair(text);
    EXPECT_EQ(decoded["value"].get<std::string>(), read);
    EXPECT_EQ(decoded["other"].get<std::string>(), read);
    EXPECT_EQ(decoded[read + "#name"].get<bool>(), true);
    EXPECT_EQ(decoded.size(), 4u);
  }
}

TEST(EventBuilder, RefusesMissingTextsAndRepeatedNames) {
  const char* missing = nullptr;
  EXPECT_EQ(ErrorOf([&] { Event::Builder(missing, "v"); }), "Should not be null");
  EXPECT_EQ(ErrorOf([&] { Event::Builder("t", missing); }), "Should not be null");

  Event::Builder builder("t", "v");
  builder.Put("level", "3");
  EXPECT_EQ(ErrorOf([&] { builder.Put(missing, "x"); }), "Should not be null");
  EXPECT_EQ(ErrorOf([&] { builder.Put("text", missing); }), "Should not be null");
  EXPECT_EQ(ErrorOf([&] { builder.Put(missing, true); }), "Should not be null");
  EXPECT_EQ(ErrorOf([&] { builder.Put(missing, 7); }), "Should not be null");
  // Names are unique across all three kinds, and the builder takes event_type and value itself. So
  // putting level as a number fails once it exists as a string.
  EXPECT_EQ(ErrorOf([&] { builder.Put("value", "again"); }), "Key already put: value");
  EXPECT_EQ(ErrorOf([&] { builder.Put("event_type", false); }), "Key already put: event_type");
  EXPECT_EQ(ErrorOf([&] { builder.Put("level", 3); }), "Key already put: level");

  // Refused puts changed nothing: the names stay free or keep their first value.
  builder.Put("text", "now").Put("flag", true);
  EXPECT_EQ(Batch({builder.Build()}),
            R"({"events":[{"event_type":"t","value":"v","level":"3","text":"now","flag":true}]})");
}

TEST(EventBuilder, EachBuildIsAnIndependentCopy) {
  Event::Builder builder("t", "v");
  builder.Put("a", 1);
  Event first = builder.Build();
  builder.Put("b", 2);
  Event second = builder.Build();
  EXPECT_EQ(first.LongFields().size(), 1u);
  EXPECT_EQ(second.LongFields().size(), 2u);
  EXPECT_EQ(Batch({first}), R"({"events":[{"event_type":"t","value":"v","a":1}]})");
}

TEST(EventFields, RoundTripThroughTheThreeOrderedMaps) {
  Event original = Event::Builder("level_end", "{}").Put("z", "last").Put("b", true).Put("a", 5).Build();
  Event copy = Event::FromFields(original.StringFields(), original.BooleanFields(), original.LongFields());
  EXPECT_EQ(copy, original);
  // The two mandatory fields live in the string map, ahead of what was put: event_type, value,
  // then z.
  ASSERT_EQ(copy.StringFields().size(), 3u);
  EXPECT_EQ(copy.StringFields()[0].first, "event_type");
  EXPECT_EQ(copy.StringFields()[1].first, "value");
  EXPECT_EQ(copy.StringFields()[2].second, "last");
  EXPECT_EQ(Batch({copy}), Batch({original}));
}

TEST(EventFields, RefusesANameInTwoMaps) {
  StringFieldMap strings;
  strings.Add("event_type", "t");
  strings.Add("value", "v");
  strings.Add("x", "text");
  BooleanFieldMap booleans;
  booleans.Add("y", true);
  LongFieldMap longs;
  longs.Add("y", 1);
  // With the name y in the booleans alone, the maps are accepted; adding it to the integers as
  // well is what gets refused.
  EXPECT_EQ(ErrorOf([&] { Event::FromFields(strings, booleans, {}); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { Event::FromFields(strings, booleans, longs); }), "Two times the same key: y");
  BooleanFieldMap clash;
  clash.Add("x", false);
  EXPECT_EQ(ErrorOf([&] { Event::FromFields(strings, clash, {}); }), "Two times the same key: x");
  LongFieldMap clashLong;
  clashLong.Add("value", 1);
  EXPECT_EQ(ErrorOf([&] { Event::FromFields(strings, {}, clashLong); }), "Two times the same key: value");
  // Within one map Add() itself refuses a repeat, before FromFields() comes into play.
  EXPECT_THROW(strings.Add("x", "again"), std::invalid_argument);
}

}  // namespace
