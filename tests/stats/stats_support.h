#pragma once
// Shared set-up of the statistics tests: a temporary data folder, a headless world, a component
// that runs routines for services, and a frame-rate meter with a set value.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "stats/coroutine_launcher.h"
#include "stats/fps_manager.h"

namespace stats_test {

constexpr float kFrame = 1.0f / 60.0f;

// Frames that make up `seconds` of game time at kFrame.
inline int Frames(double seconds) { return int(seconds * 60.0 + 0.5); }

struct Launcher : engine::Component, discarena::CoroutineLauncher {
  engine::Coroutine StartCoroutineTask(engine::Routine routine) override { return StartCoroutine(std::move(routine)); }
  void StopCoroutineTask(const engine::Coroutine& routine) override { StopCoroutine(routine); }
};

struct FixedFps : discarena::FpsManager {
  Subscription SubscribeFpsEvent(FpsListener listener) override { return event.Subscribe(std::move(listener)); }
  void UnsubscribeFpsEvent(Subscription subscription) override { event.Unsubscribe(subscription); }
  std::int32_t GetFps() override { return fps; }
  engine::Notification<std::int32_t> event;
  std::int32_t fps = 60;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string ReferencePath(const std::string& name) { return std::string(DISCARENA_NRBF_DIR) + "/" + name; }

// A fresh data folder per test, removed afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "discarena-stats-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    engine::DataFolder::SetPath(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string folder_;
};

}  // namespace stats_test
