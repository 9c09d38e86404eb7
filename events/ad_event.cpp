/*
 * Writes the four texts of an ad record into a value map and serializes that map to JSON text.
 */
#include "events/ad_event.h"

#include "engine/platform/value_map.h"

namespace discarena {

std::string AdEvent::ToJSONString() const {
  engine::ValueMap record;
  record.Add("advertiser", advertiser);
  record.Add("metaplacement", metaplacement);
  record.Add("placement", placement);
  record.Add("type", type);
  return engine::ValueText::Serialize(record);
}

}  // namespace discarena
