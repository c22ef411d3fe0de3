// Tests of maps and battle settings: new-map defaults, line masks per mode and their stored form, the
// authoring check, quest locations and the clamped tier lookups.
#include "gamedata/map_info.h"

#include <gtest/gtest.h>

#include "gamedata/battle_info.h"
#include "gamedata/gd_classes.h"
#include "gamedata/server_settings.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

TEST(MapInfo, NewMapDefaults) {
  const MapInfo map;
  EXPECT_EQ(map.BattleServerPort, 9004);
  for (EGameMode mode : {EGameMode::DeathMatch, EGameMode::TeamDeathMatch, EGameMode::Duel,
                         EGameMode::ScoredDeathMatch, EGameMode::ScoredTeamDeathMatch})
    EXPECT_EQ(map.GetLinesForMode(mode), EShootingLine::All);
  EXPECT_EQ(map.NearLine_MinMaxDistances.Min(), 15);
  EXPECT_EQ(map.NearLine_MinMaxDistances.Max(), 70);
  EXPECT_EQ(map.FarLine_MinMaxDistances.Min(), 40);
  EXPECT_EQ(map.FarLine_MinMaxDistances.Max(), 200);
  EXPECT_EQ(map.FakeOnlineWeight, 1.0f);
  // The tier list starts at full length, so tiers 0 to 6 can be indexed without growing it first.
  EXPECT_EQ(map.PerTierSettings.size(), 7u);
}

// Each of the five fields gets a different mask, none of them All, so a case that returned a
// neighbour's field would fail.
TEST(MapInfo, LinesPerModeAndOtherModesGetAll) {
  MapInfo map;
  map.AllowedLines_DeathMatch = EShootingLine::RNear;
  map.AllowedLines_TeamDeathMatch = EShootingLine::BFar;
  map.AllowedLines_Duel = EShootingLine::R00 | EShootingLine::B07;
  map.AllowedLines_ScoredDeathMatch = EShootingLine::RFar;
  map.AllowedLines_ScoredTeamDeathMatch = EShootingLine::BNear;
  EXPECT_EQ(map.GetLinesForMode(EGameMode::DeathMatch), EShootingLine::RNear);
  EXPECT_EQ(map.GetLinesForMode(EGameMode::TeamDeathMatch), EShootingLine::BFar);
  // R00 is 1 and B07 is 32768, which makes 32769: the lowest and the highest bit together, so a
  // mask cut to fewer than 16 bits would show.
  EXPECT_EQ(static_cast<std::uint16_t>(map.GetLinesForMode(EGameMode::Duel)), 32769);
  EXPECT_EQ(map.GetLinesForMode(EGameMode::ScoredDeathMatch), EShootingLine::RFar);
  EXPECT_EQ(map.GetLinesForMode(EGameMode::ScoredTeamDeathMatch), EShootingLine::BNear);
  // No field of this map holds All any more, so the value can come only from the default branch.
  for (EGameMode mode : {EGameMode::PveShootTargets, EGameMode::PveMobWaves, EGameMode::RoyalSandbox,
                         EGameMode::DeathMatchLastStand})
    EXPECT_EQ(map.GetLinesForMode(mode), EShootingLine::All);
}

// The groups are written as plain numbers in the enumeration, so this test ties them to the single
// lines: 1 + 2 + 4 + 8 = 15 for RNear.
TEST(EShootingLine, GroupsAreUnionsOfTheirLines) {
  EXPECT_EQ(EShootingLine::R00 | EShootingLine::R01 | EShootingLine::R02 | EShootingLine::R03,
            EShootingLine::RNear);
  EXPECT_EQ(EShootingLine::R04 | EShootingLine::R05 | EShootingLine::R06 | EShootingLine::R07,
            EShootingLine::RFar);
  EXPECT_EQ(EShootingLine::B00 | EShootingLine::B01 | EShootingLine::B02 | EShootingLine::B03,
            EShootingLine::BNear);
  // 4096 + 8192 + 16384 + 32768 = 61440, the top four bits.
  EXPECT_EQ(EShootingLine::B04 | EShootingLine::B05 | EShootingLine::B06 | EShootingLine::B07,
            EShootingLine::BFar);
  EXPECT_EQ(EShootingLine::RNear | EShootingLine::RFar, EShootingLine::RNearFar);
  EXPECT_EQ(EShootingLine::BNear | EShootingLine::BFar, EShootingLine::BNearFar);
  // 255 + 65280 = 65535, so the two sides together cover all 16 bits without overlapping.
  EXPECT_EQ(EShootingLine::RNearFar | EShootingLine::BNearFar, EShootingLine::All);
}

TEST(MapInfo, StoredFormKeepsMasksAndTierSettings) {
  const auto& catalogue = DesignDataCatalogue();
  MapInfo map;
  map._id = EntityTypes::GetMapType(2);
  map.MapAssetRef._sceneName = "Hotel";
  map.AllowedLines_Duel = EShootingLine::R00 | EShootingLine::B07;
  // A tier in the middle is filled, so a list that was shifted or cut short on the way would be
  // noticed.
  map.PerTierSettings[3].Difficulty_Easy.Mode = {EGameMode::Duel};
  map.PerTierSettings[3].Difficulty_Easy.Wind = {RangeIntRecord(1, 4)};
  map.PerTierSettings[3].Difficulty_Easy.BotTypes = {AI::ProbableBot{EntityTypes::GetBotType(1), 7}};
  const auto node = ServerSettings::ServerSettingsExporter::SerializeClass(&map, catalogue);
  // The stored object sits under its registered class name, the one given to Name() in
  // MapInfo::Describe.
  const auto& fields = node["Korvane.GDI.MapInfo"];
  EXPECT_EQ(fields["AllowedLines_Duel"], "R00, B07");
  EXPECT_EQ(fields["AllowedLines_DeathMatch"], "All");

  std::vector<Platform::Object*> created;
  // Loading goes through dumped text rather than the node itself, so the written form is tested as
  // well.
  auto copy = ServerSettings::ServerSettingsImporter::Load(node.dump(), catalogue, created);
  const auto* loaded = dynamic_cast<const MapInfo*>(copy.get());
  // ASSERT rather than EXPECT, because the lines below dereference the pointer.
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->MapScene(), "Hotel");
  EXPECT_EQ(loaded->AllowedLines_Duel, map.AllowedLines_Duel);
  ASSERT_EQ(loaded->PerTierSettings.size(), 7u);
  // GetDifficulty returns the easy difficulty, which is where the values above were written.
  const MapInfo::Difficulty& easy = loaded->PerTierSettings[3].GetDifficulty();
  EXPECT_EQ(easy.Mode, std::vector<EGameMode>{EGameMode::Duel});
  ASSERT_EQ(easy.Wind.size(), 1u);
  EXPECT_EQ(easy.Wind[0].Max(), 4);
  ASSERT_EQ(easy.BotTypes.size(), 1u);
  EXPECT_EQ(easy.BotTypes[0].Probability, 7);
}

TEST(MapInfo, ValidationGivesSevenWeightsOfAtLeastOne) {
  struct Case {
    std::vector<std::uint8_t> in, out;
  };
  // The rows cover an empty list, a short one with a zero, one of nine entries that loses its last
  // two, and one of the right length where just the zeros change.
  const Case cases[] = {
      {{}, {1, 1, 1, 1, 1, 1, 1}},
      {{0, 4}, {1, 4, 1, 1, 1, 1, 1}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7}},
      {{9, 0, 9, 0, 9, 0, 9}, {9, 1, 9, 1, 9, 1, 9}},
  };
  for (const Case& c : cases) {
    MapInfo map;
    // The check below reads _name while this line sets name, so the text can get there only
    // through the base class's OnValidate.
    map.name = "Cuba";
    map.RandomizerWeightPerTier = c.in;
    map.OnValidate();
    EXPECT_EQ(map.RandomizerWeightPerTier, c.out);
    EXPECT_EQ(map._name, "Cuba");  // the base check ran
  }
}

TEST(MapsGdInfoSection, GroupByMapElement) {
  struct Case {
    std::uint16_t id;
    Quests::EQuestGroup group;
    bool logged;
  };
  // 0x8102 differs from 0x8002 outside the element and still gives Hotel. 0x8005 and 0x8000 lie
  // just past either end of the known elements 1 to 4, so they give Cuba and log.
  const Case cases[] = {
      {0x8001, Quests::EQuestGroup::Cuba, false},    {0x8002, Quests::EQuestGroup::Hotel, false},
      {0x8003, Quests::EQuestGroup::Airport, false}, {0x8004, Quests::EQuestGroup::Cuba, false},
      {0x8102, Quests::EQuestGroup::Hotel, false},   {0x8005, Quests::EQuestGroup::Cuba, true},
      {0x8000, Quests::EQuestGroup::Cuba, true}};
  for (const Case& c : cases) {
    // Built anew for each row, so one row's message isn't looked for in another row's capture.
    Platform::LogCapture log;
    EXPECT_EQ(MapsGdInfoSection::GetGroup(EntityType(c.id)), c.group) << c.id;
    // Compared with the flag instead of just expected, so known elements must also stay silent.
    EXPECT_EQ(log.Contains("[MatchController] - CalculateNewResources: Incorrect Argument " +
                           EntityType(c.id).ToString()),
              c.logged)
        << c.id;
  }
}

TEST(BattleInfo, TierLookupsClampToTheSevenTiers) {
  BattleInfo info;
  EXPECT_EQ(info.GetAimHelperSettings(0), nullptr);  // empty entries until the design data fills them
  // Each entry carries its own tier number, so the value read back tells which entry a lookup
  // chose.
  for (int tier = 0; tier < 7; ++tier) {
    info.AimHelperSettingsTiers[tier] = std::make_unique<BattleInfo::FlareTierSettings>();
    info.AimHelperSettingsTiers[tier]->MiserableDeath = static_cast<std::uint8_t>(tier);
    info.RadarSettingsTiers[tier] = std::make_unique<BattleInfo::RadarTierSettings>();
    info.RadarSettingsTiers[tier]->StartMatchTime = static_cast<std::uint16_t>(tier);
  }
  // Below 0 the lookup gives tier 0, and above 6 it gives tier 6, so 12 reads entry 6.
  EXPECT_EQ(info.GetAimHelperSettings(-3)->MiserableDeath, 0);
  EXPECT_EQ(info.GetAimHelperSettings(12)->MiserableDeath, 6);
  EXPECT_EQ(info.GetAimHelperSettings(4)->MiserableDeath, 4);
  EXPECT_EQ(info.GetRadarSettings(-1)->StartMatchTime, 0);
  EXPECT_EQ(info.GetRadarSettings(7)->StartMatchTime, 6);

  // A short array (a design-data error) answers nothing rather than reading past its end.
  info.RadarSettingsTiers.resize(2);
  // Tier 5 is within the seven tiers, so clamping leaves it alone; the answer is null because the
  // array now has two entries.
  EXPECT_EQ(info.GetRadarSettings(5), nullptr);
  EXPECT_NE(info.GetRadarSettings(1), nullptr);
}

// The two arrays are treated differently: the aim helper list is brought to seven from 0 and from
// 10 entries, while the radar list keeps its nine.
TEST(BattleInfo, ValidationResizesOnlyTheAimHelperTiers) {
  BattleInfo info;
  info.AimHelperSettingsTiers.clear();
  info.RadarSettingsTiers.resize(9);
  info.OnValidate();
  EXPECT_EQ(info.AimHelperSettingsTiers.size(), 7u);
  EXPECT_EQ(info.RadarSettingsTiers.size(), 9u);
  info.AimHelperSettingsTiers.resize(10);
  info.OnValidate();
  EXPECT_EQ(info.AimHelperSettingsTiers.size(), 7u);
}

}  // namespace
}  // namespace Korvane::GDI
