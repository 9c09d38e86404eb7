#pragma once
// Moments of stopped or slowed time: a hit-stop when the player lands a knock-out, slow motion
// while the player's own knock-out plays out. Durations run on real time. The pause owns the
// clock while the game is paused: nothing here changes the time scale then, and an effect
// that ends during a pause leaves the paused clock alone.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace discarena {

class TimeEffects : public engine::Component {
 public:
  static inline engine::Ref<TimeEffects> instance;

  // Nearly stopped time for `seconds` (a longer one under way is kept).
  void HitStop(float seconds);
  // Time at `scale` (0..1) for `seconds`; replaces a slow motion under way.
  void SlowMotion(float scale, float seconds);
  // Ends every effect at once (a new level); the clock goes back to normal unless paused.
  void Clear();

  bool active() const { return hitStopLeft_ > 0 || slowLeft_ > 0; }
  // The time scale the effects ask for now (1 when none runs).
  float wantedScale() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Apply();

  float hitStopLeft_ = 0, slowLeft_ = 0, slowScale_ = 1;
  bool applied_ = false;  // the clock runs at an effect's scale
};

}  // namespace discarena
