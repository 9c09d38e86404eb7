/*
 * Answers questions about the build and the device by passing them to one process-wide facts
 * object, which starts out as the desktop implementation. SetPlatformFacts swaps that object, and
 * later calls read from the new one. The swap takes no lock, so it must not overlap a call from
 * another thread.
 */
#include "engine/platform/app_info.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>

#include "engine/platform/files.h"
#include "engine/platform/build_names.h"

namespace engine {

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

class DesktopFacts : public PlatformFacts {
 public:
  std::string PackageName() override { return DISCARENA_PACKAGE_NAME; }
  std::string Version() override { return DISCARENA_VERSION; }
  std::string DeviceModel() override {
    // Sysfs text ends in a newline, hence the trim; a missing or blank name falls through to
    // uname.
    if (auto product = ReadFile("/sys/class/dmi/id/product_name")) {
      std::string name = Trimmed(*product);
      if (!name.empty()) return name;
    }
    utsname system{};
    if (::uname(&system) == 0) return std::string(system.sysname) + " " + system.machine;
    return "Unknown";
  }
  std::string LocaleCountry() override {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(variable);
      // The first non-empty variable decides even when it names no territory: LC_ALL=C with
      // LANG=de_DE gives "".
      if (value && *value) return SystemInfo::CountryFromLocaleName(value);
    }
    return "";
  }
};

// Built on first use, and returned by reference so that SetPlatformFacts can replace it.
std::unique_ptr<PlatformFacts>& Facts() {
  static std::unique_ptr<PlatformFacts> facts = std::make_unique<DesktopFacts>();
  return facts;
}

}  // namespace

std::string Application::identifier() { return Facts()->PackageName(); }
std::string Application::version() { return Facts()->Version(); }
bool Application::isEditor() { return false; }
bool Application::isDevelopmentBuild() {
#if defined(NDEBUG) || defined(DISCARENA_RELEASE_BUILD)
  return false;
#else
  return true;
#endif
}
void Application::SetPlatformFacts(std::unique_ptr<PlatformFacts> facts) {
  // Never left null, since the callers dereference it unchecked.
  Facts() = facts ? std::move(facts) : std::make_unique<DesktopFacts>();
}

std::string SystemInfo::deviceModel() { return Facts()->DeviceModel(); }
std::string SystemInfo::localeCountry() { return Facts()->LocaleCountry(); }

std::string SystemInfo::CountryFromLocaleName(std::string_view name) {
  size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return "";
  std::string_view territory = name.substr(underscore + 1);
  // With no suffix, find_first_of gives npos and substr keeps everything.
  territory = territory.substr(0, territory.find_first_of(".@"));
  // Length picks the candidate and the loop can only clear it: "US" and "419" pass, "U1" fails.
  bool letters = territory.size() == 2, digits = territory.size() == 3;
  for (char c : territory) {
    letters = letters && std::isalpha(static_cast<unsigned char>(c));
    digits = digits && std::isdigit(static_cast<unsigned char>(c));
  }
  if (!letters && !digits) return "";
  std::string country(territory);
  for (char& c : country) c = char(std::toupper(static_cast<unsigned char>(c)));
  return country;
}

}  // namespace engine
