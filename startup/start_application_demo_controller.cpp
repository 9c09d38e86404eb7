/*
 * Runs the start scene: Awake checks the loader and builds the resource list, Start hands the list
 * to the loader, and its callback opens the menu or throws. Awake must run before Start, which
 * would otherwise pass an empty list.
 */
#include "startup/start_application_demo_controller.h"

#include <stdexcept>

#include "startup/dummy_required_resource.h"
#include "startup/required_resource_loader.h"
#include "startup/router.h"

namespace discarena {

void StartApplicationDemoController::Awake() {
  if (!InternalResourceLoader) throw std::invalid_argument("Resource Loader cannot be null.");
  _requiredResources = {std::make_shared<DummyRequiredResource>("ID#1")};
}

void StartApplicationDemoController::Start() { LoadRequiredResources(); }

void StartApplicationDemoController::LoadRequiredResources() {
  RequiredResourceLoader* loader = InternalResourceLoader.get();
  // The loader was present in Awake but is only referenced, so it may be gone by now.
  if (!loader) return;
  // The lambda captures nothing, so it does not depend on this controller still existing.
  loader->Load(_requiredResources, [](bool success) {
    if (!success) throw std::runtime_error("Required resources failed");
    StartApp();
  });
}

void StartApplicationDemoController::StartApp() { Router::GoToMainDemoScreen(); }

}  // namespace discarena
