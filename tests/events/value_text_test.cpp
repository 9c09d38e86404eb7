/*
 * Checks the exact JSON text that ValueText writes for a ValueMap: number forms, escapes, key
 * order and nesting, and likewise the text of an AdEvent. Single values go through TextOf, which
 * wraps them in a map of one key. Some texts are also parsed back to show that no value is lost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/value_map.h"
#include "events/ad_event.h"

using engine::BoxedValue;
using engine::ValueMap;

namespace {

// For 12.0f the map's text is {"k":12.0}, 10 characters; skipping the first 5 and taking 10 - 6 =
// 4 leaves 12.0.
std::string TextOf(BoxedValue value) {
  ValueMap map;
  map.Add("k", std::move(value));
  std::string text = engine::ValueText::Serialize(map);
  return text.substr(5, text.size() - 6);  // strip {"k": and }
}

// Not-a-number and the infinities come out as quoted texts, because JSON has no number for them.
TEST(ValueText, NumberForms) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    BoxedValue value;
    const char* text;
  } cases[] = {
      {12.0f, "12.0"},
      {0.25f, "0.25"},
      {321.5f, "321.5"},
      {200.25f, "200.25"},
      {0.1f, "0.1"},
      {5.00001f, "5.00001"},
      {100000.0f, "100000.0"},
      {-3.0f, "-3.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.0001f, "0.0001"},
      {1e-5f, "1E-05"},
      {1e20f, "1E+20"},
      {std::nanf(""), "\"NaN\""},
      {inf, "\"Infinity\""},
      {-inf, "\"-Infinity\""},
      {2.5, "2.5"},
      {7.0, "7.0"},
      {42, "42"},
      {-10, "-10"},
      {std::int64_t{1766500000123}, "1766500000123"},
      {true, "true"},
      {false, "false"},
      {BoxedValue(), "null"},
      {static_cast<const char*>(nullptr), "null"},
  };
  for (auto& c : cases) EXPECT_EQ(TextOf(c.value), c.text);
}

// 16777217 does not fit a float and is already 16777216 when it gets here. The two values with
// exponents are the largest finite and the smallest normal float.
TEST(ValueText, FloatsReadBackToTheSameSinglePrecisionValue) {
  for (float value : {321.5f, 0.1f, 1.0f / 3.0f, 5.00001f, 16777217.0f, 3.4028235e38f, 1.17549435e-38f, 59.99f}) {
    nlohmann::json parsed = nlohmann::json::parse("[" + TextOf(value) + "]");
    EXPECT_EQ(parsed[0].get<float>(), value) << TextOf(value);
  }
}

TEST(ValueText, TextsKeysOrderAndNesting) {
  ValueMap inner;
  inner.Add("test_value", "test");
  ValueMap map;
  map.Add("levelId", 3);
  map.Add("action", "say \"hi\"\\ \n\t\x01 héllo");
  map.Add("value", inner);
  map.Add("empty", ValueMap());
  EXPECT_EQ(engine::ValueText::Serialize(map),
            R"({"levelId":3,"action":"say \"hi\"\\ \n\t\u0001 héllo","value":{"test_value":"test"},"empty":{}})");
  EXPECT_EQ(engine::ValueText::Serialize(ValueMap()), "{}");
  auto parsed = nlohmann::json::parse(engine::ValueText::Serialize(map));
  EXPECT_EQ(parsed["action"], "say \"hi\"\\ \n\t\x01 héllo");
}

// Set keeps "a" in first place even though its value changes from an integer to a float, and puts
// the unknown key "c" at the end.
TEST(ValueText, SetReplacesInPlaceAndAddRefusesARepeatedKey) {
  ValueMap map;
  map.Add("a", 1);
  map.Add("b", 2);
  map.Set("a", 5.5f);
  map.Set("c", 3);
  EXPECT_EQ(engine::ValueText::Serialize(map), R"({"a":5.5,"b":2,"c":3})");
  EXPECT_THROW(map.Add("b", 9), std::invalid_argument);
}

TEST(AdEventRecord, JsonStringOfItsFourTexts) {
  discarena::AdEvent ad("net", "main \"menu\"", "p-1", "interstitial");
  EXPECT_EQ(ad.ToJSONString(),
            R"({"advertiser":"net","metaplacement":"main \"menu\"","placement":"p-1","type":"interstitial"})");
}

}  // namespace
