/*
 * Holds a flock on the data folder's .lock file through an open descriptor, and records the reason
 * when that fails. Claim drops any earlier claim first, then creates, opens and locks in turn; a
 * failure at any step goes through Refuse, which turns persistence off. Release leaves the lock
 * file on disk, so its presence alone does not mean the folder is in use.
 */
#include "engine/platform/persistence.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace engine {

namespace {
struct State {
  bool enabled = true;
  std::string reason;
  int lockFd = -1;
  std::string folder;  // the one locked
};

State& TheState() {
  static State state;
  return state;
}

bool Refuse(const std::string& folder, const std::string& why) {
  State& state = TheState();
  state.enabled = false;
  state.reason = why;
  Log::Warning("Data folder " + folder + " " + why + "; progress, statistics and events are kept in memory this run");
  return false;
}
}  // namespace

bool Persistence::Enabled() { return TheState().enabled; }

const std::string& Persistence::Reason() { return TheState().reason; }

const std::string& Persistence::ClaimedFolder() { return TheState().folder; }

bool Persistence::Claim(const std::string& folder) {
  Release();
  if (!MakeFolders(folder)) return Refuse(folder, "cannot be created");
  const std::string lockPath = folder + "/.lock";
  // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs this process starts;
  // O_NOFOLLOW makes a symbolic link at this path fail.
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Refuse(folder, std::string("cannot be written (") + std::strerror(errno) + ")");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return Refuse(folder, "is in use by another running instance");
    return Refuse(folder, std::string("cannot be locked (") + std::strerror(code) + ")");
  }
  TheState().lockFd = fd;
  TheState().folder = folder;
  // Runs only under the lock, since another instance's unfinished writes could otherwise be
  // deleted.
  RemoveStaleTemporaries(folder);
  return true;
}

void Persistence::Release() {
  State& state = TheState();
  if (state.lockFd >= 0) ::close(state.lockFd);
  state = State{};
}

}  // namespace engine
