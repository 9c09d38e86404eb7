/*
 * Turns the core settings JSON into a CoreSettings value. Load and Parse both end in FromJson, so
 * the same field checks apply to a stored asset and to plain text.
 */
#include "startup/device_core_settings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/platform/resources.h"

namespace discarena {

namespace {

constexpr int kVersion = 1;

CoreSettings FromJson(const nlohmann::json& document, const std::string& source) {
  auto fail = [&](const std::string& what) { return std::runtime_error("settings asset " + source + ": " + what); };
  if (!document.is_object()) throw fail("not a JSON object");
  auto version = document.find("version");
  // The order matters: the entry must exist and be an integer before it is read as one. 0, 2, 1.0
  // and "1" are all refused.
  if (version == document.end() || !version->is_number_integer() || version->get<int>() < 1 ||
      version->get<int>() > kVersion)
    throw fail("unknown or missing version (expected 1)");
  CoreSettings settings;
  auto target = document.find("CurrentBuildTarget");
  // A missing target keeps the default of CoreSettings, but a wrong one is an error. Names must
  // match exactly, so "varn" fails.
  if (target == document.end()) return settings;
  if (target->is_string() && *target == "Varn") {
    settings.CurrentBuildTarget = BuildTarget::Varn;
  } else if (target->is_string() && *target == "Prototype") {
    settings.CurrentBuildTarget = BuildTarget::Prototype;
  } else {
    throw fail("CurrentBuildTarget must be \"Varn\" or \"Prototype\"");
  }
  return settings;
}

}  // namespace

CoreSettings CoreSettings::Load() { return FromJson(engine::Resources::LoadSettings("CoreSettings"), "CoreSettings"); }

CoreSettings CoreSettings::Parse(const std::string& jsonText, const std::string& source) {
  if (std::string fault = engine::JsonNestingFault(jsonText); !fault.empty())
    throw std::runtime_error("settings asset " + source + ": " + fault);
  // The last argument turns parse exceptions off; bad text gives a discarded value, tested before
  // FromJson would call it "not a JSON object".
  nlohmann::json document = nlohmann::json::parse(jsonText, nullptr, false);
  if (document.is_discarded()) throw std::runtime_error("settings asset " + source + ": not valid JSON");
  return FromJson(document, source);
}

}  // namespace discarena
