#include "events/installation_id_provider.h"

#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/persistence.h"
#include "engine/serial/nrbf_layouts.h"

namespace VARN::GameEventProto {

std::string NewGuidText() {
  // The game's own generator is seedable for reproducible play; an installation id must differ
  // between devices, so it comes from the system's entropy source.
  std::random_device entropy;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = entropy();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += hex[bytes[i] >> 4];
    text += hex[bytes[i] & 0xF];
  }
  return text;
}

namespace {
constexpr std::size_t kMaxBytes = 4096;
}

std::string InstallationIdProvider::InstallationIdFilePath() {
  return engine::DataFolder::Path() + "/game_event_iid.dat";
}

InstallationIdProvider::InstallationIdProvider() : _installationId(GetOrGenerateInstallationId()) {}

std::string InstallationIdProvider::GetOrGenerateInstallationId() {
  const std::string path = InstallationIdFilePath();
  std::string why;
  const auto bytes = engine::ReadFile(path, &why, kMaxBytes);
  if (bytes || why != "not found") {
    if (bytes) {
      try {
        return engine::ReadStringRoot({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
      } catch (const std::exception& error) {
        why = error.what();
      }
    }
    const std::string moved = engine::Persistence::Enabled() ? engine::SetFileAside(path) : std::string();
    engine::Log::Warning("[GameEventSender] Installation-id file " + path + " is unreadable (" + why + "); " +
                         (moved.empty() ? std::string("it could not be moved aside") : "kept as " + moved) +
                         "; a new installation id is created");
  }
  std::string id = NewGuidText();
  // Persistence off (said once at start): the id lasts for this run.
  if (!engine::Persistence::Enabled()) return id;
  const engine::Bytes stream = engine::WriteStringRoot(id);
  std::string error;
  if (!engine::WriteFileAtomic(path, {reinterpret_cast<const char*>(stream.data()), stream.size()}, &error)) {
    // The events still need an id; the next start tries to store one again.
    engine::Log::Warning("[GameEventSender] Could not write the installation-id file " + path + ": " + error +
                         "; the installation id lasts for this run only");
  }
  return id;
}

}  // namespace VARN::GameEventProto
