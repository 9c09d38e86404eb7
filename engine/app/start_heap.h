#pragma once
// The heap a game process starts on. A start touches some tens of megabytes for the first time
// (meshes, textures, sound, the physics pools); in 4 KB pages that is thousands of page faults,
// which on some machines are most of the time a start takes.

#include <cstddef>

namespace engine {

// Call first thing in main. Grows the heap once by about `bytes` and asks the kernel to back that
// part with 2 MB pages where it can (transparent huge pages on Linux with glibc; elsewhere this
// does nothing). Blocks up to 32 MB are then taken from the heap instead of mappings of their own,
// and freed memory stays in the heap for the next allocation rather than being handed back and
// faulted in again. True when the large-page hint was given.
bool PrepareStartHeap(std::size_t bytes = std::size_t(64) << 20);

}  // namespace engine
