/*
 * Opens the first usable file of a list, looks up the symbols and keeps either their addresses or
 * the reason for the failure. All of this runs once under call_once, where concurrent first
 * callers wait. The results are written before the release stores to the flags, so the acquire
 * loads elsewhere can read them without a lock.
 */
#include "engine/platform/shared_library.h"

#include <dlfcn.h>

namespace engine {

// File names are copied, but the symbol array is kept by pointer and must outlive this object.
SharedLibrary::SharedLibrary(std::initializer_list<const char*> files, const char* const* symbols, std::size_t count)
    : files_(files.begin(), files.end()), symbols_(symbols), count_(count), addresses_(count, nullptr) {}

bool SharedLibrary::Open() {
  std::call_once(once_, [this] {
    std::string why;
    void* handle = nullptr;
    std::string opened;
    for (const std::string& file : files_) {
      handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle) {
        opened = file;
        break;
      }
      const char* reason = dlerror();
      if (why.empty()) why = file + " cannot be opened: " + (reason ? reason : "unknown reason");
    }
    std::vector<void*> found(count_, nullptr);
    for (std::size_t i = 0; handle && i < count_; ++i) {
      found[i] = dlsym(handle, symbols_[i]);
      // Clearing the handle ends the loop and leads to the failure branch; later files are not
      // tried.
      if (!found[i]) {
        why = opened + " lacks " + symbols_[i];
        dlclose(handle);
        handle = nullptr;
      }
    }
    if (handle) {
      addresses_ = std::move(found);
      open_.store(true, std::memory_order_release);  // kept open for the life of the process
    } else {
      error_ = why.empty() ? "no file given for the library" : why;
    }
    tried_.store(true, std::memory_order_release);
  });
  return open_.load(std::memory_order_acquire);
}

void* SharedLibrary::SymbolIfOpen(std::size_t index) {
  return open_.load(std::memory_order_acquire) ? addresses_[index] : nullptr;
}

const std::string& SharedLibrary::error() {
  static const std::string none;
  return tried_.load(std::memory_order_acquire) ? error_ : none;
}

}  // namespace engine
