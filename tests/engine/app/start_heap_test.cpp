/*
 * Checks that after PrepareStartHeap a large malloc lands in the process heap, in a part marked
 * for large pages. The evidence is the kernel's own description of the mapping that holds the
 * block. Where glibc's allocator is not in use, a test of the same name only reports a skip.
 */
#include "engine/app/start_heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define DISCARENA_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DISCARENA_OWN_ALLOCATOR 1
#endif
#endif

namespace engine {
namespace {

#if defined(__linux__) && defined(__GLIBC__) && !defined(DISCARENA_OWN_ALLOCATOR)
// The mapping of /proc/self/smaps that holds `address`, as text.
std::string MappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line, mapping;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    // A mapping starts with a line such as "1000-2000 rw-p ... 08:01", where the first colon
    // follows the first space. Detail lines such as "Size:" have the colon first, so they fail
    // this test and are collected as text of the current mapping.
    if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      if (inside) break;
      inside = from <= at && at < to;
    }
    if (inside) mapping += line + "\n";
  }
  return mapping;
}

bool LargePagesOnRequest() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text((std::istreambuf_iterator<char>(mode)), std::istreambuf_iterator<char>());
  // The kernel puts brackets around the mode in force, as in "always [madvise] never".
  return text.find("[madvise]") != std::string::npos || text.find("[always]") != std::string::npos;
}

// In a process of its own, as it changes how that process allocates.
TEST(StartHeap, LargeBlocksComeFromTheHeapOnLargePages) {
  if (!LargePagesOnRequest()) GTEST_SKIP() << "transparent huge pages are off on this machine";
  // The checks run in a child process, where a failed EXPECT would not reach this one, so the
  // outcome travels as the exit code.
  EXPECT_EXIT(
      {
        const bool hinted = PrepareStartHeap();
        void* const top = ::sbrk(0);
        auto* block = static_cast<char*>(std::malloc(8 << 20));  // an atlas or a sound, say
        std::memset(block, 1, 8 << 20);
        const std::string mapping = MappingOf(block + (4 << 20));
        const bool inHeap = block < static_cast<char*>(top) && mapping.find("[heap]") != std::string::npos;
        // "hg": the part of the heap the block lies in was asked for large pages.
        const std::size_t flags = mapping.find("VmFlags:");
        const bool eligible = flags != std::string::npos && mapping.find(" hg", flags) != std::string::npos;
        std::free(block);
        std::exit(hinted && inHeap && eligible ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#else
TEST(StartHeap, LargeBlocksComeFromTheHeapOnLargePages) {
  GTEST_SKIP() << "large pages are hinted only on Linux with glibc, without a sanitizer's allocator";
}
#endif

}  // namespace
}  // namespace engine
