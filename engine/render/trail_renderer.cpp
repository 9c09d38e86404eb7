/*
 * Remembers where the object has been and turns those points into triangles at each gathering.
 * Record first drops points that are too old, then may lay one at the head; Gather copies them
 * newest first, adds the live head and emits two triangles per segment. Age on the world's clock
 * drives both width and colour.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/world.h"

namespace engine {

void TrailRenderer::Record(Vector3 head, double now) {
  while (!points_.empty() && now - points_.front().time > time_) points_.pop_front();
  // One removal is enough, since a call lays at most one point.
  if (points_.size() > 4096) points_.pop_front();
  if (!emitting_) return;
  // The small minimum keeps a resting object from laying points when the distance is set to 0.
  if (points_.empty() || Vector3::Distance(points_.back().position, head) >= std::max(minVertexDistance_, 1e-4f))
    points_.push_back({head, now});
}

void TrailRenderer::Gather(FramePacket& packet, const Matrix4& model) {
  const double now = world().clock().time;
  const Vector3 head = model.GetPosition();
  Record(head, now);
  // The live head joins the newest laid point so the ribbon stays attached between points.
  std::vector<Point>& line = line_;
  line.assign(points_.rbegin(), points_.rend());
  // A head that was just laid is already in front; adding it again would make a segment of no
  // length.
  if (emitting_ && (line.empty() || line.front().position != head)) line.insert(line.begin(), {head, now});
  if (line.size() < 2) return;
  const Color tint = sharedMaterial() ? sharedMaterial()->color() : Color::white();
  auto widthAt = [&](double age) {
    const float t = Mathf::Clamp01(float(age / time_));
    // Halved because each edge lies half a width from the centre line: halfway from 0.3 to 0 the
    // width is 0.15, giving 0.075.
    return Mathf::Lerp(startWidth_, endWidth_, t) * 0.5f;
  };
  auto colorAt = [&](double age) { return Color::Lerp(startColor_, endColor_, float(age / time_)) * tint; };
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Point& a = line[i];
    const Point& b = line[i + 1];
    Vector3 tangent = a.position - b.position;
    if (tangent.sqrMagnitude() < 1e-12f) continue;
    tangent = tangent.normalized();
    const double ageA = now - a.time, ageB = now - b.time;
    const float ua = float(ageA / time_), ub = float(ageB / time_);
    const float widthA = widthAt(ageA), widthB = widthAt(ageB);
    const Color colorA = colorAt(ageA), colorB = colorAt(ageB);
    TrailVertex a0{a.position, tangent, widthA, ua, colorA};
    TrailVertex a1{a.position, tangent, -widthA, ua, colorA};
    TrailVertex b0{b.position, tangent, widthB, ub, colorB};
    TrailVertex b1{b.position, tangent, -widthB, ub, colorB};
    packet.trailVertices.insert(packet.trailVertices.end(), {a0, a1, b1, a0, b1, b0});
  }
}

}  // namespace engine
