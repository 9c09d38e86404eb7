/*
 * Asks the platform for the device model and locale country and builds a new manager around the
 * two strings, so a later locale change does not reach a manager already built.
 */
#include "startup/device_module.h"

#include "engine/platform/app_info.h"
#include "startup/device_manager_impl.h"

namespace discarena {

std::unique_ptr<DeviceManager> DeviceModule::ProvideDeviceManager() {
  return std::make_unique<DeviceManagerImpl>(ProvideDeviceType(), ProvideDeviceCountry());
}

std::string DeviceModule::ProvideDeviceType() { return engine::SystemInfo::deviceModel(); }

std::string DeviceModule::ProvideDeviceCountry() { return GetLocaleCode(); }

std::string DeviceModule::GetLocaleCode() { return engine::SystemInfo::localeCountry(); }

}  // namespace discarena
