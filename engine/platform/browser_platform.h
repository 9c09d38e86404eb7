#pragma once
// The platform pieces of a browser build: the data folder kept in IndexedDB, reachability from
// navigator.onLine, the device model and locale from the browser. Compiled only for WebAssembly.

#include <string>

namespace engine::Browser {

// Where the page mounts the folder it keeps in IndexedDB (filled from there before main runs).
inline constexpr const char* kDataFolder = "/data";

// Points the data folder at kDataFolder and installs the browser's facts and reachability.
void InstallPlatform();

}  // namespace engine::Browser
