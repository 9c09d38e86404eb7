/*
 * Loads the shipped maps and a generated round maze through the full scene builders, and checks
 * that the results are ordered, walkable and rebuilt properly. A scene is built once per world;
 * PrepareLevel or PrepareMaze then replaces its walls and navigation mesh, and the tests query
 * that mesh through static NavMesh calls. Anything read from a scene, such as its grid or wall
 * list, therefore has to be fetched again after each preparation. Pools that wait for play fill
 * only once the spawner's Init has run and frames have been stepped.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "scenes/level_scene.h"
#include "scenes/maze_scene.h"
#include "walls/wall_map_file.h"

using namespace discarena;
using engine::Vector3;

namespace {

LevelSceneOptions Headless() {
  LevelSceneOptions options;
  options.withLights = false;
  return options;
}

// Whether a walkable point joins `from` on the navigation mesh. The mesh must come within a unit
// of the point: its outline is simplified, but no closer than that can it reach across a wall
// (a wall and the clearance on both sides are wider).
::testing::AssertionResult Joined(Vector3 from, Vector3 point) {
  engine::NavMeshHit hit;
  if (!engine::NavMesh::SamplePosition(point, hit, 1.0f, engine::NavMesh::AllAreas)) {
    return ::testing::AssertionFailure() << point << " is not walkable";
  }
  engine::NavMeshPath path;
  // A path that stops short of the point counts as cut off too, so the status is checked besides
  // the return value.
  if (!engine::NavMesh::CalculatePath(from, point, engine::NavMesh::AllAreas, path) ||
      path.status != engine::NavMeshPathStatus::PathComplete) {
    return ::testing::AssertionFailure() << point << " is cut off from " << from;
  }
  return ::testing::AssertionSuccess();
}

TEST(LevelSet, EveryShippedMapLoadsInLevelOrderFromSmallToLarge) {
  engine::World world;
  // Has to exist before the scene is built, since the maps are read and their errors logged during
  // the build.
  engine::LogCapture log;
  LevelScene scene = BuildLevelScene(world, Headless());
  const auto& levels = scene.levelControler->levels;
  // Fatal, because front() and back() below need a list that is not empty.
  ASSERT_GE(levels.size(), 30u);
  for (const auto& line : log.lines()) EXPECT_NE(line.type, engine::LogType::Error) << line.text;
  int previousArea = 0;
  int reflectors = 0, breakable = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    // Index k holds Level(k + 1). Plain alphabetical order would put Level10 right after Level1
    // and fail at k = 1.
    EXPECT_EQ(levels[k]->name(), "Level" + std::to_string(k + 1));
    const Array2DX2Cell& map = *levels[k]->array2DX2Cell;
    EXPECT_EQ(map.LayerFault(), "") << levels[k]->name();
    EXPECT_GE(map.x * map.y, previousArea) << levels[k]->name() << " is smaller than the level before";
    previousArea = map.x * map.y;
    // Null for a level whose walls are all plain.
    if (auto kinds = scene.levelControler->levelKinds[k]) {
      reflectors += kinds->Count(map, WallKind::Reflect);
      breakable += kinds->Count(map, WallKind::Breakable);
    }
  }
  EXPECT_EQ(levels.front()->array2DX2Cell->x, 3);
  EXPECT_EQ(levels.front()->array2DX2Cell->y, 3);
  EXPECT_EQ(levels.back()->array2DX2Cell->x, 16);
  EXPECT_EQ(levels.back()->array2DX2Cell->y, 16);
  EXPECT_GT(reflectors, 0);
  EXPECT_GT(breakable, 0);
}

// Each cell is sampled at four points (a quarter cell from its middle towards each edge), which
// lie off both diagonals; all of them and the ground around the map must be one region.
TEST(LevelSet, EveryShippedLevelIsOneConnectedWalkableRegion) {
  engine::World world;
  engine::Random::InitState(1);
  LevelScene scene = BuildLevelScene(world, Headless());
  const int count = int(scene.levelControler->levels.size());
  for (int level = 1; level <= count; ++level) {
    PrepareLevel(scene, level);
    // Taken inside the loop, since each preparation can put another grid in the generator.
    const Array2DX2Cell& map = *scene.walls->array2DX2Cell;
    const std::string name = scene.levelControler->levels[std::size_t(level - 1)]->name();
    ASSERT_GT(scene.navMesh->polygonCount(), 0) << name << ": " << scene.navMesh->lastBuild().error;
    // Equal counts show that no wall of the level before is left under the parent.
    EXPECT_EQ(scene.walls->mazeParent->transform().childCount(), int(scene.walls->_wallObjs.size()));
    const float c = scene.walls->cellSize;
    // A point 1.5 units inside the low z edge of the arena, on the ground around the map. All
    // cells are tested against this one point, so passing means they are joined to each other as
    // well.
    const Vector3 margin{0, 0, scene.shape->minZ() + 1.5f};
    int failures = 0;
    // Stops after the cell in which the third failure falls, so a broken level reports at most 2 +
    // 4 = 6 points instead of hundreds.
    for (int i = 0; i < map.x && failures < 3; ++i) {
      for (int j = 0; j < map.y && failures < 3; ++j) {
        // The grid is centred on the origin. With 3 columns of 6.94 the middles lie at 6.94 * (0.5
        // - 1.5) = -6.94, then 0, then 6.94.
        const Vector3 middle{c * (i + 0.5f - map.x * 0.5f), 0, c * (j + 0.5f - map.y * 0.5f)};
        // The diagonals cut a cell into four triangles and each offset lands in a different one,
        // so a single closed triangle is noticed.
        for (Vector3 offset : {Vector3{c / 4, 0, 0}, Vector3{-c / 4, 0, 0}, Vector3{0, 0, c / 4}, Vector3{0, 0, -c / 4}}) {
          ::testing::AssertionResult joined = Joined(margin, middle + offset);
          if (!joined) ++failures;
          EXPECT_TRUE(joined) << name << " cell (" << i << ", " << j << ")";
        }
      }
    }
  }
}

TEST(LevelSet, SummaryLinesNameTheMapGridArenaWallsMeshAndPools) {
  engine::World first;
  const std::string one = PrepareLevelSummary(first, 1, Headless());
  // The text stops before the wall count, which is left open. The arena is the 3 x 3 size at the
  // default cell size.
  EXPECT_NE(one.find("level 1 | map Level1 | grid 3 x 3 | arena 32.00 x 27.00 | walls "), std::string::npos) << one;
  EXPECT_NE(one.find(" polygons | placed Orb "), std::string::npos) << one;
  engine::World second;
  const std::string thirty = PrepareLevelSummary(second, 30, Headless());
  EXPECT_NE(thirty.find("level 30 | map Level30 | grid 16 x 16 | arena 119.00 x 120.17 | walls "), std::string::npos)
      << thirty;
  EXPECT_NE(thirty.find("Star 0"), std::string::npos) << "the second wave waits for play: " << thirty;
}

// Goes from a larger level to the smallest one, so walls left over from the first would show in
// the wall count or as a second Maze.
TEST(LevelScene, RunsFramesAndRebuildsWallsOnEveryClearing) {
  engine::World world;
  LevelScene scene = BuildLevelScene(world, Headless());
  PrepareLevel(scene, 12);
  world.StepFrames(30);
  const std::size_t walls = scene.walls->_wallObjs.size();
  ASSERT_GT(walls, 0u);
  // The navigation mesh is built after the level's walls, so it leaves them out.
  for (auto& wall : scene.walls->_wallObjs) {
    engine::NavMeshHit hit;
    // The small radius of 0.2 keeps walkable ground beside the wall from counting as a hit.
    EXPECT_FALSE(engine::NavMesh::SamplePosition(wall->transform().position(), hit, 0.2f, engine::NavMesh::AllAreas))
        << wall->transform().position();
  }
  PrepareLevel(scene, 1);
  EXPECT_NE(scene.walls->_wallObjs.size(), walls);
  int mazes = 0;
  // Adds 1 for each Maze not already being destroyed, so an old one on its way out is passed over.
  for (auto& child : scene.walls->gameObject().children()) mazes += child->name() == "Maze" && !child->destroying();
  EXPECT_EQ(mazes, 1);
  // Starts the spawner as play does; the three stars belong to the second wave, which preparation
  // alone leaves empty.
  scene.spawner->Init();
  world.StepFrames(30);
  EXPECT_EQ(scene.spawner->FindPool("Star")->usedList().size(), 3u);
}

TEST(MazeScene, BuildsAClippedMazeWithARoomAndOneWalkableRegion) {
  engine::World world;
  engine::Random::InitState(8);
  MazeSceneOptions options;
  options.withLights = false;
  MazeScene scene = BuildMazeScene(world, options);
  // The maze is generated during the frames that follow, not by the build, so capturing from here
  // sees its message.
  engine::LogCapture log;
  world.StepFrames(60);
  EXPECT_EQ(log.Count("Maze generation finished."), 1) << "one maze for the first clearing";
  EXPECT_TRUE(scene.spawner->hasInit());
  MazeGeneratorRandom& maze = *scene.maze;
  ASSERT_TRUE(maze.mazeParent);
  ASSERT_TRUE(maze.centreCells[0]);
  EXPECT_GE(scene.materials->index(), 0);
  ASSERT_GT(scene.navMesh->polygonCount(), 0);
  EXPECT_GT(scene.spawner->FindPool("Orb")->usedList().size(), 10u);
  for (auto& island : scene.ring->gameObjectToSpawners[0].usedList()) {
    const Vector3 p = island->transform().position();
    // Islands stay at least 10 units outside the maze circle; the small allowance is for float
    // rounding.
    EXPECT_GE(std::sqrt(p.x * p.x + p.z * p.z), options.radius + 10 - 1e-3f);
  }
  EXPECT_FALSE(scene.ring->renderersLand.empty());

  const float R = options.radius;
  const Vector3 room = maze.centreCells[0]->cellObject->transform().position();
  int inside = 0;
  for (auto& [position, cell] : maze.allCells) {
    const Vector3 p = cell.cellObject->transform().position();
    // Cells within one cell size of the rim may be cut by the clipping, so only those further in
    // must be reachable.
    if (std::sqrt(p.x * p.x + p.z * p.z) > R - options.cellSize) continue;
    ++inside;
    EXPECT_TRUE(Joined(room, p)) << cell.cellObject->name();
  }
  // Guards the loop above, which would pass without testing anything if no cell lay far enough in.
  EXPECT_GT(inside, 60);
  for (auto& [position, cell] : maze.allCells)
    for (auto& wall : cell.cellObject->children()) {
      const Vector3 p = wall->transform().position();
      EXPECT_LT(std::sqrt(p.x * p.x + p.z * p.z), R) << wall->name() << " of " << cell.cellObject->name();
    }

  const int set = scene.materials->index();
  // No frame is stepped before the count is read, so this call must finish the second maze itself
  // and also change the material set.
  PrepareMaze(scene);
  EXPECT_NE(scene.materials->index(), set);
  EXPECT_EQ(log.Count("Maze generation finished."), 2);
}

}  // namespace
