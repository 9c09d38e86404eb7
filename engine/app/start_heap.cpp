#include "engine/app/start_heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

bool PrepareStartHeap(std::size_t bytes) {
#if defined(__linux__) && defined(__GLIBC__)
  constexpr std::size_t kLargest = std::size_t(32) << 20;  // glibc's upper bound for the threshold
  constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
  constexpr int kDefaultTopPad = 128 * 1024;
  if (bytes < 2 * kLargePage) return false;
  mallopt(M_MMAP_THRESHOLD, int(kLargest));
  mallopt(M_TRIM_THRESHOLD, int(std::min<std::size_t>(2 * bytes, std::size_t(1) << 30)));
  // One block of half the size, with the other half as the heap's padding, grows the heap by
  // `bytes` in one step; freed, it stays as the heap's free top.
  const std::size_t half = std::min(bytes / 2, kLargest - kLargePage);
  mallopt(M_TOP_PAD, int(bytes - half));
  const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  void* volatile block = std::malloc(half);  // volatile: the compiler may not drop the pair
  const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(block);
  mallopt(M_TOP_PAD, kDefaultTopPad);
  if (before == std::uintptr_t(-1) || after <= before) return false;  // not a brk heap (a sanitizer's, say)
  const std::uintptr_t start = (before + kLargePage - 1) & ~(kLargePage - 1), end = after & ~(kLargePage - 1);
  return end > start && ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace engine
