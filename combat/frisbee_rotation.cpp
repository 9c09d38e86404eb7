/*
 * Scaling by the frame time keeps the spin independent of frame rate.
 */
#include "combat/frisbee_rotation.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace discarena {

void FrisbeeRotation::Update() { transform().Rotate(rotation * engine::Time::deltaTime()); }

}  // namespace discarena
