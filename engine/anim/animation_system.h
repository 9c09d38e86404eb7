#pragma once
// Steps every enabled Animator and Animation of a world in the frame's animation phase
// (after Update and the frame's routines, before LateUpdate). Clip events fire there.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

class Animator;
class Animation;

// Which clock an animator or animation player follows.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

class AnimationSystem : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Animation; }
  explicit AnimationSystem(World& world) : world_(&world) {}
  // The system of a world, created on first use.
  static AnimationSystem& Of(World& world) { return world.GetOrAddSystem<AnimationSystem>(world); }

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Add(Animation& animation);
  void Remove(Animation& animation);

  void Animate(float seconds) override;

 private:
  World* world_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animation>> animations_;
  // The lists as a frame began, kept between frames so that a frame allocates nothing.
  std::vector<Ref<Animator>> animatorsRunning_;
  std::vector<Ref<Animation>> animationsRunning_;
};

}  // namespace engine
