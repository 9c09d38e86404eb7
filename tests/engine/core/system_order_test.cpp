/*
 * Checks that world systems are called by their declared rank, part by part through a frame, and
 * not by when they were added. Recording systems share one log of strings: a world is stepped
 * once, each hook appends its entry, and the finished log is compared whole with the expected
 * sequence. One test shuffles the creation order before the step; the other adds a system from a
 * component in the middle of the frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Writes "<name>.<part>" for every part of the frame it steps in.
template <SystemOrder Order>
class Recorder : public WorldSystem {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  SystemOrder order() const override { return Order; }
  void BeforeFrame() override { log_.push_back(name_ + ".before"); }
  void FixedStep(float) override { log_.push_back(name_ + ".fixed"); }
  void AfterUpdate(float) override { log_.push_back(name_ + ".after"); }
  void Animate(float) override { log_.push_back(name_ + ".animate"); }
  void Render() override { log_.push_back(name_ + ".render"); }
  void EndFrame() override { log_.push_back(name_ + ".end"); }

 private:
  // Held by reference, so the log must outlive every hook call on the recorder.
  std::vector<std::string>& log_;
  std::string name_;
};

using InputLike = Recorder<SystemOrder::Input>;
using UiLike = Recorder<SystemOrder::Ui>;
using PhysicsLike = Recorder<SystemOrder::Physics>;
using RenderLike = Recorder<SystemOrder::Render>;
using TweensLike = Recorder<SystemOrder::Tweens>;
using AnimationLike = Recorder<SystemOrder::Animation>;

// One frame with one physics step, the systems created in the order `create` gives.
std::vector<std::string> OneFrame(const std::vector<int>& create) {
  // Declared before the world, so it is destroyed after it and the recorders' reference stays
  // valid throughout.
  std::vector<std::string> log;
  World world;
  for (int which : create) {
    switch (which) {
      case 0: world.GetOrAddSystem<InputLike>(log, "input"); break;
      case 1: world.GetOrAddSystem<UiLike>(log, "ui"); break;
      case 2: world.GetOrAddSystem<PhysicsLike>(log, "physics"); break;
      case 3: world.GetOrAddSystem<RenderLike>(log, "render"); break;
      case 4: world.GetOrAddSystem<TweensLike>(log, "tweens"); break;
      case 5: world.GetOrAddSystem<AnimationLike>(log, "animation"); break;
    }
  }
  // A step as long as the fixed step gives exactly one FixedStep pass, so each system logs six
  // entries and the frame 36.
  world.Step(world.clock().fixedDeltaTime);
  return log;
}

TEST(SystemOrder, EveryPartOfTheFrameRunsInTheWrittenOrderWhateverTheCreationOrder) {
  const std::vector<std::string> expected = {
      "input.before", "ui.before", "physics.before", "render.before", "tweens.before", "animation.before",
      "input.fixed", "ui.fixed", "physics.fixed", "render.fixed", "tweens.fixed", "animation.fixed",
      "input.after", "ui.after", "physics.after", "render.after", "tweens.after", "animation.after",
      "input.animate", "ui.animate", "physics.animate", "render.animate", "tweens.animate", "animation.animate",
      "input.render", "ui.render", "physics.render", "render.render", "tweens.render", "animation.render",
      "input.end", "ui.end", "physics.end", "render.end", "tweens.end", "animation.end",
  };
  // The second list is the full reverse; the third creates render, ui, animation, input, tweens,
  // physics and must still log input first.
  for (const std::vector<int>& create :
       {std::vector<int>{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 1, 5, 0, 4, 2}, {1, 0, 3, 2, 5, 4}}) {
    EXPECT_EQ(OneFrame(create), expected) << "created " << ::testing::PrintToString(create);
  }
}

// A system created by a component while the frame runs takes its rank from the next part on.
class CreatesInput : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Update() override { world().GetOrAddSystem<InputLike>(*log, "input"); }
};

TEST(SystemOrder, ASystemCreatedDuringTheFrameJoinsAtItsRank) {
  std::vector<std::string> log;
  World world;
  world.GetOrAddSystem<AnimationLike>(log, "animation");
  world.CreateGameObject("Maker")->AddComponent<CreatesInput>()->log = &log;
  world.Step(0);
  // Input has no ".before" entry because it is created in Update, after that part has run; from
  // ".after" on it comes ahead of animation though it was added later. Step(0) adds no time, so
  // neither logs ".fixed".
  EXPECT_EQ(log, (std::vector<std::string>{"animation.before", "input.after", "animation.after", "input.animate",
                                           "animation.animate", "input.render", "animation.render", "input.end",
                                           "animation.end"}));
}

}  // namespace
}  // namespace engine
