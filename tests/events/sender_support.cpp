/*
 * Parses a posted batch body and gives the elements of its "events" array in order, either whole
 * or reduced to their "event_type" texts.
 */
#include "sender_support.h"

#include <nlohmann/json.hpp>

namespace events_test {

std::vector<nlohmann::ordered_json> EventsOf(const std::string& body) {
  auto batch = nlohmann::ordered_json::parse(body);
  return {batch["events"].begin(), batch["events"].end()};
}

std::vector<std::string> TypesOf(const std::string& body) {
  std::vector<std::string> types;
  for (auto& event : EventsOf(body)) types.push_back(event["event_type"]);
  return types;
}

}  // namespace events_test
