#pragma once
// What the operating system reports of this process's memory.

namespace engine {

// Peak resident memory of the process so far, in megabytes (0 when the system does not say).
double PeakMemoryMegabytes();

}  // namespace engine
