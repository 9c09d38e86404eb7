#pragma once
// The HUD layer of reward icons: a gem when the player collects a star, a kill icon when the
// player knocks a minion out, a multiplier icon. Each icon appears at the screen point of the
// world position where the reward was earned, shows its amount, flies to its HUD counter in
// diamondFxDuration seconds and disappears with a haptic tick while the counter pulses.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace discarena {

class UiParticleParent : public engine::Component {
 public:
  engine::Prefab diamondIcon;        // gem icon with a Text for the amount
  engine::Prefab killerIcon;         // kill icon with a Text
  engine::Prefab multipleScoreIcon;  // multiplier icon with a Text
  engine::Ref<engine::Transform> gemTarget;    // where gems fly; carries the pulse Animation
  engine::Ref<engine::Transform> killTarget;   // where kill icons fly (its own pulse when it has one)
  engine::Ref<engine::Transform> multiTarget;  // where multiplier icons fly
  float diamondFxDuration = 1;                 // flight time, seconds
  engine::Vector3 _oldScenesPosition;          // canvas position where the last gem or kill icon started
  engine::Ref<engine::ui::RectTransform> _canvasRectT;  // the whole HUD canvas

  // This component's own rectangle.
  engine::ui::RectTransform* rectTransform() const;

  // A gem icon showing `Score` from a world position to gemTarget.
  void CreateDiamonScoreIU(int Score, engine::Vector3 wordPosition);
  // A kill icon showing `killer`; `onParticleEnd` runs diamondFxDuration seconds later, also
  // when the target is hidden and no icon flies.
  void killeParticleUi(int killer, engine::Vector3 wordPosition, std::function<void()> onParticleEnd);
  // A multiplier icon showing `mult` to multiTarget (no haptics, no pulse).
  void CreateMultipleScoreUI(int mult, engine::Vector3 wordPosition);
  // A world point as a canvas position relative to the canvas's centre (canvas units).
  engine::Vector2 WordPointToScenesPosition(engine::Vector3 objectTransformPosition) const;

  // Icons flying now.
  int iconCount() const { return _icons; }

 private:
  // The shared flight of gem and kill icons; null when the target is hidden.
  engine::GameObject* CreatParticleIU(const engine::Prefab& generator, engine::Transform* target, int score,
                                      engine::Vector3 wordPosition);
  engine::GameObject* SpawnIcon(const engine::Prefab& generator, engine::Transform* target, int score,
                                engine::Vector2 position);
  engine::Routine Land(engine::Ref<engine::GameObject> icon, engine::Ref<engine::Transform> target);
  engine::Routine KillFlight(int killer, engine::Vector3 wordPosition, std::function<void()> onParticleEnd);
  engine::Routine MultiplierLand(engine::Ref<engine::GameObject> icon);

  int _icons = 0;
};

}  // namespace discarena
