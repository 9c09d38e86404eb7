/*
 * Gives a test its own temporary data folder and resets process-wide platform state on
 * construction, then restores settings and deletes the folder on destruction. Since that state is
 * global, two of these alive at once would disturb each other.
 */
#include "tests/support/fresh_platform.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/advertising_id.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/platform/sdk_hooks.h"
#include "events/advertising_id_utils.h"

namespace test_support {

FreshPlatform::FreshPlatform(std::optional<engine::NetworkReachability> network, const std::string& name)
    : assetFolder_(engine::Resources::AssetFolder()), networkForced_(network.has_value()) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  // mkdtemp fills in the X characters in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the test: " + pattern);
  folder_ = pattern;
  engine::DataFolder::SetPath(folder_);
  // Has to follow SetPath, or the preferences would come from the previous folder.
  engine::Preferences::Reload();
  if (network) engine::Network::ForceReachability(*network);
  discarena::AdvertisingIdUtils::Forget();
  engine::Application::SetAdvertisingIdSource(nullptr);
  engine::Sdk::SetAttribution(nullptr);
  engine::Sdk::SetSocial(nullptr);
  engine::Sdk::SetAnalytics(nullptr);
  engine::Log::SetQuiet(true);
}

FreshPlatform::~FreshPlatform() {
  if (networkForced_) engine::Network::ForceReachability(std::nullopt);
  engine::Resources::SetAssetFolder(assetFolder_);
  engine::Log::SetQuiet(false);
  engine::Preferences::Reload();
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace test_support
