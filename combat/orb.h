#pragma once
// Marks a collectible orb: an object tagged "Orb" with a trigger volume, placed and pooled by
// the spawner. Minions and their frisbees collect it on contact.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace discarena {

class Orb : public engine::Component {
 public:
  engine::Ref<engine::GameObject> vfx;  // not used by any step
};

}  // namespace discarena
