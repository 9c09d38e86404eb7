/*
 * Checks size-limited reads, atomic writes, the claim on a data folder and the JSON nesting scan
 * against a real file system. Each fixture test works in its own fresh folder, which teardown
 * deletes. The claim is process-wide state behind static calls, so teardown releases it before
 * removing the folder; otherwise it would carry over into the next test. The nesting test touches
 * no files and needs no fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sys/file.h>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/persistence.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "discarena-files-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of pattern,
    // and folder_ can take the name only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    engine::Persistence::Release();
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // The temporary stream closes at the end of the statement, so the text has reached the file
  // before the next call looks at it.
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path folder_;
};

TEST_F(FilesTest, ReadsRefuseWhatIsNotASmallRegularFileWithoutReadingOrWaiting) {
  Put(Path("small"), "abc");
  Put(Path("big"), std::string(2000, 'x'));
  fs::create_directories(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);  // no writer: a blocking open would hang
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {{Path("missing"), "not found"},
               {Path("folder"), "is a directory"},
               {Path("fifo"), "is not a regular file"},
               {"/dev/zero", "is not a regular file"},
               {Path("big"), "larger than 1000 bytes"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::ReadFile(c.path, &error, 1000)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // Three bytes against a limit of 3 pass, so the limit itself is still allowed. The null second
  // argument shows that the error text is optional.
  EXPECT_EQ(engine::ReadFile(Path("small"), nullptr, 3), "abc");
}

TEST_F(FilesTest, AtomicWritesNeverFollowAPlantedTemporaryAndLeaveNoTemporaryBehind) {
  const std::string outside = Path("outside");
  Put(outside, "precious");
  // The names a careless writer would use, planted as links to a file outside the folder.
  fs::create_directories(Path("data"));
  fs::create_symlink(outside, Path("data/prefs.json.tmp"));
  ASSERT_TRUE(engine::WriteFileAtomic(Path("data/prefs.json"), "new"));
  // The first write creates the file; this one has to replace an existing one.
  ASSERT_TRUE(engine::WriteFileAtomic(Path("data/prefs.json"), "newer"));
  EXPECT_EQ(Text(Path("data/prefs.json")), "newer");
  EXPECT_EQ(Text(outside), "precious");
  std::vector<std::string> left;
  for (auto& entry : fs::directory_iterator(Path("data"))) left.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no fixed order, so the names are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"prefs.json", "prefs.json.tmp"}));
  EXPECT_TRUE(fs::is_symlink(Path("data/prefs.json.tmp")));

  std::string error;
  EXPECT_FALSE(engine::WriteFileAtomic(Path("nowhere/file"), "x", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(FilesTest, AClaimRemovesStaleTemporariesOnlyAndASecondClaimIsRefused) {
  fs::create_directories(Path("data"));
  Put(Path("data/events.dat.tmp-abcd1234"), "torn");  // left by a kill mid-write
  Put(Path("data/events.dat"), "kept");
  // Has five characters after ".tmp-" where the stale file above has eight, and must survive the
  // claim.
  Put(Path("data/notes.tmp-short"), "not ours");
  // A link may be made before its target exists. By the time of the claim it points to a real
  // file, so a write or delete that followed it would show.
  fs::create_symlink(Path("outside"), Path("data/link.dat.tmp-abcd1234"));
  Put(Path("outside"), "precious");
  engine::LogCapture log;
  ASSERT_TRUE(engine::Persistence::Claim(Path("data")));
  EXPECT_FALSE(fs::exists(Path("data/events.dat.tmp-abcd1234")));
  EXPECT_TRUE(fs::exists(Path("data/events.dat")));
  EXPECT_TRUE(fs::exists(Path("data/notes.tmp-short")));
  EXPECT_TRUE(fs::is_symlink(Path("data/link.dat.tmp-abcd1234")));
  EXPECT_EQ(Text(Path("outside")), "precious");

  // Another process holding the lock: flock locks belong to the open file, so a second open
  // file of this process stands in for it.
  const int other = ::open(Path("data/.lock").c_str(), O_RDWR);
  // The claim has to be given up first: while its lock is held, LOCK_NB makes the flock below fail
  // at once.
  engine::Persistence::Release();
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(engine::Persistence::Claim(Path("data")));
  EXPECT_FALSE(engine::Persistence::Enabled());
  EXPECT_EQ(engine::Persistence::Reason(), "is in use by another running instance");
  ::close(other);
  // Closing the other descriptor dropped its lock, so the folder can be claimed again.
  EXPECT_TRUE(engine::Persistence::Claim(Path("data")));

  EXPECT_FALSE(engine::Persistence::Claim("/proc/nope"));
  // The two lines come from the locked folder and from /proc/nope; the two successful claims add
  // none.
  EXPECT_EQ(log.lines().size(), 2u) << "one line per refused claim";
}

TEST(JsonNesting, DeepDocumentsAreRefusedByAScanBracketsInTextsDoNotCount) {
  EXPECT_EQ(engine::JsonNestingFault(std::string(64, '[') + std::string(64, ']')), "");
  EXPECT_EQ(engine::JsonNestingFault(std::string(65, '[')), "nested deeper than 64 levels");
  EXPECT_EQ(engine::JsonNestingFault(std::string(1000000, '{')), "nested deeper than 64 levels");
  // One object whose text value holds 101 open brackets, the last after an escaped quote, so the
  // real depth is 1.
  EXPECT_EQ(engine::JsonNestingFault(R"({"a":")" + std::string(100, '[') + R"(\"["})"), "");
}

}  // namespace
