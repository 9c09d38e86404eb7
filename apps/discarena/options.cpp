/*
 * Turns the argument strings into an Options value or a one-line error, and supplies the help and
 * version texts. ParseOptions handles bare flags itself and sends options that take a value
 * through a table of handlers, which use ParseInt and ParseDouble. Conflict then checks the
 * combination once the whole line is read. The fields are meaningful only when the error is empty,
 * so callers test that first. IsLoopbackEndpoint stands apart: it works on a URL alone and keeps
 * no state.
 */
#include "apps/discarena/options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/platform/app_info.h"
#include "engine/platform/resources.h"

namespace discarena {

namespace {

// The whole text must be the number: "12x", "+5", " 5" and the empty string fail, as does a value
// too large for long long. `out` can be left unset on failure, so callers read it only after true.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [pointer, error] = std::from_chars(begin, end, out);
  return error == std::errc() && pointer == end && out >= min && out <= max;
}

// std::stod throws on text without a number or out of double's range, hence the catch. It also
// stops quietly at trailing text and accepts "inf" and "nan"; the length and isfinite checks
// refuse those.
bool ParseDouble(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// The first pair of options that cannot go together, as one line; empty when none.
std::string Conflict(const Options& o) {
  auto both = [](const std::string& a, const std::string& b) {
    return "options " + a + " and " + b + " cannot be used together (see --help)";
  };
  const std::string scene = "--scene " + o.scene;
  // Zero means the option was absent, since the handlers of --level and --autoplay accept nothing
  // below 1.
  if (o.level > 0 && o.scene != "level") return both(scene, "--level");
  if (o.autoplay > 0 && o.scene != "level") return both(scene, "--autoplay");
  if (o.level > 0 && o.autoplay > 0) return both("--level", "--autoplay");
  if (o.noEvents && !o.eventEndpoint.empty()) return both("--no-events", "--event-endpoint");
  if (o.autoplayReplayWon && o.autoplay == 0) return "option --autoplay-replay-won needs --autoplay N (see --help)";
  return "";
}

}  // namespace

bool IsLoopbackEndpoint(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  std::string authority = url.substr(scheme + 3);
  // The path, query and fragment go first, so that an '@' or ':' in them cannot be taken for part
  // of the host.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User information ends at the last '@': "localhost@other:80" leaves "other:80", which is not
  // loopback.
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  std::string host;
  // An IPv6 host has colons of its own, so its brackets mark its end: "[::1]:8080" gives "::1".
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    host = authority.substr(1, close - 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (host == "localhost" || host == "::1") return true;
  unsigned char address[4];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 && address[0] == 127;
}

std::string UsageText() {
  return "Usage: discarena [options]\n"
         "  --help                 show this text\n"
         "  --version              print the version and exit\n"
         "  --headless             run without a window, sound or GPU\n"
         "  --frames N             stop after N frames\n"
         "  --fps N                headless frame rate (default 60)\n"
         "  --seed S               seed of the random source (reproducible headless runs)\n"
         "  --data-dir DIR         folder for preferences, pending events and statistics\n"
         "  --scene NAME           level (default), maze, showcase, start\n"
         "  --level N              prepare level N and print its summary\n"
         "  --autoplay N           let a bot play N levels and print a line per level\n"
         "  --autoplay-replay-won  the bot plays a won level again instead of the next one\n"
         "  --screenshot FILE      write a PNG of the frame drawn after --frames N\n"
         "  --event-endpoint URL   send analytics events to this endpoint\n"
         "  --no-events            send and store no analytics events in this run\n"
         "  --events on|off        keep sending analytics events, or stop, from now on\n"
         "  --inspect FILE         print a data file (events, id, statistics) as JSON\n";
}

ParseResult ParseOptions(const std::vector<std::string>& arguments) {
  ParseResult result;
  Options& o = result.options;
  using Handler = std::function<bool(const std::string&)>;
  // Handlers write straight into `o`, some before validating, so a refused value may remain there.
  // The comma expressions yield true even when the stored number is 0. A frame count of 3000000000
  // is in range and is clamped to 2147483647.
  const std::map<std::string, Handler> valued = {
      {"--frames", [&](const std::string& v) { long long n; return ParseInt(v, 0, 1LL << 40, n) && (o.frames = int(std::min(n, 2147483647LL)), true); }},
      {"--fps", [&](const std::string& v) { return ParseDouble(v, o.fps) && o.fps >= 1 && o.fps <= 1000; }},
      {"--seed", [&](const std::string& v) { long long n; return ParseInt(v, 0, (1LL << 62), n) && (o.seed = std::uint64_t(n), o.seedGiven = true); }},
      {"--data-dir", [&](const std::string& v) { o.dataDir = v; return !v.empty(); }},
      {"--scene", [&](const std::string& v) { o.scene = v; return v == "level" || v == "maze" || v == "showcase" || v == "start"; }},
      {"--level", [&](const std::string& v) { long long n; return ParseInt(v, 1, 100000, n) && (o.level = int(n), true); }},
      {"--autoplay", [&](const std::string& v) { long long n; return ParseInt(v, 1, 100000, n) && (o.autoplay = int(n), true); }},
      {"--screenshot", [&](const std::string& v) { o.screenshot = v; return !v.empty(); }},
      {"--event-endpoint", [&](const std::string& v) { o.eventEndpoint = v; return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0; }},
      {"--inspect", [&](const std::string& v) { o.inspectFile = v; return !v.empty(); }},
      {"--events", [&](const std::string& v) { o.keepSendingEvents = v == "on"; return v == "on" || v == "off"; }},
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      // Parsing goes on after --help, so a later bad argument still yields an error.
      o.help = true;
      continue;
    }
    if (argument == "--version") {
      o.version = true;
      continue;
    }
    if (argument == "--headless") {
      o.headless = true;
      continue;
    }
    if (argument == "--no-events") {
      o.noEvents = true;
      continue;
    }
    if (argument == "--autoplay-replay-won") {
      o.autoplayReplayWon = true;
      continue;
    }
    std::string name = argument, value;
    bool inlineValue = false;
    // Only the first '=' splits, so a URL value keeps any '=' in its query.
    if (auto eq = argument.find('='); argument.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = argument.substr(0, eq);
      value = argument.substr(eq + 1);
      inlineValue = true;
    }
    auto handler = valued.find(name);
    if (handler == valued.end()) {
      result.error = "unknown option '" + argument + "' (see --help)";
      return result;
    }
    // The flag tells "--data-dir=" (an empty value, which the handler refuses) from "--data-dir"
    // with nothing after it.
    if (!inlineValue) {
      if (i + 1 >= arguments.size()) {
        result.error = "option " + name + " needs a value (see --help)";
        return result;
      }
      // Advancing `i` keeps the loop from reading the value as the next option.
      value = arguments[++i];
    }
    if (!handler->second(value)) {
      result.error = "bad value '" + value + "' for " + name + " (see --help)";
      return result;
    }
  }
  // Checked after the loop, so the order of options does not matter and a repeated one counts with
  // its last value.
  result.error = Conflict(o);
  return result;
}

std::string VersionText() {
  return "discarena " + engine::Application::version() + " (assets in " + engine::Resources::AssetFolder() + ")\n";
}

}  // namespace discarena
