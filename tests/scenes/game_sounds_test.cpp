// The game scene hears the combatants: a ricochet reported by a disc plays the "Ricochet" sound.

#include <gtest/gtest.h>

#include "combat/session_hooks.h"
#include "game/audio_manager.h"
#include "game/sound.h"
#include "tests/scenes/headless_game.h"

namespace {

TEST(GameSounds, ARicochetPlaysTheRicochetSound) {
  game_scene_test::HeadlessGame game;
  ASSERT_TRUE(game.opened);
  ASSERT_TRUE(game.Frames(1));
  auto found = discarena::AudioManager::listSound().find("Ricochet");
  ASSERT_NE(found, discarena::AudioManager::listSound().end());
  engine::AudioSource* source = found->second->source.get();
  ASSERT_NE(source, nullptr);
  const int before = source->voiceCount();
  discarena::SessionHooks::Of(game.world).Ricochet({1, 0.6f, 2});
  EXPECT_EQ(source->voiceCount(), before + 1);
}

}  // namespace
