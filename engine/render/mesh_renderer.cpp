/*
 * Turns a mesh and its material slots into draw items while the render system gathers a frame.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

Bounds MeshRenderer::localBounds() const { return mesh_ ? mesh_->bounds() : Renderer::localBounds(); }

void MeshRenderer::Gather(FramePacket& packet, const Matrix4& model) {
  if (!mesh_) return;
  const auto& slots = sharedMaterials();
  // The shorter of the two lists decides: 3 sub-meshes with 2 slots give at most 2 items.
  const int count = std::min(mesh_->subMeshCount(), int(slots.size()));
  for (int i = 0; i < count; ++i) {
    if (!slots[size_t(i)]) continue;
    DrawItem& item = packet.draws.emplace_back();
    item.mesh = mesh_;
    item.submesh = i;
    item.model = model;
    ApplyMaterial(item, *slots[size_t(i)], packet);
  }
}

}  // namespace engine
