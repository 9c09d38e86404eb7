#pragma once
// Runs a list of required resources one after the other and reports once whether all of them
// are ready.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "startup/required_resource.h"

namespace discarena {

class RequiredResourceLoader : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> InternalStatusText;  // required

  // Throws std::invalid_argument("Status text cannot be null.") without InternalStatusText.
  void Awake() override;

  // Starts a loading routine on this component: one frame later each resource that needs it
  // loads, in list order; then doOnFinish(true when none still needs loading) runs once.
  // The routine stops if this component is destroyed.
  engine::Coroutine Load(std::vector<std::shared_ptr<IRequiredResource>> requiredResources,
                         std::function<void(bool)> doOnFinish);

 private:
  engine::Routine LoadRoutine(std::vector<std::shared_ptr<IRequiredResource>> requiredResources,
                              std::function<void(bool)> doOnFinish);
};

}  // namespace discarena
