/*
 * Builds an animation whose clip calls functions by name at given times, with automatic play
 * switched off so that a countdown or flash runs only when the code under test starts it.
 */
#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "session_fixture.h"

namespace game_test {

engine::Ref<engine::Animation> AddClip(engine::GameObject& object, const std::string& name, float length,
                           const std::vector<std::pair<float, std::string>>& events) {
  auto clip = std::make_shared<engine::AnimationClip>(name, length);
  for (const auto& [time, function] : events) clip->AddEvent(time, function);
  auto* animation = object.AddComponent<engine::Animation>();
  animation->SetPlayAutomatically(false);
  animation->SetClip(clip);
  return engine::Ref<engine::Animation>(animation);
}

}  // namespace game_test
