#pragma once
// A shared library opened on first use. The desktop's window system and web transfers come from
// large libraries with dozens of their own; a run that never opens a window or sends a request
// (a headless run, most tests) does not pay for loading them at start.

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class SharedLibrary {
 public:
  // `files` are tried in turn (the first that opens is used); `symbols` are looked up once it is
  // open, all of them, so a library lacking one is refused as a whole.
  SharedLibrary(std::initializer_list<const char*> files, const char* const* symbols, std::size_t count);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens the library on the first call; safe from any thread. False when it could not be used.
  bool Open();
  // The address of symbols[index], opening the library if need be; null when it could not be used.
  void* Symbol(std::size_t index) { return Open() ? addresses_[index] : nullptr; }
  // The same without opening: null while nobody has needed the library yet.
  void* SymbolIfOpen(std::size_t index);
  // Why the library could not be used ("libx.so.1 cannot be opened: ..."); empty while it is open
  // or has not been tried.
  const std::string& error();

 private:
  std::vector<std::string> files_;
  const char* const* symbols_;
  std::size_t count_;
  std::once_flag once_;
  // Set once, after addresses_ and error_ are written; never changed again.
  std::atomic<bool> open_{false};
  std::atomic<bool> tried_{false};
  std::vector<void*> addresses_;
  std::string error_;
};

}  // namespace engine
