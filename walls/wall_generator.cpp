/*
 * Turns the four boolean layers of a wall map into wall objects under mazeParent, and draws the
 * same walls as debug outlines. CreateLayout lays one layer after another: LayLayer visits the
 * true cells, PrefabFor picks the template and PlacementOf gives position and turn. DebugLine
 * takes its positions from PlacementOf too, so a change there moves walls and outlines together. W
 * and H are the size of the up-down layer, which has one row more than the map has cells.
 */
#include "walls/wall_generator.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace discarena {

using engine::Vector3;

// The stored map is taken over before the base start runs, so whatever that does already sees it.
// With the flag set but no asset, the map assigned earlier stays.
void WallGenerator::Start() {
  if (loadWallsFromScriptableWalls && scriptableWallMap) array2DX2Cell = scriptableWallMap->array2DX2Cell;
  MazeGenerator::Start();
}

// Centres the layers on the generator. For a 6 by 6 map W is 6 and H is 7; with c = 1, up-down
// walls run from x -2.5 to 2.5 and z -3 to 3, left-right walls from x -3 to 3 and z -2.5 to 2.5.
// The "- 1" in z makes up for the extra up-down row.
WallGenerator::Placement WallGenerator::PlacementOf(WallLayer layer, int i, int j, float c, int W, int H) {
  switch (layer) {
    case WallLayer::UpDown: return {{c * i - c * (W * 0.5f - 0.5f), 0, c * j - c * (H * 0.5f - 0.5f)}, 0};
    case WallLayer::LeftRight: return {{c * i - c * W * 0.5f, 0, c * j - c * (H * 0.5f - 1)}, 90};
    case WallLayer::X1: return {{c * i - c * (W * 0.5f - 0.5f), 0, c * j - c * (H * 0.5f - 1)}, 45};
    case WallLayer::X2: break;
  }
  return {{c * i - c * (W * 0.5f - 0.5f), 0, c * j - c * (H * 0.5f - 1)}, -45};
}

// A special kind without its template falls back to the plain one, and so does a cell outside the
// kinds' layers, since At answers Plain there.
const engine::Prefab& WallGenerator::PrefabFor(WallLayer layer, int i, int j) const {
  if (!wallKinds) return _wallPrefab;
  switch (wallKinds->At(layer, i, j)) {
    case WallKind::Reflect: return reflectPrefab ? reflectPrefab : _wallPrefab;
    case WallKind::Breakable: return breakablePrefab ? breakablePrefab : _wallPrefab;
    case WallKind::Plain: break;
  }
  return _wallPrefab;
}

void WallGenerator::LayLayer(WallLayer layer, int W, int H) {
  const Bool2dArray& walls = LayerOf(*array2DX2Cell, layer);
  const float c = cellSize;
  const bool diagonal = layer == WallLayer::X1 || layer == WallLayer::X2;
  engine::World& scene = world();
  for (int i = 0; i < walls.x; ++i) {
    for (int j = 0; j < walls.y; ++j) {
      // A layer that holds fewer cells than its size claims is read as far as it goes.
      const std::size_t flat = std::size_t(i) + std::size_t(j) * std::size_t(walls.x);
      if (flat >= walls.m.size() || !walls.m[flat]) continue;
      const engine::Prefab& prefab = PrefabFor(layer, i, j);
      engine::GameObject* wall = scene.CreateGameObject(prefab.name, &mazeParent->transform());
      const Placement placement = PlacementOf(layer, i, j, c, W, H);
      wall->transform().SetLocalPosition(placement.position);
      wall->transform().SetLocalEulerAngles({0, placement.yaw, 0});
      // Scaled before the template is built, so colliders start at their final size; a template
      // that sets a scale of its own gets that scale times the cell size.
      const Vector3 preset = diagonal ? Vector3{1.4f * c, c, c} : Vector3::one() * c;
      wall->transform().SetLocalScale(preset);
      scene.BuildPrefab(*wall, prefab);
      wall->SetName("WallL");
      const Vector3 scale = wall->transform().localScale();
      // A changed scale means the template set its own, which replaced the preset. With c = 2 and
      // a template scale of (1, 1, 0.5), a diagonal wall ends at (2.8, 2, 1).
      if (!(scale == preset)) {
        wall->transform().SetLocalScale(diagonal ? Vector3{scale.x * 1.4f * c, scale.y * c, scale.z * c} : scale * c);
      }
      _wallObjs.push_back(wall);
    }
  }
}

void WallGenerator::CreateLayout() {
  // Has to come first: mazeParent is used on the next line without a null check.
  InitValues();
  mazeParent->transform().SetLocalScale(Vector3::one());
  // Emptied before the map check, so a build without a map leaves no walls of the last build
  // listed.
  _wallObjs.clear();
  if (!array2DX2Cell) return;
  const int W = array2DX2Cell->array2DUpDown.x;
  const int H = array2DX2Cell->array2DUpDown.y;
  LayLayer(WallLayer::UpDown, W, H);
  LayLayer(WallLayer::LeftRight, W, H);
  LayLayer(WallLayer::X1, W, H);
  LayLayer(WallLayer::X2, W, H);
  if (!_checkIfInShape) return;
  const Shape* shape = _shape.get();
  if (!shape) return;
  // Walls outside the shape are switched off but stay in _wallObjs. Only the wall's own position
  // is tested, so its ends may still reach past the edge.
  for (const engine::Ref<engine::GameObject>& wall : _wallObjs) {
    if (wall && !shape->PointIsInShape(wall->transform().position())) wall->SetActive(false);
  }
}

std::vector<DebugSegment> WallGenerator::DebugLine() const {
  std::vector<DebugSegment> lines = MazeGenerator::DebugLine();
  if (!array2DX2Cell) return lines;
  const float c = cellSize;
  const int W = array2DX2Cell->array2DUpDown.x;
  const int H = array2DX2Cell->array2DUpDown.y;
  const engine::Color color{0.3f, 0.35f, 0.9f, 1};
  for (WallLayer layer : {WallLayer::UpDown, WallLayer::LeftRight, WallLayer::X1, WallLayer::X2}) {
    const Bool2dArray& walls = LayerOf(*array2DX2Cell, layer);
    for (int i = 0; i < walls.x; ++i) {
      for (int j = 0; j < walls.y; ++j) {
        const std::size_t flat = std::size_t(i) + std::size_t(j) * std::size_t(walls.x);
        if (flat >= walls.m.size() || !walls.m[flat]) continue;
        const Placement placement = PlacementOf(layer, i, j, c, W, H);
        // Box of length × depth along the wall, as its four edges.
        const bool upDown = layer == WallLayer::UpDown;
        const float length = upDown ? c : (layer == WallLayer::LeftRight ? c : c * 1.4f);
        const float depth = upDown ? 0.1f * c : 0.15f * c;
        // The half extents of left-right boxes already have length along z, so applying their yaw
        // of 90 as well would lay them across the wall.
        const engine::Quaternion turn = engine::Quaternion::Euler(0, layer == WallLayer::LeftRight ? 0 : placement.yaw, 0);
        // Left-right boxes are authored unturned: 0.15·c across x, c along z.
        const Vector3 half = layer == WallLayer::LeftRight ? Vector3{depth * 0.5f, 0, length * 0.5f}
                                                           : Vector3{length * 0.5f, 0, depth * 0.5f};
        const Vector3 corners[4] = {{-half.x, 0, -half.z}, {half.x, 0, -half.z}, {half.x, 0, half.z}, {-half.x, 0, half.z}};
        for (int k = 0; k < 4; ++k) {
          lines.push_back({placement.position + turn * corners[k], placement.position + turn * corners[(k + 1) % 4], color});
        }
      }
    }
  }
  return lines;
}

}  // namespace discarena
