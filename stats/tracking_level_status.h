#pragma once

namespace discarena {

// Whether a level is being tracked by the statistics manager.
enum class TrackingLevelStatus { Started = 0, Paused = 1, Stopped = 2 };

}  // namespace discarena
