#pragma once
// Keeps the free physics bodies on its object and below it (a knocked-out body's parts, a
// dropped disc) inside the arena: a body that would leave the arena's outline is put back on
// the edge and loses the part of its velocity that points out. Without an arena it does nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Rigidbody;
}

namespace discarena {

class ArenaKeeper : public engine::Component {
 public:
  float inset = 0.3f;  // distance kept from the edge, world units

  void Start() override;
  void FixedUpdate() override;

 private:
  std::vector<engine::Ref<engine::Rigidbody>> _bodies;
};

}  // namespace discarena
