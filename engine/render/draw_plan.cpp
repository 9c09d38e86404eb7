#include "engine/render/draw_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/mesh.h"

namespace engine {

namespace {
using BatchKey = std::tuple<int, std::uint32_t, int, TextureId, float, float, float, float>;

bool Blended(ShaderKind shader) { return shader == ShaderKind::Transparent || shader == ShaderKind::Sprite; }

// A quad that leaves every pixel as it was: no colour to blend in, or a clip with no area.
bool DrawsNothing(const UiQuad& q) {
  if (q.color.a <= 0 && (!q.gradient || q.color2.a <= 0)) return true;
  return q.clip && (q.clipRect.width <= 0 || q.clipRect.height <= 0);
}

// How far along the view axis the item reaches at most: the depth of its bounds' centre plus
// their radius, scaled as the model scales. Big pieces underneath (floors, ground) come out
// far, so they go after what stands on them.
float FarDepth(const DrawItem& item, const Matrix4& view) {
  const Bounds& bounds = item.mesh->bounds();
  const Vector3 centre = item.model.MultiplyPoint3x4(bounds.center());
  const float depth = -(view(2, 0) * centre.x + view(2, 1) * centre.y + view(2, 2) * centre.z + view(2, 3));
  float scale = 0;
  for (int column = 0; column < 3; ++column) {
    const float* c = &item.model.m[column * 4];
    scale = std::max(scale, c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  }
  return depth + bounds.extents().magnitude() * std::sqrt(scale);
}

// The pixels a quad may touch, as an axis-aligned box (any rotation of its corners).
struct Box {
  float minX, minY, maxX, maxY;
  bool Overlaps(const Box& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
};
Box BoxOf(const UiQuad& q) {
  Box box{q.corners[0].x, q.corners[0].y, q.corners[0].x, q.corners[0].y};
  for (const Vector2& c : q.corners) {
    box.minX = std::min(box.minX, c.x), box.minY = std::min(box.minY, c.y);
    box.maxX = std::max(box.maxX, c.x), box.maxY = std::max(box.maxY, c.y);
  }
  // A pixel whose centre lies just outside may still be touched by the edge's rounding.
  box.minX -= 1, box.minY -= 1, box.maxX += 1, box.maxY += 1;
  return box;
}

bool SameClip(const UiQuad& a, const UiQuad& b) {
  if (a.clip != b.clip) return false;
  if (!a.clip) return true;
  return a.clipRect.x == b.clipRect.x && a.clipRect.y == b.clipRect.y && a.clipRect.width == b.clipRect.width &&
         a.clipRect.height == b.clipRect.height;
}
}  // namespace

DrawPlan PlanFrame(const FramePacket& packet) {
  DrawPlan plan;
  // Ordered keys keep the plan the same from frame to frame; within a key, items keep their order.
  std::map<BatchKey, InstanceBatch> batches;
  for (int i = 0; i < int(packet.draws.size()); ++i) {
    const DrawItem& item = packet.draws[size_t(i)];
    if (!item.mesh || item.submesh < 0 || item.submesh >= item.mesh->subMeshCount()) continue;
    if (item.mesh->subMeshes()[size_t(item.submesh)].indexCount == 0) continue;
    const BatchKey key{int(item.shader), item.mesh->id(), item.submesh, item.baseMap, item.textureScale.x,
                       item.textureScale.y, item.textureOffset.x, item.textureOffset.y};
    auto [it, added] = batches.try_emplace(key);
    if (added) {
      it->second.mesh = item.mesh.get();
      it->second.submesh = item.submesh;
      it->second.shader = item.shader;
      it->second.texture = item.baseMap;
      it->second.textureScale = item.textureScale;
      it->second.textureOffset = item.textureOffset;
    }
    it->second.items.push_back(i);
  }
  for (auto& [key, batch] : batches) (Blended(batch.shader) ? plan.transparent : plan.opaque).push_back(std::move(batch));
  // Opaque batches nearest first, and the items of each nearest first: with the depth test, what
  // lies behind is then rejected before it is shaded. The first camera's view decides.
  if (!packet.cameras.empty() && !plan.opaque.empty()) {
    const Matrix4& view = packet.cameras.front().view;
    std::vector<float> depth(packet.draws.size());
    std::vector<float> nearest;
    nearest.reserve(plan.opaque.size());
    for (InstanceBatch& batch : plan.opaque) {
      for (int index : batch.items) depth[size_t(index)] = FarDepth(packet.draws[size_t(index)], view);
      std::stable_sort(batch.items.begin(), batch.items.end(),
                       [&](int a, int b) { return depth[size_t(a)] < depth[size_t(b)]; });
      nearest.push_back(depth[size_t(batch.items.front())]);
    }
    std::vector<int> order(plan.opaque.size());
    for (int i = 0; i < int(order.size()); ++i) order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return nearest[size_t(a)] < nearest[size_t(b)]; });
    std::vector<InstanceBatch> sorted;
    sorted.reserve(order.size());
    for (int i : order) sorted.push_back(std::move(plan.opaque[size_t(i)]));
    plan.opaque = std::move(sorted);
  }

  std::map<std::pair<TextureId, bool>, ParticleRun> runs;
  for (int i = 0; i < int(packet.particles.size()); ++i) {
    const ParticleQuad& quad = packet.particles[size_t(i)];
    auto& run = runs[{quad.texture, quad.additive}];
    run.texture = quad.texture;
    run.additive = quad.additive;
    run.items.push_back(i);
  }
  for (auto& [key, run] : runs) plan.particles.push_back(std::move(run));

  plan.shadows = !packet.shadows.empty();
  plan.trails = packet.trailVertices.size() >= 3;

  // Quads that change no pixel are left out: a full-screen catcher of touches costs a blended
  // pass over the whole screen for nothing.
  plan.uiOrder.reserve(packet.uiQuads.size());
  for (int i = 0; i < int(packet.uiQuads.size()); ++i)
    if (!DrawsNothing(packet.uiQuads[size_t(i)])) plan.uiOrder.push_back(i);
  std::stable_sort(plan.uiOrder.begin(), plan.uiOrder.end(), [&](int a, int b) {
    return packet.uiQuads[size_t(a)].sortOrder < packet.uiQuads[size_t(b)].sortOrder;
  });
  // A quad joins the latest run it fits (same clip, and its texture or none) unless a quad drawn
  // after that run overlaps it: quads that do not overlap may trade places without changing a
  // pixel, so the glyphs, icons and panels of a HUD draw in a few runs instead of one per change.
  struct Building {
    UiRun run;
    const UiQuad* clipOf = nullptr;
    std::vector<int> quads;  // packet.uiQuads indices
    std::vector<Box> boxes;
  };
  std::vector<Building> building;
  for (int index : plan.uiOrder) {
    const UiQuad& quad = packet.uiQuads[size_t(index)];
    const Box box = BoxOf(quad);
    Building* target = nullptr;
    for (size_t r = building.size(); r-- > 0;) {
      Building& candidate = building[r];
      // Untextured quads draw with any texture bound (the shader ignores it for them).
      const bool textureFits =
          candidate.run.texture == quad.texture || quad.texture == 0 || candidate.run.texture == 0;
      if (textureFits && SameClip(*candidate.clipOf, quad)) {
        target = &candidate;
        break;
      }
      if (std::any_of(candidate.boxes.begin(), candidate.boxes.end(), [&](const Box& b) { return b.Overlaps(box); }))
        break;
    }
    if (!target) {
      target = &building.emplace_back();
      target->run = {quad.texture, quad.clip, quad.clipRect, 0, 0};
      target->clipOf = &quad;
    }
    if (target->run.texture == 0) target->run.texture = quad.texture;
    target->quads.push_back(index);
    target->boxes.push_back(box);
  }
  plan.uiOrder.clear();
  for (Building& b : building) {
    b.run.first = int(plan.uiOrder.size());
    b.run.count = int(b.quads.size());
    plan.uiOrder.insert(plan.uiOrder.end(), b.quads.begin(), b.quads.end());
    plan.uiRuns.push_back(b.run);
  }
  return plan;
}

}  // namespace engine
