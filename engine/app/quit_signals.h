#pragma once
// SIGINT and SIGTERM as a request to quit: the first one makes the main loop end the way
// closing the window does (the world quits, so events, statistics and preferences are saved),
// and the process then exits 0; a second one ends the process at once.

namespace engine::QuitSignals {

// Installs the handlers (once; later calls do nothing).
void Install();
// True once a quit signal has arrived.
bool Received();

}  // namespace engine::QuitSignals
