#pragma once
// A mesh renderer whose mesh carries blend shapes mixed in by weight, and a list of bones
// (transforms of the body parts the mesh belongs to, for game code such as ragdolls).

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  // Weight of blend shape `index` (0 to blendShapeCount − 1) in percent, 0..100 (values outside
  // are kept, they extrapolate). Out-of-range indices are ignored and read as 0.
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;

  const std::vector<Ref<Transform>>& bones() const { return bones_; }
  void SetBones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
  Ref<Transform> rootBone() const { return rootBone_; }
  void SetRootBone(Transform* bone) { rootBone_ = bone; }

  Bounds localBounds() const override;
  void Gather(FramePacket& packet, const Matrix4& model) override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::vector<float> weights_;  // percent
  std::vector<Ref<Transform>> bones_;
  Ref<Transform> rootBone_;
  // Shapes past the first two are mixed on the CPU into this copy.
  std::shared_ptr<Mesh> blended_;
  bool blendedDirty_ = true;
};

}  // namespace engine
