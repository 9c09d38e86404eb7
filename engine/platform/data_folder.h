#pragma once
// The application's persistent data folder: survives restarts and updates.

#include <string>

namespace engine {

namespace DataFolder {
// The folder, without a trailing slash; created on first use. Defaults to
// $XDG_DATA_HOME/discarena, else ~/.local/share/discarena, else ./discarena-data.
const std::string& Path();
// Overrides the folder (the --data-dir option, tests). Takes effect at once.
void SetPath(std::string path);
}  // namespace DataFolder

namespace Application {
// Same as DataFolder::Path().
const std::string& persistentDataPath();
}  // namespace Application

}  // namespace engine
