// Disc Arena: the game executable.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/discarena/options.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"

namespace {

int RunHeadless(const discarena::Options& options) {
  engine::World world;
  const float frameTime = float(1.0 / options.fps);
  const int frames = options.frames >= 0 ? options.frames : 600;
  for (int frame = 0; frame < frames && !world.quitting(); ++frame) world.Step(frameTime);
  world.Quit();
  engine::Preferences::Save();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  discarena::ParseResult parsed = discarena::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "discarena: %s\n", parsed.error.c_str());
    return 2;
  }
  const discarena::Options& options = parsed.options;
  if (options.help) {
    std::cout << discarena::UsageText();
    return 0;
  }
  if (!options.dataDir.empty()) engine::DataFolder::SetPath(options.dataDir);
  std::uint64_t seed = options.seedGiven
                           ? options.seed
                           : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  return RunHeadless(options);
}
