/*
 * Maintains an object's place in the hierarchy and the state that depends on it. Activity is
 * cached per object as its own flag combined with its parent's activity, and the world is called
 * to walk the tree when that result changes. Attaching a component stores it first, then wakes and
 * enables it if the object is live.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then components, so a component's destructor still sees its object.
  children_.clear();
  // Takes back the share that Attach added to the world's total; children subtract their own as
  // they are destroyed.
  world_->triggerStayListeners_ -= triggerStayListeners_;
  components_.clear();
}

void GameObject::SetLayer(int layer) {
  // An out-of-range layer falls back to 0, so 32 and -1 both select layer 0.
  const int next = (layer >= 0 && layer < 32) ? layer : 0;
  if (next == layer_) return;
  layer_ = next;
  ++world_->layerChanges_;
}

Scene* GameObject::scene() const {
  // The scene is read from the root, so a child's own scene_ is not consulted.
  const GameObject* object = this;
  while (object->parent_) object = object->parent_;
  return object->scene_;
}

bool GameObject::UnderConstruction() const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (object->constructing_) return true;
  }
  return false;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  if (now == activeInHierarchy_) return;
  if (now) {
    world_->ActivateTree(*this);
  } else {
    world_->DeactivateTree(*this);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned char phases) {
  Component& added = *component;
  added.gameObject_ = this;
  added.phases_ = phases;
  if (phases & Component::TriggerStayFlag) ++triggerStayListeners_, ++world_->triggerStayListeners_;
  components_.push_back(std::move(component));
  if (!activeInHierarchy_ || destroying_ || UnderConstruction()) return;
  world_->Awaken(added);
  // Awake may have disabled, enabled or destroyed the component, or deactivated the object, so
  // every condition is tested afresh.
  if (added.enabled_ && !added.listening_ && !added.destroying_ && activeInHierarchy_) world_->Enable(added);
}

}  // namespace engine
