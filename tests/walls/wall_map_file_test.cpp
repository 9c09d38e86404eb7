/*
 * Checks wall maps on their way to and from JSON files: writing, reading, refusing bad input and
 * loading a whole folder. The fixture points the asset folder at a temporary one, so tests write
 * real files without touching the shipped maps. Good maps are made from a seed and must come back
 * equal; bad ones must be refused with the expected fault, and a refused write must leave the old
 * file as it was. A quick reader for the plain text form is compared with the full JSON reader
 * over thousands of slightly changed texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/resources.h"
#include "walls/handle_scriptable_file.h"
#include "walls/plain_wall_map.h"
#include "walls/wall_map_file.h"

using namespace discarena;
namespace fs = std::filesystem;

namespace {

// Compares sizes as well as cells, because layers of 2 by 3 and 3 by 2 hold the same number of
// cells. Differences are reported without stopping the caller.
void ExpectSameMap(const Array2DX2Cell& a, const Array2DX2Cell& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  auto same = [](const Bool2dArray& p, const Bool2dArray& q) { return p.x == q.x && p.y == q.y && p.m == q.m; };
  EXPECT_TRUE(same(a.array2DleftRight, b.array2DleftRight));
  EXPECT_TRUE(same(a.array2DUpDown, b.array2DUpDown));
  EXPECT_TRUE(same(a.array2DX1, b.array2DX1));
  EXPECT_TRUE(same(a.array2DX2, b.array2DX2));
}

// Sets about one cell in three. The four layers draw from one generator in a fixed order, so the
// same size and seed give the same map again.
Array2DX2Cell Scattered(int x, int y, unsigned seed) {
  Array2DX2Cell map(x, y);
  std::mt19937 random(seed);
  for (Bool2dArray* layer : {&map.array2DleftRight, &map.array2DUpDown, &map.array2DX1, &map.array2DX2}) {
    for (std::size_t k = 0; k < layer->m.size(); ++k) layer->m[k] = random() % 3 == 0;
  }
  return map;
}

// A temporary asset folder for one test; the previous asset folder comes back afterwards.
class WallMapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before the folder is switched below. Tests on the shipped maps also use it to
    // reach the real assets.
    previousAssets_ = engine::Resources::AssetFolder();
    root_ = fs::temp_directory_path() /
            ("walls-test-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run that ended before TearDown may have left files under the same name, and a
    // test that loads the whole folder would pick them up.
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::Resources::SetAssetFolder(root_.string());
  }
  void TearDown() override {
    engine::Resources::SetAssetFolder(previousAssets_);
    fs::remove_all(root_);
  }
  // The argument must not be an absolute path: the path operator would then drop root_ and reach
  // outside the temporary folder.
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
  // Writes the text as given, valid map or not. A failed ASSERT here ends only this helper, and
  // the calling test goes on.
  void Put(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    ASSERT_TRUE(engine::WriteFileAtomic(Path(relative), text));
  }

  fs::path root_;
  std::string previousAssets_;
};

TEST_F(WallMapFiles, MapsRoundTripThroughFiles) {
  // 7 by 2 would bring out x and y being swapped somewhere, which square maps hide; 1 by 1 is the
  // smallest size allowed.
  const int sizes[][2] = {{1, 1}, {3, 3}, {6, 6}, {7, 2}, {16, 16}};
  unsigned seed = 1;
  for (auto [x, y] : sizes) {
    Array2DX2Cell map = Scattered(x, y, seed++);
    std::string path = Path("Map" + std::to_string(x) + "x" + std::to_string(y) + ".json");
    WriteWallMap(path, map);
    auto loaded = LoadWallMap(path);
    EXPECT_EQ(loaded->name(), "Map" + std::to_string(x) + "x" + std::to_string(y));
    ExpectSameMap(*loaded->array2DX2Cell, map);
    // Writing again over the file replaces it.
    Array2DX2Cell other = Scattered(x, y, seed++);
    WriteWallMap(path, other);
    ExpectSameMap(*LoadWallMap(path)->array2DX2Cell, other);
  }
}

TEST_F(WallMapFiles, FilesShowEachLayerAsRowsOfZeroAndOne) {
  Array2DX2Cell map(2, 1);
  // The layers differ in size: a 2 by 1 map has 3 left-right columns and 2 up-down rows. The first
  // index picks the character and the second the string, so (2, 0) is the last character of "001"
  // and (0, 1) starts the second row, "10".
  map.array2DleftRight(2, 0) = true;
  map.array2DUpDown(0, 1) = true;
  map.array2DX2(1, 0) = true;
  auto document = nlohmann::json::parse(FormatWallMap(map));
  EXPECT_EQ(document["version"], kWallMapVersion);
  EXPECT_EQ(document["array2DleftRight"], nlohmann::json({"001"}));
  EXPECT_EQ(document["array2DUpDown"], nlohmann::json({"00", "10"}));  // row 0 first
  EXPECT_EQ(document["array2DX1"], nlohmann::json({"00"}));
  EXPECT_EQ(document["array2DX2"], nlohmann::json({"01"}));
}

TEST_F(WallMapFiles, WriterRefusesMapsItCouldNotReadBackAndKeepsTheOldFile) {
  std::string path = Path("Level1.json");
  WriteWallMap(path, Scattered(3, 3, 9));
  // The exact bytes are kept, to show at the end that none of the refused writes touched the file.
  std::string before = *engine::ReadFile(path);

  Array2DX2Cell wrongLayer(3, 3);
  // Each of these maps breaks one rule. A 3 by 3 map has 3 * 4 = 12 up-down cells, so taking one
  // off leaves 11 while the layer's own size stays unchanged. The default map is 0 by 0, and the
  // last one is a single column past the limit of 256.
  wrongLayer.array2DX1 = Bool2dArray(2, 3);
  Array2DX2Cell shortCells(3, 3);
  shortCells.array2DUpDown.m.pop_back();
  Array2DX2Cell empty;
  Array2DX2Cell huge(kWallMapMaxSize + 1, 1);
  struct Refusal {
    const Array2DX2Cell* map;
    const char* fault;
  };
  const Refusal refusals[] = {
      {&wrongLayer, "layer \"array2DX1\" is 2 by 3, expected 3 by 3"},
      {&shortCells, "layer \"array2DUpDown\" holds 11 cells, expected 12"},
      {&empty, "map size 0 by 0 is outside 1 to 256"},
      {&huge, "map size 257 by 1 is outside 1 to 256"},
  };
  for (const auto& r : refusals) {
    try {
      WriteWallMap(path, *r.map);
      // Reached only when the write did not throw.
      ADD_FAILURE() << "written: " << r.fault;
    } catch (const WallMapError& error) {
      EXPECT_EQ(error.file(), path);
      EXPECT_EQ(error.fault(), r.fault);
    }
  }
  EXPECT_EQ(*engine::ReadFile(path), before);
  // Level1.json is a file, so nothing can be created inside it; this failure of the file system
  // has to come out as a WallMapError too.
  EXPECT_THROW(WriteWallMap(Path("Level1.json/inside.json"), Scattered(2, 2, 1)), WallMapError);
}

// The starting point for the malformed cases. For 3 by 2, array2DleftRight has 2 rows of 4 and
// array2DUpDown has 3 rows of 3. The expected faults quote these sizes, so a change here must be
// carried over to them.
nlohmann::json ValidDocument() {
  return nlohmann::json::parse(R"({
    "version": 1, "x": 3, "y": 2,
    "array2DleftRight": ["0000", "1001"],
    "array2DUpDown": ["000", "010", "000"],
    "array2DX1": ["000", "100"],
    "array2DX2": ["001", "000"]
  })");
}

// An empty fault marks a case that must be accepted instead of refused.
struct Malformed {
  const char* label;
  std::function<std::string()> text;
  const char* fault;  // the start of the expected fault
};

// Each call starts from a new valid document, so edits cannot add up from case to case. The result
// of dump() is well-formed JSON, which is why broken syntax has to come from Raw.
std::function<std::string()> Edit(std::function<void(nlohmann::json&)> change) {
  return [change] {
    nlohmann::json document = ValidDocument();
    change(document);
    return document.dump();
  };
}

// Keeps only the pointer, so the text has to outlive the returned function, as literals do.
std::function<std::string()> Raw(const char* text) {
  return [text] { return std::string(text); };
}

TEST_F(WallMapFiles, MalformedFilesAreRefusedWithTheFileAndTheFault) {
  // Edited cases keep the other sizes as they were: with x set to 4, array2DleftRight should be 5
  // wide, so its first row of 4 is refused. 1ull << 63 is 9223372036854775808, one more than a
  // signed 64-bit number holds, and the fault shows the largest such number instead. The control
  // byte is written as two literals because the \x escape would otherwise take in the 0 that
  // follows it.
  const Malformed cases[] = {
      {"valid baseline", Edit([](nlohmann::json&) {}), ""},
      {"truncated", Raw(R"({"version": 1, "x": 3,)"), "not valid JSON (["},
      {"empty", Raw(""), "not valid JSON ("},
      {"not an object", Raw("[1, 2, 3]"), "not a JSON object"},
      {"no version", Edit([](nlohmann::json& d) { d.erase("version"); }), "missing \"version\""},
      {"later version", Edit([](nlohmann::json& d) { d["version"] = 2; }), "unsupported version 2 (this build reads version 1)"},
      {"version as text", Edit([](nlohmann::json& d) { d["version"] = "1"; }), "\"version\" is not a whole number"},
      {"no x", Edit([](nlohmann::json& d) { d.erase("x"); }), "missing \"x\""},
      {"zero rows", Edit([](nlohmann::json& d) { d["y"] = 0; }), "\"y\" is 0, expected 1 to 256"},
      {"negative x", Edit([](nlohmann::json& d) { d["x"] = -3; }), "\"x\" is -3, expected 1 to 256"},
      {"x too large", Edit([](nlohmann::json& d) { d["x"] = 1ull << 63; }), "\"x\" is 9223372036854775807, expected 1 to 256"},
      {"fractional x", Edit([](nlohmann::json& d) { d["x"] = 3.5; }), "\"x\" is not a whole number"},
      {"missing layer", Edit([](nlohmann::json& d) { d.erase("array2DX1"); }), "missing layer \"array2DX1\""},
      {"layer as one string", Edit([](nlohmann::json& d) { d["array2DX2"] = "001000"; }),
       "layer \"array2DX2\" is not a list of rows"},
      {"too few rows", Edit([](nlohmann::json& d) { d["array2DUpDown"].erase(2); }),
       "layer \"array2DUpDown\" has 2 rows, expected 3"},
      {"rows disagree with x", Edit([](nlohmann::json& d) { d["x"] = 4; }),
       "layer \"array2DleftRight\" row 0 has 4 cells, expected 5"},
      {"short row", Edit([](nlohmann::json& d) { d["array2DX1"][1] = "10"; }),
       "layer \"array2DX1\" row 1 has 2 cells, expected 3"},
      {"row of numbers", Edit([](nlohmann::json& d) { d["array2DX1"][0] = nlohmann::json({0, 0, 0}); }),
       "layer \"array2DX1\" row 0 is not a string of 0 and 1"},
      {"digit two", Edit([](nlohmann::json& d) { d["array2DX2"][0] = "002"; }),
       "layer \"array2DX2\" row 0 column 2: '2' is not 0 or 1"},
      {"blank cell", Edit([](nlohmann::json& d) { d["array2DleftRight"][1] = "1 01"; }),
       "layer \"array2DleftRight\" row 1 column 1: ' ' is not 0 or 1"},
      {"control byte", Edit([](nlohmann::json& d) { d["array2DUpDown"][0] = std::string("0\x01" "0"); }),
       "layer \"array2DUpDown\" row 0 column 1: byte 0x01 is not 0 or 1"},
  };
  const std::string path = Path("Level7.json");
  for (const auto& c : cases) {
    Put("Level7.json", c.text());
    WallMapRead read = ReadWallMap(path);
    if (std::string(c.fault).empty()) {
      // The unchanged document must load, or the refusals could have a cause other than their
      // edit. ASSERT also keeps the next check from using a map that is not there.
      ASSERT_TRUE(read) << read.error();
      EXPECT_TRUE(read.map->array2DX2Cell->array2DleftRight(3, 1));
      continue;
    }
    EXPECT_FALSE(read) << c.label;
    // rfind at position 0 tests for a prefix, because the rest of a syntax fault is the JSON
    // library's own wording.
    EXPECT_EQ(read.fault.rfind(c.fault, 0), 0u) << c.label << ": " << read.fault;
    try {
      LoadWallMap(path);
      ADD_FAILURE() << "accepted: " << c.label;
    } catch (const WallMapError& error) {
      EXPECT_EQ(error.file(), path) << c.label;
      // The exception must carry the same fault that ReadWallMap returned, with the path put in
      // front.
      EXPECT_EQ(std::string(error.what()), path + ": " + read.fault) << c.label;
    }
  }
}

TEST_F(WallMapFiles, MissingAndOversizedFilesAreRefused) {
  WallMapRead missing = ReadWallMap(Path("Nowhere.json"));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error(), Path("Nowhere.json") + ": cannot be read: not found");
  // One byte past the limit. Blanks alone are not valid JSON either, so getting this fault shows
  // that the size is checked before the content.
  Put("Huge.json", std::string(kWallMapMaxBytes + 1, ' '));
  EXPECT_EQ(ReadWallMap(Path("Huge.json")).fault, "larger than 1048576 bytes");
  fs::create_directories(Path("Folder.json"));
  EXPECT_EQ(ReadWallMap(Path("Folder.json")).fault, "cannot be read: is a directory");
  // Nested past any real map: refused by the scan, before a parser could recurse that deep.
  Put("Deep.json", std::string(100000, '[') + std::string(100000, ']'));
  // Its 200000 bytes stay below the size limit, so only the depth can be what refuses it.
  EXPECT_EQ(ReadWallMap(Path("Deep.json")).fault, "nested deeper than 64 levels");
}

TEST_F(WallMapFiles, LoadAllSkipsRefusedFilesAndSaysWhy) {
  // Has no .json ending, so it must be passed over without an error, whereas Broken.json is taken
  // for a map and must give one.
  Put("MapWalls/README.md", "not a map");
  // Level2 is written before Level1, so the order checked below cannot simply be the order of
  // writing.
  WriteWallMap((fs::path(Path(kWallMapFolder)) / "Level2.json").string(), Scattered(6, 6, 2));
  Put("MapWalls/Broken.json", "{");
  Put("MapWalls/Level1.json", FormatWallMap(Scattered(3, 3, 1)));
  // Has to exist before the load, as the refusal must reach the log as well as the errors list.
  engine::LogCapture log;
  std::vector<std::string> errors;
  auto maps = LoadAllWallMaps(&errors);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0]->name(), "Level1");
  EXPECT_EQ(maps[1]->name(), "Level2");
  EXPECT_EQ(maps[1]->array2DX2Cell->x, 6);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.json: not valid JSON"), std::string::npos);
  EXPECT_TRUE(log.Contains("Broken.json: not valid JSON"));
}

TEST_F(WallMapFiles, ShippedMapsAllLoad) {
  // Leaves the temporary folder for the real assets. TearDown sets this same folder again, so
  // there is nothing more to undo.
  engine::Resources::SetAssetFolder(previousAssets_);
  std::vector<std::string> errors;
  auto maps = LoadAllWallMaps(&errors);
  EXPECT_EQ(errors, std::vector<std::string>{});
  ASSERT_GE(maps.size(), 2u);
  for (const auto& map : maps) {
    EXPECT_EQ(map->array2DX2Cell->LayerFault(), "") << map->name();
    // What the writer makes of a shipped map reads back the same.
    auto again = ParseWallMap(FormatWallMap(*map->array2DX2Cell), map->name(), map->name());
    ASSERT_TRUE(again) << again.error();
    ExpectSameMap(*again.map->array2DX2Cell, *map->array2DX2Cell);
  }
}

// Two null pointers count as equal, but one null beside one set pointer fails. A failed ASSERT
// returns from this helper only, so the caller's loop carries on.
void ExpectSameKinds(const WallKinds* a, const WallKinds* b, const Array2DX2Cell& map, const std::string& text) {
  ASSERT_EQ(a == nullptr, b == nullptr) << text;
  if (!a) return;
  for (WallLayer layer : {WallLayer::LeftRight, WallLayer::UpDown, WallLayer::X1, WallLayer::X2}) {
    // The layer gives the range, since the layers differ in size. Cells without a wall are
    // compared too, so a kind stored where no wall stands must also agree.
    const Bool2dArray& walls = LayerOf(map, layer);
    for (int j = 0; j < walls.y; ++j)
      for (int i = 0; i < walls.x; ++i) ASSERT_EQ(a->At(layer, i, j), b->At(layer, i, j)) << LayerKey(layer) << text;
  }
}

// The quick reading of the tools' plain form: whatever text it takes, the JSON library's reading
// takes too and gives the same map and kinds. Tried on the shipped maps and on every one-byte
// change of a small map with kinds, and on forms of valid JSON the quick reading leaves alone.
TEST_F(WallMapFiles, TheQuickReadingGivesWhatTheFullReadingGives) {
  // Brings in the less common parts of the form: kinds for only two of the layers, named in a
  // different order from the layers above, and '0' standing for a plain cell as '.' does.
  const std::string small = R"({
  "version": 1,
  "x": 2,
  "y": 2,
  "array2DleftRight": ["010", "001"],
  "array2DUpDown": ["10", "00", "01"],
  "array2DX1": ["10", "00"],
  "array2DX2": ["00", "01"],
  "kinds": {"array2DX1": ["R.", ".."], "array2DUpDown": ["B.", "..", ".0"]}
})";
  // Collects the texts that the quick reading must accept; the changed texts go only into the
  // longer list below.
  std::vector<std::string> plain{small};
  engine::Resources::SetAssetFolder(previousAssets_);
  for (const engine::TextAsset& asset : engine::Resources::LoadAll(kWallMapFolder, ".json", kWallMapMaxBytes)) {
    plain.push_back(asset.text);
  }
  ASSERT_GE(plain.size(), 30u);
  std::vector<std::string> texts = plain;
  // Mostly bytes that mean something in this form, so that many changes stay close to valid.
  // '\x01' is not allowed raw inside a JSON string, and '\xc3' on its own is an unfinished UTF-8
  // character.
  const char bytes[] = {'0', '1', '2', 'R', 'B', 'x', '.', ' ', '\n', '"', '\\', ',', ':', '{', '}', '[', ']', '-', 'e', '\x01', '\xc3'};
  // Each position gives 23 texts: the byte removed, the byte doubled, and the byte replaced by
  // each of the 21 above.
  for (std::size_t at = 0; at < small.size(); ++at) {
    texts.push_back(std::string(small).erase(at, 1));
    texts.push_back(std::string(small).insert(at, 1, small[at]));
    for (char c : bytes) texts.push_back(std::string(small).replace(at, 1, 1, c));
  }
  // The layers of a 1 by 1 map: one row of 2 for left-right and two rows of 1 for up-down.
  const std::string layers = R"("array2DleftRight": ["01"], "array2DUpDown": ["0", "1"], "array2DX1": ["1"], "array2DX2": ["0"])";
  for (const char* form : {
           R"({"version": 1, "x": 1, "y": 1, %})",                              // compact, as dump() writes
           "\xEF\xBB\xBF{\"version\": 1, \"x\": 1, \"y\": 1, %}",                 // a byte-order mark
           R"({"version": 1, "x": 1, "y": 1, %, "x": 2})",                      // a key twice: the last counts
           R"({"version": 1, "x": 1, "y": 1, %, "kinds": {}})",                 // kinds, all plain
           R"({"version": 1, "x": 1, "y": 1, %, "note": "made by hand"})",      // a key of its own
           R"({"version": 1, "x": 1, "y": 1, %, "kinds": {"array2DX1": ["R"], "array2DX1": ["B"]}})",
           R"({"version": 1, "x": 1, "y": 1, %, "kinds": {"array2DX1": ["R"]}, "kinds": {"array2DUpDown": [".", "B"]}})",
           R"({"version": 1, "x": 1, "y": 1, %, "kinds": {"other": 3}})",
           R"({"version": 1.0, "x": 1, "y": 1, %})",
           R"({"version": 1e0, "x": 1, "y": 1, %})",
           R"({"version": 01, "x": 1, "y": 1, %})",
           R"({"version": -0, "x": 1, "y": 1, %})",
           R"({"\u0076ersion": 1, "x": 1, "y": 1, %})",
           R"({"version": 1, "x": 1, "y": 1, %} {})",
           R"({"version": 1, "x": 1, "y": 1, %}    )",
       }) {
    std::string text = form;
    // Each form must contain %, because otherwise find returns npos and replace throws.
    texts.push_back(text.replace(text.find('%'), 1, layers));
  }

  int quick = 0;
  for (const std::string& text : texts) {
    WallMapRead full = ParseWallMapFully(text, "f.json", "f");
    // Stays empty when the map is refused, so no kinds fault is expected for such a text below.
    WallKindsRead fullKinds;
    if (full) fullKinds = ParseWallKinds(text, *full.map->array2DX2Cell);
    // The quick reading may decline a changed text, even a valid one. What it must not do is
    // accept a text that the full reading refuses or reads differently.
    if (std::optional<PlainWallMap> read = ReadPlainWallMap(text)) {
      ++quick;
      ASSERT_TRUE(full) << text << "\n" << full.error();
      ExpectSameMap(*read->map, *full.map->array2DX2Cell);
      EXPECT_EQ(fullKinds.fault, "") << text;
      ExpectSameKinds(read->kinds.get(), fullKinds.kinds.get(), *full.map->array2DX2Cell, text);
    }
    // Either way the stored map reads as the full reading reads it, faults and all.
    WallMapRead stored = ParseStoredWallMap(text, "f.json", "f");
    ASSERT_EQ(bool(stored), bool(full)) << text;
    EXPECT_EQ(stored.fault, full.fault) << text;
    // A fault in the kinds has a field of its own, so it can be told apart from a fault in the
    // map.
    EXPECT_EQ(stored.kindsFault, fullKinds.fault) << text;
    if (full) ExpectSameKinds(stored.kinds.get(), fullKinds.kinds.get(), *full.map->array2DX2Cell, text);
  }
  // Without this, a quick reading that declined everything would pass the whole loop above.
  for (const std::string& text : plain) EXPECT_TRUE(ReadPlainWallMap(text)) << text;
  EXPECT_GT(quick, int(plain.size()) + 100) << "byte changes that keep the form are read quickly too";
}

TEST_F(WallMapFiles, SaveFunctionsWriteLevelAssets) {
  Array2DX2Cell map = Scattered(4, 5, 3);
  // With neither level nor path given, a free name is chosen: the second save finds NewWallMap
  // taken and gets a number instead of replacing it.
  auto first = HandleScriptableFile::CreateMyAsset(map);
  auto second = HandleScriptableFile::CreateMyAsset(map);
  EXPECT_EQ(first->name(), "NewWallMap");
  EXPECT_EQ(second->name(), "NewWallMap1");
  ExpectSameMap(*LoadWallMap(Path("MapWalls/NewWallMap1.json"))->array2DX2Cell, map);

  auto level = HandleScriptableFile::CreateMyAsset(3, map);
  EXPECT_EQ(level->name(), "Level3");
  Array2DX2Cell edited = Scattered(4, 5, 4);
  HandleScriptableFile::CreateMyAsset(3, edited);  // saving a level again replaces its file
  ExpectSameMap(*LoadWallMap(Path("MapWalls/Level3.json"))->array2DX2Cell, edited);
  ExpectSameMap(*level->array2DX2Cell, map);  // the asset keeps what was saved

  // The path comes without an ending and .json is added to it. The folders tools/out do not exist
  // yet, so the save has to create them.
  auto atPath = HandleScriptableFile::CreateMyAsset(Path("tools/out/Arena"), map);
  EXPECT_EQ(atPath->name(), "Arena");
  ExpectSameMap(*LoadWallMap(Path("tools/out/Arena.json"))->array2DX2Cell, map);
  // Flips a cell in the caller's map after the save; the asset must not follow, which shows that
  // it holds a copy of its own.
  map.array2DX1(0, 0) = !map.array2DX1(0, 0);
  EXPECT_NE(atPath->array2DX2Cell->array2DX1(0, 0), map.array2DX1(0, 0));

  // Level 0 must be refused before any file appears under that name.
  EXPECT_THROW(HandleScriptableFile::CreateMyAsset(0, map), WallMapError);
  EXPECT_FALSE(engine::FileExists(Path("MapWalls/Level0.json")));
  EXPECT_THROW(HandleScriptableFile::CreateMyAsset(std::string(), map), WallMapError);
  // Arena was saved outside MapWalls, so it is not among the three, and saving Level3 twice left
  // one file.
  EXPECT_EQ(LoadAllWallMaps().size(), 3u);  // NewWallMap, NewWallMap1, Level3
}

}  // namespace
