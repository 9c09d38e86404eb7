/*
 * Plans each packet into instance batches and derives the frame's figures from that plan alone.
 */
#include "engine/render/null_backend.h"

#include "engine/render/draw_plan.h"
#include "engine/render/mesh.h"

namespace engine {

RenderStats NullBackend::Draw(const FramePacket& packet) {
  PlanFrame(packet, plan_);
  const DrawPlan& plan = plan_;
  RenderStats stats;
  const int cameras = int(packet.cameras.size());
  stats.drawCalls = plan.drawCalls(cameras);
  for (const auto* list : {&plan.opaque, &plan.transparent})
    for (const InstanceBatch& batch : *list) {
      stats.instances += int(batch.items.size()) * cameras;
      // Three indices make a triangle: 36 indices, 10 items and 2 cameras count 36 / 3 * 10 * 2 =
      // 240.
      stats.triangles += batch.mesh->subMeshes()[size_t(batch.submesh)].indexCount / 3 * int(batch.items.size()) * cameras;
    }
  stats.uiQuads = int(packet.uiQuads.size());
  return stats;
}

}  // namespace engine
