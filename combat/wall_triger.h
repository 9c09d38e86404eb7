#pragma once
// A breakable wall: each ricochet of a thrown frisbee off it counts as a hit (hits closer than
// 0.1 s of game time count once); after NumberHitsDestroy hits the wall breaks, leaving its
// break effect at the hit point.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace engine {
class Animation;
}

namespace discarena {

class WallTriger : public engine::Component {
 public:
  int NumberHitsDestroy = 3;                   // hits left until the wall breaks
  engine::Ref<engine::Animation> _animationWall;  // the hit animation
  engine::Prefab _particleDestroy;             // the break effect (removes itself)
  float _hitTimer = 0;                         // game time until which further hits are ignored

  // A frisbee hit at a world position.
  void Hit(engine::Vector3 position);
};

}  // namespace discarena
