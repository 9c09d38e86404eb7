/*
 * Connects a Collider component to the PhysicsWorld that its ColliderImpl points to. OnEnable
 * looks that world up when none is set; shape changes, disabling and destruction are passed on
 * only while there is one. ClosestPoint needs no world, as it builds a shape of its own from the
 * current transform.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace engine {

Collider::Collider() : impl_(std::make_unique<detail::ColliderImpl>(*this)) {}

Collider::~Collider() {
  if (impl_->world) impl_->world->ColliderDestroyed(*impl_);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // Under any other placement the answer is null, even if `body` is set.
  if (impl_->body && (impl_->placement == detail::Placement::Child || impl_->placement == detail::Placement::Trigger))
    return impl_->body->owner;
  return nullptr;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
  const Transform& t = transform();
  Quaternion rotation = t.rotation();
  detail::ShapeDesc desc = Describe(t.lossyScale());
  auto shape = detail::MakeShape(desc);
  // The centre is already scaled but still in the object's axes, so it is rotated before the
  // position is added.
  detail::PlacedShape placed{&desc, shape.get(), detail::Pose(t.position() + rotation * desc.center, rotation)};
  return detail::FromBt(detail::ClosestPoint(placed, detail::ToBt(position)));
}

void Collider::OnEnable() {
  if (!impl_->world) impl_->world = detail::WorldOf(gameObject());
  impl_->world->ColliderEnabled(*impl_);
}

void Collider::OnDisable() {
  if (impl_->world) impl_->world->ColliderDisabled(*impl_);
}

void Collider::OnDestroy() {
  if (impl_->world) impl_->world->ColliderDestroyed(*impl_);
}

void Collider::ShapeChanged() {
  if (impl_->world) impl_->world->ColliderChanged(*impl_);
}

}  // namespace engine
