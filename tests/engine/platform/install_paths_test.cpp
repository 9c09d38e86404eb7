// Where the game looks for its data folder and its assets, from the environment it starts in.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/resources.h"

namespace {

// Sets or unsets environment variables for a test's life, then puts the old values back.
class Environment {
 public:
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
  }
  void Set(const std::string& name, std::optional<std::string> value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Apply(name, value);
  }

 private:
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataFolderDefault, FollowsTheXdgRules) {
  const std::string account = ::getpwuid(::getuid())->pw_dir;
  const struct {
    const char* what;
    std::optional<std::string> xdg, home;
    std::string expected;
  } cases[] = {
      {"an absolute XDG_DATA_HOME", "/srv/xdg", "/home/p", "/srv/xdg/discarena"},
      {"a relative XDG_DATA_HOME is ignored", "rel/data", "/home/p", "/home/p/.local/share/discarena"},
      {"an empty XDG_DATA_HOME is ignored", "", "/home/p", "/home/p/.local/share/discarena"},
      {"no XDG_DATA_HOME", std::nullopt, "/home/p", "/home/p/.local/share/discarena"},
      {"a relative HOME gives way to the account's folder", std::nullopt, "relative", account + "/.local/share/discarena"},
      {"no HOME: the account's folder", std::nullopt, std::nullopt, account + "/.local/share/discarena"},
  };
  for (const auto& c : cases) {
    Environment environment;
    environment.Set("XDG_DATA_HOME", c.xdg);
    environment.Set("HOME", c.home);
    EXPECT_EQ(engine::DataFolder::DefaultPath(), c.expected) << c.what;
  }
}

TEST(AssetFolderDefault, TheEnvironmentOverridesAndTheBuildTreeFindsItsSources) {
  Environment environment;
  environment.Set("DISCARENA_ASSETS", "/opt/elsewhere/assets");
  EXPECT_EQ(engine::Resources::DefaultAssetFolder(), "/opt/elsewhere/assets");
  // A test binary has no installed assets beside it: the build's own source folder is used.
  environment.Set("DISCARENA_ASSETS", std::nullopt);
  EXPECT_EQ(engine::Resources::DefaultAssetFolder(), DISCARENA_ASSET_DIR);
}

}  // namespace
