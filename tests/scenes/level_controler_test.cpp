/*
 * Checks how the level controller reads a folder of wall maps, orders them, picks the one for a
 * level number and sizes the arena from its grid. Each test writes its own maps, or none, and then
 * calls Scene(), whose build reads the folder, so maps have to be on disk before that call.
 * Init(level) afterwards hands a map to the wall generator and resizes the arena. The asset folder
 * and the random state are process-wide, and the fixture sets both anew for each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/resources.h"
#include "scenes/level_scene.h"
#include "engine/platform/files.h"
#include "walls/wall_map_file.h"

using namespace discarena;
namespace fs = std::filesystem;

namespace {

// A level scene over a temporary "MapWalls" folder of maps whose column counts tell them apart.
class LevelControlerTest : public ::testing::Test {
 protected:
  // The process id and the test name in the path keep parallel runs apart, and a folder left under
  // the same name is cleared first. The previous asset folder is saved before it is replaced, so
  // that TearDown can put it back. The fixed seed makes the level draws repeat from run to run.
  void SetUp() override {
    previous_ = engine::Resources::AssetFolder();
    root_ = fs::temp_directory_path() / ("levels-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / kWallMapFolder);
    engine::Resources::SetAssetFolder(root_.string());
    engine::Random::InitState(17);
  }
  void TearDown() override {
    engine::Resources::SetAssetFolder(previous_);
    fs::remove_all(root_);
  }
  // Maps that a test must tell apart need different column counts, since LoadedColumns looks at
  // nothing else.
  void Put(const std::string& name, int columns, int rows = 3) {
    WriteWallMap((root_ / kWallMapFolder / (name + ".json")).string(), Array2DX2Cell(columns, rows));
  }
  // The scene is also kept in scene_, which LoadedColumns and some tests read, so this call has to
  // come before them.
  LevelScene& Scene() {
    LevelSceneOptions options;
    options.withCamera = false;
    options.withLights = false;
    scene_ = BuildLevelScene(world, options);
    return scene_;
  }
  int LoadedColumns() { return scene_.walls->array2DX2Cell->x; }

  // Declared before scene_, so it is destroyed after it.
  engine::World world;
  LevelScene scene_;
  std::string previous_;
  fs::path root_;
};

TEST_F(LevelControlerTest, MapsSortShortNamesFirstThenAlphabetically) {
  Put("L10", 5);
  Put("L2", 4);
  Put("L11", 6);
  Put("L1", 3);
  // Capturing starts before Scene(), because the refresh line is logged while the scene is built.
  engine::LogCapture log;
  LevelControler& controller = *Scene().levelControler;
  ASSERT_EQ(controller.levels.size(), 4u);
  std::vector<std::string> names;
  for (auto& map : controller.levels) names.push_back(map->name());
  EXPECT_EQ(names, (std::vector<std::string>{"L1", "L2", "L10", "L11"}));
  EXPECT_EQ(log.Count("Refresh Levels count : 4"), 1);
  // Length decides before letters: Map9 has 4 characters and Map10 has 5, so Map9 comes first
  // although '9' sorts after '1'.
  EXPECT_EQ(LevelControler::ComparisonByName("Map9", "Map10"), -1);
  EXPECT_EQ(LevelControler::ComparisonByName("Map10", "Map9"), 1);
  EXPECT_EQ(LevelControler::ComparisonByName("Ab", "Ab"), 0);
  EXPECT_EQ(LevelControler::ComparisonByName("Ba", "Ab"), 1);
}

// Each map comes with the kinds of its own file; a refused map is reported while the folder is
// read, refused kinds after it in level order, and either leaves the other levels whole.
TEST_F(LevelControlerTest, EachLevelKeepsTheKindsOfItsFileAndRefusalsAreReported) {
  // Writes raw text, for what Put cannot make: maps with kinds and files that must be refused.
  auto put = [&](const std::string& name, const std::string& text) {
    ASSERT_TRUE(engine::WriteFileAtomic((root_ / kWallMapFolder / (name + ".json")).string(), text));
  };
  // One column by two rows. The second row of the up-down layer and of X1 holds a 1, which is
  // where L1 and L2 place their kinds.
  const std::string layers = R"("version": 1, "x": 1, "y": 2, "array2DleftRight": ["01", "00"],
      "array2DUpDown": ["0", "1", "0"], "array2DX1": ["0", "1"], "array2DX2": ["0", "0"])";
  put("L1", "{" + layers + R"(, "kinds": {"array2DUpDown": [".", "R", "."]}})");
  put("L3", "{" + layers + R"(, "kinds": {"array2DX1": ["B", "x"]}})");
  // Written after L3 but sorted before it, so the kinds have to follow their map. With L0 refused,
  // the order is L1, L2, L3, L10 at indexes 0 to 3.
  put("L2", "{" + layers + R"(, "kinds": {"array2DX1": [".", "B"]}})");
  put("L0", R"({"version": 1, "x": 1})");
  Put("L10", 4);
  engine::LogCapture log;
  LevelControler& controller = *Scene().levelControler;
  ASSERT_EQ(controller.levels.size(), 4u);
  ASSERT_EQ(controller.levelKinds.size(), 4u);
  EXPECT_EQ(controller.levels[2]->name(), "L3");
  ASSERT_TRUE(controller.levelKinds[0]);
  // The column comes before the row: R is the only character of the second row, hence column 0,
  // row 1.
  EXPECT_EQ(controller.levelKinds[0]->At(WallLayer::UpDown, 0, 1), WallKind::Reflect);
  ASSERT_TRUE(controller.levelKinds[1]);
  EXPECT_EQ(controller.levelKinds[1]->At(WallLayer::X1, 0, 1), WallKind::Breakable);
  EXPECT_FALSE(controller.levelKinds[2]) << "refused kinds leave L3 all plain";
  EXPECT_FALSE(controller.levelKinds[3]) << "no kinds in L10";
  const std::string folder = (root_ / kWallMapFolder).string();
  std::vector<std::string> messages;
  for (const engine::LogLine& line : log.lines()) messages.push_back(line.text);
  // The whole list is compared, so an extra message or a changed order fails as well.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Wall map refused: " + folder + "/L0.json: missing \"y\"",
                          "Wall kinds refused: " + folder + "/L3.json: kinds of layer \"array2DX1\" row 1 column 0 "
                          "is not '.', '0', 'R' or 'B'",
                          "Refresh Levels count : 4"}));
}

// Level k of the four stored ones has k + 2 columns, so the count tells which map is loaded. Past
// level 4 one of the four is drawn, yet the level field still holds the requested number minus
// one: 39 for level 40.
TEST_F(LevelControlerTest, LevelsPastTheStoredMapsDrawOneThatAReplayKeeps) {
  for (int k = 1; k <= 4; ++k) Put("Level" + std::to_string(k), 2 + k);
  LevelControler& controller = *Scene().levelControler;
  for (int level = 1; level <= 4; ++level) {
    controller.Init(level);
    EXPECT_EQ(LoadedColumns(), 2 + level) << level;
    EXPECT_EQ(controller.level, level - 1);
  }
  const int colours = scene_.colors->index();
  controller.Init(4);
  EXPECT_EQ(scene_.colors->index(), colours) << "the level loaded last changes nothing";
  std::set<int> drawn;
  for (int level = 5; level <= 40; ++level) {
    controller.Init(level);
    EXPECT_EQ(controller.level, level - 1) << "the undrawn index is kept";
    // Copying the shared pointer keeps this grid alive, so the comparison after the second Init
    // shows whether it is the very same object and not just one of equal size.
    auto map = scene_.walls->array2DX2Cell;
    const float width = scene_.size->width;
    const int colours = scene_.colors->index();
    controller.Init(level);
    EXPECT_EQ(scene_.walls->array2DX2Cell, map) << "a replay keeps the drawn map";
    EXPECT_EQ(scene_.size->width, width);
    EXPECT_EQ(scene_.colors->index(), colours) << "and its colours";
    drawn.insert(LoadedColumns());
  }
  // Levels 5 to 40 make 36 draws, enough under the fixed seed for each of the four maps to come
  // up.
  EXPECT_EQ(drawn.size(), 4u);
  controller.Init(0);
  EXPECT_EQ(LoadedColumns(), 3) << "level 0 loads the first map";
  controller.Init(-5);
  EXPECT_EQ(LoadedColumns(), 3);
}

TEST_F(LevelControlerTest, FirstInitLoadsTheRequestedLevelWhateverTheConfiguredOne) {
  Put("Level1", 3);
  Put("Level2", 4);
  LevelControler& controller = *Scene().levelControler;
  // Init(2) stores index 2 - 1 = 1, the value the field already has here, so the field alone
  // cannot tell whether a map is loaded.
  ASSERT_EQ(controller.level, 1);
  controller.Init(2);  // the configured 1 must not read as "index 1 loaded"
  EXPECT_EQ(LoadedColumns(), 4);
  EXPECT_EQ(controller.loadedMapIndex(), 1);
}

TEST_F(LevelControlerTest, SizingFollowsTheGridAndTheCellSize) {
  struct Case {
    int x, y;
    float c, width, height;
  };
  // Sizes grow in proportion to the cell size (32 / 6.94 = 4.611) and in even steps with the grid.
  // At 6.94, 13 more columns add 87 to the width, so 6 columns give 32 + 3 * 87 / 13 = 52.077.
  const Case cases[] = {
      {3, 3, 1, 4.611f, 3.890f},     {3, 3, 6.94f, 32, 27},          {6, 6, 1, 7.504f, 6.988f},
      {6, 6, 6.94f, 52.077f, 48.5f}, {16, 16, 1, 17.147f, 17.315f}, {16, 16, 6.94f, 119, 120.167f},
  };
  Put("Level1", 3);
  LevelScene& scene = Scene();
  scene.walls->loadWallsFromScriptableWalls = false;
  for (const Case& c : cases) {
    scene.walls->cellSize = c.c;
    scene.walls->array2DX2Cell = std::make_shared<Array2DX2Cell>(c.x, c.y);
    // Reads the grid and the cell size set just above, so both have to be in place first.
    scene.levelControler->ResizeMap();
    EXPECT_NEAR(scene.size->width, c.width, 2e-3f) << c.x << " x " << c.y << " at " << c.c;
    EXPECT_NEAR(scene.size->height, c.height, 2e-3f) << c.x << " x " << c.y << " at " << c.c;
    EXPECT_NEAR(scene.shape->width(), c.width, 2e-3f);
    EXPECT_NEAR(scene.shape->height(), c.height, 2e-3f);
  }
}

// With loading from stored maps off, Init(1) must leave the 6 x 6 grid alone instead of taking the
// 3-column Level1, and still size the arena for 6 columns.
TEST_F(LevelControlerTest, GeneratorWithItsOwnGridIsStillResized) {
  Put("Level1", 3);
  LevelScene& scene = Scene();
  scene.walls->loadWallsFromScriptableWalls = false;
  auto own = std::make_shared<Array2DX2Cell>(6, 6);
  scene.walls->array2DX2Cell = own;
  scene.levelControler->Init(1);
  EXPECT_EQ(scene.walls->array2DX2Cell, own);
  EXPECT_NEAR(scene.size->width, 52.077f, 2e-3f);
}

TEST_F(LevelControlerTest, NoStoredMapKeepsTheGeneratorsGridAndSaysSo) {
  LevelScene& scene = Scene();
  EXPECT_TRUE(scene.levelControler->levels.empty());
  // Started after the build, so the message can only come from Init.
  engine::LogCapture log;
  scene.levelControler->Init(3);
  EXPECT_TRUE(log.Contains("No stored wall map"));
  EXPECT_EQ(scene.walls->array2DX2Cell->x, 3);
  EXPECT_NEAR(scene.size->width, 32, 1e-3f);
}

}  // namespace
