#pragma once
// Device information read once by DeviceModule. The build facts are fixed per build target:
// Android builds answer Android, iOS builds Ios, and desktop builds NotSupported, with the
// development-build switch of the build.

#include <string>
#include <utility>

#include "startup/device_manager.h"

namespace discarena {

class DeviceManagerImpl : public DeviceManager {
 public:
  DeviceManagerImpl(std::string deviceType, std::string deviceCountry)
      : _deviceType(std::move(deviceType)), _deviceCountry(std::move(deviceCountry)) {}

  std::string GetDeviceType() override { return _deviceType; }
  std::string GetDeviceCountry() override { return _deviceCountry; }
  bool IsIpad() override;
  bool IsIphoneWithNotch() override;
  bool IsEditor() override;
  bool IsDevelopmentBuild() override;
  RuntimeType GetRuntimeType() override;
  DeviceTarget GetDeviceTarget() override;

 private:
  const std::string _deviceType;
  const std::string _deviceCountry;
};

}  // namespace discarena
