#pragma once
// CoreSettings: the settings asset that records which build target a product is made for
// (assets/settings/CoreSettings.json, {"version": 1, "CurrentBuildTarget": "Varn"}).

#include <string>

namespace discarena {

enum class BuildTarget { Varn = 0, Prototype = 1 };

struct CoreSettings {
  BuildTarget CurrentBuildTarget = BuildTarget::Varn;

  // Loads the asset "CoreSettings". A missing CurrentBuildTarget reads as Varn; an unknown one,
  // an unknown version or a missing or malformed file throws std::runtime_error naming the asset.
  static CoreSettings Load();
  // The same from JSON text; `source` names it in errors.
  static CoreSettings Parse(const std::string& jsonText, const std::string& source);
};

}  // namespace discarena
