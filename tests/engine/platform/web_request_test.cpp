// How a Retry-After answer is read, the same on every request backend: seconds, or an HTTP date
// in any of its three forms.
#include <gtest/gtest.h>

#include "engine/platform/web_request.h"

namespace {

using engine::WebRequest;

constexpr double kNow = 1798275600;  // Sat, 26 Dec 2026 09:00:00 GMT

TEST(WebRequestTest, HttpDatesInTheirThreeFormsAndNothingElse) {
  struct Case {
    const char* text;
    double seconds;  // since 1970; -1 when refused
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},
      {"Sun Nov 16 08:49:37 1994", 784111777 + 10 * 86400},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Tue, 29 Feb 2028 12:00:00 GMT", 1835438400},
      {"Tue, 29 Feb 2000 23:59:60 GMT", 951868800},  // a leap second
      // A two-digit year more than 50 years ahead is the century before.
      {"Wednesday, 01-Jan-76 00:00:00 GMT", 3345062400},
      {"Saturday, 01-Jan-77 00:00:00 GMT", 220924800},
      {"Sun, 29 Feb 2026 12:00:00 GMT", -1},  // no such day
      {"Sun, 31 Apr 2026 12:00:00 GMT", -1},
      {"Sun, 06 Nov 1994 24:00:00 GMT", -1},
      {"Sun, 06 Nov 1994 08:60:00 GMT", -1},
      {"Sun, 06 Nov 1994 08:49:37 PST", -1},  // HTTP dates are in GMT only
      {"Sun, 06 Nov 1994 08:49:37", -1},
      {"06 Nov 1994 08:49:37 GMT", -1},
      {"Sun, 06 Nov 94 08:49:37 GMT", -1},
      {"Xyz, 06 Nov 1994 08:49:37 GMT", -1},
      {"Sun, 06 Foo 1994 08:49:37 GMT", -1},
      {"Sun, 06 Nov 1994 08:49:37 GMT trailing", -1},
      {"", -1},
      {"soon", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(WebRequest::HttpDate(c.text, kNow), c.seconds) << c.text;
}

TEST(WebRequestTest, RetryAfterCountsSecondsOrTheWaitUntilADate) {
  struct Case {
    const char* value;
    double wait;
  } cases[] = {
      {"120", 120},
      {"0", 0},
      {"99999999999999", 1e9},  // held to a number that still fits
      {"Sat, 26 Dec 2026 09:00:30 GMT", 30},
      {"Saturday, 26-Dec-26 09:02:00 GMT", 120},
      {"Sat Dec 26 09:00:05 2026", 5},
      {"Sat, 26 Dec 2026 08:59:00 GMT", 0},  // already past: at once
      {"-5", -1},
      {"1.5", -1},
      {" 120", -1},
      {"", -1},
      {"later", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(WebRequest::RetryAfter(c.value, kNow), c.wait) << c.value;
}

}  // namespace
