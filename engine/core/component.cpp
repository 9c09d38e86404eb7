/*
 * Links a component to its game object and world: name, tag and transform come from the object,
 * while enabling and coroutines are handed to the world. The flags held here record how far the
 * lifecycle has got. Apart from destruction, these calls generally need an attached component,
 * because gameObject_ is dereferenced unchecked.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() {
  for (auto& control : routines_) control->stopped = true;
  if (listening_ && gameObject_) {
    // Freed without passing through Destroy (e.g. with its world): leave the frame lists.
    World& w = *gameObject_->world_;
    for (int phase = 0; phase < PhaseCount; ++phase) {
      if (slots_[phase] >= 0) {
        // The slot is nulled, not erased, so the slot indices stored in other components stay
        // right; the holes flag records the gap.
        w.phases_[phase].items[size_t(slots_[phase])] = nullptr;
        w.phases_[phase].holes = true;
      }
    }
  }
}

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && !destroying_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  GameObject& object = *gameObject_;
  // Here only the flag changes; an object that is inactive or still being built gets no lifecycle
  // calls from this method.
  if (!object.activeInHierarchy_ || destroying_ || object.destroying_ || object.UnderConstruction()) return;
  World& w = *object.world_;
  if (enabled) {
    if (!awoken_) w.Awaken(*this);
    // Awake can itself change the enabled state, so both flags are read again to avoid enabling
    // twice or against its wish.
    if (!listening_ && enabled_) w.Enable(*this);
  } else if (listening_) {
    w.Disable(*this);
  }
}

Coroutine Component::StartCoroutine(Routine routine) {
  return gameObject_->world_->StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& routine) {
  auto& control = routine.control();
  // An ended routine is skipped so that the world's count of stopped routines rises once per
  // routine.
  if (!control || control->stopped || control->finished) return;
  control->stopped = true;
  ++gameObject_->world_->stoppedRoutines_;
}

void Component::StopAllCoroutines() {
  for (auto& control : routines_) {
    if (!control->stopped && !control->finished) {
      control->stopped = true;
      ++gameObject_->world_->stoppedRoutines_;
    }
  }
  routines_.clear();
}

}  // namespace engine
