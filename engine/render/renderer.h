#pragma once
// Base of everything the render system draws from the scene: material slots (shared unless
// copied), a soft blob shadow on the floor, and drawing between physics steps.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/frame_packet.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Renderer : public Component {
 public:
  // Materials as assigned, shared with every other renderer that holds them.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first slot, or null.
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of the first slot, made on the first call; later edits change only
  // this renderer. Null when the renderer has no material.
  Material* material();
  // Puts `material` in the first slot (it stays shared with whoever else holds it).
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  // Own copies of every slot, made on first call.
  std::vector<std::shared_ptr<Material>>& materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }

  // A soft round shadow under the renderer on the floor plane.
  bool castBlobShadow() const { return castBlobShadow_; }
  void SetCastBlobShadow(bool cast) { castBlobShadow_ = cast; }
  // Shadow radius in world units; 0 takes it from the renderer's size.
  float blobShadowRadius() const { return blobShadowRadius_; }
  void SetBlobShadowRadius(float radius) { blobShadowRadius_ = radius > 0 ? radius : 0; }

  // Draw the object between its last two physics-step poses (for things moved at physics steps).
  bool interpolate() const { return interpolate_; }
  void SetInterpolate(bool interpolate) { interpolate_ = interpolate; poseSamples_ = 0; }
  // Forgets the previous pose so a teleported object is not drawn sliding to its new place.
  void ResetInterpolation() { poseSamples_ = 0; }

  // Local bounds of what is drawn (before the transform).
  virtual Bounds localBounds() const { return {Vector3::one() * -0.5f, Vector3::one() * 0.5f}; }

  // Adds what this renderer draws to the packet, placed by `model`. Called while gathering.
  virtual void Gather(FramePacket& packet, const Matrix4& model) = 0;

  ~Renderer() override;

  // Register with the world's render system; a subclass that overrides them calls these.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Fills the material part of a draw item.
  static void ApplyMaterial(DrawItem& item, const Material& material, FramePacket& packet);

 public:
  struct Pose {
    Vector3 position;
    Quaternion rotation;
  };

 private:
  friend class RenderSystem;

  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> ownCopy_;
  bool castBlobShadow_ = false;
  float blobShadowRadius_ = 0;
  bool interpolate_ = false;
  // Poses after the last two physics steps, sampled by the render system.
  Pose previous_, current_;
  int poseSamples_ = 0;
  // Place in the render system's list while registered, else -1; `leaving_` while it was
  // removed during a gathering pass and still stands in the list until the pass ends.
  int listSlot_ = -1;
  bool leaving_ = false;
};

}  // namespace engine
