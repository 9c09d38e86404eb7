#pragma once
// Pieces of the game scene shared by its source files: the HUD layout, its animation clips, the
// minion templates.

#include <string>

#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace engine {
class Animation;
class GameObject;
class World;
}  // namespace engine

namespace discarena {

struct GameScene;

namespace game_scene_parts {

// Seconds of the countdown clip: beats at 0 (3), 0.666 (2), 1.333 (1) and 2 ("Go").
inline constexpr float kCountdownLength = 2.666f;
// Real seconds from the player's knock-out to the lose screen: the fall plays in slow motion.
inline constexpr float kLoseCardDelay = 1.2f;
// Seconds of the black flash; fully black at half.
inline constexpr float kFlashLength = 0.5f;

// The countdown: a pop of the object's scale on every beat, ResetGo at 0 and NextGo on the
// three beats after it.
engine::Ref<engine::Animation> AddCountdownAnimation(engine::GameObject& countdown);
// A short swell of the object's scale (counters when an icon lands).
engine::Ref<engine::Animation> AddPulseAnimation(engine::GameObject& target);
// The "size up" banner: pops in, holds, shrinks away.
engine::Ref<engine::Animation> AddSizeUpAnimation(engine::GameObject& banner);
// The black flash's clip; the flash is fully black at half its length.
engine::Ref<engine::Animation> AddFlashAnimation(engine::GameObject& flash);
// The hint's finger sways left and right, looping.
void AddHintSway(engine::GameObject& finger);

// The minion's throw release (its animator's "ThrowFrisbee" event) plays the sound "Throw".
void AddThrowSound(engine::GameObject& minion);

// The HUD canvas with every layer, the touch pad and the pointer overlay, wired into `scene`.
void BuildHud(engine::World& world, GameScene& scene);

// Sparks, pops, hit-stop, camera jolts, the player's knock-out moment and the music loop,
// wired to the fight's events. After the HUD and the session controller.
void AddGameFeel(engine::World& world, GameScene& scene);

// The player's and the AI's minion templates (the AI with its pointer target).
engine::Prefab PlayerPrefab();
engine::Prefab AiPrefab();
// A star pick-up with its trigger behaviour.
engine::Prefab StarPrefab();

}  // namespace game_scene_parts
}  // namespace discarena
