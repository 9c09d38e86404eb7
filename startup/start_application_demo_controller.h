#pragma once
// The start scene's controller: loads the required resources (one placeholder here), then
// opens the main demo menu.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "startup/required_resource.h"

namespace discarena {

class RequiredResourceLoader;

class StartApplicationDemoController : public engine::Component {
 public:
  engine::Ref<RequiredResourceLoader> InternalResourceLoader;  // required

  // Throws std::invalid_argument("Resource Loader cannot be null.") without a loader; else
  // prepares the list: one DummyRequiredResource "ID#1".
  void Awake() override;
  void Start() override;

  // Runs the loader over the list; success opens the menu, failure throws
  // std::runtime_error("Required resources failed").
  void LoadRequiredResources();
  // Opens the main demo menu.
  static void StartApp();

  const std::vector<std::shared_ptr<IRequiredResource>>& requiredResources() const { return _requiredResources; }

 private:
  std::vector<std::shared_ptr<IRequiredResource>> _requiredResources;
};

}  // namespace discarena
