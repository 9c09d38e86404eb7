/*
 * Pushes the arena's width and height into the floor collider, the ring blend shapes and the
 * navigation mesh. Each target is optional, but without a shape nothing changes.
 */
#include "arena/use_scale_shape_rectangle.h"

namespace discarena {

void UseScaleShapeRectangle::Start() {
  if (updateScaleOnStart) UpdateScale();
}

void UseScaleShapeRectangle::UpdateScale() {
  MapShapeRectangle* size = shapeRectangle.get();
  if (!size) return;
  if (ShapeRectangle* rectangle = size->shapeRectangle.get()) rectangle->OnValidate();
  const float w = size->width;
  const float h = size->height;
  if (engine::Transform* collider = mapCollider.get()) {
    // Only X and Z follow the arena; the collider keeps its thickness in Y.
    collider->SetLocalScale({ColliderScaleX(w), collider->localScale().y, ColliderScaleZ(h)});
  }
  // Width 75.5 lies midway between 32 and 119, so it gives weight 50.
  const float weightX = WeightX(w);
  const float weightZ = WeightZ(h);
  if (ringSkin) ringSkin->SetBlendShapeWeight(0, weightX);
  if (ringBorderSkin) ringBorderSkin->SetBlendShapeWeight(0, weightX);
  if (ringSkin) ringSkin->SetBlendShapeWeight(1, weightZ);
  if (ringBorderSkin) ringBorderSkin->SetBlendShapeWeight(1, weightZ);
  // Comes last, so the rebuild starts after the collider has its new scale.
  if (meshSurface) meshSurface->BuildNavMesh();
}

}  // namespace discarena
