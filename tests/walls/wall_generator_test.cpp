/*
 * Builds walls from small four-layer maps and checks where each piece ends up, how it is turned
 * and scaled, and which piece is chosen. The tests set cells in a map, call GenerateMaze or let a
 * spawner trigger it, and then read _wallObjs, which lists the walls in build order, and
 * mazeParent, the object that holds them. A rebuild must replace the old maze and not add a
 * second. The last test needs no scene: it feeds text to ParseWallKinds and compares the faults.
 */
#include <gtest/gtest.h>

#include "arena/shape_rectangle.h"
#include "arena/spawner_in_polygon.h"
#include "engine/core/world.h"
#include "walls/wall_generator.h"

using namespace discarena;
using engine::GameObject;
using engine::Vector3;

namespace {

// A wall piece that sets a scale of its own, as the shipped pieces do.
engine::Prefab Piece(const char* tag) {
  // The lambda keeps only the pointer, so the tag text must outlive the prefab, as string literals
  // do.
  return {tag, [tag](GameObject& o) {
            o.transform().SetLocalScale({1, 0.3f, 0.2f});
            o.SetTag(tag);
          }};
}

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f) << actual << " vs " << expected;
}

// A maze already marked for destruction is left out, so the result is what remains after a
// rebuild.
int MazeChildren(const GameObject& owner) {
  int count = 0;
  for (auto& child : owner.children()) count += child->name() == "Maze" && !child->destroying();
  return count;
}

class WallGeneratorTest : public ::testing::Test {
 protected:
  WallGenerator* Generator(int x, int y, float cellSize = 1) {
    auto* generator = world.CreateGameObject("walls")->AddComponent<WallGenerator>();
    generator->_wallPrefab = Piece("Wall");
    generator->cellSize = cellSize;
    generator->array2DX2Cell = std::make_shared<Array2DX2Cell>(x, y);
    return generator;
  }
  engine::World world;
};

TEST_F(WallGeneratorTest, SixBySixAtCellSizeTwoPlacesAndTurnsEachLayer) {
  WallGenerator* generator = Generator(6, 6, 2);
  Array2DX2Cell& map = *generator->array2DX2Cell;
  // The layers are filled in the reverse of the build order, so the order of _wallObjs has to come
  // from the generator. A 6 by 6 map at cell size 2 spans -6 to 6, which puts the middle of
  // diagonal cell (5, 5) at -6 + 5 * 2 + 1 = 5 on both axes.
  map.array2DX2(5, 5) = true;
  map.array2DX1(5, 5) = true;
  map.array2DleftRight(0, 0) = true;
  map.array2DUpDown(0, 0) = true;
  generator->GenerateMaze();

  ASSERT_EQ(generator->_wallObjs.size(), 4u);
  struct Expected {
    Vector3 position;
    float yaw;
    Vector3 longAxis;  // the template's +x after the turn
    Vector3 scale;
  };
  // Each part of a unit vector turned by 45 degrees, about 0.707.
  const float d = std::sqrt(0.5f);
  // A straight wall's scale is the piece's own times the cell size: 1 * 2, 0.3 * 2 and 0.2 * 2. A
  // diagonal is stretched by a further 1.4 along x only, which gives 2.8.
  const Expected expected[4] = {
      {{-5, 0, -6}, 0, {1, 0, 0}, {2, 0.6f, 0.4f}},            // up-down first
      {{-6, 0, -5}, 90, {0, 0, -1}, {2, 0.6f, 0.4f}},          // then left-right
      {{5, 0, 5}, 45, {d, 0, -d}, {2.8f, 0.6f, 0.4f}},         // X1: smaller x, larger z to larger x, smaller z
      {{5, 0, 5}, 315, {d, 0, d}, {2.8f, 0.6f, 0.4f}},         // X2
  };
  for (int k = 0; k < 4; ++k) {
    GameObject& wall = *generator->_wallObjs[std::size_t(k)];
    SCOPED_TRACE(k);
    EXPECT_EQ(wall.name(), "WallL");
    EXPECT_EQ(wall.tag(), "Wall");
    EXPECT_EQ(wall.transform().parent(), &generator->mazeParent->transform());
    ExpectNear(wall.transform().localPosition(), expected[k].position);
    EXPECT_NEAR(wall.transform().localEulerAngles().y, expected[k].yaw, 1e-3f);
    ExpectNear(wall.transform().right(), expected[k].longAxis);
    ExpectNear(wall.transform().localScale(), expected[k].scale);
  }
}

TEST_F(WallGeneratorTest, TemplateWithoutScaleOfItsOwnTakesTheCellSize) {
  WallGenerator* generator = Generator(3, 3, 6.94f);
  generator->_wallPrefab = {"bare", [](GameObject&) {}};
  generator->array2DX2Cell->array2DX1(1, 1) = true;
  generator->GenerateMaze();
  ASSERT_EQ(generator->_wallObjs.size(), 1u);
  // A bare piece has unit scale, so the cell size shows directly; along the diagonal it is 1.4 *
  // 6.94 = 9.716.
  ExpectNear(generator->_wallObjs[0]->transform().localScale(), {1.4f * 6.94f, 6.94f, 6.94f});
}

TEST_F(WallGeneratorTest, EmptyMapsAndRebuildsLeaveExactlyOneMaze) {
  WallGenerator* generator = Generator(4, 4);
  generator->GenerateMaze();
  ASSERT_TRUE(generator->mazeParent);
  EXPECT_EQ(generator->mazeParent->transform().childCount(), 0);
  EXPECT_TRUE(generator->_wallObjs.empty());

  generator->array2DX2Cell->array2DUpDown(1, 1) = true;
  // Held only to watch the old maze: no world step runs between the rebuild and the check, so
  // destruction put off until a later step would fail here.
  engine::Ref<GameObject> first = generator->mazeParent;
  generator->GenerateMaze();
  EXPECT_FALSE(first) << "the previous build is gone at once";
  EXPECT_EQ(MazeChildren(generator->gameObject()), 1);
  EXPECT_EQ(generator->mazeParent->transform().childCount(), 1);

  // With no map at all, the build must still clear the old walls and leave one Maze object with no
  // walls listed.
  generator->array2DX2Cell.reset();
  generator->GenerateMaze();
  EXPECT_EQ(MazeChildren(generator->gameObject()), 1);
  EXPECT_TRUE(generator->_wallObjs.empty());
}

TEST_F(WallGeneratorTest, WallsOutsideTheShapeStayListedButInactive) {
  WallGenerator* generator = Generator(6, 6);
  GameObject* arena = world.CreateGameObject("arena");
  GameObject* corner = world.CreateGameObject("corner", &arena->transform());
  corner->transform().SetPosition({2, 0, 2});
  auto* rectangle = arena->AddComponent<ShapeRectangle>();
  rectangle->node1 = corner->AddComponent<Node>();
  rectangle->OnValidate();
  generator->_checkIfInShape = true;
  generator->_shape = rectangle;
  generator->array2DX2Cell->array2DUpDown(0, 0) = true;  // at (−2.5, −3): outside
  generator->array2DX2Cell->array2DUpDown(3, 3) = true;  // at (0.5, 0): inside
  generator->GenerateMaze();
  // A wall outside the shape is built and then switched off, so both the list and the child count
  // stay at two and the indexes still follow the build order.
  ASSERT_EQ(generator->_wallObjs.size(), 2u);
  EXPECT_FALSE(generator->_wallObjs[0]->activeSelf());
  EXPECT_TRUE(generator->_wallObjs[1]->activeSelf());
  EXPECT_EQ(generator->mazeParent->transform().childCount(), 2);
}

TEST_F(WallGeneratorTest, ShortLayersAreLaidAsFarAsTheyGo) {
  WallGenerator* generator = Generator(3, 3);
  // Only two of the nine cells are stored although the layer's x and y still say 3, so the build
  // has to stop at the stored cells. The one true cell gives the one wall, and the empty X2 layer
  // gives none.
  generator->array2DX2Cell->array2DX1.m = {true, false};
  generator->array2DX2Cell->array2DX2 = Bool2dArray();
  generator->GenerateMaze();
  EXPECT_EQ(generator->_wallObjs.size(), 1u);
}

TEST_F(WallGeneratorTest, SpawnerClearingRebuildsTheWallsFromTheCurrentMap) {
  GameObject* arena = world.CreateGameObject("arena");
  auto* spawner = arena->AddComponent<SpawnerInPolygon>();
  spawner->shape = arena->AddComponent<ShapeRectangle>();
  // Places the player before the generator exists, so the generator cannot be told of it by this
  // call and has to find out for itself during the world step.
  spawner->InitPLayer();
  WallGenerator* generator = Generator(3, 3);
  generator->genreteBySpawner = true;
  generator->array2DX2Cell->array2DUpDown(0, 0) = true;
  world.Step(0.02f);
  ASSERT_TRUE(generator->mazeParent) << "the spawner had already placed its player";
  EXPECT_EQ(generator->_wallObjs.size(), 1u);

  auto next = std::make_shared<Array2DX2Cell>(3, 3);
  next->array2DleftRight(1, 1) = true;
  next->array2DleftRight(2, 1) = true;
  generator->array2DX2Cell = next;
  // Placing the player again clears the spawner, and that rebuilds the walls: the two left-right
  // walls of the new map take the place of the single old one.
  spawner->InitPLayer();
  EXPECT_EQ(generator->_wallObjs.size(), 2u);
  EXPECT_EQ(MazeChildren(generator->gameObject()), 1);

  engine::DestroyImmediate(&generator->gameObject());
  spawner->ClearAllObjectSpawner();  // a destroyed generator is no longer called
}

TEST_F(WallGeneratorTest, WallKindsPickTheReflectorAndBreakablePieces) {
  WallGenerator* generator = Generator(3, 3);
  generator->reflectPrefab = Piece("Reflect");
  generator->breakablePrefab = Piece("Breakable");
  // Each string is a row and each character a column, so R belongs to cell (0, 0) and B to cell
  // (2, 2). A 3 by 3 map has four up-down rows, since these walls lie on the lines between and
  // around the cells.
  const char* text = R"({"kinds": {"array2DUpDown": ["R..", "...", "..B", "..."]}})";
  Array2DX2Cell& map = *generator->array2DX2Cell;
  map.array2DUpDown(0, 0) = true;
  map.array2DUpDown(2, 2) = true;
  map.array2DUpDown(1, 1) = true;
  WallKindsRead read = ParseWallKinds(text, map);
  ASSERT_TRUE(read.kinds) << read.fault;
  EXPECT_EQ(read.kinds->Count(map, WallKind::Reflect), 1);
  generator->wallKinds = read.kinds;
  generator->GenerateMaze();
  ASSERT_EQ(generator->_wallObjs.size(), 3u);
  EXPECT_EQ(generator->_wallObjs[0]->tag(), "Reflect");  // (0, 0)
  EXPECT_EQ(generator->_wallObjs[1]->tag(), "Wall");     // (1, 1)
  EXPECT_EQ(generator->_wallObjs[2]->tag(), "Breakable");
  for (auto& wall : generator->_wallObjs) EXPECT_EQ(wall->name(), "WallL");

  // Only the piece is taken away; wallKinds still says Reflect for (0, 0), so this checks the
  // fallback to _wallPrefab.
  generator->reflectPrefab = {};
  generator->GenerateMaze();
  EXPECT_EQ(generator->_wallObjs[0]->tag(), "Wall") << "no reflector piece: a plain wall";
}

TEST(WallKindsTest, MalformedKindsAreRefusedWithTheirPlace) {
  // At 2 by 2 the diagonal layers need 2 rows of 2 cells and array2DleftRight needs 2 rows of 3.
  // That is why the fourth case already fails on row 0, although its row 1 has the right width.
  const Array2DX2Cell map(2, 2);
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"kinds": 3})", "\"kinds\" is not an object of layers"},
      {R"({"kinds": {"array2DX1": ["..", ".."]}, "x": )", "not a JSON object"},
      {R"({"kinds": {"array2DX1": [".."]}})", "kinds of layer \"array2DX1\" need 2 rows"},
      {R"({"kinds": {"array2DleftRight": ["..", "..."]}})", "kinds of layer \"array2DleftRight\" row 0 needs 3 cells"},
      {R"({"kinds": {"array2DX2": ["..", ".x"]}})", "kinds of layer \"array2DX2\" row 1 column 1 is not '.', '0', 'R' or 'B'"},
  };
  for (const Case& c : cases) {
    WallKindsRead read = ParseWallKinds(c.text, map);
    EXPECT_FALSE(read.kinds) << c.text;
    EXPECT_EQ(read.fault, c.fault) << c.text;
  }
  // Having no kinds is not a fault: both kinds and fault come back empty, so a caller has to look
  // at fault to tell this from a refusal.
  WallKindsRead none = ParseWallKinds(R"({"version": 1})", map);
  EXPECT_FALSE(none.kinds);
  EXPECT_TRUE(none.fault.empty());
  EXPECT_EQ(LoadWallKinds("../settings/VARNEventSettingsPrototype", map), nullptr);
}

}  // namespace
