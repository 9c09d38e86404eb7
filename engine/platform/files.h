#pragma once
// Whole-file reads and crash-safe writes.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole file as bytes, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadFile(const std::string& path);
// Writes `bytes` to a temporary file in the same folder, flushes it to disk and renames it
// over `path`, so a crash mid-write leaves either the old or the new content, never a torn file.
// Returns false (and leaves any old file untouched) when the write fails; `error` says why.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Renames an unreadable file aside to "<path>.corrupt-<n>" for inspection; returns the new path,
// or "" when it could not be moved.
std::string SetFileAside(const std::string& path);
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

}  // namespace engine
