#pragma once
// Whole-file reads with a size cap, and crash-safe writes.

#include <cstddef>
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

// "" when the JSON text nests arrays and objects at most `maxDepth` deep, else the reason it is
// refused. A plain scan, so a hostile file cannot exhaust the stack of a recursive reader.
std::string JsonNestingFault(std::string_view text, int maxDepth = 64);

}  // namespace engine
