#pragma once
// Decides when a simulated ad display is reported.

namespace discarena {

class AdsEventStrategy {
 public:
  virtual ~AdsEventStrategy() = default;
  // Reports an ad display when enough game time has passed since the last one.
  virtual void SendAdEventIfAppropriate() = 0;
  // Adds `timeInSec` seconds of game time.
  virtual void UpdateTime(float timeInSec) = 0;
};

}  // namespace discarena
