/*
 * Derives a uniform root scale and a texture repeat count from the circle's radius. Without a
 * circle, textures and root keep their values.
 */
#include "arena/use_scale_shape_circle.h"

#include "arena/map_shape_materials.h"

namespace discarena {

void UseScaleShapeCircle::Start() {
  if (updateScaleOnStart) UpdateScale();
}

void UseScaleShapeCircle::UpdateScale() {
  ShapeCircle* circle = shapeCircle.get();
  if (!circle) return;
  circle->OnValidate();
  // With tilingFrom1R = 0.5 and R = 20 the texture repeats 10 times in both directions.
  const float t = tilingFrom1R * circle->R();
  if (material) material->SetMainTextureScale({t, t});
  if (MapShapeMaterials* materials = shapeMaterials.get()) {
    for (MapMaterial& set : materials->mapMaterialList)
      if (set.mapMaterial) set.mapMaterial->SetMainTextureScale({t, t});
  }
  if (engine::Transform* root = rootMap.get()) root->SetLocalScale(engine::Vector3::one() * (scaleFrom1R * circle->R()));
}

}  // namespace discarena
