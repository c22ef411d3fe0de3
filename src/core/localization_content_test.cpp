// Content test of the shipped localization tables: English holds every key the program builds from the
// shipped design data and its own key builders and every static text of the shipped screens names, and
// Russian and Turkish translate every English record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/shipped_design_data_test.h"
#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/game_modes.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/localization.h"
#include "gamedata/localization_tables_test.h"
#include "gamedata/loot_section.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/mob_info.h"
#include "gamedata/perks_section.h"
#include "gamedata/quests_info.h"
#include "gamedata/skins_info.h"
#include "gamedata/weapon_info.h"
#include "messaging/message_header.h"
#include "messaging/udp/udp_protocol.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::Common::Core {
namespace {

// Every key the program asks for: the design-data items' names and descriptions and the leaderboard
// names, then the keys the code composes from enumerations.
std::set<std::string> KeysTheProgramBuilds() {
  const GDI::GDInfo& info = Testing::UseShippedDesignData();
  std::set<std::string> keys;
  const GDI::GdInfoSection* sections[] = {info.Mobs(),    info.Weapons(),     info.Bots(),      info.Loot(),
                                          info.Perks(),   info.Consumables(), info.Equipment(), info.Maps(),
                                          info.Matches(), info.Skins()};
  for (const GDI::GdInfoSection* section : sections) {
    if (section == nullptr) continue;
    for (const auto& item : section->Types()) {
      if (!item) continue;
      keys.insert(item->Type().LocalizeNameKey());
      keys.insert(item->Type().LocalizeDescriptionKey());
      if (const auto* board = dynamic_cast<const GDI::Matches::LeaderboardInfo*>(item.get()))
        keys.insert(board->NameLocalizationKey());
    }
  }

  GDI::Quests::RegisterQuestEnums();
  const Platform::EnumType* conditions = Platform::EnumCatalogue::Of<GDI::Quests::EBattleCondition>();
  EXPECT_NE(conditions, nullptr);
  if (conditions != nullptr) {
    for (const auto& member : conditions->Members()) {
      const auto condition = static_cast<GDI::Quests::EBattleCondition>(member.Value);
      if (condition == GDI::Quests::EBattleCondition::None) continue;
      keys.insert(GDI::Quests::EBattleConditionExt::GetLocalisationKey(condition));
    }
  }
  using GDI::Matches::EPeriod;
  for (EPeriod period : {EPeriod::Daily, EPeriod::Weekly, EPeriod::Season})
    keys.insert(GDI::Matches::EPeriodExt::GetLocalizationKey(period));
  for (int value = 0; value < 256; ++value) {
    const auto mode = static_cast<GDI::EGameMode>(value);
    for (const std::string& key : {GDI::EGameModeExtensions::GetNameLocalizationKey(mode),
                                   GDI::EGameModeExtensions::GetDescriptionLocalizationKey(mode)}) {
      if (!key.empty()) keys.insert(key);
    }
    // The status texts the game root shows ("Common/Dict/{status}"); values without a name are none.
    const auto status = static_cast<Lumora::AsyncApi::Core::EMessageStatus>(value);
    const std::string name = Lumora::AsyncApi::Core::ToString(status);
    if (name != std::to_string(value)) keys.insert("Common/Dict/" + name);
  }
  keys.insert(std::string(Korvane::Network::Stack::UdpProtocol::FailResolveKey));
  return keys;
}

TEST(ShippedLocalization, EnglishHoldsEveryKeyTheProgramBuilds) {
  auto tables = GDI::LocalizationInfo::CreateBuiltIn();
  std::string text;
  std::vector<std::string> missing;
  for (const std::string& key : KeysTheProgramBuilds()) {
    if (!tables->_en->TryGetString(key, text) || text.empty()) missing.push_back(key);
  }
  std::string list;
  for (const std::string& key : missing) list += "\n  " + key;
  EXPECT_TRUE(missing.empty()) << missing.size() << " keys missing:" << list;
}

TEST(ShippedLocalization, RussianAndTurkishTranslateEveryEnglishRecord) {
  auto tables = GDI::LocalizationInfo::CreateBuiltIn();
  std::set<std::string> english;
  for (const auto& pair : tables->_en->_strings) english.insert(pair.Key);
  for (GDI::LocalizationAsset* table : {tables->_ru.get(), tables->_tr.get()}) {
    std::set<std::string> own;
    std::string text;
    std::vector<std::string> missing;
    for (const auto& pair : table->_strings) own.insert(pair.Key);
    for (const std::string& key : english) {
      if (!table->TryGetString(key, text) || text.empty()) missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << table->_code << ": " << missing.size() << " keys missing, first "
                                 << (missing.empty() ? "" : missing.front());
    EXPECT_EQ(own, english) << table->_code << " holds keys English lacks";
    // A translation, not a copy: most texts differ from the English one (names such as "Cuba" may not).
    int same = 0;
    for (const auto& pair : table->_strings) {
      std::string englishText;
      if (tables->_en->TryGetString(pair.Key, englishText) && englishText == pair.Value) ++same;
    }
    EXPECT_LT(same * 5, static_cast<int>(table->_strings.size()))
        << table->_code << ": " << same << " texts are the English ones";
  }
}

// Walks a scene or prefab description and collects the full keys of its static texts (the localized-text
// components with a full key or a key of the common dictionary).
void CollectStaticTextKeys(const nlohmann::json& node, std::set<std::string>& keys) {
  if (node.is_array()) {
    for (const nlohmann::json& item : node) CollectStaticTextKeys(item, keys);
    return;
  }
  if (!node.is_object()) return;
  const auto type = node.find("type");
  const auto fields = node.find("fields");
  if (type != node.end() && *type == "Korvane.View.LocalizedText" && fields != node.end()) {
    const std::string key = fields->value("_key", "");
    if (fields->value("_commonDict", false))
      keys.insert("Common/Dict/" + key);
    else if (fields->value("_ignoreRoot", false))
      keys.insert(key);
  }
  for (const auto& [name, value] : node.items()) CollectStaticTextKeys(value, keys);
}

TEST(ShippedLocalization, EveryStaticTextOfTheShippedScreensIsInEveryTable) {
  std::set<std::string> keys;
  const std::filesystem::path bundles =
      std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets" / "Bundles";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bundles)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path());
    const nlohmann::json description = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(description.is_discarded()) << entry.path();
    CollectStaticTextKeys(description, keys);
  }
  // The shipped screens that carry static texts: boot and login, loading, lobby, settings, battle.
  for (const char* key :
       {"Boot/Authorization/Guest", "Loading/TipTitle", "Settings/Crosshair", "Battle/Pause/Title"})
    EXPECT_TRUE(keys.contains(key)) << key;
  GDI::TestSupport::ExpectEveryKeyInEveryBuiltInTable(keys);
}

}  // namespace
}  // namespace Korvane::Common::Core
