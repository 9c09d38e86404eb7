#pragma once
// The star pick-up's template: a star piece (its root carries the mesh renderer and the trigger
// volume) with a StarTriger and a burst of golden sparkles as its collect effect.

#include "engine/core/world.h"  // before prefab.h, which needs Component declared
#include "engine/core/prefab.h"

namespace discarena {

// Builds `piece` and adds the pick-up to its root; the template keeps the piece's name.
engine::Prefab StarPrefab(engine::Prefab piece);

}  // namespace discarena
