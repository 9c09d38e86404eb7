#pragma once
// Builds device managers from the platform's answers.

#include <memory>
#include <string>

#include "startup/device_manager.h"

namespace discarena {

class DeviceModule {
 public:
  // A new manager holding the device model and country as they are at this call.
  static std::unique_ptr<DeviceManager> ProvideDeviceManager();
  // The device model name the platform reports.
  static std::string ProvideDeviceType();
  // GetLocaleCode(), or "" when it gives nothing.
  static std::string ProvideDeviceCountry();
  // Upper-case country of the default locale ("US" for en_US.UTF-8), "" when it names none.
  static std::string GetLocaleCode();
};

}  // namespace discarena
