#include "engine/platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/platform/files.h"

namespace engine {

namespace {
std::string& Current() {
  static std::string path;
  return path;
}

// Only an absolute path counts: the XDG rules say a relative one is invalid and ignored, and
// it would move with the working folder.
const char* AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

// $HOME, else the home folder of the user's account entry.
std::string HomeFolder() {
  if (const char* home = AbsoluteVariable("HOME")) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return entry->pw_dir;
  return "";
}
}  // namespace

std::string DataFolder::DefaultPath() {
  if (const char* xdg = AbsoluteVariable("XDG_DATA_HOME")) return std::string(xdg) + "/discarena";
  if (std::string home = HomeFolder(); !home.empty()) return home + "/.local/share/discarena";
  return "discarena-data";
}

const std::string& DataFolder::Path() {
  std::string& path = Current();
  if (path.empty()) {
    path = DefaultPath();
    MakeFolders(path);
  }
  return path;
}

void DataFolder::SetPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  Current() = std::move(path);
  MakeFolders(Current());
}

const std::string& Application::persistentDataPath() { return DataFolder::Path(); }

}  // namespace engine
