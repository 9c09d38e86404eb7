// Contacts: collected from the step into the pair table, then delivered to components.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace engine::detail {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

ColliderImpl* SolidAt(const BodyImpl* body, int index) {
  if (!body || index < 0 || index >= int(body->solids.size())) return nullptr;
  return body->solids[size_t(index)];
}

btVector3 VelocityAt(const ColliderImpl& c, const btVector3& point) {
  if (!c.body || !c.body->inWorld) return btVector3(0, 0, 0);
  const btRigidBody& body = *c.body->body;
  return body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition());
}

// The colliders a Bullet object stands for.
struct Members {
  ColliderImpl* const* items;
  int count;
};
Members MembersOf(const ObjectLink& link) {
  if (link.compound) return {link.body->solids.data(), int(link.body->solids.size())};
  return {&link.collider, link.collider ? 1 : 0};
}

void ReportFailure(const Component& component, const char* callback, const char* what) {
  Log::Error(std::string("Exception in ") + callback + " on '" + component.gameObject().name() + "': " + what);
}

}  // namespace

void PhysicsWorld::GatherContacts() {
  if (++stamp_ == 0) ++stamp_;  // 0 marks a trigger entry found apart
  stamped_ = 0;
  events_.clear();
  eventPoints_.clear();
  for (const SweepHit& hit : sweepHits_) {
    ContactPointData point{FromBt(hit.point), FromBt(hit.normal), 0.0f};
    Touch(*hit.mover, *hit.other, PairKind::Collision, &point, 1);
  }
  GatherManifolds();
  GatherTriggers();
  CollectExits();
}

void PhysicsWorld::GatherManifolds() {
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    int points = manifold->getNumContacts();
    if (points == 0) continue;
    const ObjectLink* l0 = LinkOf(manifold->getBody0());
    const ObjectLink* l1 = LinkOf(manifold->getBody1());
    if (!l0 || !l1) continue;
    // Deepest first; points farther apart than the contact offset are only near.
    int order[4];
    int touching = 0;
    for (int p = 0; p < points && touching < 4; ++p) {
      if (manifold->getContactPoint(p).getDistance() < kContactOffset) order[touching++] = p;
    }
    if (touching == 0) continue;
    std::sort(order, order + touching, [&](int x, int y) {
      return manifold->getContactPoint(x).getDistance() < manifold->getContactPoint(y).getDistance();
    });
    const btManifoldPoint& first = manifold->getContactPoint(order[0]);
    ColliderImpl* c0 = l0->compound ? SolidAt(l0->body, first.m_index0) : l0->collider;
    ColliderImpl* c1 = l1->compound ? SolidAt(l1->body, first.m_index1) : l1->collider;
    if (!c0 || !c1 || Ignored(*c0, *c1)) continue;
    ContactPointData list[4];
    for (int p = 0; p < touching; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(order[p]);
      list[p] = {FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5)),
                 FromBt(point.m_normalWorldOnB), float(point.getDistance())};
    }
    Touch(*c0, *c1, PairKind::Collision, list, touching);
  }
}

// Trigger overlaps change only where something moved far enough: a sensor pair is tested when it
// is new, in a step where some collider's overlaps must be confirmed (Recheck), or when its two
// sides have together travelled (by their odometers) further than the gap or depth its last test
// found. Its record (SensorPairCache) keeps which of its collider pairs overlapped then, so a test
// that finds the same as before costs no lookup. Entries of pairs left alone stay as they are,
// and are only visited for their stay callbacks, while a component in the world listens to
// those. Pairs the broadphase drops are handled by SensorPairGone.
void PhysicsWorld::GatherTriggers() {
  const bool stays = !host_ || host_->triggerStayListeners() > 0;
  const std::int64_t now = steps_;
  const bool recheck = recheckStep_ == now;
  const std::uint32_t now32 = std::uint32_t(now);
  btBroadphasePairArray& pairs = sensorPairs_->getOverlappingPairArray();
  std::vector<SensorPairMemory>& memory = sensorPairs_->memory;
  // The walk goes pair -> proxy -> link, each a likely cache miss: the proxies of pairs a little
  // ahead, and the links of pairs nearer, are fetched early. Most pairs are skipped by their
  // links' odometers alone; the poses of the few tested are not fetched ahead.
  const int count = pairs.size();
  if (memory.size() != std::size_t(count)) memory.assign(std::size_t(count), SensorPairMemory{});  // (never: they move together)
  constexpr int kProxiesAhead = 16, kLinksAhead = 8;
  for (int i = 0; i < count; ++i) {
    if (i + kProxiesAhead < count) {
      const btBroadphasePair& ahead = pairs[i + kProxiesAhead];
      __builtin_prefetch(ahead.m_pProxy0);
      __builtin_prefetch(ahead.m_pProxy1);
    }
    if (i + kLinksAhead < count) {
      const btBroadphasePair& ahead = pairs[i + kLinksAhead];
      __builtin_prefetch(ahead.m_pProxy0->m_clientObject);
      __builtin_prefetch(ahead.m_pProxy1->m_clientObject);
    }
    const btBroadphasePair& pair = pairs[i];
    SensorPairMemory& kept = memory[std::size_t(i)];
    if (kept.proxy0 != pair.m_pProxy0 || kept.proxy1 != pair.m_pProxy1) kept = {pair.m_pProxy0, pair.m_pProxy1};
    const ObjectLink* l0 = SensorLink(pair.m_pProxy0);
    const ObjectLink* l1 = SensorLink(pair.m_pProxy1);
    const double travelled = l0->travel + l1->travel;
    const bool test = recheck || travelled >= kept.until;
    if (!test && !stays) continue;
    std::uint64_t state = kept.touching;
    const bool fresh = state == 0;
    state |= 1;
    btScalar margin = BT_LARGE_FLOAT;  // the least over the collider pairs tested
    // One collider pair of the two sides; `bit` keeps its last answer in `state` (0: not kept).
    auto judge = [&](ColliderImpl& a, ColliderImpl& b, std::uint64_t bit) __attribute__((always_inline)) {
      if (a.ignoreCount && b.ignoreCount && Ignored(a, b)) {
        state &= ~bit;
        return;
      }
      if (!test) {
        const PairEntry* entry = pairs_.Find(PairKey(a.id, b.id));
        if (entry && entry->kind == PairKind::Trigger && entry->stamp != 0) Touch(a, b, PairKind::Trigger, nullptr, 0);
        return;
      }
      bool known;
      btScalar gap = 0;
      bool touching = SphereOverlapQuick(a, a.pose, b, b.pose, known, gap);
      if (!known)
        touching = Overlaps(PlacedShape{&a.desc, a.shape.get(), a.pose}, PlacedShape{&b.desc, b.shape.get(), b.pose}, gap);
      // Less an allowance for rounding, which grows with the distance from the origin.
      const btVector3& at = a.pose.getOrigin();
      gap -= kSkipAllowance * (1 + (btFabs(at.x()) + btFabs(at.y()) + btFabs(at.z())) * btScalar(1.0 / 64));
      margin = btMin(margin, gap);
      const bool was = (state & bit) != 0;
      state = touching ? state | bit : state & ~bit;
      // The same answer as last time says nothing new, unless there is no kept answer, stays
      // are heard or the entry must be confirmed (Recheck).
      if (touching == was && bit != 0 && !stays && !fresh && !(recheck && (a.recheckAt == now32 || b.recheckAt == now32)))
        return;
      if (touching) {
        Touch(a, b, PairKind::Trigger, nullptr, 0);
      } else if (PairEntry* entry = pairs_.Find(PairKey(a.id, b.id));
                 entry && entry->kind == PairKind::Trigger && entry->stamp != stamp_) {
        MarkEnded(*entry);  // apart now: CollectExits ends it
      }
    };
    const Members m0 = MembersOf(*l0), m1 = MembersOf(*l1);
    if (m0.count == 1 && m1.count == 1) {
      judge(*m0.items[0], *m1.items[0], 2);  // the common case: one collider on each side
    } else {
      int index = 0;
      for (int x = 0; x < m0.count; ++x) {
        for (int y = 0; y < m1.count; ++y, ++index) judge(*m0.items[x], *m1.items[y], index < 63 ? std::uint64_t(2) << index : 0);
      }
    }
    kept.touching = state;
    // Tested again once they have travelled the margin further, or at any move if it is none.
    if (test) kept.until = std::max(travelled + double(margin), std::nextafter(travelled, kNever));
  }
}

// The overlaps a dropped sensor pair held are marked found apart (stamp 0): the next gathering
// ends them, unless the pair is made again by then (a re-placed or resized collider, a body
// rebuilt) and its fresh test finds them touching, which confirms them without a new enter.
void PhysicsWorld::SensorPairGone(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  if (pairs_.size() == 0) return;
  const Members m0 = MembersOf(*SensorLink(p0)), m1 = MembersOf(*SensorLink(p1));
  for (int x = 0; x < m0.count; ++x) {
    for (int y = 0; y < m1.count; ++y) {
      PairEntry* entry = pairs_.Find(PairKey(m0.items[x]->id, m1.items[y]->id));
      if (entry && entry->kind == PairKind::Trigger) MarkEnded(*entry);
    }
  }
}

void PhysicsWorld::ConfirmTriggerEntries(ColliderImpl& c) {
  if (c.pairCount == 0) return;
  for (PairEntry& e : pairs_.entries()) {
    if (e.kind == PairKind::Trigger && (e.a == c.owner || e.b == c.owner)) MarkEnded(e);
  }
}

void PhysicsWorld::Touch(ColliderImpl& first, ColliderImpl& second, PairKind kind, const ContactPointData* points,
                         int count) {
  bool inserted = false;
  PairEntry& entry = pairs_.FindOrInsert(PairKey(first.id, second.id), inserted);
  bool firstIsA = first.id < second.id;
  if (!inserted && entry.kind != kind) {
    // The pair changed nature (a collider turned into a trigger): end it and start anew.
    if (entry.announced) {
      ContactEvent exit{};
      exit.kind = entry.kind == PairKind::Trigger ? ContactEvent::TriggerExit : ContactEvent::CollisionExit;
      exit.a = entry.a;
      exit.b = entry.b;
      events_.push_back(exit);
    }
    entry.announced = false;
    if (entry.kind == PairKind::Collision && entry.stamp == stamp_) --stamped_;
    triggerEntries_ += kind == PairKind::Trigger ? 1 : -1;
    entry.kind = kind;
    entry.stamp = 0;
    inserted = true;
  } else if (inserted) {
    entry.a = firstIsA ? first.owner : second.owner;
    entry.b = firstIsA ? second.owner : first.owner;
    entry.kind = kind;
    ++first.pairCount;
    ++second.pairCount;
    if (kind == PairKind::Trigger) ++triggerEntries_;
  }
  if (inserted || entry.stamp != stamp_) {
    entry.stamp = stamp_;
    if (kind == PairKind::Collision) ++stamped_;
    entry.event = -1;
    if (!inserted && kind == PairKind::Collision) return;  // a collision that goes on says nothing
    if (!inserted && !HearsStay(*entry.a) && !HearsStay(*entry.b)) return;  // nobody listens to stays
    ContactEvent event;
    event.kind = kind == PairKind::Trigger ? (inserted ? ContactEvent::TriggerEnter : ContactEvent::TriggerStay)
                                           : ContactEvent::CollisionEnter;
    event.a = entry.a;
    event.b = entry.b;
    event.first = int(eventPoints_.size());
    if (kind == PairKind::Collision && count > 0) {
      ColliderImpl& a = firstIsA ? first : second;
      ColliderImpl& b = firstIsA ? second : first;
      btVector3 at = ToBt(points[0].point);
      event.relativeVelocity = FromBt(VelocityAt(b, at) - VelocityAt(a, at));
    }
    entry.event = int(events_.size());
    events_.push_back(event);
  }
  if (entry.event < 0 || count == 0) return;
  ContactEvent& event = events_[size_t(entry.event)];
  if (event.kind != ContactEvent::CollisionEnter) return;
  // Points arrive with normals from `second` towards `first`; events keep them from b towards a.
  for (int i = 0; i < count && event.count < 4; ++i) {
    ContactPointData p = points[i];
    if (!firstIsA) p.normal = -p.normal;
    if (event.first + event.count != int(eventPoints_.size())) break;  // another event's points follow
    eventPoints_.push_back(p);
    ++event.count;
  }
}

// Collisions end when the step did not see them; trigger overlaps when they were found apart, or
// when a collider had to have its overlaps confirmed (SensorPairGone, Recheck) and this one was not.
void PhysicsWorld::MarkEnded(PairEntry& entry) {
  entry.stamp = 0;
  triggersEnded_ = true;
  endedKeys_.push_back(entry.key);
}

void PhysicsWorld::CollectExits() {
  const bool recheck = recheckStep_ == steps_;
  const bool collisionsLeft = stamped_ != pairs_.size() - triggerEntries_;
  if (!collisionsLeft && !triggersEnded_ && !recheck) return;  // nobody left
  triggersEnded_ = false;
  staleKeys_.clear();
  if (!collisionsLeft && !recheck) {
    // Only trigger entries found apart end, and MarkEnded listed them: no walk over the table.
    // They go in table order, as the walk would take them.
    endedEntries_.clear();
    for (std::uint64_t key : endedKeys_) {
      const PairEntry* e = pairs_.Find(key);
      if (e && e->kind == PairKind::Trigger && e->stamp == 0) endedEntries_.push_back(e);
    }
    endedKeys_.clear();
    std::sort(endedEntries_.begin(), endedEntries_.end());
    endedEntries_.erase(std::unique(endedEntries_.begin(), endedEntries_.end()), endedEntries_.end());
    for (const PairEntry* e : endedEntries_) {
      staleKeys_.push_back(e->key);
      if (!e->announced) continue;
      ContactEvent exit{};
      exit.kind = ContactEvent::TriggerExit;
      exit.a = e->a;
      exit.b = e->b;
      events_.push_back(exit);
    }
    EraseStale();
    return;
  }
  endedKeys_.clear();
  // Whether one side of an entry has to be confirmed, from the ids in its key: no visit to the
  // colliders themselves.
  std::uint64_t hint = 0;  // bit (id % 64) of every id in the list, for a quick no
  if (recheck) {
    std::sort(rechecked_.begin(), rechecked_.end());
    for (std::uint32_t id : rechecked_) hint |= std::uint64_t(1) << (id & 63);
  }
  auto listed = [&](std::uint32_t id) {
    return ((hint >> (id & 63)) & 1) && std::binary_search(rechecked_.begin(), rechecked_.end(), id);
  };
  auto rechecked = [&](std::uint64_t key) { return listed(std::uint32_t(key >> 32)) || listed(std::uint32_t(key)); };
  for (const PairEntry& e : pairs_.entries()) {
    if (e.stamp == stamp_) continue;
    if (e.kind == PairKind::Trigger && e.stamp != 0 && (!recheck || !rechecked(e.key))) continue;
    staleKeys_.push_back(e.key);
    if (!e.announced) continue;
    ContactEvent exit{};
    exit.kind = e.kind == PairKind::Trigger ? ContactEvent::TriggerExit : ContactEvent::CollisionExit;
    exit.a = e.a;
    exit.b = e.b;
    events_.push_back(exit);
  }
  EraseStale();
}

void PhysicsWorld::EraseStale() {
  for (std::uint64_t key : staleKeys_) {
    PairEntry* e = pairs_.Find(key);
    --e->a->impl_->pairCount;
    --e->b->impl_->pairCount;
    if (e->kind == PairKind::Trigger) --triggerEntries_;
    pairs_.Erase(key);
  }
}

bool PhysicsWorld::HearsStay(const Collider& collider) {
  for (GameObject* object : collider.impl_->receivers) {
    if (object && object->hearsTriggerStay()) return true;
  }
  return false;
}

void PhysicsWorld::ForgetInEvents(Collider* collider) {
  for (auto* list : liveEventLists_) {
    for (auto& event : *list) {
      if (event.a == collider) event.a = nullptr;
      if (event.b == collider) event.b = nullptr;
    }
  }
}

void PhysicsWorld::Dispatch(std::vector<ContactEvent>& events, int begin) {
  if (events.empty()) return;
  ++dispatching_;
  liveEventLists_.push_back(&events);
  for (size_t i = size_t(begin); i < events.size(); ++i) {
    ContactEvent& event = events[i];
    if (!event.a || !event.b) continue;
    if (event.kind == ContactEvent::CollisionEnter || event.kind == ContactEvent::TriggerEnter) {
      if (PairEntry* entry = pairs_.Find(PairKey(event.a->impl_->id, event.b->impl_->id))) entry->announced = true;
    }
    if (event.sides & 1) Deliver(event, true);
    if ((event.sides & 2) && event.a && event.b) Deliver(event, false);
  }
  liveEventLists_.pop_back();
  --dispatching_;
}

void PhysicsWorld::Deliver(const ContactEvent& event, bool sideA) {
  Collider* self = sideA ? event.a : event.b;
  Collider* other = sideA ? event.b : event.a;
  bool collision = event.kind == ContactEvent::CollisionEnter || event.kind == ContactEvent::CollisionExit;
  Collision info;
  if (collision) {
    info.collider = other;
    info.gameObject = &other->gameObject();
    info.rigidbody = other->attachedRigidbody();
    info.transform = &other->transform();
    info.relativeVelocity = sideA ? event.relativeVelocity : -event.relativeVelocity;
    info.contacts.reserve(size_t(event.count));
    for (int i = 0; i < event.count; ++i) {
      const ContactPointData& p = eventPoints_[size_t(event.first + i)];
      info.contacts.push_back({p.point, sideA ? p.normal : -p.normal, p.separation, self, other});
    }
  }
  GameObject* receivers[2] = {self->impl_->receivers[0], self->impl_->receivers[1]};
  for (GameObject* object : receivers) {
    if (!object) continue;
    for (size_t i = 0; i < object->components().size(); ++i) {
      Component* component = object->components()[i].get();
      if (!component->isActiveAndEnabled()) continue;
      const char* name = "contact callback";
      try {
        switch (event.kind) {
          case ContactEvent::CollisionEnter: name = "OnCollisionEnter"; component->OnCollisionEnter(info); break;
          case ContactEvent::CollisionExit: name = "OnCollisionExit"; component->OnCollisionExit(info); break;
          case ContactEvent::TriggerEnter: name = "OnTriggerEnter"; component->OnTriggerEnter(*other); break;
          case ContactEvent::TriggerStay: name = "OnTriggerStay"; component->OnTriggerStay(*other); break;
          case ContactEvent::TriggerExit: name = "OnTriggerExit"; component->OnTriggerExit(*other); break;
        }
      } catch (const std::exception& error) {
        ReportFailure(*component, name, error.what());
      } catch (...) {
        ReportFailure(*component, name, "unknown exception");
      }
      // A handler may have taken either collider out of the world (or freed it).
      if (!event.a || !event.b) return;
    }
  }
}

}  // namespace engine::detail
