/*
 * Lays a random maze as a grid of cells and carves paths by a depth-first walk with backtracking.
 * CreateLayout first makes the cells, then edits only their wall flags: thinning, clipping to the
 * shape, opening a centre room, walking the grid and cutting an exit. The wall objects come last,
 * from the flags that remain. The walk, the centre room and the exit work on pointers into
 * allCells, so its entries must stay in place for the whole build.
 */
#include "walls/maze_generator_random.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace discarena {

using engine::Vector2;
using engine::Vector3;

void MazeGeneratorRandom::InitValues() {
  unvisited.clear();
  stack.clear();
  allCells.clear();
  _creationOrder.clear();
  centreCells = {};
  currentCell = nullptr;
  checkCell = nullptr;
  if (_mazeRows <= 3) _mazeRows = 4;
  if (_mazeColumns <= 3) _mazeColumns = 4;
  _mazeRows = std::min(_mazeRows, kMaxSide);
  _mazeColumns = std::min(_mazeColumns, kMaxSide);
  // One flag per cell, sized after the side lengths have been limited; sized earlier, it might not
  // fit the grid that is built.
  _unvisitedFlag.assign(std::size_t(_mazeRows) * std::size_t(_mazeColumns), 0);
  MazeGenerator::InitValues();
}

Cell* MazeGeneratorRandom::CellAt(GridPos position) {
  auto found = allCells.find(position);
  return found == allCells.end() ? nullptr : &found->second;
}

bool MazeGeneratorRandom::IsUnvisited(const Cell* cell) const {
  const int index = FlatIndex(cell->gridPos);
  return index >= 0 && std::size_t(index) < _unvisitedFlag.size() && _unvisitedFlag[std::size_t(index)];
}

void MazeGeneratorRandom::RemoveUnvisited(Cell* cell) {
  // The flag is set when a cell joins the list and cleared when it leaves, so past this test the
  // search succeeds and erase gets a valid position.
  if (!IsUnvisited(cell)) return;
  _unvisitedFlag[std::size_t(FlatIndex(cell->gridPos))] = 0;
  unvisited.erase(std::find(unvisited.begin(), unvisited.end(), cell));
}

Cell& MazeGeneratorRandom::GenerateCell(Vector2 position, GridPos gridPos) {
  engine::GameObject* object = world().CreateGameObject(
      "Cell - X:" + std::to_string(gridPos.x) + " Y:" + std::to_string(gridPos.y),
      mazeParent ? &mazeParent->transform() : nullptr);
  auto* script = object->AddComponent<CellScript>();
  script->generator_wall = _wallPrefab;
  object->transform().SetLocalPosition({position.x, 0, position.y});
  object->transform().SetLocalScale(Vector3::one() * cellSize);
  Cell& cell = allCells[gridPos];
  cell = Cell{gridPos, object, script};
  unvisited.push_back(&cell);
  _creationOrder.push_back(&cell);
  const int index = FlatIndex(gridPos);
  if (index >= 0 && std::size_t(index) < _unvisitedFlag.size()) _unvisitedFlag[std::size_t(index)] = 1;
  return cell;
}

void MazeGeneratorRandom::CreateLayout() {
  InitValues();
  const float c = cellSize;
  const int C = _mazeColumns;
  const int R = _mazeRows;
  // The cells are centred on the parent: with c = 2 and C = 4 the columns lie at x = -3, -1, 1 and
  // 3.
  for (int i = 1; i <= C; ++i)
    for (int j = 1; j <= R; ++j)
      GenerateCell({c * 0.5f - c * C * 0.5f + c * (i - 1), c * 0.5f - c * R * 0.5f + c * (j - 1)}, {i, j});
  mazeParent->transform().SetLocalScale(Vector3::one());
  // Each inner edge is carried by one flag only: the left cell's right edge and the lower cell's
  // upper edge.
  for (int i = 1; i <= C - 1; ++i) {
    // Clearing wallR leaves the right edge to the neighbour's wallL, and clearing wallD leaves the
    // lower edge to the wallU of the cell below. Column C and row 1 are skipped, which keeps the
    // outer border on the right and at the bottom.
    for (int j = 2; j <= R; ++j) {
      CellScript& script = *CellAt({i, j})->cScript;
      script.wallR = false;
      script.wallD = false;
    }
  }
  if (_destroyWall) {
    // No cell has been visited yet, so this list still holds the whole grid.
    for (Cell* cell : unvisited) {
      CellScript& script = *cell->cScript;
      // All four draws are made whether or not the wall still stands, so each cell uses four
      // random values.
      const bool left = engine::Random::value() < _randomDestroyWall;
      const bool right = engine::Random::value() < _randomDestroyWall;
      const bool up = engine::Random::value() < _randomDestroyWall;
      const bool down = engine::Random::value() < _randomDestroyWall;
      if (left) script.wallL = false;
      if (right) script.wallR = false;
      if (up) script.wallU = false;
      if (down) script.wallD = false;
    }
  }
  if (_checkIfInShape && _shape) {
    const Shape& shape = *_shape;
    for (Cell* cell : _creationOrder) {
      // The anchors are world positions, so the cells must already be placed and scaled; a wall is
      // kept or dropped whole by that one point.
      CellScript& script = *cell->cScript;
      if (script.wallL && !shape.PointIsInShape(script.wallLP())) script.wallL = false;
      if (script.wallR && !shape.PointIsInShape(script.wallRP())) script.wallR = false;
      if (script.wallU && !shape.PointIsInShape(script.wallUP())) script.wallU = false;
      if (script.wallD && !shape.PointIsInShape(script.wallDP())) script.wallD = false;
    }
  }
  if (_createCenter) {
    CreateCentre();
  } else {
    currentCell = CellAt({C / 2, R / 2 + 1});
  }
  if (_runAlgorithm) RunAlgorithm();
  if (_makeOneExit) MakeExit();
  for (Cell* cell : _creationOrder) cell->cScript->GenereWalls();
}

void MazeGeneratorRandom::CreateCentre() {
  const int C = _mazeColumns;
  const int R = _mazeRows;
  // C / 2 rounds down, so 5 columns and 4 rows put the room in columns 2 and 3 and rows 2 and 3.
  Cell* topLeft = CellAt({C / 2, R / 2 + 1});
  Cell* topRight = CellAt({C / 2 + 1, R / 2 + 1});
  Cell* bottomLeft = CellAt({C / 2, R / 2});
  Cell* bottomRight = CellAt({C / 2 + 1, R / 2});
  topLeft->cScript->wallD = false;
  topLeft->cScript->wallR = false;
  topRight->cScript->wallD = false;
  topRight->cScript->wallL = false;
  bottomLeft->cScript->wallU = false;
  bottomLeft->cScript->wallR = false;
  bottomRight->cScript->wallU = false;
  bottomRight->cScript->wallL = false;
  centreCells = {topLeft, topRight, bottomLeft, bottomRight};
  const int start = engine::Random::Int(0, 3);
  currentCell = centreCells[std::size_t(start)];
  // The other three rooms count as visited, so the walk leaves the centre only through the start
  // cell.
  for (Cell* room : centreCells)
    if (room != currentCell) RemoveUnvisited(room);
}

std::vector<Cell*> MazeGeneratorRandom::GetUnvisitedNeighbours(const Cell& cell) {
  std::vector<Cell*> found;
  for (const GridPos& offset : neighbourPositions) {
    Cell* neighbour = CellAt({cell.gridPos.x + offset.x, cell.gridPos.y + offset.y});
    if (neighbour && IsUnvisited(neighbour)) found.push_back(neighbour);
  }
  return found;
}

void MazeGeneratorRandom::RunAlgorithm() {
  if (!currentCell) return;
  // The start must be marked too, or the walk could step onto it again as an unvisited neighbour.
  RemoveUnvisited(currentCell);
  while (!unvisited.empty()) {
    std::vector<Cell*> candidates = GetUnvisitedNeighbours(*currentCell);
    if (!candidates.empty()) {
      checkCell = candidates[std::size_t(engine::Random::Int(0, int(candidates.size()) - 1))];
      // Pushed before moving on, so a dead end can return here and try the remaining neighbours.
      stack.push_back(currentCell);
      CompareWalls(*currentCell, *checkCell);
      currentCell = checkCell;
      RemoveUnvisited(currentCell);
    } else {
      // Cut-off cells (none in a full grid) would empty the stack: the walk then ends.
      if (stack.empty()) break;
      currentCell = stack.back();
      stack.pop_back();
    }
  }
}

// Opens the passage from both sides, because a flag left on either cell would still build a wall
// in the gap. Going from (2, 3) to (3, 3) clears wallL of the next cell and wallR of the current
// one.
void MazeGeneratorRandom::CompareWalls(Cell& cCell, Cell& nCell) {
  CellScript& current = *cCell.cScript;
  CellScript& next = *nCell.cScript;
  if (nCell.x() < cCell.x()) {
    RemoveWall(next, 2);
    RemoveWall(current, 1);
  } else if (nCell.x() > cCell.x()) {
    RemoveWall(next, 1);
    RemoveWall(current, 2);
  } else if (nCell.y() > cCell.y()) {
    RemoveWall(next, 4);
    RemoveWall(current, 3);
  } else if (nCell.y() < cCell.y()) {
    RemoveWall(next, 3);
    RemoveWall(current, 4);
  }
}

void MazeGeneratorRandom::RemoveWall(CellScript& cScript, int wallID) {
  switch (wallID) {
    case 1: cScript.wallL = false; break;
    case 2: cScript.wallR = false; break;
    case 3: cScript.wallU = false; break;
    case 4: cScript.wallD = false; break;
    default: break;
  }
}

void MazeGeneratorRandom::MakeExit() {
  const int C = _mazeColumns;
  const int R = _mazeRows;
  std::vector<Cell*> border;
  for (Cell* cell : _creationOrder)
    if (cell->x() == 1 || cell->x() == C || cell->y() == 1 || cell->y() == R) border.push_back(cell);
  if (!border.empty()) {
    Cell& exit = *border[std::size_t(engine::Random::Int(0, int(border.size()) - 1))];
    CellScript& script = *exit.cScript;
    // Columns are tested before rows, so a corner opens sideways: (1, 1) loses its left wall, not
    // its lower one.
    if (exit.x() == 1) script.wallL = false;
    else if (exit.x() == C) script.wallR = false;
    else if (exit.y() == R) script.wallU = false;
    else script.wallD = false;
  }
  engine::Log::Info("Maze generation finished.");
}

}  // namespace discarena
