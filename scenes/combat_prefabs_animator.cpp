// Animation data of the combatants: the minion's state machine and its procedural clips, the
// skins' bone mappings, the breakable wall's hit clip and the orbs' bob. Kept apart from the
// render headers (they cannot share a source file).

#include <cmath>
#include <memory>

#include "combat/minion.h"
#include "combat/skin.h"
#include "combat/wall_triger.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "scenes/combat_prefabs.h"

namespace discarena::CombatPrefabs {

using engine::AnimationClip;
using engine::CurveChannel;
using engine::Vector3;

namespace {

constexpr float kTwoPi = 6.2831853f;

// Everything the body animation moves sits under this pivot of the minion root.
constexpr const char* kVisual = "Visual";

// A slow sway; the pivot is never scaled, since scaling it would scale the disc in the hand.
std::shared_ptr<AnimationClip> IdleClip() {
  auto clip = std::make_shared<AnimationClip>("Idle", 1.6f, engine::WrapMode::Loop);
  clip->AddCurve(kVisual, CurveChannel::LocalPosition, [](float s) {
    return Vector3{0, 0.02f * (1 + std::sin(s / 1.6f * kTwoPi)), 0};
  });
  clip->AddCurve(kVisual, CurveChannel::LocalEulerAngles, [](float) { return Vector3::zero(); });
  return clip;
}

// A bouncy waddle: two hops per cycle, rolling side to side, leaning into the walk.
std::shared_ptr<AnimationClip> WalkClip() {
  constexpr float kLength = 0.5f;
  auto clip = std::make_shared<AnimationClip>("Walk", kLength, engine::WrapMode::Loop);
  clip->AddCurve(kVisual, CurveChannel::LocalPosition, [](float s) {
    return Vector3{0, 0.12f * std::fabs(std::sin(s / kLength * kTwoPi)), 0};
  });
  clip->AddCurve(kVisual, CurveChannel::LocalEulerAngles, [](float s) {
    return Vector3{8.0f, 0, 9.0f * std::sin(s / kLength * kTwoPi)};
  });
  return clip;
}

// Wind up by turning away, whip round and release, follow through, settle.
std::shared_ptr<AnimationClip> ThrowClip() {
  auto clip = std::make_shared<AnimationClip>("Throw", 0.45f);
  clip->AddKeys(kVisual, CurveChannel::LocalEulerAngles,
                {{0.0f, {0, 0, 0}}, {0.12f, {-6, -55, 0}}, {0.2f, {10, 20, 0}}, {0.3f, {12, 40, 0}}, {0.45f, {0, 0, 0}}});
  clip->AddKeys(kVisual, CurveChannel::LocalPosition,
                {{0.0f, {0, 0, 0}}, {0.12f, {0, -0.06f, -0.1f}}, {0.22f, {0, 0.04f, 0.14f}}, {0.45f, {0, 0, 0}}});
  clip->AddEvent(0.2f, "ThrowFrisbee");
  return clip;
}

// The reach for the returning disc. Its length is four times the cue lead of the catch (the
// state plays it at speed 4, in 0.5 s), so the hand opens just before the disc arrives.
std::shared_ptr<AnimationClip> ThrowBackwardClip() {
  auto clip = std::make_shared<AnimationClip>("ThrowBackward", 2.0f);
  clip->AddKeys(kVisual, CurveChannel::LocalEulerAngles,
                {{0.0f, {0, 0, 0}}, {1.0f, {-14, 25, 0}}, {1.5f, {-16, 30, 0}}, {2.0f, {0, 0, 0}}});
  clip->AddKeys(kVisual, CurveChannel::LocalPosition,
                {{0.0f, {0, 0, 0}}, {1.4f, {0, -0.08f, 0}}, {1.7f, {0, 0.04f, 0}}, {2.0f, {0, 0, 0}}});
  return clip;
}

// The disc cannot come straight back: a shrug and a short head shake.
std::shared_ptr<AnimationClip> CalmDownClip() {
  auto clip = std::make_shared<AnimationClip>("CalmDown", 0.5f);
  clip->AddKeys(kVisual, CurveChannel::LocalEulerAngles,
                {{0.0f, {0, 0, 0}}, {0.1f, {0, -14, 4}}, {0.22f, {0, 14, -4}}, {0.34f, {0, -8, 2}}, {0.5f, {0, 0, 0}}});
  clip->AddKeys(kVisual, CurveChannel::LocalPosition, {{0.0f, {0, 0, 0}}, {0.5f, {0, 0, 0}}});
  return clip;
}

std::shared_ptr<engine::AnimatorController> MinionController() {
  static const std::shared_ptr<engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("Minion");
    c->AddTrigger("Throw");
    c->AddTrigger("Grab");
    c->AddTrigger("CalmDown");
    c->AddFloat("Blend");
    c->AddBlendState("Locomotion", "Blend", {{IdleClip(), 0.0f}, {WalkClip(), 1.0f}});
    c->AddState("Throw", ThrowClip());
    c->AddState("Grab", ThrowBackwardClip()).speed = 4.0f;
    c->AddState("CalmDown", CalmDownClip());
    c->AddTransition("Locomotion", "Throw").When(engine::ConditionMode::If, "Throw").Duration(0.04f);
    c->AddTransition("Throw", "Locomotion").AfterExitTime(1.0f).Duration(0.1f);
    c->AddTransition("Locomotion", "Grab").When(engine::ConditionMode::If, "Grab").Duration(0.05f);
    c->AddTransition("CalmDown", "Grab").When(engine::ConditionMode::If, "Grab").Duration(0.05f);
    c->AddTransition("Grab", "Locomotion").AfterExitTime(1.0f).Duration(0.1f);
    c->AddTransition("Locomotion", "CalmDown").When(engine::ConditionMode::If, "CalmDown").Duration(0.05f);
    c->AddTransition("CalmDown", "Locomotion").AfterExitTime(1.0f).Duration(0.15f);
    return c;
  }();
  return controller;
}

std::shared_ptr<engine::Avatar> MinionAvatar() {
  static const std::shared_ptr<engine::Avatar> avatar = [] {
    auto a = std::make_shared<engine::Avatar>();
    a->name = "Minion";
    a->bones = {{"Hips", "Body"}, {"Head", "Head"}, {"LeftHand", "HandL"}, {"RightHand", "HandR"}};
    return a;
  }();
  return avatar;
}

}  // namespace

void AddMinionAnimator(engine::GameObject& root, Minion& minion) {
  auto* animator = root.AddComponent<engine::Animator>();
  animator->SetRuntimeAnimatorController(MinionController());
  minion.minionAnimator = animator;
}

void AddSkinAvatar(engine::GameObject& skin) {
  auto* animator = skin.AddComponent<engine::Animator>();
  animator->SetAvatar(MinionAvatar());
  if (Skin* look = skin.GetComponent<Skin>()) look->animator = animator;
}

void AddWallHitAnimation(engine::GameObject& wall, WallTriger& triger) {
  static const std::shared_ptr<AnimationClip> hit = [] {
    auto clip = std::make_shared<AnimationClip>("WallHit", 0.3f);
    clip->AddKeys("Body", CurveChannel::LocalScale,
                  {{0.0f, {1, 1, 1}}, {0.06f, {1.02f, 1.1f, 1.5f}}, {0.16f, {0.99f, 0.96f, 0.9f}}, {0.3f, {1, 1, 1}}});
    // The cracks grow in with the first hit and stay.
    clip->AddKeys("Cracks", CurveChannel::LocalScale, {{0.0f, {1, 0.2f, 1}}, {0.12f, {1, 1, 1}}});
    return clip;
  }();
  auto* animation = wall.AddComponent<engine::Animation>();
  animation->SetPlayAutomatically(false);
  animation->SetClip(hit);
  triger._animationWall = animation;
}

void AddBob(engine::GameObject& object, float height, float seconds) {
  auto clip = std::make_shared<AnimationClip>("Bob", seconds, engine::WrapMode::Loop);
  const float base = object.transform().localPosition().y;
  clip->AddCurve("", CurveChannel::LocalPosition, [height, seconds, base](float s) {
    return Vector3{0, base + height * 0.5f * (1 + std::sin(s / seconds * kTwoPi)), 0};
  });
  auto* animation = object.AddComponent<engine::Animation>();
  animation->SetClip(clip);
  animation->SetPlayAutomatically(true);
}

}  // namespace discarena::CombatPrefabs
