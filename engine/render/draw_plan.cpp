#include "engine/render/draw_plan.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/render/mesh.h"

namespace engine {

namespace {
using BatchKey = std::tuple<int, std::uint32_t, int, TextureId, float, float, float, float>;

bool Blended(ShaderKind shader) { return shader == ShaderKind::Transparent || shader == ShaderKind::Sprite; }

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

  plan.uiOrder.resize(packet.uiQuads.size());
  for (int i = 0; i < int(plan.uiOrder.size()); ++i) plan.uiOrder[size_t(i)] = i;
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
