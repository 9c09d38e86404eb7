/*
 * Draws a set other than the last and puts its materials on the ground, water and island
 * renderers, replacing slots where MapShapeColors recolours shared materials. The island renderers
 * come from the MapShapeCircle on the same object, as its last Init left them.
 */
#include "arena/map_shape_materials.h"

#include "arena/map_shape_circle.h"
#include "engine/core/game_object.h"

namespace discarena {

void MapShapeMaterials::Init() {
  if (imageSplash) imageSplash->UseOwnMaterialCopy();
  InitRandomColorMap();
}

void MapShapeMaterials::InitRandomColorMap() {
  const int drawn = DrawOtherIndex(int(mapMaterialList.size()), _index);
  if (drawn < 0) return;
  _index = drawn;
  const MapMaterial& set = mapMaterialList[std::size_t(drawn)];
  SetMaterial(set.mapMaterial, set.borderMaterial, set.waterMaterial);
}

void MapShapeMaterials::SetMaterial(std::shared_ptr<engine::Material> map, std::shared_ptr<engine::Material> border,
                                    std::shared_ptr<engine::Material> water) {
  if (engine::Renderer* renderer = _skinnedMeshWater.get()) renderer->SetSharedMaterials({water});
  if (engine::Renderer* renderer = _skinnedMeshMaps.get()) renderer->SetSharedMaterials({border, map});
  mapMaterial = map;
  borderMaterial = border;
  if (MapShapeCircle* circle = GetComponent<MapShapeCircle>()) {
    for (const engine::Ref<engine::Renderer>& land : circle->renderersLand) {
      engine::Renderer* renderer = land.get();
      if (!renderer) continue;
      std::vector<std::shared_ptr<engine::Material>> slots = renderer->sharedMaterials();
      // Only the last slot changes, so {a, b} becomes {a, border}; a renderer without slots gets
      // the border as its single one.
      if (slots.empty()) slots.push_back(border);
      else slots.back() = border;
      renderer->SetSharedMaterials(std::move(slots));
    }
  }
  // The colour is read now and passed by value, so later changes to the material do not affect the
  // delayed tint.
  if (map && isActiveAndEnabled()) StartCoroutine(SplashTint(map->color()));
}

engine::Routine MapShapeMaterials::SplashTint(engine::Color color) {
  co_await engine::WaitForSeconds{2};
  if (imageSplash) TintSplash(*imageSplash, color);
}

}  // namespace discarena
