#pragma once
// The event settings asset: endpoints, the game's key, the application keys and the
// attribution settings. They are deployment settings kept in
// assets/settings/VARNEventSettingsPrototype.json; the repository carries placeholders.
// The application keys are secrets: nothing may log them.

#include <string>

namespace discarena {

struct AppsFlyerVariables {
  std::string AppsFlyerDevKey;  // the attribution SDK's developer key
  std::string AppleAppId;
};

struct VARNEventConfigConst {
  static constexpr const char* VARNEventSettingsAssetName = "VARNEventSettingsPrototype";
  static constexpr const char* VARNEventSettingsAssetExtension = ".asset";
  static constexpr const char* VARNEventSettingsAssetFullName = "VARNEventSettingsPrototype.asset";
  static constexpr const char* VARNEventSettingsPath = "Assets/VARNGameSettings/Resources";
};

class GameEventSettings {
 public:
  // Loads the settings asset `name` (JSON with "version": 1). Absent fields read as "". Throws
  // std::runtime_error naming the asset when it is missing, malformed or of another version.
  static GameEventSettings Load(const std::string& name);
  // The same from JSON text; `source` names it in errors.
  static GameEventSettings Parse(const std::string& jsonText, const std::string& source);

  const std::string& EventEndPoint() const { return EndPointUrlForProduction; }
  const std::string& XAppKey() const { return AndroidXAppKey; }

  AppsFlyerVariables AppsFlyerConfig;
  std::string EndPointUrlForDevelopment;
  std::string EndPointUrlForProduction;
  std::string PrototypeKey;
  // Seconds a whole POST may take, redirects included ("RequestTimeoutSeconds", 1 to 600).
  int RequestTimeoutSeconds = 30;

 private:
  std::string AndroidXAppKey;
  std::string iOSXAppKey;
};

}  // namespace discarena
