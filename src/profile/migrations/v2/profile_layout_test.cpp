// Tests of profile layout 2: the per-user file and its match file written by hand from the layout's
// keys, round trips, damaged files, the level table, temporary weapons and the layout-1 leftovers.
#include "profile/migrations/v2/profile_layout.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "platform/log_output.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/old_profile_fixture_test.h"

namespace Korvane::Lobby::Core::Profile::Update::V2 {
namespace {

using namespace Testing;
using Store = ProfileStorageDisk<ConfigSerializer>;

// Fixes the two inputs besides the files that the tests rely on, the time and the design data,
// before each test. The slot rules compare lending dates, and the defaulted equality of TempWeapon
// includes GetDate although it is not stored, so a round trip needs a set time to match.
class V2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Korvane::Profile::Store::Testing::SetUtcNow(2026, 4, 1, 12);
    design.Use();
  }
  // The user 0x0123456789ABCDEF's per-user files.
  std::string UserFile() const { return folder.Path("Cache/1032-5476-98badcfe.cache.cfg"); }
  // Both names spell the user id byte by byte with the two hex digits of each byte swapped: 01 23
  // 45 67 89 AB CD EF gives 1032-5476-98badcfe. The match file adds "_m" before the extension.
  std::string MatchFile() const { return folder.Path("Cache/1032-5476-98badcfe_m.cache.cfg"); }

  // In decimal this is 81985529216486895, the Uid written in LiteralSections.
  static constexpr std::uint64_t User = 0x0123456789ABCDEFu;
  MigrationDesignData design;
  SaveFolder folder;
};

// Number suffixes give the stored width: b is 8 bits, us 16, u 32, ul 64. Keys are left out and
// shuffled on purpose, so reading must go by key and leave defaults for the rest. Some keys differ
// from their fields: ConsumableArmorPiercing fills _consumableAmmoKit, and Stats spells its
// version in lower case.
constexpr std::string_view LiteralSections = R"(
  Info : {
    Uid : 81985529216486895ul,
    Version : 2us,
    LastSliceDays : 1us,
    LastSliceSeconds : 2us,
    Facebook : "fb",
    AdvertisingId : "ad",
  },
  Stats : {
    version : 2us,
    xpOnLevel : 3u,
    timeInGame : 4u,
    level : 5b,
    flags : {
      hasNewLevel : false,
      hasNewRank : true,
      hasNewLeague : false,
      tutorialCompleted : true,
      serverProfile : false,
    },
  },
  Resources : {
    Version : 2us,
    Wexel : 65535us,
    SoftMoney : 9000001u,
    ConsumableRepairKit : 6us,
    ConsumableArmorPiercing : 7us,
    ConsumableMedKit : 10000us,
  },
  Loot : {
    Version : 2us,
    AvailableSlots : 3b,
    Box_4 : {
      Type : 8b,
      LootItem : 137b,
      OpenValue : 9u,
    },
    Box_League_3 : {
      Type : 10b,
      OpenValue : 11u,
    },
  },
  Characters : {
    Version : 2us,
    AgentEquippedWeapon : 0b,
    CommandoEquippedWeapon : 12b,
    SpyEquippedWeapon : 13b,
    SpyEquippedArmor : 3b,
    CommandoEquippedGloves : 4b,
    CommandoPerks : {
      10 : 5b,
    },
  },
  Arsenal : {
    Version : 2us,
    weapons : {
      2 : {
        isBought : true,
        bodyLevel : 1b,
        bipodLevel : 2b,
        triggerLevel : 3b,
      },
    },
    tempWeapons : {
      1 : {
        stockLevel : 2b,
        id : 4355us,
        usesLeft : 14b,
      },
    },
    gloves : {
      3 : 15b,
    },
  },
  Quests : {
    Version : 2us,
    dailyQuestsCount : 1b,
    DailyQuest0 : {
      QuestIsActive : true,
      QuestIsFinished : false,
      Condition2_Type : 5b,
      Condition2_Complexity : 1b,
      Condition2_Counter : 16us,
    },
    specialQuestsCount : 0b,
    TimeNextSpecialQuest : 17u,
  },
  Sync : {
    Version : 2us,
    OfflineModeLootboxes : 18b,
    OfflineModeSoftMoney : 19u,
    OfflineModeXp : 20u,
    LastResetDate : 21u,
  },
)";

// Here Id is the PlayerId, while MatchId goes to EventId. The reward values lie flat beside the
// others, without an object of their own. condition17 and eventCounter9 address the last elements
// of their arrays.
constexpr std::string_view LiteralMatchData = R"(
  MatchData : {
    Version : 2us,
    Id : 22us,
    PlayingSessionId : 23u,
    BattleScore : 24us,
    WinState : 4b,
    Place : 1b,
    HeadShots : 25us,
    condition17 : 26us,
    MatchId : 49153us,
    eventCounter9 : 27us,
    Xp : 28us,
    interestedCondition0 : 29b,
    GloryPoints : -3sb,
    Lootbox : 30b,
    IsOfflineMatch : true,
  },
)";

// Load gets only the user file's path and finds the match file beside it, so both must be written
// before the call.
TEST_F(V2Test, HandWrittenFilesReadEveryKey) {
  WriteProfileFile(UserFile(), ConfigText(LiteralSections));
  WriteProfileFile(MatchFile(), ConfigText(LiteralMatchData));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Store(UserFile()).Load(p, User);

  EXPECT_EQ(p.Info().Uid, User);
  EXPECT_EQ(p.Info().FacebookId, "fb");
  EXPECT_EQ(p.Info().AppleId, std::nullopt);   // texts read as stored
  EXPECT_EQ(p.Stats()._xpOnCurrentLevel, 3u);  // no experience limit in this layout
  EXPECT_EQ(p.Stats()._level, 5);
  // hasNewRank is bit 1 and tutorialCompleted bit 3: 2 + 8 = 10.
  EXPECT_EQ(p.Stats().Flags, 0b01010);
  // The caps apply on reading too: the stored 65535 wexel come back as 60000, and 9000001 soft
  // money as 9000000.
  EXPECT_EQ(p.Resources()._wexel, 60000);
  EXPECT_EQ(p.Resources()._softMoney, 9000000u);
  EXPECT_EQ(p.Resources()._consumableMedKit, 10000);  // uncapped here
  EXPECT_EQ(p.Resources()._consumableRepairKit, 6);
  EXPECT_EQ(p.Resources()._consumableAmmoKit, 7);
  EXPECT_EQ(p.Loot().AvailableSlots, 3);
  // The braces follow the field order OpenValue, Type, _lootItem, not the order in the text. 137
  // is 0x89, so bit 7 is set and the box counts as a timer box.
  EXPECT_EQ(p.Loot().Boxes[4], (LootStore::BoxStore{9, 8, 137}));
  EXPECT_TRUE(p.Loot().Boxes[4].IsTimer());
  // League keys count from 1, so Box_League_3 is element 2. Its missing LootItem stays 0.
  EXPECT_EQ(p.Loot().LeagueBoxes[2], (LootStore::BoxStore{11, 10, 0}));

  const CharactersStore& c = p.Characters();
  // Only a section version below 2 would turn this 0 into slot 250.
  EXPECT_EQ(c.Agent.EquippedWeaponIndex, 0);  // version 2 keeps it
  EXPECT_EQ(c.Commando.EquippedWeaponIndex, 12);
  EXPECT_EQ(c.Spy.EquippedWeaponIndex, 13);
  EXPECT_EQ(c.Spy.GetEquippedWear(GDI::EWear::ArmorChest), 3);
  EXPECT_EQ(c.Commando.GetEquippedWear(GDI::EWear::ArmorGlove), 4);
  EXPECT_EQ(c.Commando.GetPerkLevel(10), 5);
  EXPECT_EQ(c.Agent.GetPerkLevel(0), 0);  // no base-level rule in this layout

  const ArsenalStore& a = p.Arsenal();
  const ArsenalStore::WeaponData w = a.Weapon(2);
  EXPECT_TRUE(w.IsBought());
  // Levels sit by slot number, two bits each: body 1 in bits 0-1, trigger 3 in bits 4-5, bipod 2
  // in bits 8-9. With the bought bit 14 the raw value is 0x4231.
  EXPECT_EQ(std::vector({w.Level(0), w.Level(4), w.Level(2)}), (std::vector<std::uint8_t>{1, 2, 3}));
  // Each element is 32 bits wide but the weapon uses only the low half; the upper half has to stay
  // zero for equality to hold.
  EXPECT_EQ(a._weapons[2] >> 16, 0u);
  // Key 1 under tempWeapons is the second temporary slot, and the slots are addressed from 250.
  const ArsenalStore::TempWeapon& temp = a.GetTempWeapon(251);
  EXPECT_EQ(temp.Weapon.Type, GDI::EntityType(0x1103));
  // A version 2 section leaves the temporary marker clear, unlike the single weapon of a version 1
  // section, which comes back with it set.
  EXPECT_FALSE(temp.Weapon.IsTemp());
  // The text has no isBought for this weapon; reading marks it bought, because a slot that is not
  // bought counts as free.
  EXPECT_TRUE(temp.Weapon.Weapon().IsBought());
  EXPECT_EQ(temp.Weapon.Weapon().Level(6), 2);
  EXPECT_EQ(temp.UseCount(), 14);
  EXPECT_EQ(a._gloves[3], 15);

  const QuestsStore::QuestData& quest = p.Quests().DailyQuests[0];
  EXPECT_TRUE(quest.IsActive());
  // Conditions are numbered from 1 in the keys, so Condition2 is element 1. Type and complexity
  // share one element of _conditionData and are taken apart by the two helpers.
  EXPECT_EQ(Layout::QuestConditions::GetConditionType(quest.Conditions._conditionData[1]), 5);
  EXPECT_EQ(Layout::QuestConditions::GetConditionComplexity(quest.Conditions._conditionData[1]), 1);
  EXPECT_EQ(quest.Conditions._conditionCounter[1], 16);
  EXPECT_EQ(p.Quests().TimeNextSpecialQuest, 17u);
  EXPECT_EQ(std::make_tuple(p.Sync().OfflineModeLootboxesPool, p.Sync().OfflineModeSoftMoneyPool,
                            p.Sync().OfflineModeXpPool, p.Sync().LastResetDate_Hours),
            std::make_tuple(18, 19u, 20u, 21u));

  const MatchDataStore& m = p.MatchData();
  EXPECT_EQ(std::make_tuple(m.PlayerId, m.PlayingSessionId, m.BattleScore, m.Place, m.HeadShots),
            std::make_tuple(22, 23u, 24, 1, 25));
  EXPECT_EQ(m.WinState, MatchDataStore::EWinState::Win);
  EXPECT_EQ(m.ConditionCounters[17], 26);
  EXPECT_EQ(m.EventId, 0xC001);
  EXPECT_EQ(m.EventCounters[9], 27);
  EXPECT_EQ(m.Reward.Xp, 28);
  EXPECT_EQ(m.InterestedConditions[0], 29);
  EXPECT_EQ(m.Reward.GloryPoints, -3);
  EXPECT_EQ(m.Reward.Lootbox, 30);
  EXPECT_TRUE(m.Reward.IsOfflineMatch);
}

TEST_F(V2Test, NoMatchFileLeavesTheMatchDataAndNoIdStopsTheRecord) {
  WriteProfileFile(UserFile(), ConfigText("Info : {\nVersion : 7us,\n},\n"));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  // A value other than the default 0 shows whether a load leaves the record alone or resets it.
  p.MatchDataMut().BattleScore = 5;
  Platform::LogCapture log;
  Store(UserFile()).Load(p, User);
  EXPECT_EQ(p.MatchData().BattleScore, 5);
  EXPECT_FALSE(log.Contains("Incorrect version"));  // this layout's store tests no version

  // PlayingSessionId is read even when Id is 0, and reading stops after it. The load goes into the
  // same profile, so BattleScore must keep the earlier 5.
  WriteProfileFile(MatchFile(),
                   ConfigText("MatchData : {\nId : 0us,\nPlayingSessionId : 4u,\nBattleScore : 9us,\n},\n"));
  Store(UserFile()).Load(p, User);
  EXPECT_EQ(p.MatchData().PlayingSessionId, 4u);
  EXPECT_EQ(p.MatchData().BattleScore, 5);  // not read after an empty id

  std::vector<std::uint8_t> text = Store::SaveMatchDataToText(p);
  p.MatchDataMut().PlayerId = 0;
  text = Store::SaveMatchDataToText(p);
  // The record still holds a BattleScore of 5, so its absence from the text comes from the empty
  // id alone.
  EXPECT_EQ(std::string(text.begin(), text.end()).find("BattleScore"), std::string::npos);
}

TEST_F(V2Test, LevelTableAndXpSetter) {
  // Rows by hand: level 1 = 5,000; each step grows by 10 % (tier 0) rounded to whole thousands.
  const LevelsInfo levels;
  // The table holds total experience for reaching a level, so level 0 starts at 0 and the first
  // 5,000 points still belong to it.
  EXPECT_EQ(levels.GetExperience(0), 0);
  EXPECT_EQ(levels.GetExperience(1), 5000);
  EXPECT_EQ(levels.GetExperience(2), 11000);  // step 5,000 + 1,000
  EXPECT_EQ(levels.GetExperience(3), 18000);  // step 7,000
  EXPECT_EQ(levels.GetExperience(4), 26000);  // 7,000 × 10 % = 700 rounds to 1,000: step 8,000
  // The table ends at level 100, and a higher level must read that last entry instead of going
  // past the array.
  EXPECT_EQ(levels.GetExperience(150), levels.GetExperience(100));

  struct Case {
    std::uint32_t xp;
    std::uint8_t level;
    std::uint32_t inLevel;
  };
  // Taken from the table, so the case above the last level holds whatever the total is.
  const std::uint32_t top = static_cast<std::uint32_t>(levels.GetExperience(100));
  // 10999 is one short of level 2 and leaves 10999 - 5000 = 5999 inside level 1; 11000 enters
  // level 2 with nothing over. Beyond the table the level stays 100 and the surplus of 77 is kept.
  for (const Case& c : {Case{0, 0, 0}, Case{10999, 1, 5999}, Case{11000, 2, 0}, Case{top + 77, 100, 77}}) {
    StatsStore st;
    st.SetXp(c.xp);
    EXPECT_EQ(st._level, c.level) << c.xp;
    EXPECT_EQ(st._xpOnCurrentLevel, c.inLevel) << c.xp;
  }
}

// The section's own Version selects the form read: version 1 has one tempWeapon object, which
// lands in slot 250. The second half tries the slot rules on a separate, empty arsenal.
TEST_F(V2Test, LayoutOneTemporaryWeaponAndTheSlotRules) {
  WriteProfileFile(UserFile(), ConfigText(R"(
    Arsenal : {
      Version : 1us,
      tempWeapon : {
        id : 4356us,
        isSeen : true,
        usesLeft : 7b,
      },
      tempWeapons : {
        0 : {
          id : 4353us,
        },
      },
    },
  )"));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Store(UserFile()).Load(p, User);
  const ArsenalStore::TempWeapon& temp = p.Arsenal().GetTempWeapon(250);
  EXPECT_EQ(temp.Weapon.Type, GDI::EntityType(0x1104));  // "tempWeapons" of a version-1 section is not read
  EXPECT_TRUE(temp.Weapon.IsTemp());
  EXPECT_TRUE(temp.Weapon.Weapon().IsBought());
  EXPECT_TRUE(temp.WasSeen);
  EXPECT_EQ(temp.UseCount(), 7);
  const std::vector<std::uint8_t> saved = Store::SaveToText(p);
  const std::string text(saved.begin(), saved.end());
  // The search text includes the space and colon, so "tempWeapons :" cannot match it. Saving
  // writes the list form even when the weapon was read from the single one.
  EXPECT_EQ(text.find("tempWeapon :"), std::string::npos);
  EXPECT_NE(text.find("tempWeapons :"), std::string::npos);

  ArsenalStore a;
  const GDI::EntityType w1(0x1101), w2(0x1102), w3(0x1103), w4(0x1104);
  EXPECT_EQ(a.AddTempWeapon(w1, 300, true), 250);
  EXPECT_EQ(a.GetTempWeapon(250).UseCount(), 255);  // clamped
  // Moves the time on by an hour, so the weapon in slot 250 is older than the two lent next and
  // becomes the one to replace.
  Korvane::Profile::Store::Testing::SetUtcNow(2026, 4, 1, 13);
  EXPECT_EQ(a.AddTempWeapon(w2, 5, true), 251);
  EXPECT_EQ(a.AddTempWeapon(w3, 5, true), 252);
  EXPECT_EQ(a.AddTempWeapon(w2, 3, true), 251);  // the same item: a smaller count changes nothing
  EXPECT_EQ(a.GetTempWeapon(251).UseCount(), 5);
  // A larger count replaces the old one and is not added to it: 5 and 9 give 9, not 14.
  EXPECT_EQ(a.AddTempWeapon(w2, 9, true), 251);
  EXPECT_EQ(a.GetTempWeapon(251).UseCount(), 9);
  EXPECT_EQ(a.AddTempWeapon(w4, 2, true), 250);  // every slot in use: the earliest lent goes
  // The call passed wasSeen as true, but a weapon that pushes out another is marked unseen.
  EXPECT_FALSE(a.GetTempWeapon(250).WasSeen);
  EXPECT_EQ(a.AddTempWeapon(w1, 2, true), 250);  // equal dates (all lent at 13:00): the lowest slot

  // The arrays have four elements, yet the accessors take only 1 to 3, so index 0 is refused as
  // well.
  for (std::int32_t bad : {0, 4}) {
    EXPECT_THROW(a.BodyArmor(bad), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW(a.Glove(bad), Lumora::ArgumentOutOfRangeException);
  }
  // These lie just outside the two valid ranges, 1 to 59 and 250 to 252.
  for (std::int32_t bad : {0, 60, 253}) EXPECT_THROW(a.Weapon(bad), Lumora::ArgumentOutOfRangeException);
  CharactersStore::UniversalStore agent;
  agent.SetPerkLevel(9, 7);
  // Perk 9 fills bits 27-29 right below, so this also shows that writing one perk keeps its
  // neighbour. The 6 sets bits 31 and 32, which needs a 64-bit shift.
  agent.SetPerkLevel(10, 6);
  EXPECT_EQ(agent.PerksData >> 30 & 7, 6u);  // perk 10 spans bits 30-32
  EXPECT_EQ(agent.GetPerkLevel(9), 7);
  // Perk 20 ends at bit 62; perk 21 would need bits 63-65, more than PerksData has.
  EXPECT_THROW(agent.SetPerkLevel(21, 1), Lumora::ArgumentOutOfRangeException);
}

// Fills the stored fields with varied values so that a lost or swapped key breaks equality. Fields
// that are not stored, such as EventType and _characterType, keep what CreateEmpty gave them, or
// the loaded copy would differ.
PlayerProfile Sample() {
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Counter next;
  InfoStore& info = p.InfoMut();
  // Differs from User, under which the file is loaded, so the round trip also expects the stored
  // Uid to be kept.
  info.Uid = 0x22;
  info.Version = LayoutVersion;
  info.LastSliceDays = next.Short();
  info.LastSliceSeconds = next.Short();
  // No text may stay absent here: absent login and advertising ids are written as empty texts and
  // would come back as such, not as nullopt.
  for (auto* text : {&info.Name, &info.FacebookId, &info.VkontakteId, &info.AppleId, &info.GameCenterId,
                     &info.PlayServiceId, &info.AdvertisingId})
    *text = "t" + std::to_string(next());
  StatsStore& st = p.StatsMut();
  st.Version = LayoutVersion;
  for (auto* v : {&st.InternalGlory, &st._xpOnCurrentLevel, &st.Kills, &st.Deaths, &st.Wins, &st.Looses,
                  &st.Shoots, &st.Hits, &st.HeadShots, &st.TimeInGame})
    *v = next();
  for (auto* v : {&st.LaunchGame, &st.MaxVictorySeries, &st.CurrentVictorySeries, &st.MaxScoreInBattle})
    *v = next.Short();
  st._level = next.Byte();
  st.MaxFragCount = next.Byte();
  st.MaxKillSeries = next.Byte();
  st.Flags = 0b11011;
  ResourcesStore& r = p.ResourcesMut();
  r.Version = LayoutVersion;
  // Written past the setters, so the amounts must stay below the caps or reading would cut them.
  r._hardMoney = next();
  r._softMoney = next();
  for (auto* v :
       {&r._wexel, &r._qualityPoints, &r._perkPoints, &r._techPoints, &r._skinSchemesWeapon,
        &r._skinSchemesCharacter, &r._consumableMedKit, &r._consumableRepairKit, &r._consumableAmmoKit})
    *v = next.Short();
  LootStore& loot = p.LootMut();
  loot.Version = LayoutVersion;
  FillRewardBox(loot.RewardBox, next);
  loot.AvailableSlots = next.Byte();
  for (auto* group : {&loot.Boxes[0], &loot.Boxes[1], &loot.Boxes[2], &loot.Boxes[3], &loot.Boxes[4],
                      &loot.LeagueBoxes[0], &loot.LeagueBoxes[1], &loot.LeagueBoxes[2]})
    *group = {next(), next.Byte(), static_cast<std::uint8_t>(next() & 0x7F)};
  SyncStore& sync = p.SyncMut();
  sync.Version = LayoutVersion;
  sync.OfflineModeLootboxesPool = next.Byte();
  sync.OfflineModeSoftMoneyPool = next();
  sync.OfflineModeXpPool = next();
  sync.LastResetDate_Hours = next();
  // Offset and period are not stored; reading takes them from the design data, so these two must
  // equal what the fixture supplies.
  sync._resetTimeOffset = 4;
  sync._resetTimePeriod = 8;
  ArsenalStore& a = p.ArsenalMut();
  a.Version = LayoutVersion;
  // Repeats the low byte in both halves, then clears bit 15, as only a marker of exactly 1 means
  // bought. 0x45 becomes 0x4545, bought; 0x85 becomes 0x0585, not bought. Index 0 is no weapon and
  // stays zero.
  for (int i = 1; i < ArsenalStore::WeaponsCount; ++i) a._weapons[i] = next() * 0x0101u & 0x7FFFu;
  // Covers index 0 too: the accessors refuse it, but it takes part in the comparison.
  for (int i = 0; i < 4; ++i) {
    a._bodyArmors[i] = next.Byte();
    a._gloves[i] = next.Byte();
  }
  for (int i = 0; i < ArsenalStore::TempCount; ++i) {
    ArsenalStore::WeaponData data =
        ArsenalStore::WeaponData::FromRaw(static_cast<std::uint16_t>(next() & 0x3FFF));
    // Reading marks temporary weapons bought, so the sample must carry the marker to compare
    // equal.
    data.SetIsBought(true);
    a.SetTempWeapon(250 + i, ArsenalStore::TempWeapon(
                                 ArsenalStore::WeaponItem(
                                     GDI::EntityType(static_cast<std::uint16_t>(0x1101 + i)), data, false),
                                 next.Byte(), i == 0));
  }
  CharactersStore& c = p.CharactersMut();
  c.Version = LayoutVersion;
  for (auto* who : {&c.Agent, &c.Spy, &c.Commando}) {
    who->EquippedWeaponIndex = next.Byte();
    who->EquippedWearData = static_cast<std::uint8_t>(next() & 0xFF);
    // Only perks 0 to 10 are stored, though PerksData has room for 21; a level set above that
    // would be lost.
    for (int i = 0; i < CharactersStore::StoredPerks; ++i)
      who->SetPerkLevel(i, static_cast<std::uint8_t>(next() & 7));
  }
  QuestsStore& q = p.QuestsMut();
  q.Version = LayoutVersion;
  for (auto* group : {&q.DailyQuests, &q.SpecialQuests})
    for (auto& quest : *group) {
      // Gives 0x40, 0x80 or 0xC0: finished, active or both. The low six bits stay clear because
      // only the two flags have keys.
      quest._questData = static_cast<std::uint8_t>((next() % 3 + 1) << 6);
      for (int i = 0; i < 3; ++i) {
        quest.Conditions._conditionData[i] = next.Byte();
        quest.Conditions._conditionCounter[i] = next.Short();
      }
    }
  q.TimeResetDailyQuests = next();
  q.TimeNextSpecialQuest = next();
  q.CurrentSpecialQuestsDay = next.Byte();
  MatchDataStore& m = p.MatchDataMut();
  m.Version = LayoutVersion;
  // Must not be 0, or the rest of the match record would not be written.
  m.PlayerId = next.Short();
  m.PlayingSessionId = next();
  // The negative glory checks that the sign survives.
  m.Reward = {next.Short(), next.Short(), -5, next.Byte(), next.Byte(), true};
  m.BattleScore = next.Short();
  m.HardMoneySpend = next.Short();
  m.WinState = MatchDataStore::EWinState::TrainingLeave;
  for (auto* v : {&m.MedKits, &m.RepairKits, &m.CoverPiercing, &m.Shoots, &m.Hits, &m.HeadShots, &m.EventId})
    *v = next.Short();
  for (auto* v : {&m.Kills, &m.Deaths, &m.MaxKillSeries, &m.Place}) *v = next.Byte();
  for (auto& v : m.InterestedConditions) v = next.Byte();
  for (auto& v : m.ConditionCounters) v = next.Short();
  for (auto& v : m.EventCounters) v = next.Short();
  return p;
}

TEST_F(V2Test, EveryFieldRoundTripsThroughTheFilesAndJson) {
  const PlayerProfile sample = Sample();
  WriteLayoutFile<Store>(UserFile(), sample);
  const std::vector<std::uint8_t> matchText = Store::SaveMatchDataToText(sample);
  WriteProfileFile(MatchFile(),
                   std::string_view(reinterpret_cast<const char*>(matchText.data()), matchText.size()));
  PlayerProfile loaded = PlayerProfile::CreateEmpty();
  Store(UserFile()).Load(loaded, User);
  EXPECT_EQ(loaded, sample);

  PlayerProfile json = JsonRoundTrip(sample);
  // Copying it over leaves the comparison to the other eight sections.
  json.MatchDataMut() = sample.MatchData();  // the match record travels in its own file
  EXPECT_EQ(json, sample);

  // The intact bytes are read once, before the loop overwrites the file. Each damaged copy loads
  // into a fresh profile and must throw; the match file stays intact, so the failure comes from
  // the user file.
  for (const auto& [name, bytes] : DamagedCopies(FileBytes(UserFile()))) {
    SCOPED_TRACE(name);
    WriteBytes(UserFile(), bytes);
    PlayerProfile p = PlayerProfile::CreateEmpty();
    EXPECT_ANY_THROW(Store(UserFile()).Load(p, User));
  }
}

// The flag decides whether ".cache" is part of the extension, and the suffix follows the id
// directly. User 0 still gets a full name, padded with zeros.
TEST_F(V2Test, PerUserFileNames) {
  EXPECT_EQ(Store::GetUserFilePath(User, true, ""), UserFile());
  EXPECT_EQ(Store::GetUserFilePath(User, true, "_m"), MatchFile());
  EXPECT_EQ(Store::GetUserFilePath(User, false, ""), folder.Path("Cache/1032-5476-98badcfe.cfg"));
  EXPECT_EQ(Store::GetUserFilePath(0, true, ""), folder.Path("Cache/0000-0000-00000000.cache.cfg"));
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Update::V2
