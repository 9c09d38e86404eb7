#pragma once
// The installation id: a random identifier created on the first start and read back on every
// later one, kept in the persistent data folder as a stream whose root is the id string.

#include <string>

namespace VARN::GameEventProto {

class InstallationIdProvider {
 public:
  // The persistent data folder followed by "/game_event_iid.dat"; follows the data folder.
  static std::string InstallationIdFilePath();

  // Reads the id, or creates and stores a new one (see GetOrGenerateInstallationId).
  InstallationIdProvider();

  // The id: 36 characters for every id this class creates.
  const std::string& GetInstallationId() const { return _installationId; }

 private:
  // The stored string when the file holds one. A missing file, or one that cannot be read or
  // whose root is not a string (the bad file is renamed aside with a warning), gives a new
  // random version-4 GUID in lowercase 8-4-4-4-12 form, written to the file (60 bytes) through
  // a temporary file and a rename. When the new file cannot be written (or persistence is off)
  // the id lasts for this run only, with a warning for a failed write.
  static std::string GetOrGenerateInstallationId();

  const std::string _installationId;
};

// A random (version 4, RFC 4122 variant) GUID, e.g. "0f8fad5b-d9cb-469f-a165-70867728950e".
std::string NewGuidText();

}  // namespace VARN::GameEventProto
