#pragma once
// The platform state a test starts from, set up once for every suite: a data folder of its own
// in a new temporary folder with the preferences read from it, the network state the test asks
// for, no advertising id, no platform SDKs and no quiet logs left over from an earlier test.
// Held as a member of a fixture (or on the stack), it puts everything back (the asset folder a
// test pointed elsewhere too) and removes the folder when it goes.

#include <optional>
#include <string>

#include "engine/platform/network.h"

namespace test_support {

class FreshPlatform {
 public:
  // `network` is forced for the test's life; nothing leaves the reachability as it is.
  explicit FreshPlatform(std::optional<engine::NetworkReachability> network = engine::NetworkReachability::NotReachable,
                         const std::string& name = "discarena-test");
  ~FreshPlatform();
  FreshPlatform(const FreshPlatform&) = delete;
  FreshPlatform& operator=(const FreshPlatform&) = delete;

  // The data folder, without a trailing slash.
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::string assetFolder_;
  bool networkForced_;
};

}  // namespace test_support
