// The showcase with its HUD in a real window (skipped without a display), and the UI's share of
// a frame headless: layout, text and quads for the HUD, and laying out a paragraph of rich text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/render/draw_plan.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_system.h"
#include "scenes/showcase_scene.h"

namespace {

discarena::ShowcaseOptions Quiet() {
  discarena::ShowcaseOptions options;
  // Both showcase benchmarks build their scene from these options, so audio stays closed with and
  // without a window.
  options.openAudio = false;
  return options;
}

void BM_RenderShowcase(benchmark::State& state) {
  // Either variable is enough, X11 or Wayland; the run is skipped only when both are unset.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  // Declared before the app that is given it, so it is destroyed after the app.
  engine::World world;
  engine::AppOptions options;
  options.vsync = false;
  engine::App app(options, world);
  if (!app.Open()) {
    state.SkipWithError("no window could be opened");
    return;
  }
  discarena::BuildShowcaseScene(world, Quiet());
  // Untimed frames first, so that one-time setup does not weigh on the average.
  for (int i = 0; i < 5; ++i) app.Frame();
  for (auto _ : state) app.Frame();
  const engine::RenderSystem& render = engine::RenderSystem::Of(world);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = double(render.drawCalls());
  state.counters["uiQuads"] = double(render.lastPacket().uiQuads.size());
}
BENCHMARK(BM_RenderShowcase)->Unit(benchmark::kMillisecond)->UseRealTime();

// The HUD's layout and quads each frame, without drawing.
void BM_GatherShowcaseHud(benchmark::State& state) {
  engine::World world;
  discarena::BuildShowcaseScene(world, Quiet());
  world.StepFrames(3);
  engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(world);
  engine::FramePacket packet;
  for (auto _ : state) {
    // One packet serves every pass. Clearing it first makes the quad count read after the loop
    // that of a single pass instead of a growing total.
    packet.Clear();
    // No window supplies a size here, so the packet gets a fixed portrait one before the HUD is
    // drawn into it.
    packet.width = 540;
    packet.height = 960;
    ui.Draw(packet);
    benchmark::DoNotOptimize(packet.uiQuads.data());
  }
  state.counters["uiQuads"] = double(packet.uiQuads.size());
  // Planning runs once, after the timed loop, so it adds nothing to the measured time.
  state.counters["uiDrawCalls"] = double(engine::PlanFrame(packet).uiRuns.size());
}
BENCHMARK(BM_GatherShowcaseHud)->Unit(benchmark::kMicrosecond);

// Parsing and laying out a wrapped paragraph with colour tags and inline sprites.
void BM_LayoutRichParagraph(benchmark::State& state) {
  const auto font = engine::ui::Fonts::Bold();
  if (!font) {
    state.SkipWithError("DejaVu Sans Bold is not installed");
    return;
  }
  std::string text;
  // The sprite index wraps at 12, so i = 13 uses sprite 1. The sheet registered below has 4 × 3 =
  // 12 cells, which covers indices 0 to 11.
  for (int i = 0; i < 20; ++i)
    text += "<sprite=\"AllFlags\" index=" + std::to_string(i % 12) + ">  Player <color=#FFD12E>" + std::to_string(i) +
            "</color> threw a disc across the arena. ";
  engine::ui::SpriteSheetRegistry sheets;
  sheets.Register("AllFlags", {std::make_shared<engine::Texture>(512, 192), 4, 3});
  engine::ui::TextSettings settings;
  // The settings are handed bare pointers, so `font` and `sheets` must stay alive until the last
  // layout call.
  settings.font = font.get();
  settings.fontSize = 48;
  settings.sheets = &sheets;
  engine::ui::TextLayout laid;
  for (auto _ : state) {
    laid = engine::ui::LayoutText(engine::ui::ParseRichText(text), int(text.size()), settings, {0, 0, 1000, 2000});
    benchmark::DoNotOptimize(laid.quads.data());
  }
  state.counters["glyphs"] = double(laid.quads.size());
  state.counters["lines"] = double(laid.lines.size());
}
BENCHMARK(BM_LayoutRichParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
