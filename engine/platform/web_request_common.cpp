// What WebRequest is the same for on every backend: the checks on what a caller sets (method,
// header names and values, the URL's scheme), the request's bookkeeping, the description of a
// failure, the response headers and what a Retry-After header asks for. The transfer itself
// is the backend's (web_request.cpp on libcurl, web_request_fetch.cpp on the browser's fetch).
#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "engine/platform/web_request.h"

namespace engine {

namespace {

std::atomic<int> liveRequests{0};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool IsTokenChar(char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Why `url` is not fetched ("" when its scheme is http or https).
std::string SchemeRefusal(std::string_view url) {
  const std::size_t colon = url.find("://");
  std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
  for (char& c : scheme) c = Lower(c);
  if (scheme == "http" || scheme == "https") return {};
  if (scheme.empty()) return "URL using bad/illegal format or missing URL";
  return "Protocol \"" + scheme + "\" not supported";
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(long long year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads `text` against `pattern`, where 'D' is a digit, '_' a space or a digit (asctime's
// day of the month), 'w' a letter, '*' one or more letters, and any other character itself.
// Fills the numbers and names in the order they appear.
bool Scan(std::string_view text, std::string_view pattern, std::vector<int>& numbers, std::vector<std::string>& names) {
  std::size_t at = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    const char want = pattern[p];
    auto isLetter = [&](std::size_t i) { return i < text.size() && ((text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z'); };
    auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (want == 'D' || want == '_') {
      // A run of number places is one number.
      std::size_t end = p;
      while (end < pattern.size() && (pattern[end] == 'D' || pattern[end] == '_')) ++end;
      int value = 0;
      bool any = false;
      for (std::size_t k = p; k < end; ++k, ++at) {
        if (pattern[k] == '_' && at < text.size() && text[at] == ' ' && !any) continue;
        if (!isDigit(at)) return false;
        value = value * 10 + (text[at] - '0');
        any = true;
      }
      if (!any) return false;
      numbers.push_back(value);
      p = end - 1;
    } else if (want == 'w' || want == '*') {
      std::size_t end = p;
      while (end < pattern.size() && pattern[end] == 'w') ++end;
      std::string name;
      if (want == '*') {
        while (isLetter(at)) name += Lower(text[at++]);
        if (name.empty()) return false;
        end = p + 1;
      } else {
        for (std::size_t k = p; k < end; ++k, ++at) {
          if (!isLetter(at)) return false;
          name += Lower(text[at]);
        }
      }
      names.push_back(name);
      p = end - 1;
    } else {
      if (at >= text.size() || text[at] != want) return false;
      ++at;
    }
  }
  return at == text.size();
}

int MonthNumber(const std::string& name) {
  static constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (name == kMonths[i]) return int(i) + 1;
  return 0;
}

bool IsDayName(const std::string& name, bool full) {
  static constexpr std::array<const char*, 7> kDays = {"monday", "tuesday", "wednesday", "thursday",
                                                       "friday", "saturday", "sunday"};
  for (const char* day : kDays)
    if (full ? name == day : name == std::string_view(day).substr(0, 3)) return true;
  return false;
}

}  // namespace

WebRequest::Live::Live() { ++liveRequests; }
WebRequest::Live::~Live() { --liveRequests; }

int WebRequest::LiveCount() { return liveRequests.load(); }

void WebRequest::SetMethod(std::string method) {
  if (sent_) return;
  // The method goes into the request line as it stands.
  if (!IsToken(method)) throw std::invalid_argument("Invalid HTTP method");
  method_ = std::move(method);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (sent_) return;
  if (!IsToken(name)) throw std::invalid_argument("Invalid HTTP header name");
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    throw std::invalid_argument("Invalid character in the value of HTTP header " + std::string(name));
  for (Header& header : headers_) {
    if (SameName(header.first, name)) {
      header.second = std::string(value);
      return;
    }
  }
  headers_.emplace_back(std::string(name), std::string(value));
}

const std::string* WebRequest::GetRequestHeader(std::string_view name) const {
  for (const Header& header : headers_)
    if (SameName(header.first, name)) return &header.second;
  return nullptr;
}

void WebRequest::SetUploadBody(std::string bytes) {
  if (sent_) return;
  body_ = std::move(bytes);
  hasBody_ = true;
}

bool WebRequest::FailBeforeSending() {
  const std::string refusal = SchemeRefusal(url_);
  if (refusal.empty()) return false;
  done_ = networkError_ = true;
  transportError_ = refusal;
  return true;
}

void WebRequest::FailBodyTooLarge() {
  networkError_ = true;
  transportError_ = "Response body larger than " + std::to_string(kMaxDownloadBytes) + " bytes";
}

std::string WebRequest::error() const {
  if (networkError_) return transportError_;
  if (!isHttpError()) return {};
  std::string text = statusLine_.empty() ? "HTTP error " + std::to_string(responseCode_) : statusLine_;
  if (!redirectRefusal_.empty()) text += " (redirect not followed: " + redirectRefusal_ + ")";
  return text;
}

const std::string* WebRequest::responseHeader(std::string_view name) const {
  for (const Header& header : responseHeaders_)
    if (SameName(header.first, name)) return &header.second;
  return nullptr;
}

void WebRequest::AddResponseHeader(std::string_view name, std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (!name.empty() && responseHeaders_.size() < kMaxResponseHeaders)
    responseHeaders_.emplace_back(std::string(name), std::string(value));
}

double WebRequest::HttpDate(std::string_view text, double now) {
  std::vector<int> n;
  std::vector<std::string> names;
  auto form = [&](std::string_view pattern) {
    n.clear();
    names.clear();
    return Scan(text, pattern, n, names);
  };
  long long year = 0;
  int month = 0;
  int day = 0;
  if (form("www, DD www DDDD DD:DD:DD GMT") && IsDayName(names[0], false)) {
    // The preferred form: Sun, 06 Nov 1994 08:49:37 GMT
    day = n[0], month = MonthNumber(names[1]), year = n[1];
    n.erase(n.begin(), n.begin() + 2);
  } else if (form("*, DD-www-DD DD:DD:DD GMT") && IsDayName(names[0], true)) {
    // The obsolete form with a two-digit year: Sunday, 06-Nov-94 08:49:37 GMT. A year that
    // would be more than 50 years ahead is the last one in the past with those digits.
    day = n[0], month = MonthNumber(names[1]);
    const std::time_t seconds = std::time_t(now);
    std::tm today{};
    gmtime_r(&seconds, &today);
    const long long thisYear = 1900LL + today.tm_year;
    year = thisYear - thisYear % 100 + n[1];
    if (year > thisYear + 50) year -= 100;
    n.erase(n.begin(), n.begin() + 2);
  } else if (form("www www __ DD:DD:DD DDDD") && IsDayName(names[0], false)) {
    // C's asctime() form: Sun Nov  6 08:49:37 1994
    day = n[0], month = MonthNumber(names[1]), year = n[4];
    n.erase(n.begin());
    n.pop_back();
  } else {
    return -1;
  }
  const int hour = n[0], minute = n[1], second = n[2];
  if (month == 0 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 60) return -1;
  return double(DaysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

double WebRequest::RetryAfter(std::string_view value, double now) {
  if (IsDigits(value)) return value.size() > 9 ? 1e9 : double(std::stol(std::string(value)));
  const double when = HttpDate(value, now);
  if (when < 0) return -1;
  return std::max(0.0, when - now);
}

double WebRequest::retryAfterSeconds() const {
  const std::string* value = responseHeader("Retry-After");
  if (!value) return -1;
  return RetryAfter(*value, double(std::time(nullptr)));
}

void WebRequest::Abort() {
  if (done_) return;
  sent_ = true;
  StopTransfer();
  done_ = true;
  networkError_ = true;
  transportError_ = "Request aborted";
}

}  // namespace engine
