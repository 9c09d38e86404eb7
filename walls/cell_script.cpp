/*
 * Turns the four wall flags of a cell into wall objects parented to the cell, and can rebuild them
 * after the flags change. The anchors go through the cell's transform, so its position and scale
 * must be set before the walls are made.
 */
#include "walls/cell_script.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace discarena {

using engine::Vector3;

Vector3 CellScript::wallLP() const { return transform().TransformPoint({-0.5f, -0.025f, 0}); }
Vector3 CellScript::wallRP() const { return transform().TransformPoint({0.5f, -0.025f, 0}); }
Vector3 CellScript::wallUP() const { return transform().TransformPoint({0, 0, 0.5f}); }
Vector3 CellScript::wallDP() const { return transform().TransformPoint({0, 0, -0.5f}); }

void CellScript::GenereWalls() {
  struct Side {
    bool standing;
    engine::Ref<engine::GameObject>* slot;
    const char* name;
    Vector3 anchor;
    float yaw;
  };
  const Side sides[4] = {
      {wallL, &obj_wallL, "WallL", wallLP(), -90},
      {wallD, &obj_wallD, "WallD", wallDP(), -180},
      {wallR, &obj_wallR, "WallR", wallRP(), 90},
      {wallU, &obj_wallU, "WallU", wallUP(), 0},
  };
  engine::World& scene = world();
  for (const Side& side : sides) {
    if (!side.standing) continue;
    engine::GameObject* wall = scene.CreateGameObject(generator_wall.name, &transform());
    // The anchor is already in world space, so it is set as a world position, while the turn is
    // relative to the cell.
    wall->transform().SetPosition(side.anchor);
    wall->transform().SetLocalEulerAngles({0, side.yaw, 0});
    scene.BuildPrefab(*wall, generator_wall);
    wall->SetName(side.name);
    *side.slot = wall;
  }
}

void CellScript::ClearAndGenereWalls() {
  // Destroying a child at once also takes it off the list, which is what ends the loop.
  engine::GameObject& cell = gameObject();
  while (!cell.children().empty()) engine::DestroyImmediate(cell.children().back().get());
  GenereWalls();
}

}  // namespace discarena
