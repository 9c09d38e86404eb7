#pragma once
// Whether this run may keep its data in the data folder. One process at a time uses a data
// folder: the first takes an advisory lock on "<folder>/.lock"; a second one, or a run whose
// folder cannot be created or written, keeps progress, statistics and pending events in memory
// only, and says so in one warning. The stores check Enabled() before they write.

#include <string>

namespace engine::Persistence {

// True unless a claim failed (also before any claim, so tools and tests write freely).
bool Enabled();
// Why persistence is off ("" while it is on).
const std::string& Reason();
// Takes `folder` for this process: creates it, locks it and removes the temporaries that
// interrupted writes left there. On failure persistence is off and one warning names the folder
// and the reason. Returns Enabled(). The lock is held until Release() or the process ends.
bool Claim(const std::string& folder);
// The folder this process holds the lock of, "" when none (before a claim, after a failed one).
const std::string& ClaimedFolder();
// Lets go of the lock and turns persistence back on.
void Release();

}  // namespace engine::Persistence
