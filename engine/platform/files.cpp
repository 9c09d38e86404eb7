#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/platform/storage_sync.h"

namespace engine {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

static bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  std::string temporary = path + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + temporary);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(error, "cannot write " + temporary);
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    written += size_t(n);
  }
  if (::fsync(fd) != 0) {
    Fail(error, "cannot flush " + temporary);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    Fail(error, "cannot replace " + path);
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string folder = std::filesystem::path(path).parent_path().string();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  StorageSync::FileWritten(path);
  return true;
}

std::string SetFileAside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".corrupt-" + std::to_string(n);
    if (FileExists(target)) continue;
    return ::rename(path.c_str(), target.c_str()) == 0 ? target : "";
  }
  return "";
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return false;
  StorageSync::FileWritten(path);
  return true;
}

bool MakeFolders(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  return std::filesystem::is_directory(path, ignored);
}

}  // namespace engine
