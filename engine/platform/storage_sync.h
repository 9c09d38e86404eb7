#pragma once
// Durable storage behind the data folder. On the desktop a file is durable once written and
// flushed. In a browser the data folder is a copy in memory of what the page keeps in IndexedDB:
// each completed write is copied back there, so a reload or a closed tab loses nothing.

#include <string>

namespace engine::StorageSync {

// Called after every completed atomic write or removal of `path`. In a browser it starts a copy of the
// data folder into IndexedDB (one at a time; writes during a copy are carried by one more copy
// after it). Does nothing on the desktop.
void FileWritten(const std::string& path);

// Copies still running or owed (0 on the desktop).
int pending();

}  // namespace engine::StorageSync
