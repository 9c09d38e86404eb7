#include "startup/device_manager_impl.h"

#include "engine/platform/app_info.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace discarena {

namespace {
#if defined(__ANDROID__)
constexpr RuntimeType kRuntime = RuntimeType::Android;
constexpr DeviceTarget kTarget = DeviceTarget::Android;
#elif defined(__APPLE__) && TARGET_OS_IOS
constexpr RuntimeType kRuntime = RuntimeType::Ios;
constexpr DeviceTarget kTarget = DeviceTarget::Ios;
#else
constexpr RuntimeType kRuntime = RuntimeType::NotSupported;
constexpr DeviceTarget kTarget = DeviceTarget::NotSupported;
#endif
}  // namespace

// No build of this game asks the device about its screen shape, so the iPad and notch
// questions answer false everywhere.
bool DeviceManagerImpl::IsIpad() { return false; }
bool DeviceManagerImpl::IsIphoneWithNotch() { return false; }
bool DeviceManagerImpl::IsEditor() { return engine::Application::isEditor(); }
bool DeviceManagerImpl::IsDevelopmentBuild() {
#if defined(__ANDROID__)
  return false;
#else
  return engine::Application::isDevelopmentBuild();
#endif
}
RuntimeType DeviceManagerImpl::GetRuntimeType() { return kRuntime; }
DeviceTarget DeviceManagerImpl::GetDeviceTarget() { return kTarget; }

}  // namespace discarena
