// Map design data: line masks per mode, the authoring check, the quest location and stored-field
// descriptions. Main thread.
#include "gamedata/map_info.h"

#include <mutex>

#include "framework/logger.h"

namespace Korvane::GDI {

using Lumora::Utils::Logger::Debug;

// A mode without a case here falls to the default, so a newly added mode is unrestricted until it
// gets its own field and case. The fields start at All too, so a map with untouched masks gives
// the same answer for the five listed modes.
EShootingLine MapInfo::GetLinesForMode(EGameMode mode) const {
  switch (mode) {
    case EGameMode::DeathMatch:
      return AllowedLines_DeathMatch;
    case EGameMode::TeamDeathMatch:
      return AllowedLines_TeamDeathMatch;
    case EGameMode::Duel:
      return AllowedLines_Duel;
    case EGameMode::ScoredDeathMatch:
      return AllowedLines_ScoredDeathMatch;
    case EGameMode::ScoredTeamDeathMatch:
      return AllowedLines_ScoredTeamDeathMatch;
    default:
      return EShootingLine::All;
  }
}

void MapInfo::OnValidate() {
  TypeInfo::OnValidate();
  // An empty list becomes seven 1s at once, and the two steps below then leave it as it is.
  if (RandomizerWeightPerTier.empty()) RandomizerWeightPerTier.assign(TierCount, 1);
  // Cuts a longer list to its first seven entries and pads a shorter one with 0, which the loop
  // below raises to 1: {0, 4} becomes {0, 4, 0, 0, 0, 0, 0} here and ends as {1, 4, 1, 1, 1, 1,
  // 1}.
  RandomizerWeightPerTier.resize(TierCount, 0);
  // Runs after the resize so that it catches the padding as well as zeros set by the author; the
  // reference makes it change the list itself.
  for (std::uint8_t& weight : RandomizerWeightPerTier)
    if (weight == 0) weight = 1;
}

// Ids that differ outside the element share a location: 0x8002 and 0x8102 both give Hotel.
Quests::EQuestGroup MapsGdInfoSection::GetGroup(EntityType mapId) {
  switch (mapId.Element()) {
    case 1:
      return Quests::EQuestGroup::Cuba;
    case 2:
      return Quests::EQuestGroup::Hotel;
    case 3:
      return Quests::EQuestGroup::Airport;
    case 4:
      return Quests::EQuestGroup::Cuba;
    // Element 0, as in 0x8000, lands here as well. The caller can't tell this Cuba from a real one
    // by the result; the log line is the only sign.
    default:
      Debug::LogError("[MatchController] - CalculateNewResources: Incorrect Argument " + mapId.ToString());
      return Quests::EQuestGroup::Cuba;
  }
}

void MapInfo::Difficulty::Describe(Platform::ClassBuilder<Difficulty>& c) {
  using T = Difficulty;
  // The plus sign joins outer and nested class, as .NET writes nested type names.
  c.Name("Korvane.GDI.MapInfo+Difficulty");
  // Each string is the key the field is stored under, so changing one cuts the field off from data
  // already saved.
  c.Field("Mode", &T::Mode)
      .Field("Players", &T::Players)
      .Field("Lines", &T::Lines)
      .Field("Time", &T::Time)
      .Field("Wind", &T::Wind)
      .Field("K_HeadHit", &T::K_HeadHit)
      .Field("K_RealDamage", &T::K_RealDamage)
      .Field("BotTypes", &T::BotTypes);
}

void MapInfo::TierSettings::Describe(Platform::ClassBuilder<TierSettings>& c) {
  using T = TierSettings;
  c.Name("Korvane.GDI.MapInfo+TierSettings");
  // All three difficulties are stored, although GetDifficulty hands out the easy one.
  c.Field("Difficulty_Easy", &T::Difficulty_Easy)
      .Field("Difficulty_Normal", &T::Difficulty_Normal)
      .Field("Difficulty_Hard", &T::Difficulty_Hard);
}

void MapInfo::Describe(Platform::ClassBuilder<MapInfo>& c) {
  using T = MapInfo;
  c.Name("Korvane.GDI.MapInfo").Base<TypeInfo>().DataAsset();
  c.Field("MapAssetRef", &T::MapAssetRef)
      .Field("BattleServerPort", &T::BattleServerPort)
      .Field("RandomizerWeightPerTier", &T::RandomizerWeightPerTier)
      .Field("AllowedLines_DeathMatch", &T::AllowedLines_DeathMatch)
      .Field("AllowedLines_TeamDeathMatch", &T::AllowedLines_TeamDeathMatch)
      .Field("AllowedLines_ScoredDeathMatch", &T::AllowedLines_ScoredDeathMatch)
      .Field("AllowedLines_ScoredTeamDeathMatch", &T::AllowedLines_ScoredTeamDeathMatch)
      .Field("AllowedLines_Duel", &T::AllowedLines_Duel)
      .Field("NearLine_MinMaxDistances", &T::NearLine_MinMaxDistances)
      .Field("FarLine_MinMaxDistances", &T::FarLine_MinMaxDistances)
      .Field("PerTierSettings", &T::PerTierSettings)
      .Field("FakeOnlineWeight", &T::FakeOnlineWeight);
}

void MapsGdInfoSection::Describe(Platform::ClassBuilder<MapsGdInfoSection>& c) {
  c.Name("Korvane.GDI.MapsGdInfoSection").Base<GdInfoSection>().DataAsset();
  c.Field("EnterMatchTimeOut", &MapsGdInfoSection::EnterMatchTimeOut);
}

void RegisterMapEnums() {
  static std::once_flag once;
  // Repeated calls do nothing, and a concurrent caller waits until the first has finished. If the
  // block throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    RegisterGameModeEnums();
    using L = EShootingLine;
    // The third argument is true for this mask and false for the plain enumerations in
    // match_info.cpp. A mask is stored as joined names: R00 | B07 is written as "R00, B07" and
    // 65535 as "All".
    Platform::EnumCatalogue::Register<L>("Korvane.GDI.EShootingLine", "Korvane.GDI", true,
                                         {{"R00", L::R00},           {"R01", L::R01},     {"R02", L::R02},
                                          {"R03", L::R03},           {"R04", L::R04},     {"R05", L::R05},
                                          {"R06", L::R06},           {"R07", L::R07},     {"B00", L::B00},
                                          {"B01", L::B01},           {"B02", L::B02},     {"B03", L::B03},
                                          {"B04", L::B04},           {"B05", L::B05},     {"B06", L::B06},
                                          {"B07", L::B07},           {"RNear", L::RNear}, {"RFar", L::RFar},
                                          {"RNearFar", L::RNearFar}, {"BNear", L::BNear}, {"BFar", L::BFar},
                                          {"BNearFar", L::BNearFar}, {"All", L::All}});
  });
}

}  // namespace Korvane::GDI
