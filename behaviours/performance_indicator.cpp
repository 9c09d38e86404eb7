#include "behaviours/performance_indicator.h"

#include <cstdio>

#include "engine/core/time.h"
#include "engine/ui/gui.h"

namespace discarena {

void PerformanceIndicator::Start() {
  useGUILayout = false;
  // From the start of this frame: its Update is counted below, so its time belongs to the mean.
  lastInterval = engine::Time::realtimeSinceStartupAsDouble() - engine::Time::unscaledDeltaTime();
  frames = 0;
}

void PerformanceIndicator::Update() {
  ++frames;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (lastInterval + updateInterval < now) {
    char text[64];
    std::snprintf(text, sizeof text, "Perf: %.1fms", (now - lastInterval) / frames * 1000.0);
    display = text;
    frames = 0;
    lastInterval = now;
  }
}

void PerformanceIndicator::LateUpdate() {
  namespace GUI = engine::ui::GUI;
  const float scale = GUI::scale();
  GUI::SetScale(2);
  GUI::Label({6, 6, 1000, 20}, display, engine::Color::black());
  GUI::Label({5, 5, 1000, 20}, display, engine::Color::white());
  GUI::SetScale(scale);
}

}  // namespace discarena
