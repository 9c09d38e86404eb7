/*
 * Checks bursts, steady emission, stopping, the particle cap and changes over a particle's life by
 * stepping a world and counting what is alive. The frame counts rest on the values set in Make: a
 * cycle of 1 s and a life of 0.5 s, in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystem* Make(bool loop, std::vector<ParticleSystem::Burst> bursts, float rate = 0) {
    GameObject* object = world.CreateGameObject("Effect");
    // Kept inactive during setup, so that activation starts the effect with its final loop, bursts
    // and rate.
    object->SetActive(false);
    auto* ps = object->AddComponent<ParticleSystem>();
    ps->main().loop = loop;
    ps->main().duration = 1;
    ps->main().startLifetime = 0.5f;
    ps->SetBursts(std::move(bursts));
    ps->SetRateOverTime(rate);
    object->SetActive(true);
    return ps;
  }
  World world;
  const float frame = 1.0f / 60;
};

TEST_F(ParticleSystemTest, LoopingBurstRepeatsEveryCycle) {
  auto* ps = Make(true, {{0, 12}});
  EXPECT_TRUE(ps->isPlaying());
  world.Step(frame);
  EXPECT_EQ(ps->particleCount(), 12);
  world.StepFrames(40, frame);  // past the particles' lifetime, inside the first cycle
  EXPECT_EQ(ps->particleCount(), 0);
  // 66 frames make 1.1 s: the second cycle's burst came at about 1 s and its particles are still
  // young.
  world.StepFrames(25, frame);  // into the second cycle
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, OneShotStopsPlayingOnceItsParticlesDie) {
  auto* ps = Make(false, {{0, 5}, {0.25f, 5}});
  // 20 frames are 0.33 s: the burst at 0.25 s has fired and the first five particles have not yet
  // reached 0.5 s.
  world.StepFrames(20, frame);
  EXPECT_EQ(ps->particleCount(), 10);
  world.StepFrames(90, frame);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  world.Step(frame);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearRemovesParticles) {
  auto* ps = Make(true, {}, 120);
  world.StepFrames(10, frame);
  const int alive = ps->particleCount();
  // 120 per second over 10/60 s gives 20; one more or less allows for rounding at the frame edges.
  EXPECT_NEAR(alive, 20, 1);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  world.Step(frame);
  EXPECT_EQ(ps->particleCount(), alive);  // they live out their lives
  world.StepFrames(40, frame);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  world.StepFrames(5, frame);
  EXPECT_GT(ps->particleCount(), 0);
  // With true, Stop also removes the living particles, unlike the plain Stop above.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->main().maxParticles = 3;
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleSystemTest, ColourAndSizeRunOverLife) {
  auto* ps = Make(false, {{0, 1}});
  ps->main().startColor = {1, 0.5f, 0, 1};
  ps->main().startSize = 2;
  ps->SetColorOverLifetime(Color::white(), {1, 1, 1, 0});
  ps->SetSizeOverLifetime(1, 0);
  world.Step(frame);
  ps->Simulate(0.25f);  // born with age 0 in that frame: now half of its 0.5 s life
  FramePacket packet;
  RenderSystem::Of(world).Gather(packet);
  ASSERT_EQ(packet.particles.size(), 1u);
  // At half life alpha has run from 1 to 0.5 and size from 2 to 2 * 0.5 = 1, while green keeps its
  // starting 0.5.
  EXPECT_NEAR(packet.particles[0].color.a, 0.5f, 0.02f);
  EXPECT_NEAR(packet.particles[0].color.g, 0.5f, 1e-4f);
  EXPECT_NEAR(packet.particles[0].size, 1.0f, 0.05f);
  EXPECT_NE(packet.FindTexture(packet.particles[0].texture), nullptr);
}

}  // namespace
}  // namespace engine
