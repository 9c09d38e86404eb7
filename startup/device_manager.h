#pragma once
// Device information: the device model, the user's country and fixed facts about the build.

#include <string>

namespace discarena {

enum class DeviceTarget { Android = 0, Ios = 1, NotSupported = 2 };

enum class RuntimeType { Android = 0, Ios = 1, Editor = 2, NotSupported = 3 };

class DeviceManager {
 public:
  virtual ~DeviceManager() = default;
  // The device model name.
  virtual std::string GetDeviceType() = 0;
  // Upper-case country code of the device's default locale, or "".
  virtual std::string GetDeviceCountry() = 0;
  virtual bool IsIpad() = 0;
  virtual bool IsIphoneWithNotch() = 0;
  virtual bool IsEditor() = 0;
  virtual bool IsDevelopmentBuild() = 0;
  virtual RuntimeType GetRuntimeType() = 0;
  virtual DeviceTarget GetDeviceTarget() = 0;
};

}  // namespace discarena
