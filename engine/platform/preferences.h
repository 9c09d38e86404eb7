#pragma once
// Integer key-value preferences kept in the data folder ("preferences.json", versioned).
// Loaded on first use; Save() writes them atomically. A corrupt or unreadable file is set
// aside with a warning and the values start from their defaults.

#include <string>

namespace engine {

namespace Preferences {
int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Writes pending changes; returns false when the file could not be written (values stay in memory).
bool Save();
// Forgets the values in memory so the next call reads the file again (a restart, in tests).
void Reload();
}  // namespace Preferences

}  // namespace engine
