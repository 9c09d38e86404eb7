/*
 * Keeps one replaceable object per SDK kind, created as its desktop version on first use. The
 * setters destroy the old object, so a reference taken from a getter must not be kept across a
 * replacement.
 */
#include "engine/platform/sdk_hooks.h"

namespace engine {

namespace {
// Each pair of template arguments has its own static, so a getter and its setter must name the
// same two types to share it.
template <class Interface, class Desktop>
std::unique_ptr<Interface>& Slot() {
  static std::unique_ptr<Interface> sdk = std::make_unique<Desktop>();
  return sdk;
}
}  // namespace

AttributionSdk& Sdk::Attribution() { return *Slot<AttributionSdk, DesktopAttributionSdk>(); }
SocialSdk& Sdk::Social() { return *Slot<SocialSdk, DesktopSocialSdk>(); }
AnalyticsSdk& Sdk::Analytics() { return *Slot<AnalyticsSdk, DesktopAnalyticsSdk>(); }

void Sdk::SetAttribution(std::unique_ptr<AttributionSdk> sdk) {
  Slot<AttributionSdk, DesktopAttributionSdk>() = sdk ? std::move(sdk) : std::make_unique<DesktopAttributionSdk>();
}
void Sdk::SetSocial(std::unique_ptr<SocialSdk> sdk) {
  Slot<SocialSdk, DesktopSocialSdk>() = sdk ? std::move(sdk) : std::make_unique<DesktopSocialSdk>();
}
void Sdk::SetAnalytics(std::unique_ptr<AnalyticsSdk> sdk) {
  Slot<AnalyticsSdk, DesktopAnalyticsSdk>() = sdk ? std::move(sdk) : std::make_unique<DesktopAnalyticsSdk>();
}

}  // namespace engine
