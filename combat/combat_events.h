#pragma once
// What happens in a fight, told to whoever shows or plays it (sparks, sounds, the camera's
// knock-out moment): a disc glancing off a wall, a reflector or another disc, a minion knocked
// out by a disc, an orb taken. One set per world; combat code raises, scenes listen.
//
//   CombatEvents::Of(world).knockOut.Subscribe([](const KnockOutEvent& hit) { ... });

#include "engine/core/math.h"
#include "engine/core/notification.h"
#include "engine/core/world.h"

namespace discarena {

class Minion;

struct RicochetEvent {
  engine::Vector3 point;   // where the disc touched
  engine::Vector3 normal;  // the surface's normal there
  const Minion* thrower = nullptr;
  bool offDisc = false;    // the other side was a disc
};

struct KnockOutEvent {
  const Minion* victim = nullptr;
  const Minion* thrower = nullptr;
  engine::Vector3 point;   // the victim's position
  engine::Vector3 push;    // the velocity the ragdoll takes
};

struct OrbEvent {
  const Minion* collector = nullptr;
  engine::Vector3 point;  // where the orb was
};

class CombatEvents : public engine::WorldSystem {
 public:
  static CombatEvents& Of(engine::World& world) { return world.GetOrAddSystem<CombatEvents>(); }
  engine::SystemOrder order() const override { return engine::SystemOrder::State; }
  engine::Notification<const RicochetEvent&> ricochet;
  engine::Notification<const KnockOutEvent&> knockOut;
  // An orb taken by a minion's body or disc (before it goes back to its pool).
  engine::Notification<const OrbEvent&> orbTaken;
};

}  // namespace discarena
