/*
 * Loads a list of resources in one coroutine on this component, awaiting each before starting the
 * next, then asks them all again to decide the result passed to the callback.
 */
#include "startup/required_resource_loader.h"

#include <stdexcept>
#include <utility>

namespace discarena {

void RequiredResourceLoader::Awake() {
  if (!InternalStatusText) throw std::invalid_argument("Status text cannot be null.");
}

engine::Coroutine RequiredResourceLoader::Load(std::vector<std::shared_ptr<IRequiredResource>> requiredResources,
                                               std::function<void(bool)> doOnFinish) {
  return StartCoroutine(LoadRoutine(std::move(requiredResources), std::move(doOnFinish)));
}

// The parameters are taken by value so that the coroutine owns the list and callback across its
// suspensions.
engine::Routine RequiredResourceLoader::LoadRoutine(std::vector<std::shared_ptr<IRequiredResource>> requiredResources,
                                                    std::function<void(bool)> doOnFinish) {
  co_await engine::NextFrame{};
  for (auto& resource : requiredResources) {
    if (resource && resource->NeedToBeLoaded()) co_await resource->Load(InternalStatusText);
  }
  // Load returns no result, so success is judged by asking again. Null entries are skipped and do
  // not count as failures; an empty list succeeds.
  bool success = true;
  for (auto& resource : requiredResources) {
    if (resource && resource->NeedToBeLoaded()) success = false;
  }
  if (doOnFinish) doOnFinish(success);
}

}  // namespace discarena
