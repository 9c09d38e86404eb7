/*
 * Tests how the device module and the core settings turn outside input into values: locale
 * variables into a country, the running build into device answers, and JSON into a build target.
 * The locale tests change the environment of the whole process, so each one holds a guard object
 * that empties the variables first and restores them at the end. Country parsing is checked on its
 * own, then through the module's direct calls, then through managers created under different
 * locales. The settings tests read the shipped asset and small JSON literals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/app_info.h"
#include "startup/device_core_settings.h"
#include "startup/device_module.h"

using namespace discarena;

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      // The value is copied into a string because a pointer from getenv may become invalid once
      // the environment changes. An unset variable is kept as nullopt, distinct from one that is
      // set but empty.
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
      ::unsetenv(kNames[i]);
    }
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else ::unsetenv(kNames[i]);
    }
  }
  void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

 private:
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[3];
};

// The territory follows the underscore and ends at a dot or an at sign. Two letters come back in
// upper case ("pt_br" gives "BR") and three digits are accepted ("419"); three letters or a single
// digit give an empty country.
TEST(DeviceCountry, TerritoryOfALocaleName) {
  struct Case {
    const char* locale;
    const char* country;
  } cases[] = {
      {"en_US.UTF-8", "US"}, {"de_AT@euro", "AT"}, {"pt_br", "BR"},   {"es_419.UTF-8", "419"},
      {"C", ""},             {"POSIX", ""},        {"C.UTF-8", ""},   {"fr", ""},
      {"", ""},              {"en_", ""},          {"en_USA", ""},    {"x_1", ""},
  };
  for (auto& c : cases) EXPECT_EQ(engine::SystemInfo::CountryFromLocaleName(c.locale), c.country) << c.locale;
}

// The variables are added from weakest to strongest, so each step must override the one before.
// LC_ALL set to "C" yields no country even though LC_MESSAGES still names US: the strongest
// variable decides alone, with no fallback.
TEST(DeviceCountry, ComesFromTheProcessLocaleInPrecedenceOrder) {
  LocaleEnvironment environment;
  EXPECT_EQ(DeviceModule::GetLocaleCode(), "");
  environment.Set("LANG", "fr_FR.UTF-8");
  EXPECT_EQ(DeviceModule::ProvideDeviceCountry(), "FR");
  environment.Set("LC_MESSAGES", "en_US.UTF-8");
  EXPECT_EQ(DeviceModule::ProvideDeviceCountry(), "US");
  environment.Set("LC_ALL", "C");
  EXPECT_EQ(DeviceModule::ProvideDeviceCountry(), "");
}

// Both managers are asked only after the locale has changed to POSIX. The first still answers
// "US", so the country is fixed when the manager is created.
TEST(DeviceManager, EachManagerHoldsTheValuesOfItsOwnCall) {
  LocaleEnvironment environment;
  environment.Set("LC_ALL", "en_US.UTF-8");
  auto first = DeviceModule::ProvideDeviceManager();
  environment.Set("LC_ALL", "POSIX");
  auto second = DeviceModule::ProvideDeviceManager();
  EXPECT_EQ(first->GetDeviceCountry(), "US");
  EXPECT_EQ(second->GetDeviceCountry(), "");
  EXPECT_NE(first.get(), second.get());
}

TEST(DeviceManager, DesktopBuildAnswers) {
  auto manager = DeviceModule::ProvideDeviceManager();
  EXPECT_FALSE(manager->GetDeviceType().empty());
  EXPECT_EQ(manager->GetDeviceType(), engine::SystemInfo::deviceModel());
  EXPECT_FALSE(manager->IsIpad());
  EXPECT_FALSE(manager->IsIphoneWithNotch());
  EXPECT_FALSE(manager->IsEditor());
  EXPECT_EQ(manager->IsDevelopmentBuild(), engine::Application::isDevelopmentBuild());
  EXPECT_EQ(manager->GetRuntimeType(), RuntimeType::NotSupported);
  EXPECT_EQ(manager->GetDeviceTarget(), DeviceTarget::NotSupported);
}

TEST(CoreSettingsAsset, TheShippedAssetSaysVarn) {
  EXPECT_EQ(CoreSettings::Load().CurrentBuildTarget, BuildTarget::Varn);
}

TEST(CoreSettingsAsset, ParsesTargetsAndRefusesBadFiles) {
  EXPECT_EQ(CoreSettings::Parse(R"({"version":1,"CurrentBuildTarget":"Prototype"})", "t").CurrentBuildTarget,
            BuildTarget::Prototype);
  // A missing target falls back to Varn, while a missing version is refused, as the list below
  // shows.
  EXPECT_EQ(CoreSettings::Parse(R"({"version":1})", "t").CurrentBuildTarget, BuildTarget::Varn);
  for (const char* bad : {R"({"version":1,"CurrentBuildTarget":"Other"})", R"({"version":1,"CurrentBuildTarget":1})",
                          R"({"CurrentBuildTarget":"Varn"})", R"({"version":2})", "[1]", "{"}) {
    try {
      CoreSettings::Parse(bad, "CoreSettings");
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::runtime_error& error) {
      // rfind with position 0 matches only at the start, so this checks that the message opens
      // with the name given to Parse.
      EXPECT_EQ(std::string(error.what()).rfind("settings asset CoreSettings: ", 0), 0u) << error.what();
    }
  }
}

}  // namespace
