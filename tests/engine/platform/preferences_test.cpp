/*
 * Checks that integer preferences outlive a reload only once they are saved, and that an
 * unreadable file is moved aside while callers get their fallback values. The preferences and the
 * data folder path are process-wide, so setup empties the test's folder, points the path at it and
 * then reloads, which drops values left by an earlier test. The tests then set, save, reload and
 * read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences::GetInt;
using engine::Preferences::HasKey;

// A fresh data folder per test; Reload() stands in for a restart of the game.
class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test binaries that run side by side out of
    // each other's folder.
    folder_ = fs::temp_directory_path() / ("discarena-prefs-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    engine::DataFolder::SetPath(folder_.string());
    engine::Preferences::Reload();
  }
  void TearDown() override {
    engine::Preferences::Reload();
    fs::remove_all(folder_);
  }
  std::string File() const { return (folder_ / "preferences.json").string(); }
  fs::path folder_;
};

TEST_F(PreferencesTest, ValuesSurviveARestartAndDeletesAreSaved) {
  engine::Preferences::SetInt("level", 7);
  engine::Preferences::SetInt("sound", 0);
  engine::Preferences::SetInt("gone", 3);
  engine::Preferences::DeleteKey("gone");
  ASSERT_TRUE(engine::Preferences::Save());
  // No temporary file is left beside the saved one.
  int entries = 0;
  for ([[maybe_unused]] auto& entry : fs::directory_iterator(folder_)) ++entries;
  EXPECT_EQ(entries, 1);

  engine::Preferences::Reload();
  EXPECT_EQ(GetInt("level"), 7);
  EXPECT_TRUE(HasKey("sound"));
  // The fallback 5 differs from the stored 0, so a zero mistaken for a missing key would show.
  EXPECT_EQ(GetInt("sound", 5), 0);
  EXPECT_FALSE(HasKey("gone"));
  EXPECT_EQ(GetInt("missing", -4), -4);

  engine::Preferences::DeleteAll();
  // Deleting changes only the values in memory until it is saved; without this the reload would
  // bring level 7 back from the file.
  ASSERT_TRUE(engine::Preferences::Save());
  engine::Preferences::Reload();
  EXPECT_FALSE(HasKey("level"));
}

TEST_F(PreferencesTest, UnsavedChangesAreLostOnRestart) {
  engine::Preferences::SetInt("level", 2);
  ASSERT_TRUE(engine::Preferences::Save());
  engine::Preferences::SetInt("level", 9);
  engine::Preferences::Reload();
  EXPECT_EQ(GetInt("level"), 2);
}

TEST_F(PreferencesTest, CorruptFilesAreSetAsideAndTheGameStartsFromDefaults) {
  const char* cases[] = {
      "{\"version\": 1, \"values\": {\"level\": 3",         // torn
      "\x01\x02garbage",                                      // not JSON
      "[1, 2, 3]",                                            // not an object
      "{\"version\": 1, \"values\": {\"level\": \"three\"}}",  // not an integer
      "{\"version\": 99, \"values\": {}}",                    // unknown version
      "{\"version\": 1, \"values\": {\"level\": 4294967297}}",  // wider than an int
      "{\"version\": 1, \"values\": {\"level\": 18446744073709551615}}",
  };
  for (const char* content : cases) {
    SCOPED_TRACE(content);
    // Also clears the previous round's set-aside copy, so each round can expect the suffix 1.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(File(), std::ios::binary) << content;
    engine::Preferences::Reload();
    // Capturing starts after Reload and still sees the message, so the file is read on first use,
    // here by GetInt, and not by Reload itself.
    engine::LogCapture capture;
    // 4294967297 is 2^32 + 1, which cut to 32 bits would give 1, the same as this fallback. For
    // that case the log line and the moved file tell a refusal from a cut value.
    EXPECT_EQ(GetInt("level", 1), 1);
    EXPECT_TRUE(capture.Contains("unreadable"));
    EXPECT_FALSE(fs::exists(File()));
    auto aside = engine::ReadFile(File() + ".corrupt-1");
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(*aside, content);

    // The next save writes a sound file again.
    engine::Preferences::SetInt("level", 4);
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Preferences::Reload();
    EXPECT_EQ(GetInt("level"), 4);
  }
}

}  // namespace
