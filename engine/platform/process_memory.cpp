/*
 * Finds the VmHWM line in /proc/self/status and turns its kB figure into megabytes, e.g. 204800
 * into 200.
 */
#include "engine/platform/process_memory.h"

#include <fstream>
#include <string>

namespace engine {

double PeakMemoryMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace engine
