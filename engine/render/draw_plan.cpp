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
  for (int k = 0; k < int(plan.uiOrder.size()); ++k) {
    const UiQuad& quad = packet.uiQuads[size_t(plan.uiOrder[size_t(k)])];
    if (!plan.uiRuns.empty()) {
      UiRun& last = plan.uiRuns.back();
      const UiQuad& previous = packet.uiQuads[size_t(plan.uiOrder[size_t(last.first)])];
      // Untextured quads draw with any texture bound (the shader ignores it for them).
      const bool textureFits = last.texture == quad.texture || quad.texture == 0 || last.texture == 0;
      if (textureFits && SameClip(previous, quad)) {
        if (last.texture == 0) last.texture = quad.texture;
        ++last.count;
        continue;
      }
    }
    plan.uiRuns.push_back({quad.texture, quad.clip, quad.clipRect, k, 1});
  }
  return plan;
}

}  // namespace engine
