#pragma once
// A random maze: a grid of cell objects, each knowing its four walls, carved by a randomised
// depth-first walk. Options: an open 2 × 2 room in the middle where the walk starts, one exit in
// the outer border, random wall removal before the walk, and removal of walls outside the arena
// shape. Columns run 1 to _mazeColumns along +x, rows 1 to _mazeRows along +z, centred on the
// generator.

#include <array>
#include <map>
#include <vector>

#include "walls/cell_script.h"
#include "walls/maze_generator.h"

namespace discarena {

class MazeGeneratorRandom : public MazeGenerator {
 public:
  int _mazeRows = 0;              // rows along z; 3 or less becomes 4 at each build
  int _mazeColumns = 0;           // columns along x; 3 or less becomes 4 at each build
  bool _createCenter = false;     // open a 2 × 2 room in the middle and start the walk there
  bool _runAlgorithm = false;     // carve the maze
  bool _makeOneExit = true;       // open one wall of the outer border
  bool _destroyWall = false;      // remove walls at random before carving
  float _randomDestroyWall = 0;   // chance 0 to 1 per wall flag when _destroyWall is set
  int centreSize = 2;             // kept with the level data; the room is always 2 × 2

  std::map<GridPos, Cell> allCells;  // every cell of the current build
  std::vector<Cell*> unvisited;      // cells the walk has not entered, in creation order
  std::vector<Cell*> stack;          // the walk's way back, top last
  std::array<Cell*, 4> centreCells{};  // room: top-left, top-right, bottom-left, bottom-right
  Cell* currentCell = nullptr;
  Cell* checkCell = nullptr;
  // Neighbour order: left, right, up, down.
  static constexpr GridPos neighbourPositions[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

  // Largest row or column count a build accepts; larger values are taken as this.
  static constexpr int kMaxSide = 100;

  int mazeRows() const override { return _mazeRows; }
  int mazeColumns() const override { return _mazeColumns; }

  void InitValues() override;
  void CreateLayout() override;

  // Makes one cell at local (position.x, 0, position.y), scaled by cellSize, named
  // "Cell - X:<column> Y:<row>", and lists it.
  Cell& GenerateCell(engine::Vector2 position, GridPos gridPos);
  void CreateCentre();
  void RunAlgorithm();
  void MakeExit();
  std::vector<Cell*> GetUnvisitedNeighbours(const Cell& cell);
  // Opens the edge between two adjacent cells.
  void CompareWalls(Cell& cCell, Cell& nCell);
  // Clears one flag: 1 left, 2 right, 3 up, 4 down; other numbers do nothing.
  static void RemoveWall(CellScript& cScript, int wallID);

  // The cell at a grid position, or null.
  Cell* CellAt(GridPos position);

 private:
  void RemoveUnvisited(Cell* cell);
  bool IsUnvisited(const Cell* cell) const;
  int FlatIndex(GridPos position) const { return (position.x - 1) + (position.y - 1) * _mazeColumns; }
  std::vector<Cell*> _creationOrder;
  std::vector<char> _unvisitedFlag;  // by FlatIndex, for constant-time membership
};

}  // namespace discarena
