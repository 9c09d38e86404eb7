#pragma once
// Internet reachability as the device reports it. It says whether a network path exists, not
// whether any particular server answers.

#include <memory>
#include <optional>

namespace engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// Where the answer comes from; a phone build installs one backed by its connectivity service.
class ReachabilitySource {
 public:
  virtual ~ReachabilitySource() = default;
  virtual NetworkReachability Current() = 0;
};

namespace Application {
// The forced answer when one is set, else the installed source's answer. The desktop source
// answers ReachableViaLocalAreaNetwork while a non-loopback interface with an address is up
// (checked at most once per second of real time).
NetworkReachability internetReachability();
}  // namespace Application

namespace Network {
// Replaces the source; null restores the desktop source.
void SetReachabilitySource(std::unique_ptr<ReachabilitySource> source);
// Forces the answer (tests, offline simulation); nullopt returns to the source.
void ForceReachability(std::optional<NetworkReachability> forced);
}  // namespace Network

}  // namespace engine
