/*
 * Answers reachability from a forced value if one is set, else from the installed source, which
 * starts as the desktop one. That source scans the machine's network interfaces and caches what it
 * finds. The source and the forced value share one State but are set separately, so replacing the
 * source shows no effect while a forced value stands.
 */
#include "engine/platform/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>

namespace engine {

namespace {

class DesktopReachability : public ReachabilitySource {
 public:
  NetworkReachability Current() override {
    auto now = std::chrono::steady_clock::now();
    // checked_ covers the first call, when checkedAt_ holds no real time yet. After a probe at
    // 10.0 s, a call at 10.4 s gets the cached answer and one at 11.0 s probes again.
    if (!checked_ || now - checkedAt_ >= std::chrono::seconds(1)) {
      answer_ = Probe();
      checked_ = true;
      checkedAt_ = now;
    }
    return answer_;
  }

 private:
  static NetworkReachability Probe() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
      // getifaddrs may list an interface without an address, so the pointer is tested before its
      // family is read.
      if (!entry->ifa_addr) continue;
      int family = entry->ifa_addr->sa_family;
      if (family != AF_INET && family != AF_INET6) continue;
      unsigned flags = entry->ifa_flags;
      up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  }

  bool checked_ = false;
  std::chrono::steady_clock::time_point checkedAt_;
  NetworkReachability answer_ = NetworkReachability::NotReachable;
};

struct State {
  std::unique_ptr<ReachabilitySource> source = std::make_unique<DesktopReachability>();
  std::optional<NetworkReachability> forced;
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

NetworkReachability Application::internetReachability() {
  State& state = TheState();
  if (state.forced) return *state.forced;
  return state.source->Current();
}

void Network::SetReachabilitySource(std::unique_ptr<ReachabilitySource> source) {
  TheState().source = source ? std::move(source) : std::make_unique<DesktopReachability>();
}

void Network::ForceReachability(std::optional<NetworkReachability> forced) { TheState().forced = forced; }

}  // namespace engine
