#include "engine/app/quit_signals.h"

#include <csignal>

namespace engine {

namespace {
volatile std::sig_atomic_t received = 0;

void OnQuitSignal(int) { received = 1; }
}  // namespace

void QuitSignals::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // The handler runs once: the default action of the next signal ends the process at once.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignals::Received() { return received != 0; }

}  // namespace engine
