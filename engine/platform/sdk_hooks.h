#pragma once
// Hooks for the third-party SDKs a phone build links: install attribution, a social network and
// a second analytics service. The game only initialises and queries them; the desktop versions
// record what they were asked and answer "none".

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  virtual void SetIsDebug(bool debug) = 0;
  virtual void InitSDK(const std::string& developerKey, const std::string& appId) = 0;
  virtual void SetCustomerUserId(const std::string& customerUserId) = 0;
  virtual void StartSDK() = 0;
  // The SDK's id for this installation, or "" when it has none.
  virtual std::string GetAttributionId() = 0;
};

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() = 0;
  // Calls `onInitialized` once the SDK is ready.
  virtual void Init(std::function<void()> onInitialized) = 0;
  virtual void ActivateApp() = 0;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  virtual void Initialize() = 0;
};

// Desktop versions: they keep what they were told so tests and tools can look.
class DesktopAttributionSdk : public AttributionSdk {
 public:
  void SetIsDebug(bool value) override { debug = value; }
  void InitSDK(const std::string& key, const std::string& app) override {
    developerKey = key;
    appId = app;
    initialised = true;
  }
  void SetCustomerUserId(const std::string& id) override { customerUserId = id; }
  void StartSDK() override { started = true; }
  std::string GetAttributionId() override { return ""; }

  bool debug = false;
  bool initialised = false;
  bool started = false;
  std::string developerKey, appId, customerUserId;
};

class DesktopSocialSdk : public SocialSdk {
 public:
  bool IsInitialized() override { return initialised; }
  void Init(std::function<void()> onInitialized) override {
    initialised = true;
    if (onInitialized) onInitialized();
  }
  void ActivateApp() override { ++activations; }

  bool initialised = false;
  int activations = 0;
};

class DesktopAnalyticsSdk : public AnalyticsSdk {
 public:
  void Initialize() override { ++initialisations; }
  int initialisations = 0;
};

namespace Sdk {
AttributionSdk& Attribution();
SocialSdk& Social();
AnalyticsSdk& Analytics();
// Replace an SDK; null restores a fresh desktop version.
void SetAttribution(std::unique_ptr<AttributionSdk> sdk);
void SetSocial(std::unique_ptr<SocialSdk> sdk);
void SetAnalytics(std::unique_ptr<AnalyticsSdk> sdk);
}  // namespace Sdk

}  // namespace engine
