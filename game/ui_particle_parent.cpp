/*
 * Spawns icons under this component, leaves their flight to MoveToPosition and removes them from a
 * coroutine timed by the same diamondFxDuration. Gem and kill icons share CreatParticleIU and
 * Land, while multiplier icons go straight to SpawnIcon and end in MultiplierLand. SpawnIcon
 * raises the icon count, and the landing coroutine lowers it when it destroys the icon.
 */
#include "game/ui_particle_parent.h"

#include "behaviours/timed_motion.h"
#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/platform/haptics.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"

namespace discarena {

engine::ui::RectTransform* UiParticleParent::rectTransform() const { return GetComponent<engine::ui::RectTransform>(); }

// Viewport coordinates run 0..1 from a corner, canvas positions from the centre: on a canvas 1080
// wide, x = 0.75 gives 810 − 540 = 270. Without a main camera the icon starts at the centre.
engine::Vector2 UiParticleParent::WordPointToScenesPosition(engine::Vector3 objectTransformPosition) const {
  engine::Camera* camera = engine::Camera::main();
  const engine::Vector3 viewport = camera ? camera->WorldToViewportPoint(objectTransformPosition)
                                          : engine::Vector3{0.5f, 0.5f, 0};
  engine::ui::RectTransform* canvas = _canvasRectT.get();
  const engine::ui::Rect rect = canvas ? canvas->rect() : engine::ui::Rect{};
  const float w = rect.width, h = rect.height;
  return {viewport.x * w - w * 0.5f, viewport.y * h - h * 0.5f};
}

engine::GameObject* UiParticleParent::SpawnIcon(const engine::Prefab& generator, engine::Transform* target, int score,
                                                engine::Vector2 position) {
  if (!generator) return nullptr;
  engine::GameObject* icon = engine::Instantiate(generator, &transform());
  if (!icon) return nullptr;
  if (auto* label = icon->GetComponentInChildren<engine::ui::Text>(true)) label->SetText(std::to_string(score));
  auto* rect = icon->GetComponent<engine::ui::RectTransform>();
  if (!rect) rect = icon->AddComponent<engine::ui::RectTransform>();
  rect->SetAnchoredPosition(position);
  // The rectangle must be placed before the mover is set up, because the flight starts from the
  // world position read below.
  rect->Apply();
  auto* mover = icon->AddComponent<MoveToPosition>();
  mover->starPosition = icon->transform().position();
  // The goal is read once, so a counter that moves later is not followed. Without a target the
  // icon stays where it appeared.
  mover->endPosition = target ? target->position() : mover->starPosition;
  mover->duration = diamondFxDuration;
  ++_icons;
  return icon;
}

engine::GameObject* UiParticleParent::CreatParticleIU(const engine::Prefab& generator, engine::Transform* target,
                                                      int score, engine::Vector3 wordPosition) {
  // The haptic comes before the target check, so the reward is felt even when no icon flies.
  engine::Haptics::Pop();
  if (!target || !target->gameObject().activeInHierarchy()) return nullptr;
  const engine::Vector2 position = WordPointToScenesPosition(wordPosition);
  _oldScenesPosition = {position.x, position.y, 0};
  engine::GameObject* icon = SpawnIcon(generator, target, score, position);
  if (icon) StartCoroutine(Land(icon, target));
  return icon;
}

// Kill icons pulse their own counter when it has a pulse; every other flight pulses the gems'.
engine::Routine UiParticleParent::Land(engine::Ref<engine::GameObject> icon, engine::Ref<engine::Transform> target) {
  // The icon or the counter may be destroyed during this wait, so both come in as Refs and are
  // tested again afterwards.
  co_await engine::WaitForSeconds{diamondFxDuration};
  engine::Animation* pulse = target ? target->gameObject().GetComponent<engine::Animation>() : nullptr;
  if (!pulse && gemTarget) pulse = gemTarget->gameObject().GetComponent<engine::Animation>();
  if (pulse) pulse->Play();
  co_await engine::WaitForEndOfFrame{};
  engine::Haptics::Peek();
  if (icon) {
    engine::Destroy(icon.get());
    --_icons;
  }
  co_await engine::NextFrame{};
}

void UiParticleParent::CreateDiamonScoreIU(int Score, engine::Vector3 wordPosition) {
  CreatParticleIU(diamondIcon, gemTarget.get(), Score, wordPosition);
}

void UiParticleParent::killeParticleUi(int killer, engine::Vector3 wordPosition, std::function<void()> onParticleEnd) {
  StartCoroutine(KillFlight(killer, wordPosition, std::move(onParticleEnd)));
}

engine::Routine UiParticleParent::KillFlight(int killer, engine::Vector3 wordPosition,
                                             std::function<void()> onParticleEnd) {
  CreatParticleIU(killerIcon, killTarget.get(), killer, wordPosition);
  co_await engine::WaitForSeconds{diamondFxDuration};
  // Calling an empty std::function would throw, so the callback is optional.
  if (onParticleEnd) onParticleEnd();
}

void UiParticleParent::CreateMultipleScoreUI(int mult, engine::Vector3 wordPosition) {
  engine::GameObject* icon = SpawnIcon(multipleScoreIcon, multiTarget.get(), mult, WordPointToScenesPosition(wordPosition));
  if (icon) StartCoroutine(MultiplierLand(icon));
}

engine::Routine UiParticleParent::MultiplierLand(engine::Ref<engine::GameObject> icon) {
  // The extra 0.3 s keeps the icon readable at its target: a 1 s flight is removed after 1.3 s.
  co_await engine::WaitForSeconds{diamondFxDuration + 0.3f};
  co_await engine::WaitForEndOfFrame{};
  if (icon) {
    engine::Destroy(icon.get());
    --_icons;
  }
  co_await engine::NextFrame{};
}

}  // namespace discarena
