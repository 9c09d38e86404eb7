#include "engine/platform/browser_platform.h"

#include <emscripten/emscripten.h>

#include <memory>

#include "engine/platform/app_info.h"
#include "engine/platform/build_names.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/network.h"
#include "engine/platform/storage_sync.h"

// Copies the in-memory data folder into IndexedDB. One copy runs at a time; a write during a
// copy asks for one more after it, so the last write always reaches storage.
EM_JS(void, discarena_storage_flush, (), {
  var state = Module.discarenaStorage || (Module.discarenaStorage = {running: false, again: false, copies: 0, failures: 0});
  if (state.running) {
    state.again = true;
    return;
  }
  state.running = true;
  var copy = function() {
    FS.syncfs(false, function(error) {
      state.copies++;
      if (error) {
        state.failures++;
        console.warn("Saving game data to the browser's storage failed; it is tried again with the next save.");
      }
      if (state.again) {
        state.again = false;
        copy();
      } else {
        state.running = false;
      }
    });
  };
  copy();
});

EM_JS(int, discarena_storage_pending, (), {
  var state = Module.discarenaStorage;
  return state ? (state.running ? 1 : 0) + (state.again ? 1 : 0) : 0;
});

EM_JS(int, discarena_browser_online, (), { return navigator.onLine ? 1 : 0; });

// A fact from the page (browser_platform.js) as UTF-8 into `out` (capacity bytes); returns the
// bytes needed. 0: device model, 1: locale region, 2: the page's version.
EM_JS(int, discarena_browser_fact, (int which, char* out, int capacity), {
  var text = String(Module.discarenaFact(which) || "");
  var needed = lengthBytesUTF8(text) + 1;
  if (out && capacity >= needed) stringToUTF8(text, out, capacity);
  return needed;
});

namespace engine {

namespace {

std::string BrowserFact(int which) {
  const int needed = discarena_browser_fact(which, nullptr, 0);
  std::string text(std::size_t(needed), '\0');
  discarena_browser_fact(which, text.data(), needed);
  text.resize(std::size_t(needed - 1));
  return text;
}

class BrowserFacts : public PlatformFacts {
 public:
  std::string PackageName() override { return DISCARENA_PACKAGE_NAME; }
  std::string Version() override {
    std::string page = BrowserFact(2);
    return page.empty() ? DISCARENA_VERSION : page;
  }
  std::string DeviceModel() override {
    std::string model = BrowserFact(0);
    return model.empty() ? "Browser" : model;
  }
  std::string LocaleCountry() override {
    std::string region = BrowserFact(1);
    // Same rule as a POSIX locale's territory: 2 letters or 3 digits, upper case.
    return SystemInfo::CountryFromLocaleName("xx_" + region);
  }
};

class BrowserReachability : public ReachabilitySource {
 public:
  NetworkReachability Current() override {
    return discarena_browser_online() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                      : NetworkReachability::NotReachable;
  }
};

bool InDataFolder(const std::string& path) {
  const std::string folder = std::string(Browser::kDataFolder) + "/";
  return path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

void StorageSync::FileWritten(const std::string& path) {
  if (InDataFolder(path)) discarena_storage_flush();
}

int StorageSync::pending() { return discarena_storage_pending(); }

void Browser::InstallPlatform() {
  DataFolder::SetPath(kDataFolder);
  Application::SetPlatformFacts(std::make_unique<BrowserFacts>());
  Network::SetReachabilitySource(std::make_unique<BrowserReachability>());
}

}  // namespace engine
