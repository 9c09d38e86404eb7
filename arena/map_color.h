#pragma once
// One colour set of the rectangular arena and one material set of the circular arena.

#include <memory>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace discarena {

struct MapColor {
  engine::Color mapColor;      // ground
  engine::Color borderColor;   // border
  engine::Color paddingColor;  // padding
};

struct MapMaterial {
  std::shared_ptr<engine::Material> mapMaterial;     // ground
  std::shared_ptr<engine::Material> borderMaterial;  // border
  std::shared_ptr<engine::Material> waterMaterial;   // water
};

// A palette index from 0 to count − 1 that differs from `previous` (any index when previous is
// −1 or out of range). One entry always gives 0; an empty palette gives −1.
int DrawOtherIndex(int count, int previous);

}  // namespace discarena
