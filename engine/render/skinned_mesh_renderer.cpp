/*
 * Turns a mesh, its blend shape weights and its material slots into one draw item per filled slot.
 * The weights of the first two shapes travel with the item; once a later shape has a weight, all
 * shapes are mixed into a cached copy that is drawn instead. Changing a weight or setting a mesh
 * marks that copy stale, and the next gathering that needs it builds it anew.
 */
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Old weights are dropped because an index may mean another shape in the new mesh.
  weights_.assign(mesh_ ? size_t(mesh_->blendShapeCount()) : 0, 0.0f);
  blended_.reset();
  blendedDirty_ = true;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (!mesh_ || index < 0 || index >= mesh_->blendShapeCount() || !std::isfinite(weight)) return;
  if (weights_.size() < size_t(mesh_->blendShapeCount())) weights_.resize(size_t(mesh_->blendShapeCount()), 0);
  // An unchanged weight returns early, which spares the rebuild of the blended copy.
  if (weights_[size_t(index)] == weight) return;
  weights_[size_t(index)] = weight;
  blendedDirty_ = true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  return index >= 0 && size_t(index) < weights_.size() ? weights_[size_t(index)] : 0.0f;
}

Bounds SkinnedMeshRenderer::localBounds() const { return mesh_ ? mesh_->bounds() : Renderer::localBounds(); }

void SkinnedMeshRenderer::Gather(FramePacket& packet, const Matrix4& model) {
  if (!mesh_) return;
  if (weights_.size() < size_t(mesh_->blendShapeCount())) weights_.resize(size_t(mesh_->blendShapeCount()), 0);
  // The first two shapes are mixed on the GPU, so ring meshes batch with their weights per
  // instance; only further shapes need a private blended copy.
  bool extra = false;
  for (size_t i = 2; i < weights_.size(); ++i) extra |= weights_[i] != 0;
  std::shared_ptr<const Mesh> drawn = mesh_;
  float gpuWeights[2] = {GetBlendShapeWeight(0) / 100.0f, GetBlendShapeWeight(1) / 100.0f};
  if (extra) {
    if (!blended_ || blendedDirty_) {
      std::vector<Vector3> vertices, normals;
      std::vector<float> fractions;
      for (float w : weights_) fractions.push_back(w / 100.0f);
      mesh_->Blend(fractions, vertices, normals);
      auto copy = std::make_shared<Mesh>(*mesh_);
      // The copy's vertices already contain the mix, so its shapes go, and the GPU weights are
      // zeroed below; otherwise the first two would count twice.
      copy->ClearBlendShapes();
      copy->ReplaceVertices(std::move(vertices), std::move(normals));
      blended_ = copy;
      blendedDirty_ = false;
    }
    drawn = blended_;
    gpuWeights[0] = gpuWeights[1] = 0;
  }
  const auto& slots = sharedMaterials();
  // Three submeshes with two slots give two items.
  const int count = std::min(drawn->subMeshCount(), int(slots.size()));
  for (int i = 0; i < count; ++i) {
    if (!slots[size_t(i)]) continue;
    DrawItem item;
    item.mesh = drawn;
    item.submesh = i;
    item.model = model;
    item.blendWeights[0] = gpuWeights[0];
    item.blendWeights[1] = gpuWeights[1];
    ApplyMaterial(item, *slots[size_t(i)], packet);
    packet.draws.push_back(std::move(item));
  }
}

}  // namespace engine
