// Cost of the per-frame animation and mixing work.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth_clips.h"
#include "engine/core/game_object.h"

namespace {

// Mixing one 512-frame device block with a number of voices at varied pitch.
void BM_MixVoices(benchmark::State& state) {
  engine::Mixer mixer(48000);
  auto clips = engine::SynthClips::All();
  const int voices = int(state.range(0));
  for (int i = 0; i < voices; ++i) {
    // The second value runs from 0.9 to 1.09 and repeats after 20 voices, so voice 25 gets 0.95
    // like voice 5.
    engine::VoiceSettings settings{0.5f, 0.9f + 0.01f * float(i % 20), true, nullptr};
    mixer.Start(clips[size_t(i) % clips.size()], std::uint64_t(i + 1), settings);
  }
  // Two floats per frame, 1024 in all, allocated outside the loop so that the allocation is not
  // timed.
  std::vector<float> block(512 * 2);
  for (auto _ : state) {
    mixer.Mix(block.data(), 512);
    // Keeps the compiler from discarding the mixed samples as unused.
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixVoices)->Arg(8)->Arg(32);

// One animation phase of a level's worth of minions: a blend state posing two limbs each.
void BM_AnimateMinions(benchmark::State& state) {
  engine::World world;
  auto idle = std::make_shared<engine::AnimationClip>("Idle", 1.0f, engine::WrapMode::Loop);
  auto run = std::make_shared<engine::AnimationClip>("Run", 0.5f, engine::WrapMode::Loop);
  // Both clips drive the same two limbs, so the blend has two poses to combine for each of them.
  for (auto* clip : {idle.get(), run.get()}) {
    clip->AddCurve("ArmL", engine::CurveChannel::LocalEulerAngles, [](float s) { return engine::Vector3(40 * s, 0, 0); });
    clip->AddKeys("ArmR", engine::CurveChannel::LocalPosition, {{0, {0, 0, 0}}, {0.25f, {0, 0.2f, 0}}, {0.5f, {0, 0, 0}}});
  }
  auto controller = std::make_shared<engine::AnimatorController>("Minion");
  controller->AddFloat("Blend");
  controller->AddBlendState("Locomotion", "Blend", {{idle, 0}, {run, 1}});
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* body = world.CreateGameObject("Minion");
    // The child names must match the names given to the curves above, or the clips would have no
    // limbs to pose.
    world.CreateGameObject("ArmL", &body->transform());
    world.CreateGameObject("ArmR", &body->transform());
    auto* animator = body->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(controller);
    // Weights run from 0 to 0.9 and then repeat: minion 5 gets 0.5, halfway between idle and run,
    // and minion 11 gets 0.1.
    animator->SetFloat("Blend", float(i % 10) / 10.0f);
  }
  // The timed part is the whole world step, not the animators alone; building the scene stays
  // outside.
  for (auto _ : state) world.Step(1.0f / 60.0f);
  state.counters["minions"] = double(count);
}
BENCHMARK(BM_AnimateMinions)->Arg(12);

}  // namespace
