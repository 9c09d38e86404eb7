#pragma once
// Draws a mesh with one material per sub-mesh (slot i shades sub-mesh i; sub-meshes without a
// material are not drawn).

#include <memory>

#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : mesh_(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
  }

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  Bounds localBounds() const override;
  void Gather(FramePacket& packet, const Matrix4& model) override;

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
