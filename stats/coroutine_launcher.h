#pragma once
// Lets services that are not components start and stop frame-stepped routines on a component
// that runs them for them.

#include "engine/core/routine.h"

namespace discarena {

class CoroutineLauncher {
 public:
  virtual ~CoroutineLauncher() = default;
  // Starts the routine on the launcher's component; the handle is empty when it could not start.
  virtual engine::Coroutine StartCoroutineTask(engine::Routine coroutineToStart) = 0;
  // Stops a routine started through this launcher; empty or finished handles are ignored.
  virtual void StopCoroutineTask(const engine::Coroutine& coroutineToStop) = 0;
};

}  // namespace discarena
