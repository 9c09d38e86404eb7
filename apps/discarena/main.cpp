// Disc Arena: the game executable.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/discarena/options.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/serial/inspect.h"
#include "events/install_analytics.h"

namespace {

engine::AppOptions AppOptionsFrom(const discarena::Options& options, std::uint64_t seed) {
  engine::AppOptions app;
  app.headless = options.headless;
  app.frames = options.frames;
  app.fps = options.fps;
  app.seed = seed;
  app.seedGiven = true;
  app.screenshot = options.screenshot;
  return app;
}

void BuildScene(engine::World& world, const discarena::Options& options) {
  discarena::AnalyticsOptions analytics;
  analytics.eventEndpoint = options.eventEndpoint;
  discarena::InstallAnalytics(world, analytics);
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
  if (!options.inspectFile.empty()) return engine::InspectStreamFile(options.inspectFile, std::cout, std::cerr);
  if (!options.dataDir.empty()) engine::DataFolder::SetPath(options.dataDir);

  std::uint64_t seed = options.seedGiven
                           ? options.seed
                           : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);

  engine::World world;
  engine::App app(AppOptionsFrom(options, seed), world);
  if (!app.Open()) {
    std::fprintf(stderr, "discarena: %s\n", app.error().c_str());
    return 1;
  }
  BuildScene(world, options);
  int code = app.Run();
  world.Quit();
  engine::Preferences::Save();
  return code;
}
