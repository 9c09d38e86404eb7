#pragma once
// A prefab is a named factory that builds an object tree with its components and field values.
// Instantiate runs it; Awake and OnEnable of the new objects run only once the whole tree is built,
// so a factory may set fields after AddComponent.

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Component;
class GameObject;
class Transform;

struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return bool(build); }
};

// Builds the prefab under `parent` (null: at the scene root of the current world).
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// Builds the prefab at a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// A new empty object at the scene root of the current world (or under `parent`).
GameObject* NewGameObject(std::string name, Transform* parent = nullptr);

// Frees the object (and its children) at the end of the frame; its components are disabled at once.
void Destroy(GameObject* object);
// Frees it after `seconds` of scaled game time.
void Destroy(GameObject* object, float seconds);
void Destroy(Component* component);
// Frees it at once. Never call it on the object whose callback is running.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

}  // namespace engine
