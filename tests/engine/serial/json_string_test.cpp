// The one JSON string writer, used by the event batches, the serializer's value texts and the
// stream dumps.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/serial/json_text.h"
#include "engine/serial/utf8.h"

namespace engine::json {
namespace {

TEST(JsonString, EscapesAndRepairsEveryTextIntoValidJson) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string text;
    std::string written;  // between the quotation marks
  };
  // One replacement mark stands for a truncated sequence such as E6 97, while bytes that cannot
  // form the start of a valid one count singly: C0 AF gives two marks and ED A0 80 three. The
  // control character text passes its length, 3, since its last byte is zero.
  const Case cases[] = {
      {"plain", "plain text", "plain text"},
      {"empty", "", ""},
      {"quotes, also after a backslash", R"(say "hi" \")", R"(say \"hi\" \\\")"},
      {"backslash at the end", "end\\", "end\\\\"},
      {"short escapes", "\b\f\n\r\t", R"(\b\f\n\r\t)"},
      {"other control characters", std::string("\x01\x1f\x00", 3), R"(\u0001\u001f\u0000)"},
      {"delete and well-formed UTF-8 as they are", "\x7f caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80",
       "\x7f caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
      {"lone continuation byte", "a\x80z", "a" + fffd + "z"},
      {"truncated sequence at the end", "ab\xe6\x97", "ab" + fffd},
      {"truncated sequence before ASCII", "\xe6\x97\"", fffd + "\\\""},
      {"overlong form", "\xc0\xaf", fffd + fffd},
      {"surrogate", "\xed\xa0\x80", fffd + fffd + fffd},
      {"past U+10FFFF", "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"byte never in UTF-8", "\xff\n", fffd + "\\n"},
  };
  for (const Case& c : cases) {
    std::string literal;
    AppendString(literal, c.text);
    EXPECT_EQ(literal, "\"" + c.written + "\"") << c.what;
    // AppendEscaped adds no quotation marks and must leave text already in the buffer alone, which
    // the prefix shows.
    std::string contents = "kept:";
    AppendEscaped(contents, c.text);
    EXPECT_EQ(contents, "kept:" + c.written) << c.what;
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(literal)) << c.what;
    // An independent parser decodes the literal, and the result must equal what utf8::Repair makes
    // of the same text, so the two repairs have to agree.
    EXPECT_EQ(parsed.get<std::string>(), utf8::Repair(c.text)) << c.what;
  }
}

}  // namespace
}  // namespace engine::json
