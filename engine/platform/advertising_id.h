#pragma once
// The device's advertising identifier, asked for asynchronously. Answers arrive on the main
// thread, in a later frame than the request.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// The platform's answer: the identifier (absent when the device has none or refuses), whether
// ad tracking is allowed, and an error text ("" when none).
using AdvertisingIdCallback =
    std::function<void(std::optional<std::string> advertisingId, bool trackingEnabled, std::string error)>;

// A phone build installs one backed by the system's advertising service; it must deliver the
// answer on the main thread.
class AdvertisingIdSource {
 public:
  virtual ~AdvertisingIdSource() = default;
  // Starts one request; returns false when the platform cannot answer at all (no callback then).
  virtual bool Request(AdvertisingIdCallback callback) = 0;
};

namespace Application {
// Asks the installed source. The desktop source answers "no identifier" at the start of the
// next frame of the current world (at once when no world runs).
bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback);
// Replaces the source; null restores the desktop source.
void SetAdvertisingIdSource(std::unique_ptr<AdvertisingIdSource> source);
}  // namespace Application

}  // namespace engine
