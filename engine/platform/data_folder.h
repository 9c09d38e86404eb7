#pragma once
// The application's persistent data folder: survives restarts and updates.

#include <string>

namespace engine {

namespace DataFolder {
// The folder, without a trailing slash; created on first use. Defaults to DefaultPath().
const std::string& Path();
// $XDG_DATA_HOME/discarena when XDG_DATA_HOME is an absolute path (a relative one is ignored),
// else ~/.local/share/discarena with the home folder taken from $HOME (when absolute) or the
// user's account, else ./discarena-data.
std::string DefaultPath();
// Overrides the folder (the --data-dir option, tests). Takes effect at once.
void SetPath(std::string path);
}  // namespace DataFolder

namespace Application {
// Same as DataFolder::Path().
const std::string& persistentDataPath();
}  // namespace Application

}  // namespace engine
