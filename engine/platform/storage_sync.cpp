#include "engine/platform/storage_sync.h"

namespace engine::StorageSync {

// The desktop's files are durable once WriteFileAtomic has flushed them.
void FileWritten(const std::string&) {}
int pending() { return 0; }

}  // namespace engine::StorageSync
