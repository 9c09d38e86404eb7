#pragma once
// Internal: Bullet shapes for collider specs and the exact tests the world runs itself
// (trigger overlaps, points inside, nearest points).

#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/physics/collider.h"

namespace engine::detail {

// A collider's shape placed in the world.
struct PlacedShape {
  const ShapeDesc* desc;
  const btConvexShape* shape;
  btTransform pose;  // centre included
};

std::unique_ptr<btConvexShape> MakeShape(const ShapeDesc& desc);
// Half the thinnest width of the shape, world units.
float InnerRadius(const ShapeDesc& desc);
// Radius of a sphere about the shape's centre that encloses it.
float OuterRadius(const ShapeDesc& desc);

bool Overlaps(const PlacedShape& a, const PlacedShape& b);
// The same answer, and in `margin` how far the two may move together before it can change: the
// distance between the surfaces (or the depth) for a sphere and a capsule, else the gap between
// their enclosing spheres while they are apart (zero once those meet).
bool Overlaps(const PlacedShape& a, const PlacedShape& b, btScalar& margin);
// Overlaps for the common pairs of a sphere with a sphere or a box, worked out in place (the same
// sums as Overlaps); false in `known` for every other pair. For those it answers, `margin` is the
// distance between the surfaces (the depth where they overlap): the answer cannot change before
// the two have moved that far together. `Shape` has a ShapeDesc's kind, radius and halfExtents.
template <class Shape>
[[gnu::always_inline]] inline bool SphereOverlapQuick(const Shape& a, const btTransform& pa, const Shape& b,
                                                      const btTransform& pb, bool& known, btScalar& margin) {
  const bool aSphere = a.kind == ShapeKind::Sphere;
  const Shape& s = aSphere ? a : b;          // the sphere
  const Shape& o = aSphere ? b : a;          // the other
  const btTransform& ps = aSphere ? pa : pb;
  const btTransform& po = aSphere ? pb : pa;
  known = aSphere || b.kind == ShapeKind::Sphere;
  if (!known) return false;
  const btVector3& center = ps.getOrigin();
  const btScalar radius = s.radius;
  if (o.kind == ShapeKind::Sphere) {
    const btScalar r = o.radius + radius;
    const btScalar d2 = (po.getOrigin() - center).length2();
    margin = btFabs(btSqrt(d2) - r);
    return d2 <= r * r;
  }
  if (o.kind == ShapeKind::Box) {
    const btVector3 local = (center - po.getOrigin()) * po.getBasis();
    const Vector3& h = o.halfExtents;
    const btScalar dx = btMax(btFabs(local.x()) - h.x, btScalar(0));
    const btScalar dy = btMax(btFabs(local.y()) - h.y, btScalar(0));
    const btScalar dz = btMax(btFabs(local.z()) - h.z, btScalar(0));
    const btScalar d2 = dx * dx + dy * dy + dz * dz;
    margin = btFabs(btSqrt(d2) - radius);
    return d2 <= radius * radius;
  }
  known = false;
  return false;
}
bool OverlapsSphere(const PlacedShape& a, const btVector3& center, btScalar radius);
bool ContainsPoint(const PlacedShape& a, const btVector3& point);
btVector3 ClosestPoint(const PlacedShape& a, const btVector3& point);
// Where a ray (unit `direction`) first enters the shape within `maxLength`: distance and outward
// normal. False when it misses, or when it starts inside the shape.
bool RayEnter(const PlacedShape& a, const btVector3& from, const btVector3& direction, btScalar maxLength,
              btScalar& distance, btVector3& normal);
// Where a sphere of `radius` moving from `from` along unit `direction` first touches the shape
// within `maxLength`: distance travelled and the shape's outward normal at the touch. False when
// it misses or already touches at the start.
bool SphereSweep(const PlacedShape& a, const btVector3& from, btScalar radius, const btVector3& direction,
                 btScalar maxLength, btScalar& distance, btVector3& normal);

}  // namespace engine::detail
