#pragma once
// Whole-file reads with a size cap, crash-safe writes, and files that only grow at their end.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The largest file a read takes unless the caller gives its own cap.
constexpr std::size_t kDefaultReadLimit = 16u << 20;

// The whole file as bytes, or nothing when it does not exist or cannot be read; `error` then
// says why ("not found", "is a directory", "is not a regular file", "larger than N bytes", or
// the system's reason). The size is checked before anything is read, and a FIFO or device is
// refused without being opened for a blocking read.
std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                    std::size_t maxBytes = kDefaultReadLimit);
// Writes `bytes` to a new temporary file of a unique name in the same folder (created
// exclusively, never through a link), flushes it to disk, renames it over `path` and flushes the
// folder, so a crash mid-write leaves either the old or the new content, never a torn file, and
// nothing outside the folder is touched. Returns false (and leaves any old file untouched) when
// the write fails; `error` says why.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Removes the temporaries that interrupted writes left in `folder` (regular files only; links
// and anything else are left alone). Returns how many went.
int RemoveStaleTemporaries(const std::string& folder);
// Renames an unreadable file aside to "<path>.corrupt-<n>" for inspection; returns the new path,
// or "" when it could not be moved.
std::string SetFileAside(const std::string& path);
// True for a regular file (a link is followed).
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

// A file written at its end only (a journal). What an Append wrote is in the kernel's page cache
// when it returns, so it survives a kill of the process at once; a crash of the system may lose
// what was not flushed yet. Space is reserved ahead in steps (the file is zero-filled past its
// content) and written through a shared mapping of the file, so an append costs no system call;
// where no space can be reserved (a full disk) or nothing can be mapped (a browser), it is one
// write(2). SyncSoon asks for the flush within a delay and returns at once: a helper thread
// flushes, and any number of requests within the delay give one flush (in a browser it starts the
// copy of the data folder into the page's storage instead).
class AppendFile {
 public:
  AppendFile();
  ~AppendFile();  // a flush still owed is made, then the file is closed
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens `path` for appending, creating it when absent, never through a link and only when it
  // is a regular file, and cuts it to its first `end` bytes (0 empties it): whatever lies past
  // them (reserved zeros, or the start of an append a kill interrupted) is not the file's.
  // Closes what was open before. False with `error` when it cannot be opened or cut.
  bool Open(const std::string& path, std::size_t end, std::string* error = nullptr);
  bool isOpen() const;
  const std::string& path() const { return path_; }
  // Bytes written so far (the end given to Open and every Append since).
  std::size_t size() const { return end_; }
  // Writes all of `bytes` (at least four) at the end: all but the first four bytes first, then
  // those, so a reader that takes four zero bytes for the end of what was written sees either the
  // whole append or none of it when a kill interrupts it. False with `error` when not all of
  // them were written (the part that was may stay behind as a torn tail).
  bool Append(std::string_view bytes, std::string* error = nullptr);
  // Flushes what was appended to the disk now; false when the system refuses.
  bool Sync();
  // Asks for a flush within `delaySeconds`, without waiting for it.
  void SyncSoon(double delaySeconds);
  // Closes the file without a flush.
  void Close();

 private:
  struct Shared;
  bool Reserve(std::size_t bytes);
  // Open on the file already open at `path`, keeping its descriptor and mapping; false when
  // another file (or none) is open there.
  bool Reopen(const std::string& path, std::size_t end);
  void Unmap();
  std::shared_ptr<Shared> shared_;
  std::string path_;
  std::size_t end_ = 0;       // where the next append goes
  char* map_ = nullptr;       // the file's first `mapped_` bytes, shared with the page cache
  std::size_t mapped_ = 0;
};

// "" when the JSON text nests arrays and objects at most `maxDepth` deep, else the reason it is
// refused. A plain scan, so a hostile file cannot exhaust the stack of a recursive reader.
std::string JsonNestingFault(std::string_view text, int maxDepth = 64);

}  // namespace engine
