#pragma once
// One selectable minion body: its own animator (only its avatar is used), the hand that holds
// the frisbee and the sprite of its direction arrow.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace discarena {

class Skin : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;        // the body's bone mapping (avatar)
  engine::Ref<engine::Transform> frisbeeParent;  // the hand that holds the frisbee
  engine::Ref<engine::SpriteRenderer> arrow;     // the direction arrow for this body
};

}  // namespace discarena
