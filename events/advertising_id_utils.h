#pragma once
// The device's advertising identifier, asked for once and then cached for the process.

#include <functional>
#include <optional>
#include <string>

namespace discarena {

class AdvertisingIdUtils {
 public:
  using Callback = std::function<void(const std::optional<std::string>& advertisingId)>;

  // Calls back at once with the cached identifier, else asks the platform and calls back when
  // it answers (absent when the device has none). Every call made before the first answer
  // starts its own platform request.
  static void GetAsyncAdvertisingId(Callback callback);
  // Forgets the cached identifier (a user reset of the identifier; tests).
  static void Forget();

 private:
  static std::optional<std::string> _advertisingId;
};

}  // namespace discarena
