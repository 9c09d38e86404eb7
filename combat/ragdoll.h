#pragma once
// The body a knocked-out minion leaves behind. The minion creates it from its ragdoll template
// and sets `velocityDirection` and `index` before its first frame; on that frame the ragdoll
// shows body mesh `index` only (on the ragdoll's rig), flings every rigid body below it by the
// force of the hit, and tints the body plainly with `ragdollColor` (no texture).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace discarena {

class Ragdoll : public engine::Component {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> molshi;              // its bone list is the rig
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnat;  // one body mesh per minion skin
  engine::Color ragdollColor{0.55f, 0.55f, 0.6f, 1};            // tint of a knocked-out body
  engine::Vector3 velocityDirection;  // force of the hit, world units per second (set at creation)
  int index = 0;                      // the minion's skin index (set at creation)

  void Start() override;
};

}  // namespace discarena
