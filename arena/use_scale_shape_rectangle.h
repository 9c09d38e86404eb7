#pragma once
// Fits the rectangular arena's visuals, floor collider and navigation mesh to its size: the two
// ring meshes stretch by blend shape (0 along X, 1 along Z; weight 0 at 32 × 27, 100 at
// 119 × 113, extrapolated beyond), the floor collider scales linearly over the same ranges and
// the navigation mesh is rebuilt.

#include "arena/map_shape_rectangle.h"
#include "arena/mono_b_button.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace discarena {

class UseScaleShapeRectangle : public MonoBButton {
 public:
  bool updateScaleOnStart = false;
  engine::Ref<MapShapeRectangle> shapeRectangle;
  engine::Ref<engine::SkinnedMeshRenderer> ringSkin;        // the arena ring
  engine::Ref<engine::SkinnedMeshRenderer> ringBorderSkin;  // the ring's border
  engine::Ref<engine::Transform> mapCollider;               // the floor collider's transform
  engine::Ref<engine::NavMeshSurface> meshSurface;          // rebuilt on every UpdateScale

  // Recomputes the shape, scales the collider, sets the blend weights, rebuilds the mesh.
  void UpdateScale();
  void ClickButton() override { UpdateScale(); }
  void Start() override;

  // Floor collider X and Z scale and ring weights (percent) for an arena of w × h.
  static float ColliderScaleX(float w) { return LinearMap(32, 0.96f, 119, 3.257625f, w); }
  static float ColliderScaleZ(float h) { return LinearMap(27, 0.9585f, 113, 3.708319f, h); }
  static float WeightX(float w) { return LinearMap(32, 0, 119, 100, w); }
  static float WeightZ(float h) { return LinearMap(27, 0, 113, 100, h); }
};

}  // namespace discarena
