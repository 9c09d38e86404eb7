#pragma once
// The mean frame time on screen: "Perf: 16.7ms" in the top-left corner with a soft shadow,
// refreshed every updateInterval seconds of real time.

#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace discarena {

class PerformanceIndicator : public engine::Component {
 public:
  float updateInterval = 1;  // seconds of real time between refreshes
  double lastInterval = 0;   // real time of the last refresh, seconds since start-up
  std::int32_t frames = 0;   // frames since the last refresh
  std::string display;       // the text shown, e.g. "Perf: 20.0ms"

  void Start() override;
  void Update() override;
  // Draws the label (black one pixel down-right, then white) at twice the GUI scale.
  void LateUpdate() override;

  // Whether the immediate-mode GUI runs a layout pass for this component; switched off at start.
  bool useGUILayout = true;
};

}  // namespace discarena
