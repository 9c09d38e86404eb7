#pragma once
// Tweens of floats, vectors and rotations on scaled game time, stepped with the world's
// animation phase. Each tween runs under a text key; starting a tween under a key that is
// running replaces the running one.
//
//   auto& tweens = engine::TweenService::Of(world);
//   handle = tweens.Run("Bob" + id, start, end, 2.0f, engine::Tween::Function(engine::Easing::CubicEaseInOut),
//                       [t](engine::Vector3 v) { t->SetLocalPosition(v); }, [] { /* next leg */ });
//   tweens.Stop(handle);   // leaves the value where it stands

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// Identifies one started tween; 0 is no tween.
struct TweenHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TweenHandle&) const = default;
};

class TweenService : public WorldSystem {
 public:
  SystemOrder order() const override { return SystemOrder::Tweens; }
  // The service of a world, created on first use.
  static TweenService& Of(World& world);
  TweenService();
  ~TweenService() override;  // out of line: Entry is complete only in the source file

  // Tweens from `from` to `to` over `seconds` (0 or less: ends on the next step) shaped by
  // `ease` (linear when empty). `step` gets the current value every animation phase, the end
  // value last; `done` runs once after it. A tween whose `owner` is gone ends silently.
  TweenHandle Run(std::string key, float from, float to, float seconds, EasingFunction ease,
                  std::function<void(float)> step, std::function<void()> done = {}, Ref<Object> owner = {});
  TweenHandle Run(std::string key, Vector3 from, Vector3 to, float seconds, EasingFunction ease,
                  std::function<void(Vector3)> step, std::function<void()> done = {}, Ref<Object> owner = {});
  // Rotations travel the shorter way (spherical interpolation).
  TweenHandle Run(std::string key, Quaternion from, Quaternion to, float seconds, EasingFunction ease,
                  std::function<void(Quaternion)> step, std::function<void()> done = {}, Ref<Object> owner = {});

  // Ends the tween without another step and without its completion; false when it was not running.
  bool Stop(TweenHandle handle);
  // Ends the tween running under `key`, if any.
  bool Stop(std::string_view key);
  void StopAll();
  bool IsRunning(TweenHandle handle) const;
  bool IsRunning(std::string_view key) const;
  int count() const;

  void Animate(float seconds) override;

 private:
  struct Entry;
  TweenHandle Start(std::string key, float seconds, EasingFunction ease, std::function<void(float)> apply,
                    std::function<void()> done, Ref<Object> owner);
  Entry* FindLive(std::string_view key) const;

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t lastId_ = 0;
  int passes_ = 0;
};

}  // namespace engine
