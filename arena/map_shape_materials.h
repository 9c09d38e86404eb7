#pragma once
// Gives each new level of the circular arena a fresh material set: ground and border on the
// arena's ground renderer (slot 0 border, slot 1 ground), water on the water renderer, the border
// material on the last slot of every "Island" decoration, and the ground colour on the splash
// image two seconds later.

#include <memory>
#include <vector>

#include "arena/map_color.h"
#include "arena/splash_image.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/renderer.h"

namespace discarena {

class MapShapeMaterials : public engine::Component {
 public:
  std::vector<MapMaterial> mapMaterialList;  // the material sets; two or more
  std::shared_ptr<engine::Material> mapMaterial;     // ground in use
  std::shared_ptr<engine::Material> borderMaterial;  // border in use
  engine::Ref<engine::Renderer> _skinnedMeshMaps;    // arena ground: slot 0 border, slot 1 ground
  engine::Ref<engine::Renderer> _skinnedMeshWater;   // the water
  std::shared_ptr<SplashImage> imageSplash;

  // The splash image gets its own material, then a new set.
  void Init();
  // Picks a set other than the last one and applies it.
  void InitRandomColorMap();
  // Applies one set (see the file comment) and starts the splash tint.
  void SetMaterial(std::shared_ptr<engine::Material> map, std::shared_ptr<engine::Material> border,
                   std::shared_ptr<engine::Material> water);

  // Set index chosen last, −1 before the first.
  int index() const { return _index; }

 private:
  engine::Routine SplashTint(engine::Color color);

  int _index = -1;
};

}  // namespace discarena
