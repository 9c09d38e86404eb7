#include "engine/platform/data_folder.h"

#include <cstdlib>

#include "engine/platform/files.h"

namespace engine {

namespace {
std::string& Current() {
  static std::string path;
  return path;
}

std::string DefaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/discarena";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/discarena";
  return "discarena-data";
}
}  // namespace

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
