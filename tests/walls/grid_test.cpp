/*
 * Pins down the grid containers the walls are built on: a two-dimensional array kept as one flat
 * vector, a list of links between flat cell indices, and a map made of four such arrays. Cell (i,
 * j) is element i + j * columns throughout, and a link names its cells by the same number. The
 * tests look straight at the public vectors, so the order of elements and links is part of what
 * they fix, not just the content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/world.h"
#include "walls/array2d.h"
#include "walls/array2dx2cell.h"
#include "walls/bool_link_2d_array.h"

using namespace discarena;

namespace {

TEST(Array2D, CellIJIsFlatElementIPlusJTimesCols) {
  Bool2dArray grid(3, 2);
  EXPECT_EQ(grid.length(), 6);
  EXPECT_EQ(grid.cols(), 3);
  EXPECT_EQ(grid.rows(), 2);
  ASSERT_EQ(grid.m.size(), 6u);
  grid(2, 1) = true;
  // Cell (2, 1) in a grid of 3 columns is 2 + 1 * 3 = 5, the last of six.
  EXPECT_TRUE(grid[5]);
  EXPECT_EQ(std::count(grid.m.begin(), grid.m.end(), true), 1);
  grid[3] = true;
  EXPECT_TRUE(grid(0, 1));
  EXPECT_TRUE(grid(3, 0));  // a column past the row end reaches into the next row

  Int2dArray numbers(4, 3);
  numbers(1, 2) = 42;
  // 1 + 2 * 4 = 9, counted with the 4 columns and not the 3 rows.
  EXPECT_EQ(numbers[9], 42);
  const Int2dArray& view = numbers;
  EXPECT_EQ(view(1, 2), 42);
}

TEST(Array2D, IndicesOutsideTheArrayAreRefused) {
  Int2dArray grid(3, 2);
  const std::int64_t bad[] = {-1, 6, 1000};
  for (std::int64_t index : bad) EXPECT_THROW(grid[index], std::out_of_range) << index;
  // 0 + 2 * 3 = 6, one past the last element. The check is on the flat index, not on column and
  // row separately.
  EXPECT_THROW(grid(0, 2), std::out_of_range);
  EXPECT_THROW(grid(-1, 0), std::out_of_range);
  // The index has to be worked out in 64 bits: cut down to 32, this row number would become 0 and
  // pass as a valid cell.
  EXPECT_THROW(grid(0, 1LL << 40), std::out_of_range);
  EXPECT_THROW(Bool2dArray(-1, 3), std::invalid_argument);
  Bool2dArray empty;
  EXPECT_EQ(empty.length(), 0);
  EXPECT_THROW(empty[0], std::out_of_range);
}

TEST(Array2D, ElementsAreAdoptedAndClearKeepsTheSize) {
  Int2dArray grid(4, 4, std::vector<std::int32_t>(16, 7));
  EXPECT_EQ(grid(3, 3), 7);
  grid.Clear();
  EXPECT_EQ(grid.x, 4);
  EXPECT_EQ(grid.y, 4);
  EXPECT_EQ(grid.m, std::vector<std::int32_t>(16, 0));
  // The element count is not checked against the size.
  Bool2dArray shortGrid(3, 3, {true, false});
  // length() comes from the size, 3 * 3, and not from the vector, which holds two elements until
  // Clear fills it up to nine.
  EXPECT_EQ(shortGrid.length(), 9);
  EXPECT_EQ(shortGrid.m.size(), 2u);
  shortGrid.Clear();
  EXPECT_EQ(shortGrid.m.size(), 9u);
}

TEST(Array2D, ObjectGridCellsReadEmptyOnceTheirObjectIsGone) {
  engine::World world;
  PPin2dObjectArr grid(2, 2);
  EXPECT_FALSE(grid(1, 1));
  auto* object = world.CreateGameObject("wall");
  grid(1, 1) = object;
  EXPECT_EQ(grid[3].get(), object);
  engine::DestroyImmediate(object);
  // The grid was not touched after the object went, so a cell must notice by itself that its
  // object is gone instead of keeping a dangling pointer.
  EXPECT_FALSE(grid[3]);
}

using Links = std::vector<linkBool>;

// One row of the table below: the links a grid starts with, one operation, and the links it must
// end with. The operations capture nothing, which lets the lambdas convert to plain function
// pointers.
struct LinkCase {
  const char* label;
  Links before;
  void (*operation)(BoolLink2dArray&);
  Links after;
};

// Runs on a 3 by 3 grid, so cells (1, 1) and (0, 2) are 4 and 6. Bridging removes a cell's links
// and joins its partners two by two in list order: links 2-5, 1-2, 2-9 and 0-2 give cell 2 the
// partners 5, 1, 9, 0, hence 1-5 and 0-9. With partners 1, 3, 4 the pair 1-3 is made and 4 is left
// over.
TEST(BoolLink2dArray, LinkOperations) {
  // Moving renames one end of each link and tidies up: taking 2 to 3 in 1-2, 1-3, 2-4 gives 1-3
  // twice and 3-4, and the double is merged. A link between the two cells would join 3 to itself,
  // so it is dropped.
  const LinkCase cases[] = {
      {"add stores smaller first", {}, [](BoolLink2dArray& g) { g.AddConnection(7, 3); }, {{3, 7}}},
      {"add twice keeps one", {{3, 7}}, [](BoolLink2dArray& g) { g.AddConnection(3, 7); g.AddConnection(7, 3); }, {{3, 7}}},
      {"add to itself does nothing", {}, [](BoolLink2dArray& g) { g.AddConnection(5, 5); }, {}},
      {"add by cells uses i + j * x", {}, [](BoolLink2dArray& g) { g.AddConnection(1, 1, 0, 2); }, {{4, 6}}},
      {"remove in reverse order", {{3, 7}}, [](BoolLink2dArray& g) { g.RemoveConnection(7, 3); }, {}},
      {"remove missing does nothing", {{3, 7}}, [](BoolLink2dArray& g) { g.RemoveConnection(3, 8); }, {{3, 7}}},
      {"remove by cells", {{1, 4}, {2, 3}}, [](BoolLink2dArray& g) { g.RemoveConnection(1, 1, 1, 0); }, {{2, 3}}},
      {"remove first moves the last into its place", {{1, 2}, {2, 3}, {4, 5}},
       [](BoolLink2dArray& g) { g.RemoveConnection(0); }, {{4, 5}, {2, 3}}},
      {"remove position -1 does nothing", {{1, 2}}, [](BoolLink2dArray& g) { g.RemoveConnection(-1); }, {{1, 2}}},
      {"clear all of a cell", {{1, 2}, {2, 3}, {4, 5}, {0, 2}},
       [](BoolLink2dArray& g) { g.ClearAllConnection(2); }, {{4, 5}}},
      {"clear all by cells", {{1, 4}, {4, 7}, {0, 1}}, [](BoolLink2dArray& g) { g.ClearAllConnection(1, 1); }, {{0, 1}}},
      {"bridge two partners", {{1, 2}, {2, 3}}, [](BoolLink2dArray& g) { g.ClearAndReConnection(2); }, {{1, 3}}},
      {"bridge leaves an odd partner unlinked", {{1, 2}, {2, 3}, {2, 4}},
       [](BoolLink2dArray& g) { g.ClearAndReConnection(2); }, {{1, 3}}},
      {"bridge pairs in link order", {{2, 5}, {6, 8}, {1, 2}, {2, 9}, {0, 2}},
       [](BoolLink2dArray& g) { g.ClearAndReConnection(2); }, {{0, 9}, {6, 8}, {1, 5}}},
      {"bridge of partners already linked adds nothing", {{1, 3}, {1, 2}, {2, 3}},
       [](BoolLink2dArray& g) { g.ClearAndReConnection(2); }, {{1, 3}}},
      {"move drops the link between the two", {{1, 2}, {2, 3}}, [](BoolLink2dArray& g) { g.MoveLinkFrom(2, 3); }, {{1, 3}}},
      {"move merges duplicates", {{1, 2}, {1, 3}, {2, 4}}, [](BoolLink2dArray& g) { g.MoveLinkFrom(2, 3); },
       {{1, 3}, {3, 4}}},
      {"move to -1 changes nothing", {{1, 2}, {2, 3}}, [](BoolLink2dArray& g) { g.MoveLinkFrom(2, -1); },
       {{1, 2}, {2, 3}}},
      {"move onto itself changes nothing", {{1, 2}}, [](BoolLink2dArray& g) { g.MoveLinkFrom(2, 2); }, {{1, 2}}},
      {"move by cells", {{0, 1}}, [](BoolLink2dArray& g) { g.MoveLinkFrom(1, 0, 2, 2); }, {{0, 8}}},
  };
  for (const auto& c : cases) {
    BoolLink2dArray grid(3, 3);
    // Assigned directly, past the sorting in AddConnection, so the table has to write each link
    // smaller index first. Indices are not held to the grid size either: one case uses 9, while
    // the cells end at 8.
    grid.links = c.before;
    c.operation(grid);
    // Vectors are compared, so the order of the links counts, including the last link moving into
    // the place of a removed one.
    EXPECT_EQ(grid.links, c.after) << c.label;
  }
}

TEST(BoolLink2dArray, LookupTakesTheIndicesAsGiven) {
  BoolLink2dArray grid(3, 3);
  EXPECT_TRUE(grid.links.empty());
  grid.AddConnection(3, 7);
  grid.AddConnection(0, 1);
  EXPECT_EQ(grid.indexOfLink(0, 1), 1);
  EXPECT_TRUE(grid.CountianLink(3, 7));
  // Lookups do not sort their arguments as adding and removing by cell index do, so the caller
  // must give the smaller index first.
  EXPECT_FALSE(grid.CountianLink(7, 3));
  EXPECT_EQ(grid.indexOfLink(7, 3), -1);
  // Position 2 is one past the last link. Of the positions outside the list -1 alone is let
  // through, and it is also what indexOfLink gives for a missing link, so that result can be
  // passed on directly.
  EXPECT_THROW(grid.RemoveConnection(2), std::out_of_range);
  EXPECT_THROW(grid.RemoveConnection(-2), std::out_of_range);
  EXPECT_EQ(grid.links.size(), 2u);
}

TEST(Array2DX2Cell, LayersHaveTheirSizesAndStartFalse) {
  Array2DX2Cell map(6, 6);
  EXPECT_EQ(map.x, 6);
  EXPECT_EQ(map.y, 6);
  struct Expected {
    const Bool2dArray& layer;
    int x, y;
  };
  // The left-right layer has one column more than the map and the up-down layer one row more, so 6
  // by 6 cells need 7 by 6 and 6 by 7; the other two match the cells.
  for (const auto& e : {Expected{map.array2DleftRight, 7, 6}, Expected{map.array2DUpDown, 6, 7},
                        Expected{map.array2DX1, 6, 6}, Expected{map.array2DX2, 6, 6}}) {
    EXPECT_EQ(e.layer.x, e.x);
    EXPECT_EQ(e.layer.y, e.y);
    EXPECT_EQ(e.layer.m, std::vector<bool>(std::size_t(e.x * e.y), false));
  }
  EXPECT_EQ(map.LayerFault(), "");
  EXPECT_THROW(Array2DX2Cell(-1, 2), std::invalid_argument);
}

TEST(Array2DX2Cell, CopyTakesTheCellsAndRefusesShortLayers) {
  Array2DX2Cell source(2, 2);
  // This cell and the next lie in the extra column and row, each at flat index 5, so a copy sized
  // by the map alone would lose them.
  source.array2DleftRight(2, 1) = true;
  source.array2DUpDown(1, 2) = true;
  source.array2DX2(1, 0) = true;
  Array2DX2Cell copy(source);
  EXPECT_EQ(copy.array2DleftRight.m, source.array2DleftRight.m);
  EXPECT_EQ(copy.array2DUpDown.m, source.array2DUpDown.m);
  EXPECT_EQ(copy.array2DX2.m, source.array2DX2.m);
  source.array2DX1(0, 0) = true;
  EXPECT_FALSE(copy.array2DX1(0, 0));  // a copy, not shared

  // Longer source layers give only as many cells as the new layer holds.
  Array2DX2Cell longer(2, 2);
  longer.array2DX1 = Bool2dArray(3, 3, std::vector<bool>(9, true));
  EXPECT_EQ(Array2DX2Cell(longer).array2DX1.m, std::vector<bool>(4, true));
  // Copying accepts a layer that is too long, yet LayerFault still reports it, so passing one
  // check does not mean passing the other.
  EXPECT_NE(longer.LayerFault(), "");

  Array2DX2Cell shorter(2, 2);
  // Four cells where a map of 2 by 2 needs 2 * 3 = 6.
  shorter.array2DUpDown = Bool2dArray(2, 2);
  // The braces matter: with parentheses the statement would declare a new variable called shorter
  // instead of making a copy.
  EXPECT_THROW(Array2DX2Cell{shorter}, std::invalid_argument);
  Array2DX2Cell target(1, 1);
  EXPECT_THROW(target = shorter, std::invalid_argument);
  EXPECT_EQ(target.x, 1);  // a refused assignment leaves the target as it was
  EXPECT_EQ(shorter.LayerFault(), "layer \"array2DUpDown\" is 2 by 2, expected 2 by 3");
}

}  // namespace
