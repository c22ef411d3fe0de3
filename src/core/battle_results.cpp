// One player's outcome of a battle: keyed layout of the results record.
#include "core/battle_results.h"

#include "framework/string_format.h"

namespace Korvane::Common::Core {

void BattleResults::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align4();
  s.SetUInt16("Version", 0);
  s.SetUInt16("Id", PlayerId);
  s.SetUInt32("PlayingSessionId", PlayingSessionId);
  s.SetGuid("BattleKey", BattleKey);
  if (PlayerId == 0) return;

  s.SetGuid("AdvertisingId", AdvertisingId);
  s.SetGuid("SessionId", SessionId);
  s.SetGuid("AppKey", AppKey);
  s.SetGuid("InstallId", InstallId);
  s.SetInt16("AppVersion1", static_cast<std::int16_t>(AppVersion.Major));
  s.SetInt16("AppVersion2", static_cast<std::int16_t>(AppVersion.Minor));
  s.SetInt16("AppVersion3", static_cast<std::int16_t>(AppVersion.Build));
  s.SetString("AppsflyerId", AppsflyerId ? std::optional<std::string_view>(*AppsflyerId) : std::nullopt);
  s.Align2();
  s.SetUInt16("BattleScore", BattleScore);
  s.SetUInt16("HardMoneySpend", HardMoneySpend);
  s.SetUInt16("SoftMoneySpend", SoftMoneySpend);
  s.SetUInt16("MedKits", MedKits);
  s.SetUInt16("AmmoKits", CoverPiercing);
  s.SetByte("WinState", static_cast<std::uint8_t>(WinState));
  s.SetByte("Place", Place);
  s.SetByte("Appearance", static_cast<std::uint8_t>(Appearance));
  s.SetByte("Kills", Kills);
  s.SetByte("Deaths", Deaths);
  s.SetByte("MaxKillSeries", MaxKillSeries);
  s.Align2();
  s.SetUInt16("Shoots", Shoots);
  s.SetUInt16("Hits", Hits);
  s.SetUInt16("HeadShots", HeadShots);
  for (int i = 0; i < ConditionCount; ++i)
    s.SetUInt16(Lumora::StringFormat("condition{0}", i), ConditionCounters[i]);
  s.SetUInt16("MatchId", MatchId);
  for (int i = 0; i < MatchCounterCount; ++i) {
    s.SetUInt16(Lumora::StringFormat("eventCounter{0}", i), MatchCounters[i]);
  }
  s.SetUInt16("Xp", Reward.Xp);
  for (int i = 0; i < ConditionCount; ++i) {
    s.SetByte(Lumora::StringFormat("interestedCondition{0}", i),
              static_cast<std::uint8_t>(InterestedConditions[i]));
  }
  s.SetSByte("GloryPoints", Reward.GloryPoints);
  s.SetBoolean("IsOfflineMatch", Reward.IsOfflineMatch);
}

// Starts from an all-zero record: the fields a record without a player leaves out, and the ones never
// written (BattleScorePrivate, Reward.IsNoEmptySlot), are 0 after a load into a used record too.
void BattleResults::Load(Lumora::AsyncApi::ISerializer& s) {
  *this = BattleResults{};
  s.Align4();
  Version = s.GetUInt16("Version");
  PlayerId = s.GetUInt16("Id");
  PlayingSessionId = s.GetUInt32("PlayingSessionId");
  BattleKey = s.GetGuid("BattleKey");
  if (PlayerId == 0) return;

  AdvertisingId = s.GetGuid("AdvertisingId");
  SessionId = s.GetGuid("SessionId");
  AppKey = s.GetGuid("AppKey");
  InstallId = s.GetGuid("InstallId");
  AppVersion.Major = s.GetInt16("AppVersion1");
  AppVersion.Minor = s.GetInt16("AppVersion2");
  AppVersion.Build = s.GetInt16("AppVersion3");
  AppsflyerId = s.GetString("AppsflyerId");
  s.Align2();
  BattleScore = s.GetUInt16("BattleScore");
  HardMoneySpend = s.GetUInt16("HardMoneySpend");
  SoftMoneySpend = s.GetUInt16("SoftMoneySpend");
  MedKits = s.GetUInt16("MedKits");
  CoverPiercing = s.GetUInt16("AmmoKits");
  WinState = static_cast<EWinState>(s.GetByte("WinState"));
  Place = s.GetByte("Place");
  Appearance = static_cast<GDI::Matches::MatchInfo::EMapAppearance>(s.GetByte("Appearance"));
  Kills = s.GetByte("Kills");
  Deaths = s.GetByte("Deaths");
  MaxKillSeries = s.GetByte("MaxKillSeries");
  s.Align2();
  Shoots = s.GetUInt16("Shoots");
  Hits = s.GetUInt16("Hits");
  HeadShots = s.GetUInt16("HeadShots");
  for (int i = 0; i < ConditionCount; ++i)
    ConditionCounters[i] = s.GetUInt16(Lumora::StringFormat("condition{0}", i));
  MatchId = s.GetUInt16("MatchId");
  for (int i = 0; i < MatchCounterCount; ++i) {
    MatchCounters[i] = s.GetUInt16(Lumora::StringFormat("eventCounter{0}", i));
  }
  Reward.Xp = s.GetUInt16("Xp");
  for (int i = 0; i < ConditionCount; ++i) {
    InterestedConditions[i] = static_cast<GDI::Quests::EBattleCondition>(
        s.GetByte(Lumora::StringFormat("interestedCondition{0}", i)));
  }
  Reward.GloryPoints = s.GetSByte("GloryPoints");
  Reward.IsOfflineMatch = s.GetBoolean("IsOfflineMatch");
}

BattleResults BattleResults::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  BattleResults results;
  results.Load(serializer);
  return results;
}

}  // namespace Korvane::Common::Core
