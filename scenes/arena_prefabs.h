#pragma once
// The arena's own pieces, made in code: the rounded wall pieces (plain, reflector, breakable),
// the stretchable ground and border of the rectangular arena, the circular arena's ground, water
// and islands, simple orbs and stars, and the colour and material sets.
//
// Scale: one wall piece is 1 long, 0.25 high and 0.1 thick at cell size 1 and scales with the
// cell size (the level scene uses 6.94, so a level's walls are 6.94 long and about 1.7 high, a
// little taller than a minion). Its long axis is its local x axis and it stands on y = 0.

#include <functional>
#include <memory>
#include <vector>

#include "arena/map_color.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace discarena {

// Shared materials of one arena; the level's colour set tints ground, border and padding, and
// the plain walls use the border material so they read a shade darker than the ground.
struct ArenaMaterials {
  std::shared_ptr<engine::Material> ground, border, padding;
  std::shared_ptr<engine::Material> reflector;  // light and glossy
  std::shared_ptr<engine::Material> breakable;  // warm brick with a chipped look
  std::shared_ptr<engine::Material> orb, star;

  static ArenaMaterials Make();
};

// Eight colour sets (ground, border, padding) that go together: saturated, soft, and each
// ground clearly lighter than its border.
std::vector<MapColor> ArenaPalette();
// Four material sets (ground, border, water) for the circular arena: meadow, desert, ice, lava.
std::vector<MapMaterial> CircleArenaMaterialSets();

enum class WallPieceKind { Plain, Reflect, Breakable };

// A wall piece: tag "Wall" (plain, breakable) or "Reflect", layer "Wall", a box collider and a
// navigation obstacle. `decorate` runs last on the piece's root (the
// combatants code adds the breakable wall's behaviour there).
engine::Prefab WallPiece(WallPieceKind kind, std::shared_ptr<engine::Material> material,
                         std::function<void(engine::GameObject&)> decorate = {});

// The rectangular arena's ground (sub-mesh 0, ground) with its padding apron (sub-mesh 1) and
// its raised border, both 32 × 27 inside at blend weight 0 and stretched by their blend shapes
// "StretchX" (0) and "StretchZ" (1) to 119 × 113 at weight 100, linearly (weights outside
// 0..100 extrapolate).
std::shared_ptr<engine::Mesh> ArenaGroundMesh();
std::shared_ptr<engine::Mesh> ArenaBorderMesh();
// Base size of the floor collider box at scale 1 (its scale follows the arena size).
inline constexpr float kFloorBaseWidth = 36.53f;
inline constexpr float kFloorBaseDepth = 30.47f;

// A glowing orb (tag "Orb", trigger sphere) and a fat spinning star (tag "Untagged", trigger).
engine::Prefab OrbPiece(std::shared_ptr<engine::Material> material);
engine::Prefab StarPiece(std::shared_ptr<engine::Material> material);
// A small island for the circular arena's ring: two material slots, land then rim.
engine::Prefab IslandPiece(float radius);

}  // namespace discarena
