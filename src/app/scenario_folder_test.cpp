/*
 * Edits a player's data folder in place: one setting in preferences.json, then one balance in
 * cache.cfg, which is unwrapped, decoded into a profile, changed, encoded and wrapped again. The
 * preferences are written before the assertions, so a failed assertion leaves that file changed
 * and cache.cfg untouched.
 */
#include "app/scenario_folder_test.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <span>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/shipped_design_data_test.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "messaging/config_serializer.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::App::Testing {

namespace fs = std::filesystem;
namespace Store = Korvane::Profile::Store;

void ShowLatencyAndHoldOneRespawn(const fs::path& data) {
  {
    nlohmann::json preferences;
    std::ifstream in(data / "preferences.json");
    // Without the file the value stays null, and the assignment by key below turns it into an
    // object holding just that key; malformed JSON throws.
    if (in) preferences = nlohmann::json::parse(in);
    preferences["ShowLatency"] = {{"t", "int"}, {"v", 1}};
    std::ofstream(data / "preferences.json") << preferences.dump();
  }
  Korvane::Common::Core::Testing::UseShippedDesignData();  // the sections resolve design-data ids
  const Korvane::GDI::BattleInfo* battle = Store::CurrentInfo().BattleInfo();
  ASSERT_NE(battle, nullptr);
  // The amount goes into the hard money balance below, so a price in another currency would not
  // fit. A failed ASSERT returns from this function only; the caller has to check for it.
  ASSERT_EQ(battle->ForceRespawn.Currency, Korvane::GDI::ECurrency::MoneyHard);
  Store::PlayerProfile profile = Store::PlayerProfile::CreateEmpty();
  const std::vector<std::uint8_t> text =
      Store::CacheFile::Unwrap(Store::CacheFile::ReadFileBounded((data / "cache.cfg").string()));
  Lumora::AsyncApi::ConfigSerializer serializer;
  Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>::ReadCurrentLayout(serializer, text, profile);
  profile.ResourcesMut().SetHardMoneyMut(battle->ForceRespawn.Amount);
  std::vector<std::uint8_t> buffer(Store::CacheFile::BufferSize);
  const std::int32_t count = Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>::WriteProfile(
      serializer, profile, buffer.data(), Store::CacheFile::BufferSize);
  std::mutex lock;
  // Only the first count bytes are passed on, not the buffer's zero-filled rest.
  Store::CacheFile::WrapAndReplace(
      (data / "cache.cfg").string(),
      std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(count)), lock);
}

}  // namespace Korvane::App::Testing
