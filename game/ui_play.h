#pragma once
// The play layer (HUD): the score, kill and level counters, the slide-to-play hint and the
// frisbee size-up animation.

#include "engine/core/object.h"
#include "game/ui_base_layer.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

namespace discarena {

class UiPlay : public UiBaseLayer {
 public:
  engine::Ref<engine::ui::Text> txt_scoreCount;   // score
  engine::Ref<engine::ui::Text> txt_KilledCount;  // kills
  engine::Ref<engine::ui::Text> txt_Level;        // "Stage NN"
  engine::Ref<engine::GameObject> slideToPlay;    // the hint that invites the first drag
  engine::Ref<engine::Animation> sizUpAnimation;  // played when the player's frisbee grows
};

}  // namespace discarena
