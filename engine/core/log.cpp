/*
 * Passes each log line to the live captures first, then prints it to standard error if the level
 * and the quiet flag allow. Captures form a linked list through previous_, headed by the innermost
 * in g_capture.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

namespace {
LogCapture* g_capture = nullptr;
LogType g_printLevel = LogType::Info;
bool g_quiet = false;
}  // namespace

void Log::Info(std::string_view text) { Write(LogType::Info, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::SetPrintLevel(LogType minimum) { g_printLevel = minimum; }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

void Log::Write(LogType type, std::string_view text) {
  for (LogCapture* capture = g_capture; capture; capture = capture->previous_) {
    capture->lines_.push_back({type, std::string(text)});
  }
  // Relies on LogType being declared in rising severity: with the level at Warning (1), Info (0)
  // stops here.
  if (g_quiet || int(type) < int(g_printLevel)) return;
  const char* prefix = type == LogType::Warning ? "warning: " : (type == LogType::Error ? "error: " : "");
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
}

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }

LogCapture::~LogCapture() {
  // Captures are scoped, so the innermost one is always the one going away.
  g_capture = previous_;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(std::string_view text) const {
  int count = 0;
  for (const auto& line : lines_) count += line.text == text ? 1 : 0;
  return count;
}

}  // namespace engine
