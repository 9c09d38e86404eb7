#pragma once
// Ready-made motion for scene props, for the scene builders: bobbing orbs, spinning stars,
// swaying rings, labels that follow a target and face the camera.
//
//   discarena::AddBobbing(*orb);
//   discarena::AddSpinning(*star, {0, 60, 0});
//   discarena::AddLabelFollow(*label, minion->transform(), {0, 2, 0});
//   discarena::AddFaceCamera(*label);

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"

namespace discarena {

class FixRotation;
class FollowTransform;
class LockAtCamera;
class RotationTween;
class Tween2MovementLocal;

// Adds a component and sets it up with `configure` before its Awake and OnEnable run, as a
// template's fields are set before its components wake.
template <class T, class Configure>
T* AddConfigured(engine::GameObject& object, Configure&& configure) {
  T* added = nullptr;
  object.world().BuildPrefab(object, engine::Prefab{"configure", [&](engine::GameObject& target) {
                                                      added = target.AddComponent<T>();
                                                      configure(*added);
                                                    }});
  return added;
}

// Bobs the prop up and back down by `height` world units around its local position, one way
// in `seconds`; copies start out of step.
Tween2MovementLocal* AddBobbing(engine::GameObject& prop, float height = 0.25f, float seconds = 1.2f);
// Spins the prop about its own axes, degrees per second; half of the copies start turned.
FixRotation* AddSpinning(engine::GameObject& prop, engine::Vector3 degreesPerSecond = {0, 45, 0});
// Rocks the prop's local rotation between two Euler settings (degrees), one way in `seconds`.
RotationTween* AddSwaying(engine::GameObject& prop, engine::Vector3 fromDegrees, engine::Vector3 toDegrees,
                          float seconds = 3.0f);
// Keeps a label at the target's position plus offset, catching up at `speed` × 10 units per second.
FollowTransform* AddLabelFollow(engine::GameObject& label, engine::Transform& target, engine::Vector3 offset,
                                float speed = 3.0f);
// Turns a label toward the main camera after every frame update (its back with `inverse`).
LockAtCamera* AddFaceCamera(engine::GameObject& label, bool inverse = false);

}  // namespace discarena
