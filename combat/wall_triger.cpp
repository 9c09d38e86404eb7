/*
 * Counts down a wall's remaining hits, with a short cooldown between them, and on the last one
 * destroys the wall and spawns its break effect.
 */
#include "combat/wall_triger.h"

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace discarena {

namespace {
constexpr float kHitCooldown = 0.1f;
}

void WallTriger::Hit(engine::Vector3 position) {
  if (gameObject().destroying()) return;
  // The bound is inclusive: a hit landing exactly when the cooldown ends is still ignored.
  if (engine::Time::time() <= _hitTimer) return;
  if (_animationWall) _animationWall->Play();
  NumberHitsDestroy -= 1;
  if (NumberHitsDestroy <= 0) {
    engine::Destroy(&gameObject());
    if (_particleDestroy) engine::Instantiate(_particleDestroy, position, transform().rotation());
  }
  _hitTimer = engine::Time::time() + kHitCooldown;
}

}  // namespace discarena
