#pragma once
// Fits the circular arena to its circle: the root object scales with the radius and the arena
// textures tile with it.

#include "arena/mono_b_button.h"
#include "arena/shape_circle.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace discarena {

class MapShapeMaterials;

class UseScaleShapeCircle : public MonoBButton {
 public:
  bool updateScaleOnStart = false;
  engine::Ref<ShapeCircle> shapeCircle;
  engine::Ref<engine::Transform> rootMap;       // the arena's root object
  float scaleFrom1R = 1;                        // root scale per unit of radius
  engine::Ref<MapShapeMaterials> shapeMaterials;  // its ground materials are tiled too
  std::shared_ptr<engine::Material> material;   // another material to tile
  float tilingFrom1R = 1;                       // texture repeats per unit of radius

  // Validates the circle, tiles the textures by tilingFrom1R × R, scales the root by
  // scaleFrom1R × R.
  void UpdateScale();
  std::string buttonName() const override { return "Update Scale"; }
  void ClickButton() override { UpdateScale(); }
  void Start() override;
};

}  // namespace discarena
