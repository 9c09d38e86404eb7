#pragma once
// Facts about the build and the device: package name, version string, build switches, the
// device model and the country of the user's locale.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A phone build installs one backed by its system services.
class PlatformFacts {
 public:
  virtual ~PlatformFacts() = default;
  virtual std::string PackageName() = 0;
  virtual std::string Version() = 0;
  virtual std::string DeviceModel() = 0;
  // Upper-case country code of the default locale, or "" when it names none.
  virtual std::string LocaleCountry() = 0;
};

namespace Application {
// The application identifier (package name) fixed by the build, e.g. "com.discarena.game".
std::string identifier();
// The application's version string fixed by the build, e.g. "0.1.0".
std::string version();
// Build-time switches: running inside an editor (never, for this engine) and a development
// build (true unless the build defines NDEBUG or DISCARENA_RELEASE_BUILD).
bool isEditor();
bool isDevelopmentBuild();
// Replaces the facts; null restores the desktop facts.
void SetPlatformFacts(std::unique_ptr<PlatformFacts> facts);
}  // namespace Application

namespace SystemInfo {
// The device model the system reports (on the desktop: the machine's product name, else the
// operating system and processor, e.g. "Linux x86_64").
std::string deviceModel();
// Country of the process's locale, taken from LC_ALL, LC_MESSAGES or LANG in that order
// (the first one set and not empty); "" for C, POSIX or a locale without a territory.
std::string localeCountry();
// The territory of a POSIX locale name ("en_US.UTF-8" → "US", "de_AT@euro" → "AT"), upper case;
// "" when the name has none or it is not 2 letters or 3 digits.
std::string CountryFromLocaleName(std::string_view localeName);
}  // namespace SystemInfo

}  // namespace engine
