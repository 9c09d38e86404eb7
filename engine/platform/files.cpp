#include "engine/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/platform/storage_sync.h"

namespace engine {

namespace {

// Temporaries are "<file>.tmp-" followed by this many letters and digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporarySuffix = 8;

bool Fail(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool IsTemporaryName(std::string_view name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  std::string_view suffix = name.substr(mark + kTemporaryMark.size());
  if (suffix.size() != kTemporarySuffix) return false;
  for (char c : suffix)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Opens a new file "<path>.tmp-XXXXXXXX" that did not exist before; -1 with errno set.
int CreateTemporary(const std::string& path, std::string& temporary) {
  static std::mt19937_64 generator{std::random_device{}() ^ std::uint64_t(::getpid()) << 32};
  static const char* alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 32; ++attempt) {
    temporary = path;
    temporary += kTemporaryMark;
    for (std::size_t i = 0; i < kTemporarySuffix; ++i) temporary += alphabet[generator() % 36];
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::optional<std::string> ReadFile(const std::string& path, std::string* error, std::size_t maxBytes) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return fail(errno == ENOENT ? "not found" : std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail("is a directory");
  if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
  if (std::uint64_t(info.st_size) > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
  // O_NONBLOCK: should the path turn into a FIFO between the check and the open, the open
  // does not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  std::string bytes;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail("is not a regular file");
  }
  bytes.reserve(std::size_t(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return fail(std::strerror(code));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + std::size_t(n) > maxBytes) {
      ::close(fd);
      return fail("larger than " + std::to_string(maxBytes) + " bytes");
    }
    bytes.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return bytes;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  std::string temporary;
  int fd = CreateTemporary(path, temporary);
  if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path, errno);
  auto abandon = [&](const std::string& what) {
    const int code = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return Fail(error, what, code);
  };
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + temporary);
    }
    written += size_t(n);
  }
  if (::fsync(fd) != 0) return abandon("cannot flush " + temporary);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return Fail(error, "cannot write " + temporary, code);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return Fail(error, "cannot replace " + path, code);
  }
  // Make the rename itself durable.
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  StorageSync::FileWritten(path);
  return true;
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

std::string SetFileAside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".corrupt-" + std::to_string(n);
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0) continue;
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

// The descriptor and the flush owed to it, shared with the helper thread that flushes. The
// helper flushes a duplicate of the descriptor outside the lock, so an Append or an Open never
// waits for the disk.
struct AppendFile::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  int fd = -1;
  std::atomic<bool> owed{false};  // set under the lock; read without it to skip a request
  bool stop = false;
  std::chrono::duration<double> delay{0};
#ifndef __EMSCRIPTEN__
  std::thread helper;

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || owed.load(); });
      if (stop) return;
      // Requests made during the delay ride on this flush.
      wake.wait_for(lock, delay, [&] { return stop; });
      if (stop) return;
      owed.store(false);
      const int copy = fd >= 0 ? ::dup(fd) : -1;
      lock.unlock();
      if (copy >= 0) {
        // On Linux this also writes back the pages changed through the mapping.
        ::fdatasync(copy);
        ::close(copy);
      }
      lock.lock();
    }
  }
#endif
};

namespace {
// Space past the end is reserved and mapped in steps that double from this.
constexpr std::size_t kFirstReserve = 64u << 10;
}  // namespace

AppendFile::AppendFile() : shared_(std::make_shared<Shared>()) {}

AppendFile::~AppendFile() {
#ifndef __EMSCRIPTEN__
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_one();
  if (shared_->helper.joinable()) shared_->helper.join();
#endif
  if (shared_->owed.load()) Sync();
  Close();
}

bool AppendFile::Open(const std::string& path, std::size_t end, std::string* error) {
  if (Reopen(path, end)) return true;
  Close();
  // O_NONBLOCK: a FIFO in its place is refused at once instead of waiting for a reader.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot open " + path, errno);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (error) *error = path + " is not a regular file";
    return false;
  }
  if (std::uint64_t(info.st_size) != end && ::ftruncate(fd, off_t(end)) != 0) {
    const int code = errno;
    ::close(fd);
    return Fail(error, "cannot cut " + path, code);
  }
  {
    std::lock_guard lock(shared_->mutex);
    shared_->fd = fd;
  }
  path_ = path;
  end_ = end;
  return true;
}

bool AppendFile::Reopen(const std::string& path, std::size_t end) {
  const int fd = shared_->fd;
  struct stat named, open;
  if (fd < 0 || path != path_ || ::stat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0 ||
      named.st_dev != open.st_dev || named.st_ino != open.st_ino)
    return false;
  if (std::uint64_t(open.st_size) != end && ::ftruncate(fd, off_t(end)) != 0) return false;
  end_ = end;
  // The mapping stays: the space it covers is reserved again (zeros), or it goes.
  if (map_ && end < mapped_ && ::posix_fallocate(fd, off_t(end), off_t(mapped_ - end)) != 0) Unmap();
  return true;
}

bool AppendFile::isOpen() const { return shared_->fd >= 0; }

bool AppendFile::Reserve(std::size_t bytes) {
#ifdef __EMSCRIPTEN__
  (void)bytes;
  return false;
#else
  if (end_ + bytes <= mapped_) return true;
  std::size_t want = std::max(kFirstReserve, mapped_ * 2);
  while (want < end_ + bytes) want *= 2;
  // Blocks reserved, so a store through the mapping never meets a full disk (which would end the
  // process); only the part past the content is asked for.
  if (::posix_fallocate(shared_->fd, off_t(end_), off_t(want - end_)) != 0) return false;
  void* map = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_SHARED, shared_->fd, 0);
  if (map == MAP_FAILED) return false;
  Unmap();
  map_ = static_cast<char*>(map);
  mapped_ = want;
  return true;
#endif
}

void AppendFile::Unmap() {
#ifndef __EMSCRIPTEN__
  if (map_) ::munmap(map_, mapped_);
#endif
  map_ = nullptr;
  mapped_ = 0;
}

bool AppendFile::Append(std::string_view bytes, std::string* error) {
  const int fd = shared_->fd;
  if (fd < 0) {
    if (error) *error = "no file is open";
    return false;
  }
  const std::size_t head = std::min<std::size_t>(4, bytes.size());
  if (Reserve(bytes.size())) {
    char* at = map_ + end_;
    std::memcpy(at + head, bytes.data() + head, bytes.size() - head);
    // The first word is stored last: until it is, the append reads as not made. Stores reach the
    // page cache in program order as far as a kill of this process can tell.
    std::atomic_signal_fence(std::memory_order_release);
    std::memcpy(at, bytes.data(), head);
    end_ += bytes.size();
    return true;
  }
  auto put = [&](std::size_t from, std::size_t to) {
    while (from < to) {
      const ssize_t n = ::pwrite(fd, bytes.data() + from, to - from, off_t(end_ + from));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      from += std::size_t(n);
    }
    return true;
  };
  if (!put(head, bytes.size()) || !put(0, head)) return Fail(error, "cannot append to " + path_, errno);
  end_ += bytes.size();
  return true;
}

bool AppendFile::Sync() {
  int copy = -1;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->owed.store(false);
    if (shared_->fd >= 0) copy = ::dup(shared_->fd);
  }
  if (copy < 0) return false;
  const bool synced = ::fdatasync(copy) == 0;
  ::close(copy);
  StorageSync::FileWritten(path_);
  return synced;
}

void AppendFile::SyncSoon(double delaySeconds) {
#ifdef __EMSCRIPTEN__
  (void)delaySeconds;
  StorageSync::FileWritten(path_);
#else
  // A flush already owed has not started yet: it takes what was appended since.
  if (shared_->owed.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->owed.load()) return;
    shared_->owed.store(true);
    shared_->delay = std::chrono::duration<double>(delaySeconds);
    if (!shared_->helper.joinable()) shared_->helper = std::thread([shared = shared_.get()] { shared->Run(); });
  }
  shared_->wake.notify_one();
#endif
}

void AppendFile::Close() {
  Unmap();
  std::lock_guard lock(shared_->mutex);
  if (shared_->fd >= 0) ::close(shared_->fd);
  shared_->fd = -1;
  shared_->owed.store(false);
  end_ = 0;
}

std::string JsonNestingFault(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return "nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return "";
}

}  // namespace engine
