#pragma once
// A resource an application needs before its first real screen: it says whether it still needs
// loading and loads itself over several frames, writing its progress into a status text.

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Text;
}

namespace discarena {

class IRequiredResource {
 public:
  virtual ~IRequiredResource() = default;
  // True while the resource is not ready.
  virtual bool NeedToBeLoaded() = 0;
  // Loads the resource; `statusText` (possibly gone by the time a step runs) shows progress.
  virtual engine::Routine Load(engine::Ref<engine::ui::Text> statusText) = 0;
};

}  // namespace discarena
