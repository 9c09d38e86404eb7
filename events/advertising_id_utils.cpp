/*
 * Hands the identifier to callbacks from one static cache, which is filled when the platform
 * answers. An absent answer leaves the cache empty, so the next call sends a new request.
 */
#include "events/advertising_id_utils.h"

#include "engine/platform/advertising_id.h"

namespace discarena {

std::optional<std::string> AdvertisingIdUtils::_advertisingId;

void AdvertisingIdUtils::GetAsyncAdvertisingId(Callback callback) {
  if (_advertisingId) {
    if (callback) callback(_advertisingId);
    return;
  }
  engine::Application::RequestAdvertisingIdentifierAsync(
      [callback = std::move(callback)](std::optional<std::string> advertisingId, bool, std::string) {
        _advertisingId = std::move(advertisingId);
        if (callback) callback(_advertisingId);
      });
}

void AdvertisingIdUtils::Forget() { _advertisingId.reset(); }

}  // namespace discarena
