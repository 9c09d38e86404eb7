#pragma once
// A placeholder required resource: one second of "loading" shown in the status text.

#include <string>

#include "startup/required_resource.h"

namespace discarena {

class DummyRequiredResource : public IRequiredResource {
 public:
  explicit DummyRequiredResource(std::string id) : _id(std::move(id)) {}

  bool NeedToBeLoaded() override { return !_loaded; }
  // "Dummy Resource <id> loading...", one second of game time, "Dummy Resource <id> loaded!".
  engine::Routine Load(engine::Ref<engine::ui::Text> statusText) override;

  const std::string& id() const { return _id; }

 private:
  const std::string _id;
  bool _loaded = false;
};

}  // namespace discarena
