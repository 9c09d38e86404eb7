#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform, its components and
// its children. The scene owns root objects; every object owns its components and children.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Untagged" unless set.
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  // Physics layer 0 to 31.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // True from Destroy until the object is freed at the end of the frame.
  bool destroying() const { return destroying_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  Scene* scene() const;

  // Adds a component; Awake and OnEnable run at once when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    unsigned char phases = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) phases |= 1u;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) phases |= 2u;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) phases |= 4u;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) phases |= 8u;
    Attach(std::move(component), phases);
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& component : components_) {
      if (component->destroying_) continue;
      if (auto* match = Cast<T>(component.get())) return match;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (auto& component : components_) {
      if (component->destroying_) continue;
      if (auto* match = Cast<T>(component.get())) found.push_back(match);
    }
    return found;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* own = GetComponent<T>()) return own;
    for (auto& child : children_) {
      if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* object = this; object; object = object->parent_) {
      if (auto* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  // The component as a T, or null. A class with a family bit (see Component) is told by the bit;
  // a component of exactly the asked class needs no search of its class hierarchy either.
  template <class T>
  static T* As(Component* component) {
    if constexpr (HasOwnFamily<T>()) {
      return (component->families_ & T::kComponentFamily) ? static_cast<T*>(component) : nullptr;
    } else {
      if constexpr (std::is_base_of_v<Component, T>) {
        if (typeid(*component) == typeid(T)) return static_cast<T*>(component);
      }
      return dynamic_cast<T*>(component);
    }
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // True when a component of this object overrides OnTriggerStay (physics skips stay events otherwise).
  bool hearsTriggerStay() const { return triggerStayListeners_ > 0; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* parent() const { return parent_; }

 private:
  // True when T itself (not only a base of it) claims a family bit.
  template <class T>
  static constexpr bool HasOwnFamily() {
    if constexpr (requires { typename T::ComponentFamilyClass; }) return std::is_same_v<typename T::ComponentFamilyClass, T>;
    else return false;
  }
  template <class T>
  static T* Cast(Component* component) { return As<T>(component); }
  friend class Transform;
  friend class World;
  friend class Scene;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& component : components_) {
      if (component->destroying_) continue;
      if (auto* match = Cast<T>(component.get())) found.push_back(match);
    }
    for (auto& child : children_) child->CollectInChildren<T>(found, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component, unsigned char phases);
  bool UnderConstruction() const;
  void RefreshActive(bool parentActive);

  World* world_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool constructing_ = false;
  int triggerStayListeners_ = 0;
  GameObject* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace engine
