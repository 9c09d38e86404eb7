/*
 * Builds in code the short clips that the HUD plays: scale keys for the countdown, the pulse and
 * the banner, a sideways sway for the hint, and a clip without keys for the flash. Each goes
 * through Attach, which adds an Animation component to the object. The sway starts by itself; the
 * others wait to be played. AddThrowSound instead hooks a sound to an Animator that already
 * exists.
 */
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/audio_manager.h"
#include "scenes/game_scene_parts.h"

namespace discarena::game_scene_parts {

namespace {

using engine::AnimationClip;
using engine::CurveChannel;
using engine::Keyframe;
using engine::Vector3;

engine::Ref<engine::Animation> Attach(engine::GameObject& object, std::shared_ptr<AnimationClip> clip, bool automatic) {
  auto* animation = object.AddComponent<engine::Animation>();
  animation->SetPlayAutomatically(automatic);
  animation->SetClip(std::move(clip));
  return engine::Ref<engine::Animation>(animation);
}

// Z stays 1, since the scaled objects are flat.
Vector3 Uniform(float scale) { return {scale, scale, 1}; }

}  // namespace

engine::Ref<engine::Animation> AddCountdownAnimation(engine::GameObject& countdown) {
  auto clip = std::make_shared<AnimationClip>("123Go", kCountdownLength);
  clip->AddEvent(0.0f, "ResetGo");
  std::vector<Keyframe> keys;
  // ResetGo at 0 and NextGo at the three later beats step the text through 3, 2, 1 and "Go".
  const float beats[4] = {0.0f, 0.666f, 1.333f, 2.0f};
  for (int beat = 0; beat < 4; ++beat) {
    const float t = beats[beat];
    if (beat > 0) clip->AddEvent(t, "NextGo");
    keys.push_back({t, Uniform(1.6f)});
    keys.push_back({t + 0.12f, Uniform(0.95f)});
    keys.push_back({t + 0.2f, Uniform(1.0f)});
  }
  // The last beat's keys end at 2.2, so kCountdownLength must stay above 2.35 to keep the keys in
  // time order.
  keys.push_back({kCountdownLength - 0.15f, Uniform(1.0f)});
  keys.push_back({kCountdownLength, Uniform(0.0f)});
  clip->AddKeys("", CurveChannel::LocalScale, std::move(keys));
  return Attach(countdown, std::move(clip), false);
}

engine::Ref<engine::Animation> AddPulseAnimation(engine::GameObject& target) {
  auto clip = std::make_shared<AnimationClip>("Pulse", 0.3f);
  clip->AddKeys("", CurveChannel::LocalScale, {{0.0f, Uniform(1.0f)}, {0.1f, Uniform(1.35f)}, {0.3f, Uniform(1.0f)}});
  return Attach(target, std::move(clip), false);
}

engine::Ref<engine::Animation> AddSizeUpAnimation(engine::GameObject& banner) {
  auto clip = std::make_shared<AnimationClip>("SizeUp", 1.2f);
  clip->AddKeys("", CurveChannel::LocalScale,
                {{0.0f, Uniform(0.0f)}, {0.15f, Uniform(1.25f)}, {0.3f, Uniform(1.0f)}, {0.95f, Uniform(1.0f)},
                 {1.2f, Uniform(0.0f)}});
  return Attach(banner, std::move(clip), false);
}

engine::Ref<engine::Animation> AddFlashAnimation(engine::GameObject& flash) {
  // Carries no keys: FlashFader reads the clip's running time and works out the opacity.
  return Attach(flash, std::make_shared<AnimationClip>("BlackFlash", kFlashLength), false);
}

void AddHintSway(engine::GameObject& finger) {
  auto clip = std::make_shared<AnimationClip>("Sway", 1.6f, engine::WrapMode::Loop);
  // The keys set the position outright, so they are offsets from where the finger stands now.
  // First and last key agree, so the loop has no jump.
  const Vector3 start = finger.transform().localPosition();
  clip->AddKeys("", CurveChannel::LocalPosition,
                {{0.0f, start + Vector3{-140, 0, 0}}, {0.8f, start + Vector3{140, 0, 0}}, {1.6f, start + Vector3{-140, 0, 0}}});
  Attach(finger, std::move(clip), true);
}

void AddThrowSound(engine::GameObject& minion) {
  if (auto* animator = minion.GetComponentInChildren<engine::Animator>(true))
    animator->AddEventHandler("ThrowFrisbee", [](const engine::AnimationEvent&) { AudioManager::play("Throw"); });
}

}  // namespace discarena::game_scene_parts
