/*
 * Simulates a slow resource: it counts as ready only once the routine has run past its one-second
 * wait.
 */
#include "startup/dummy_required_resource.h"

#include "engine/ui/text.h"

namespace discarena {

engine::Routine DummyRequiredResource::Load(engine::Ref<engine::ui::Text> statusText) {
  if (auto* text = statusText.get()) text->SetText("Dummy Resource " + _id + " loading...");
  co_await engine::WaitForSeconds{1.0f};
  // The reference is resolved again because the text may have been destroyed during the wait.
  if (auto* text = statusText.get()) text->SetText("Dummy Resource " + _id + " loaded!");
  _loaded = true;
}

}  // namespace discarena
