#pragma once
// The engine's log: plain lines, warnings and errors. Tests capture it with LogCapture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error };

struct LogLine {
  LogType type;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogType type, std::string_view text);
// Lines below this level are not printed to standard error (they still reach captures).
void SetPrintLevel(LogType minimum);
// Silences printing entirely (captures still receive every line).
void SetQuiet(bool quiet);
}  // namespace Log

// Collects every line written while it lives; captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when a captured line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  // Number of captured lines that equal `text` exactly.
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogType, std::string_view);
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace engine
