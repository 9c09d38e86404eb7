/*
 * Builds small mazes in a fresh world and checks their walls, openings and wall objects. Each test
 * takes a maze from the fixture, switches on the options it is about, calls GenerateMaze and reads
 * the result through helpers that look at the cells' wall flags or at the child objects in the
 * scene. Flags and objects are counted separately because one edge can have two wall objects. The
 * random state is seeded before each test, so a failing maze comes back on the next run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "arena/shape_circle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "walls/maze_generator_random.h"

using namespace discarena;
using engine::GameObject;

namespace {

class RandomMaze : public ::testing::Test {
 protected:
  void SetUp() override { engine::Random::InitState(21); }
  // Options under test must be set between this call and GenerateMaze. The exit is switched off
  // here, so the outer border stays whole unless a test asks for a gap.
  MazeGeneratorRandom* Maze(int columns, int rows) {
    auto* maze = world.CreateGameObject("maze")->AddComponent<MazeGeneratorRandom>();
    maze->_wallPrefab = {"wall", [](GameObject& o) { o.SetTag("Wall"); }};
    maze->_mazeColumns = columns;
    maze->_mazeRows = rows;
    maze->_makeOneExit = false;
    return maze;
  }
  // Cells count from 1, and the result of CellAt is used unchecked, so i and j must lie within the
  // grid.
  CellScript& At(MazeGeneratorRandom* maze, int i, int j) { return *maze->CellAt({i, j})->cScript; }
  // Whether the edge between two adjacent cells carries a wall (either flag).
  bool Wall(MazeGeneratorRandom* maze, GridPos a, GridPos b) {
    // Puts the left or lower cell first, so {4, 3} and {3, 3} read the same flags whichever is
    // passed first. The answer has a meaning only for adjacent cells.
    if (a.x > b.x || a.y > b.y) std::swap(a, b);
    if (a.x < b.x) return At(maze, a.x, a.y).wallR || At(maze, b.x, b.y).wallL;
    return At(maze, a.x, a.y).wallU || At(maze, b.x, b.y).wallD;
  }
  // Open inner edges of the grid.
  std::vector<std::pair<GridPos, GridPos>> OpenEdges(MazeGeneratorRandom* maze) {
    std::vector<std::pair<GridPos, GridPos>> open;
    for (int i = 1; i <= maze->_mazeColumns; ++i)
      for (int j = 1; j <= maze->_mazeRows; ++j) {
        // Looking only right and up visits each inner edge once; the size checks keep the
        // neighbour inside the grid.
        if (i < maze->_mazeColumns && !Wall(maze, {i, j}, {i + 1, j})) open.push_back({{i, j}, {i + 1, j}});
        if (j < maze->_mazeRows && !Wall(maze, {i, j}, {i, j + 1})) open.push_back({{i, j}, {i, j + 1}});
      }
    return open;
  }
  // Cells reachable from `start` through open inner edges.
  std::set<GridPos> Reachable(MazeGeneratorRandom* maze, GridPos start) {
    auto open = OpenEdges(maze);
    std::set<GridPos> seen{start};
    std::vector<GridPos> todo{start};
    while (!todo.empty()) {
      GridPos at = todo.back();
      todo.pop_back();
      for (auto& [a, b] : open) {
        // {0, 0} stands for an edge that does not touch this cell, which works because real cells
        // start at 1.
        GridPos other = a == at ? b : (b == at ? a : GridPos{0, 0});
        if (other.x && seen.insert(other).second) todo.push_back(other);
      }
    }
    return seen;
  }
  int OuterGaps(MazeGeneratorRandom* maze) {
    int gaps = 0;
    const int C = maze->_mazeColumns, R = maze->_mazeRows;
    for (int k = 1; k <= R; ++k) gaps += !At(maze, 1, k).wallL + !At(maze, C, k).wallR;
    for (int k = 1; k <= C; ++k) gaps += !At(maze, k, 1).wallD + !At(maze, k, R).wallU;
    return gaps;
  }
  static int WallObjects(const GameObject& maze) {
    int count = 0;
    for (auto& cell : maze.children()) count += int(cell->children().size());
    return count;
  }
  engine::World world;
};

TEST_F(RandomMaze, FourByFourWithEveryOptionOffIsFullyClosed) {
  MazeGeneratorRandom* maze = Maze(4, 4);
  maze->GenerateMaze();
  ASSERT_EQ(maze->allCells.size(), 16u);
  const GameObject& parent = *maze->mazeParent;
  EXPECT_EQ(parent.children().front()->name(), "Cell - X:1 Y:1");
  EXPECT_EQ(parent.children().back()->name(), "Cell - X:4 Y:4");
  EXPECT_EQ(maze->CellAt({3, 4})->cellObject->name(), "Cell - X:3 Y:4");
  EXPECT_TRUE(OpenEdges(maze).empty());
  EXPECT_EQ(OuterGaps(maze), 0);
  // All 40 edges, and the inner edges of row 1 and of column 4 a second time.
  EXPECT_EQ(WallObjects(parent), 46);
  const CellScript& corner = At(maze, 1, 1);
  ASSERT_TRUE(corner.obj_wallL);
  EXPECT_EQ(corner.obj_wallL->name(), "WallL");
  EXPECT_EQ(corner.obj_wallD->name(), "WallD");
  EXPECT_NEAR(corner.obj_wallL->transform().localEulerAngles().y, 270, 1e-3f);
  EXPECT_EQ(corner.wallLP(), corner.obj_wallL->transform().position());
}

TEST_F(RandomMaze, CarvedMazeIsConnectedWithoutLoops) {
  MazeGeneratorRandom* maze = Maze(7, 6);
  maze->_runAlgorithm = true;
  maze->GenerateMaze();
  EXPECT_TRUE(maze->unvisited.empty());
  // Reaching all 7 * 6 cells proves the maze connected; with exactly 41 open edges as well, no
  // edge is spare, so there can be no loop.
  EXPECT_EQ(Reachable(maze, {1, 1}).size(), 42u);
  EXPECT_EQ(OpenEdges(maze).size(), 41u) << "a tree over 42 cells has 41 open edges";
  EXPECT_EQ(OuterGaps(maze), 0);
}

TEST_F(RandomMaze, CentreRoomIsOpenInsideAndReachedOnlyThroughTheStartCell) {
  MazeGeneratorRandom* maze = Maze(6, 6);
  maze->_createCenter = true;
  maze->_runAlgorithm = true;
  maze->GenerateMaze();
  const std::set<GridPos> room{{3, 3}, {4, 3}, {3, 4}, {4, 4}};
  EXPECT_FALSE(Wall(maze, {3, 3}, {4, 3}));
  EXPECT_FALSE(Wall(maze, {3, 4}, {4, 4}));
  EXPECT_FALSE(Wall(maze, {3, 3}, {3, 4}));
  EXPECT_FALSE(Wall(maze, {4, 3}, {4, 4}));
  std::set<GridPos> doors;
  // An edge with just one end in the room is a door. It is recorded by its room-side cell, so two
  // doors out of the same cell would count once.
  for (auto& [a, b] : OpenEdges(maze))
    if (room.count(a) != room.count(b)) doors.insert(room.count(a) ? a : b);
  ASSERT_EQ(doors.size(), 1u);
  EXPECT_EQ(maze->centreCells[0]->gridPos, (GridPos{3, 4}));
  EXPECT_EQ(Reachable(maze, {1, 1}).size(), 36u);
}

TEST_F(RandomMaze, OneExitInTheOuterBorderAndTheLogLine) {
  MazeGeneratorRandom* maze = Maze(5, 5);
  maze->_makeOneExit = true;
  engine::LogCapture log;
  maze->GenerateMaze();
  EXPECT_EQ(OuterGaps(maze), 1);
  EXPECT_EQ(log.Count("Maze generation finished."), 1);
}

TEST_F(RandomMaze, SmallSizesAreRaisedAndRandomRemovalFollowsItsChance) {
  MazeGeneratorRandom* maze = Maze(4, 2);
  maze->_destroyWall = true;
  // Chance 0 must remove nothing, which leaves the 46 objects of the closed 4 by 4 maze.
  maze->_randomDestroyWall = 0;
  maze->GenerateMaze();
  EXPECT_EQ(maze->_mazeRows, 4);
  EXPECT_EQ(WallObjects(*maze->mazeParent), 46);
  maze->_randomDestroyWall = 1;
  // The second build has to replace the first: the cell count afterwards is still 16, not 32.
  maze->GenerateMaze();
  EXPECT_LE(WallObjects(*maze->mazeParent), 1);
  EXPECT_EQ(maze->allCells.size(), 16u);
}

TEST_F(RandomMaze, CellsOutsideACircularArenaKeepNoWalls) {
  MazeGeneratorRandom* maze = Maze(8, 8);
  auto* circle = world.CreateGameObject("arena")->AddComponent<ShapeCircle>();
  circle->OnValidate();
  circle->SetRaduis(3);
  circle->OnValidate();
  maze->_checkIfInShape = true;
  maze->_shape = circle;
  maze->GenerateMaze();
  int inside = 0;
  for (auto& [position, cell] : maze->allCells) {
    const CellScript& script = *cell.cScript;
    // One wall anchor inside the circle is enough for the cell to count as inside, so only cells
    // with all four outside must be bare.
    const bool anyAnchorInside = circle->PointIsInShape(script.wallLP()) || circle->PointIsInShape(script.wallRP()) ||
                                 circle->PointIsInShape(script.wallUP()) || circle->PointIsInShape(script.wallDP());
    if (!anyAnchorInside) {
      EXPECT_EQ(cell.cellObject->transform().childCount(), 0) << cell.cellObject->name();
    }
    inside += anyAnchorInside;
  }
  // Both kinds of cell must occur, or the check in the loop could pass without testing anything;
  // 64 is the whole 8 by 8 grid.
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, 64);
}

}  // namespace
