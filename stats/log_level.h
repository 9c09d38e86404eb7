#pragma once

namespace discarena {

// With Debug the statistics kit writes its log lines; with Release it writes none.
enum class LogLevel { Debug = 0, Release = 1 };

}  // namespace discarena
