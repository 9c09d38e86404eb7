#pragma once
// A record of one ad display: who served it, where and of which kind.

#include <string>

namespace discarena {

struct AdEvent {
  AdEvent(std::string advertiser, std::string metaPlacementName, std::string placementId, std::string type)
      : advertiser(std::move(advertiser)),
        metaplacement(std::move(metaPlacementName)),
        placement(std::move(placementId)),
        type(std::move(type)) {}

  // {"advertiser":…,"metaplacement":…,"placement":…,"type":…}, the texts as JSON strings.
  std::string ToJSONString() const;

  std::string advertiser;
  std::string metaplacement;
  std::string placement;
  std::string type;
};

}  // namespace discarena
