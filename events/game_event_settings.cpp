/*
 * Turns the JSON text of a settings asset into a GameEventSettings value, or throws
 * std::runtime_error naming the asset. Load fetches the asset and hands its text to Parse, so both
 * entry points apply the same checks. Parse fills a local object that is returned only once every
 * field has passed, so a caller never gets half-read settings.
 */
#include "events/game_event_settings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/platform/files.h"
#include "engine/platform/resources.h"

namespace discarena {

namespace {

constexpr int kVersion = 1;

// Absent and null both give "", so a caller cannot tell them apart; a number such as 42 is
// refused, not converted.
std::string Text(const nlohmann::json& object, const char* key, const std::string& source) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  // The message names the field but not its value, which may be a secret key.
  if (!it->is_string()) throw std::runtime_error("settings asset " + source + ": " + key + " must be a text");
  return it->get<std::string>();
}

}  // namespace

GameEventSettings GameEventSettings::Parse(const std::string& jsonText, const std::string& source) {
  if (std::string fault = engine::JsonNestingFault(jsonText); !fault.empty())
    throw std::runtime_error("settings asset " + source + ": " + fault);
  // With exceptions off, malformed text yields a discarded value, which the next check turns into
  // an error naming the asset.
  nlohmann::json document = nlohmann::json::parse(jsonText, nullptr, false);
  if (document.is_discarded()) throw std::runtime_error("settings asset " + source + ": not valid JSON");
  if (!document.is_object()) throw std::runtime_error("settings asset " + source + ": not a JSON object");
  auto version = document.find("version");
  // The type test comes before get, so "1" and 1.0 are both refused.
  if (version == document.end() || !version->is_number_integer() || version->get<int>() != kVersion)
    throw std::runtime_error("settings asset " + source + ": unknown or missing version (expected 1)");
  GameEventSettings settings;
  if (auto config = document.find("AppsFlyerConfig"); config != document.end() && !config->is_null()) {
    // find on a non-object simply returns end, so without this check a section of the wrong type
    // would read as empty keys.
    if (!config->is_object()) throw std::runtime_error("settings asset " + source + ": AppsFlyerConfig must be an object");
    settings.AppsFlyerConfig.AppsFlyerDevKey = Text(*config, "AppsFlyerDevKey", source);
    settings.AppsFlyerConfig.AppleAppId = Text(*config, "AppleAppId", source);
  }
  settings.EndPointUrlForDevelopment = Text(document, "EndPointUrlForDevelopment", source);
  settings.EndPointUrlForProduction = Text(document, "EndPointUrlForProduction", source);
  settings.PrototypeKey = Text(document, "PrototypeKey", source);
  if (auto timeout = document.find("RequestTimeoutSeconds"); timeout != document.end() && !timeout->is_null()) {
    // The range is tested on 64 bits before narrowing to int: 600 passes, 601 and 30.0 throw, and
    // an absent field keeps the default.
    if (!timeout->is_number_integer() || timeout->get<std::int64_t>() < 1 || timeout->get<std::int64_t>() > 600)
      throw std::runtime_error("settings asset " + source + ": RequestTimeoutSeconds must be a whole number from 1 to 600");
    settings.RequestTimeoutSeconds = int(timeout->get<std::int64_t>());
  }
  settings.AndroidXAppKey = Text(document, "AndroidXAppKey", source);
  settings.iOSXAppKey = Text(document, "iOSXAppKey", source);
  return settings;
}

GameEventSettings GameEventSettings::Load(const std::string& name) {
  return Parse(engine::Resources::LoadSettings(name).dump(), name);
}

}  // namespace discarena
