/*
 * Answers geometric questions about placed spheres, capsules and boxes (overlap, containment,
 * nearest point, ray and sphere-sweep entry) and builds the matching Bullet shapes. A sphere or
 * capsule is treated as a point or core segment with a radius, and a box is worked out in its own
 * frame. The public functions choose a helper by shape kind; a box against a box or a capsule goes
 * to Bullet's GJK solver, the one query that reads the btConvexShape instead of the ShapeDesc.
 * Touching counts as overlap, but a point on the surface is not contained. No state is kept
 * between calls.
 */
#include "engine/physics/shape_geometry.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace engine::detail {

namespace {

// Floor for the sizes given to Bullet in MakeShape, so a collider scaled to zero still has some
// thickness. The ShapeDesc is not raised, so tests that read it use the unfloored size.
constexpr btScalar kMinSize = btScalar(1e-4);
// Used in full once the smallest half extent reaches 0.08; below that MakeShape takes half the
// extent, so 0.05 gives a margin of 0.025.
constexpr btScalar kBoxMargin = btScalar(0.04);

struct Segment {
  btVector3 p, q;
};

// The ends are the centres of the capsule's round caps, so the surface reaches one radius beyond
// them. The basis column is the local axis in world space and must be unit length for halfHeight
// to hold.
Segment CoreSegment(const PlacedShape& s) {
  btVector3 axis = s.pose.getBasis().getColumn(s.desc->axis);
  btVector3 c = s.pose.getOrigin();
  btScalar h = s.desc->halfHeight;
  return {c - axis * h, c + axis * h};
}

btVector3 ClosestOnSegment(const Segment& s, const btVector3& point) {
  btVector3 d = s.q - s.p;
  btScalar len2 = d.length2();
  // A capsule with halfHeight 0 has a core of no length; returning its point avoids dividing by
  // zero and makes it act as a sphere.
  if (len2 <= SIMD_EPSILON) return s.p;
  btScalar t = btClamped((point - s.p).dot(d) / len2, btScalar(0), btScalar(1));
  return s.p + d * t;
}

// Squared distance between two segments (Ericson, Real-Time Collision Detection 5.1.9).
btScalar SegmentDistance2(const Segment& s1, const Segment& s2) {
  btVector3 d1 = s1.q - s1.p, d2 = s2.q - s2.p, r = s1.p - s2.p;
  btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length2();
  if (a <= SIMD_EPSILON) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    btScalar c = d1.dot(r);
    if (e <= SIMD_EPSILON) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      btScalar b = d1.dot(d2), denom = a * e - b * b;
      // Parallel segments make the denominator zero. Any s will do as a start then, so 0 is taken
      // and t is derived from it.
      s = denom != 0 ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      // When t leaves its range it is pinned to that end and s is solved again for the end point.
      // For (0,0,0)-(4,0,0) against (1,1,0)-(3,2,0), s clamps to 0 and t comes out as -0.6; t
      // becomes 0, s becomes 0.25, and the squared distance is 1.
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((s1.p + d1 * s) - (s2.p + d2 * t)).length2();
}

// Clamps the point to the half extents in the box's frame, so a point already inside comes back
// unchanged instead of being pushed to a face.
btVector3 ClosestInBox(const PlacedShape& box, const btVector3& point) {
  btVector3 local = box.pose.invXform(point);
  const Vector3& h = box.desc->halfExtents;
  local.setValue(btClamped(local.x(), btScalar(-h.x), btScalar(h.x)), btClamped(local.y(), btScalar(-h.y), btScalar(h.y)),
                 btClamped(local.z(), btScalar(-h.z), btScalar(h.z)));
  return box.pose * local;
}

bool SphereOverlap(const PlacedShape& shape, const btVector3& center, btScalar radius) {
  switch (shape.desc->kind) {
    case ShapeKind::Sphere: {
      btScalar r = shape.desc->radius + radius;
      return (shape.pose.getOrigin() - center).length2() <= r * r;
    }
    case ShapeKind::Capsule: {
      btScalar r = shape.desc->radius + radius;
      return (ClosestOnSegment(CoreSegment(shape), center) - center).length2() <= r * r;
    }
    case ShapeKind::Box: {
      // In the box's frame: distances keep, and the clamp is per axis.
      btVector3 local = (center - shape.pose.getOrigin()) * shape.pose.getBasis();
      // Each term is how far the centre lies beyond the box on that axis, 0 when within it. With
      // half extents of 1, a centre at (2, 2, 0) gives 1 + 1 + 0 = 2, so a radius of 1.4 (squared
      // 1.96) misses the edge although each axis alone is within reach.
      const Vector3& h = shape.desc->halfExtents;
      btScalar dx = btMax(btFabs(local.x()) - h.x, btScalar(0));
      btScalar dy = btMax(btFabs(local.y()) - h.y, btScalar(0));
      btScalar dz = btMax(btFabs(local.z()) - h.z, btScalar(0));
      return dx * dx + dy * dy + dz * dz <= radius * radius;
    }
  }
  return false;
}

bool GjkOverlap(const PlacedShape& a, const PlacedShape& b) {
  btGjkEpaSolver2::sResults results;
  btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
  // The solver needs a search direction; two shapes with the same origin would give it a zero
  // vector.
  if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
  // Distance works on the shapes without their margins and returns false when these cores already
  // meet, which here means overlap. Otherwise the cores are apart and the margins, which for a
  // capsule is its whole radius, must close the gap.
  if (!btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, results)) return true;
  return results.distance <= a.shape->getMargin() + b.shape->getMargin();
}

// Ray against a sphere seen from outside it.
bool RaySphere(const btVector3& center, btScalar radius, const btVector3& from, const btVector3& direction,
               btScalar& distance) {
  btVector3 oc = from - center;
  btScalar b = oc.dot(direction);
  btScalar c = oc.length2() - radius * radius;
  // The quadratic is reduced for a unit direction, so a scaled one gives wrong distances. From
  // (-3, 0, 0) along +x at a unit sphere on the origin: b = -3, c = 8, disc = 1, and the nearer
  // root is 3 - 1 = 2.
  btScalar disc = b * b - c;
  if (disc < 0) return false;
  btScalar t = -b - btSqrt(disc);
  if (t < 0) return false;
  distance = t;
  return true;
}

bool RayBox(const PlacedShape& box, const btVector3& from, const btVector3& direction, btScalar& distance,
            btVector3& normal) {
  btVector3 o = box.pose.invXform(from);
  btVector3 d = box.pose.getBasis().transpose() * direction;
  const Vector3& h = box.desc->halfExtents;
  btScalar half[3] = {h.x, h.y, h.z};
  btScalar near = -BT_LARGE_FLOAT, far = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
    // them, and otherwise they set no limit. This also avoids dividing by zero.
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (btFabs(o[i]) > half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // The last pair of faces entered is where the ray meets the box, so its axis gives the normal.
    // From (-3, 0, 0) along +x at half extents of 1, near is 2, far is 4 and the normal is -x.
    if (t1 > near) near = t1, axis = i;
    far = std::min(far, t2);
    if (near > far || far < 0) return false;
  }
  if (axis < 0 || near < 0) return false;  // starts inside
  btVector3 local(0, 0, 0);
  local[axis] = d[axis] > 0 ? -1 : 1;
  distance = near;
  normal = box.pose.getBasis() * local;
  return true;
}

// Tries both cap spheres and the cylinder side and keeps the smallest distance. The minimum
// matters because a cap sphere can also be hit inside the capsule, behind the side the ray entered
// through.
bool RayCapsule(const PlacedShape& capsule, const btVector3& from, const btVector3& direction, btScalar& distance,
                btVector3& normal) {
  Segment core = CoreSegment(capsule);
  btScalar r = capsule.desc->radius;
  btVector3 axis = core.q - core.p;
  btScalar length = axis.length();
  // A core of no length has no direction; any unit axis serves, since the cap spheres then
  // describe the whole shape.
  axis = length > SIMD_EPSILON ? axis / length : btVector3(0, 1, 0);
  btScalar best = BT_LARGE_FLOAT;
  btVector3 bestNormal(0, 0, 0);
  for (const btVector3& end : {core.p, core.q}) {
    btScalar t;
    if (RaySphere(end, r, from, direction, t) && t < best) best = t, bestNormal = (from + direction * t - end) / r;
  }
  btVector3 m = from - core.p;
  btVector3 dPerp = direction - axis * direction.dot(axis);
  btVector3 mPerp = m - axis * m.dot(axis);
  btScalar a = dPerp.length2();
  // Without its part along the axis the ray meets a circle in a plane. A ray parallel to the axis
  // has no such part left and can only enter through a cap.
  if (a > SIMD_EPSILON) {
    btScalar b = 2 * mPerp.dot(dPerp), c = mPerp.length2() - r * r;
    btScalar disc = b * b - 4 * a * c;
    if (disc >= 0) {
      btScalar t = (-b - btSqrt(disc)) / (2 * a);
      btVector3 hit = from + direction * t;
      // The cylinder formula is endless, so a side hit counts only between the two core ends; past
      // them the caps decide.
      btScalar along = (hit - core.p).dot(axis);
      if (t >= 0 && along >= 0 && along <= length && t < best) {
        best = t;
        bestNormal = (hit - (core.p + axis * along)) / r;
      }
    }
  }
  if (best == BT_LARGE_FLOAT) return false;
  distance = best;
  normal = bestNormal;
  return true;
}

// A sphere swept against a box: a ray against the box rounded by the radius (faces, then the
// edge capsules near the entry point; Ericson, Real-Time Collision Detection 5.5.7).
bool SweepBox(const PlacedShape& box, const btVector3& from, btScalar radius, const btVector3& direction,
              btScalar& distance, btVector3& normal) {
  btVector3 o = box.pose.invXform(from);
  btVector3 d = direction * box.pose.getBasis();
  const Vector3& hv = box.desc->halfExtents;
  btVector3 h(hv.x, hv.y, hv.z);
  btScalar near = -BT_LARGE_FLOAT, far = BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    btScalar e = h[i] + radius;
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (btFabs(o[i]) > e) return false;
      continue;
    }
    btScalar t1 = (-e - o[i]) / d[i], t2 = (e - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    near = btMax(near, t1);
    far = btMin(far, t2);
    if (near > far || far < 0) return false;
  }
  if (near < 0) return false;  // already within the rounded box
  btVector3 p = o + d * near;
  // Counts the axes on which the entry point lies beyond the unrounded box: up to one means a flat
  // face, two an edge, three a corner. With half extents of 1 and radius 0.5, (1.5, 0.9, 0) is on
  // a face and (1.5, 1.2, 0) is near an edge.
  int outside = 0;
  for (int i = 0; i < 3; ++i) outside += btFabs(p[i]) > h[i];
  btVector3 local;
  if (outside <= 1) {
    distance = near;
    btVector3 onBox(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
    local = p - onBox;
  } else {
    // Near an edge or a corner: the rounded edges there decide.
    btScalar best = BT_LARGE_FLOAT;
    // k is the direction of the edge and i, j the axes across it. An entry beyond x and y tests
    // only the z edge; one beyond all three tests the three edges that meet at the corner.
    for (int k = 0; k < 3; ++k) {
      int i = (k + 1) % 3, j = (k + 2) % 3;
      if (btFabs(p[i]) <= h[i] || btFabs(p[j]) <= h[j]) continue;
      btVector3 a(0, 0, 0), b(0, 0, 0);
      a[i] = b[i] = p[i] > 0 ? h[i] : -h[i];
      a[j] = b[j] = p[j] > 0 ? h[j] : -h[j];
      a[k] = -h[k];
      b[k] = h[k];
      ShapeDesc edge;
      edge.kind = ShapeKind::Capsule;
      edge.radius = float(radius);
      edge.halfHeight = float(h[k]);
      edge.axis = k;
      // The midpoint of a and b is the edge's centre in the box's frame. RayCapsule reads only the
      // description and pose, so no Bullet shape is needed.
      PlacedShape capsule{&edge, nullptr, btTransform(btMatrix3x3::getIdentity(), (a + b) * btScalar(0.5))};
      btScalar t;
      btVector3 n;
      if (RayCapsule(capsule, o, d, t, n) && t < best) best = t;
    }
    if (best == BT_LARGE_FLOAT) return false;
    distance = best;
    // At the touch the normal points from the nearest point of the box to the sphere's centre,
    // whichever edge was hit.
    btVector3 q = o + d * best;
    btVector3 onBox(btClamped(q.x(), -h.x(), h.x()), btClamped(q.y(), -h.y(), h.y()), btClamped(q.z(), -h.z(), h.z()));
    local = q - onBox;
  }
  normal = (box.pose.getBasis() * local).safeNormalize();
  return true;
}

}  // namespace

// Shrinks the moving sphere to a ray by growing the target by its radius. distance and normal may
// be written even when the result is false, as for a hit beyond maxLength, so read them only on
// true.
bool SphereSweep(const PlacedShape& a, const btVector3& from, btScalar radius, const btVector3& direction,
                 btScalar maxLength, btScalar& distance, btVector3& normal) {
  if (OverlapsSphere(a, from, radius)) return false;
  bool hit = false;
  switch (a.desc->kind) {
    case ShapeKind::Sphere:
      hit = RaySphere(a.pose.getOrigin(), a.desc->radius + radius, from, direction, distance);
      if (hit) normal = (from + direction * distance - a.pose.getOrigin()).safeNormalize();
      break;
    case ShapeKind::Capsule: {
      // Only the radius grows; the core segment stays, which gives exactly the points within
      // radius of the capsule.
      ShapeDesc grown = *a.desc;
      grown.radius += float(radius);
      hit = RayCapsule(PlacedShape{&grown, a.shape, a.pose}, from, direction, distance, normal);
      break;
    }
    case ShapeKind::Box:
      hit = SweepBox(a, from, radius, direction, distance, normal);
      break;
  }
  return hit && distance <= maxLength;
}

bool RayEnter(const PlacedShape& a, const btVector3& from, const btVector3& direction, btScalar maxLength,
              btScalar& distance, btVector3& normal) {
  // The helpers expect a start outside. A start on the surface is not contained, so a ray heading
  // inward can hit at distance 0.
  if (ContainsPoint(a, from)) return false;
  bool hit = false;
  switch (a.desc->kind) {
    case ShapeKind::Sphere:
      hit = RaySphere(a.pose.getOrigin(), a.desc->radius, from, direction, distance);
      if (hit) normal = (from + direction * distance - a.pose.getOrigin()).safeNormalize();
      break;
    case ShapeKind::Box:
      hit = RayBox(a, from, direction, distance, normal);
      break;
    case ShapeKind::Capsule:
      hit = RayCapsule(a, from, direction, distance, normal);
      break;
  }
  return hit && distance <= maxLength;
}

std::unique_ptr<btConvexShape> MakeShape(const ShapeDesc& desc) {
  switch (desc.kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(btScalar(desc.radius), kMinSize));
    case ShapeKind::Capsule: {
      btScalar radius = std::max(btScalar(desc.radius), kMinSize);
      // Bullet's height is the distance between the cap centres, without the caps, so it is twice
      // halfHeight. The plain btCapsuleShape lies along y.
      btScalar height = btScalar(desc.halfHeight) * 2;
      if (desc.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, height);
      if (desc.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, height);
      return std::make_unique<btCapsuleShape>(radius, height);
    }
    case ShapeKind::Box: {
      btVector3 half(std::max(btScalar(desc.halfExtents.x), kMinSize), std::max(btScalar(desc.halfExtents.y), kMinSize),
                     std::max(btScalar(desc.halfExtents.z), kMinSize));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; a thin box needs a thinner one.
      box->setMargin(std::min(kBoxMargin, half[half.minAxis()] * btScalar(0.5)));
      return box;
    }
  }
  return nullptr;
}

float InnerRadius(const ShapeDesc& desc) {
  switch (desc.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
      return desc.radius;
    case ShapeKind::Box:
      return std::min({desc.halfExtents.x, desc.halfExtents.y, desc.halfExtents.z});
  }
  return 0;
}

float OuterRadius(const ShapeDesc& desc) {
  switch (desc.kind) {
    case ShapeKind::Sphere:
      return desc.radius;
    case ShapeKind::Capsule:
      return desc.radius + desc.halfHeight;
    case ShapeKind::Box:
      return desc.halfExtents.magnitude();
  }
  return 0;
}

bool OverlapsSphere(const PlacedShape& a, const btVector3& center, btScalar radius) {
  return SphereOverlap(a, center, radius);
}

bool Overlaps(const PlacedShape& a, const PlacedShape& b) {
  ShapeKind ka = a.desc->kind, kb = b.desc->kind;
  // Spheres go first because their test against every kind is closed-form. After the capsule pair,
  // what is left has at least one box.
  if (ka == ShapeKind::Sphere) return SphereOverlap(b, a.pose.getOrigin(), a.desc->radius);
  if (kb == ShapeKind::Sphere) return SphereOverlap(a, b.pose.getOrigin(), b.desc->radius);
  if (ka == ShapeKind::Capsule && kb == ShapeKind::Capsule) {
    btScalar r = a.desc->radius + b.desc->radius;
    return SegmentDistance2(CoreSegment(a), CoreSegment(b)) <= r * r;
  }
  return GjkOverlap(a, b);
}

bool Overlaps(const PlacedShape& a, const PlacedShape& b, btScalar& margin) {
  const ShapeKind ka = a.desc->kind, kb = b.desc->kind;
  const bool sphere = ka == ShapeKind::Sphere || kb == ShapeKind::Sphere;
  if (sphere && (ka == ShapeKind::Capsule || kb == ShapeKind::Capsule)) {
    const PlacedShape& s = ka == ShapeKind::Sphere ? a : b;
    const PlacedShape& o = ka == ShapeKind::Sphere ? b : a;
    const btVector3 center = s.pose.getOrigin();
    const btScalar r = o.desc->radius + s.desc->radius;  // the sums of SphereOverlap
    const btScalar d2 = (ClosestOnSegment(CoreSegment(o), center) - center).length2();
    // If the nearest core point is 1.5 from the sphere's centre and the radii add up to 1, the
    // margin is 0.5; at a distance of 0.7 they overlap and it is 0.3.
    margin = btFabs(btSqrt(d2) - r);
    return d2 <= r * r;
  }
  const bool touching = Overlaps(a, b);
  // Only the gap between their enclosing spheres, while they are apart.
  const btScalar gap = (a.pose.getOrigin() - b.pose.getOrigin()).length() - OuterRadius(*a.desc) - OuterRadius(*b.desc);
  // Enclosing spheres can meet while the shapes are still apart, which makes the gap negative; 0
  // then promises nothing, as it does for touching shapes.
  margin = touching ? 0 : btMax(gap, btScalar(0));
  return touching;
}

// The comparisons are strict, so a shape of zero size contains no point.
bool ContainsPoint(const PlacedShape& a, const btVector3& point) {
  switch (a.desc->kind) {
    case ShapeKind::Box: {
      btVector3 local = a.pose.invXform(point);
      const Vector3& h = a.desc->halfExtents;
      return btFabs(local.x()) < h.x && btFabs(local.y()) < h.y && btFabs(local.z()) < h.z;
    }
    case ShapeKind::Sphere:
      return (a.pose.getOrigin() - point).length2() < btScalar(a.desc->radius) * a.desc->radius;
    case ShapeKind::Capsule:
      return (ClosestOnSegment(CoreSegment(a), point) - point).length2() < btScalar(a.desc->radius) * a.desc->radius;
  }
  return false;
}

btVector3 ClosestPoint(const PlacedShape& a, const btVector3& point) {
  // Interior points are their own nearest point; the sphere and capsule cases below would move
  // them out to the surface.
  if (ContainsPoint(a, point)) return point;
  switch (a.desc->kind) {
    case ShapeKind::Box:
      return ClosestInBox(a, point);
    case ShapeKind::Sphere: {
      btVector3 d = point - a.pose.getOrigin();
      return a.pose.getOrigin() + d.normalized() * a.desc->radius;
    }
    case ShapeKind::Capsule: {
      btVector3 core = ClosestOnSegment(CoreSegment(a), point);
      return core + (point - core).normalized() * a.desc->radius;
    }
  }
  return point;
}

}  // namespace engine::detail
