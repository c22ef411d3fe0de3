// Test fixtures of the frozen profile layouts and the updater chain: a throw-away save folder, design
// data with the items the old layouts read (levels, weapons, armour, a timer and a pay loot box), files
// wrapped with Security from literal config text, and whole-profile round trips. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_core.h"
#include "core/stored_data.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/quests_info.h"
#include "messaging/config_serializer.h"
#include "messaging/json_serializer.h"
#include "platform/clock.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Lobby::Core::Profile::Update::Testing {

namespace fs = std::filesystem;
using Lumora::AsyncApi::ConfigSerializer;

inline constexpr GDI::EntityType TimerBox{0xB001};
inline constexpr GDI::EntityType PayBox{0xB002};

// The store tests' design data plus a timer and a pay loot box.
class MigrationDesignData {
 public:
  MigrationDesignData() {
    auto& loot = design.tree.Section(&GDI::GDInfo::_loot);
    auto& timer = design.tree.Add<GDI::Loot::LootBoxInfo>(loot, TimerBox.RawUid());
    timer.LootboxType = GDI::Loot::ELootboxType::Timer;
    auto& pay = design.tree.Add<GDI::Loot::LootBoxInfo>(loot, PayBox.RawUid());
    pay.LootboxType = GDI::Loot::ELootboxType::Pay;
    auto& quests = design.tree.Section(&GDI::GDInfo::_quests);
    FillConditions(quests._contractsEasyCuba, 1, 2);
    FillConditions(quests._contractsMidHotel, 11, 2);
    FillConditions(quests._contractsHardAirport, 21, 1);  // one per complexity: too few for a pack
  }
  const GDI::GDInfo& Use() { return design.Use(); }
  // perComplexity enabled conditions of each complexity, uids from first.
  static void FillConditions(GDI::Quests::QuestsInfo::ContractsPack& pack, std::uint16_t first,
                             int perComplexity) {
    for (int c = 0; c < 3; ++c) {
      for (int n = 0; n < perComplexity; ++n) {
        GDI::Quests::QuestsInfo::QuestCondition condition;
        condition.Uid = first++;
        condition.CompleteCount = 3;
        condition.Complexity = static_cast<GDI::Quests::EQuestComplexity>(c);
        pack._conditions.push_back(condition);
      }
    }
  }

  Korvane::Profile::Store::Testing::ProfileDesignData design;
};

// SaveDir under the test build's scratch folder, emptied before and after the test.
class SaveFolder {
 public:
  SaveFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    _root = fs::path(KORVANE_TEST_TMP) / ("migrations_" + name);
    fs::remove_all(_root);
    fs::create_directories(_root / "save");
    Common::Core::GameCore::SetSaveDir((_root / "save").string());
  }
  ~SaveFolder() {
    std::error_code ec;
    fs::remove_all(_root, ec);
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  fs::path Save() const { return _root / "save"; }
  std::string Path(std::string_view relative) const { return (Save() / relative).string(); }

 private:
  fs::path _root;
};

inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Secure(std::string_view text) {
  const std::vector<std::uint8_t> wrapped = Common::Core::Security::Secure(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return std::string(wrapped.begin(), wrapped.end());
}

// A config text of one root object around the given section objects.
inline std::string ConfigText(std::string_view sections) {
  return "Root : {\n" + std::string(sections) + "}\n";
}

// Wraps the literal text with Security into the file, as a game version of that layout wrote it.
inline void WriteProfileFile(const fs::path& path, std::string_view text) {
  WriteBytes(path, Secure(text));
}

// Writes a frozen layout's own stored text of a profile (the store's SaveToText) into the file.
template <class TStore, class TProfile>
void WriteLayoutFile(const fs::path& path, const TProfile& profile) {
  const std::vector<std::uint8_t> text = TStore::SaveToText(profile);
  WriteProfileFile(path, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

// The profile saved and read back section by section through the JSON serializer.
template <class TProfile>
TProfile JsonRoundTrip(const TProfile& profile, std::string* text = nullptr) {
  Lumora::AsyncApi::JsonSerializer writer;
  writer.StartMessage();
  for (const char* name : TProfile::SectionNames) {
    writer.StartObject(name);
    TProfile::SaveSection(writer, profile, name);
    writer.EndObject();
  }
  if (text != nullptr) *text = writer.ToString();
  Lumora::AsyncApi::JsonSerializer reader;
  reader.Read(writer.ToString());
  TProfile loaded = TProfile::CreateEmpty();
  for (const char* name : TProfile::SectionNames) {
    reader.StartObject(name);
    TProfile::LoadSection(reader, loaded, name);
    reader.EndObject();
  }
  return loaded;
}

// The same through the config text form of the file.
template <class TStore, class TProfile>
TProfile ConfigRoundTrip(const TProfile& profile) {
  const std::vector<std::uint8_t> text = TStore::SaveToText(profile);
  TProfile loaded = TProfile::CreateEmpty();
  TStore::LoadFromText(text, loaded);
  return loaded;
}

// Distinct non-zero values for the sections several layouts share; next() hands out 1, 2, 3, ...
struct Counter {
  std::uint32_t n = 1;
  std::uint32_t operator()() { return n++; }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(n++); }
  std::uint16_t Short() { return static_cast<std::uint16_t>(n++); }
};

template <class Stats>
void FillStats(Stats& st, Counter& next, std::uint16_t layout) {
  st.Version = layout;
  for (auto* v : {&st.InternalGlory, &st.Kills, &st.Deaths, &st.Wins, &st.Looses, &st.Shoots, &st.Hits,
                  &st.HeadShots, &st.TimeInGame, &st._lastLaunchTimeInGame})
    *v = next() * 1000;
  st._level = 2;
  st._xpOnCurrentLevel = 7;  // inside level 2's span
  for (auto* v : {&st.LaunchGame, &st.MaxVictorySeries, &st.CurrentVictorySeries, &st.MaxScoreInBattle})
    *v = next.Short();
  st.MaxFragCount = next.Byte();
  st.MaxKillSeries = next.Byte();
  st.SetServerProfile(true);
}

template <class Resources>
void FillResources(Resources& r, Counter& next, std::uint16_t layout) {
  r.Version = layout;
  r._hardMoney = next();
  r._softMoney = next();
  for (auto* v : {&r._wexel, &r._qualityPoints, &r._perkPoints, &r._techPoints, &r._skinSchemesWeapon,
                  &r._skinSchemesCharacter, &r._consumableMedKit, &r._consumableAmmoKit, &r._consumableDrone})
    *v = next.Short();
}

template <class Sync>
void FillSync(Sync& sync, Counter& next, std::uint16_t layout) {
  sync.Version = layout;
  sync.OfflineModeXpPool = next();
  sync.LastResetDate_Hours = next();
  sync._resetTimeOffset = 4;  // what reading takes from MigrationDesignData
  sync._resetTimePeriod = 8;
}

inline void FillRewardBox(Korvane::Profile::Loot::RewardBox& rb, Counter& next) {
  rb.PiecesRewardedRaw = next.Short();
  for (auto* v : {&rb.SoftMoneyPieces, &rb.HardMoneyPieces, &rb.WexelsPieces, &rb.PerkPointsPieces,
                  &rb.QualityPointsPieces, &rb.TechPointsPieces, &rb.SkinWeaponPieces,
                  &rb.SkinCharacterPieces, &rb.ConsumablesAmmoPieces, &rb.ConsumablesMedKitPieces})
    *v = next.Byte();
}

template <class Quests>
void FillQuests(Quests& q, Counter& next, std::uint16_t layout) {
  q.Version = layout;
  q.TimeResetTasks = next();
  q.TimeResetContracts = next();
  for (auto* pack : {&q.ContractsCuba, &q.ContractsHotel, &q.ContractsAirport}) {
    pack->Score = next.Short();
    pack->ClaimedBits = next.Short();
    for (auto& item : pack->Items) {
      item._uid = next.Short();
      item._score = next.Short();
      item._guid = Lumora::Guid::FromFields(next(), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10});
    }
  }
}

template <class Matches>
void FillMatches(Matches& m, Counter& next, std::uint16_t layout) {
  m.Version = layout;
  m._timeToNearConditionReset = -static_cast<std::int32_t>(next());
  m._lastResetTime = static_cast<std::int32_t>(next());
  m._multiplayerLeaderboardsReadyRewards = 0xF0E0D0C0B0A09080u;
  for (auto* group : {&m._multiplayerMatches, &m._regularEventsMatches, &m._specialEventsMatches})
    for (auto& match : *group) {
      match.MatchId = static_cast<std::uint16_t>(0xC000 + next());
      for (int i = 0; i < 8; ++i) match.SetCounter(i, next.Byte());
    }
}

template <class Boxes>
void FillBoxes(Boxes& boxes, GDI::EntityType type, Counter& next) {
  for (auto& box : boxes) box = {type, next.Byte(), next()};
}

// The damaged copies of a stored file a reader must refuse. The wrapper has no checksum, so the flip is
// placed in the scramble key: every later byte then unscrambles to noise.
inline std::vector<std::pair<std::string, std::string>> DamagedCopies(const std::string& file) {
  std::string flipped = file;
  flipped[0] = static_cast<char>(flipped[0] ^ 0x01);
  return {{"truncated", file.substr(0, file.size() / 2)}, {"bit-flipped", flipped}, {"empty", std::string()}};
}

}  // namespace Korvane::Lobby::Core::Profile::Update::Testing
