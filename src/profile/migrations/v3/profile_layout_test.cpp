// Tests of profile layout 3: a file written by hand from the layout's keys, round trips through config
// text and JSON, damaged files, the version test, the quest list and its stored counts.
#include "profile/migrations/v3/profile_layout.h"

#include <gtest/gtest.h>

#include "platform/log_output.h"
#include "profile/migrations/layout/old_profile_fixture_test.h"

namespace Korvane::Lobby::Core::Profile::Update::V3 {
namespace {

using namespace Testing;
using Store = ProfileStorageDisk<ConfigSerializer>;

// Checks layout 3 from three sides, each test working in its own folder with a fixed clock and
// prepared design data. One test loads text written by hand, which pins the key names
// independently of Save. Another fills a profile with varied values and expects it back unchanged
// from both encodings. The last one damages a saved file and tries version numbers around 3,
// separating loads that throw from those that only log.
class V3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Korvane::Profile::Store::Testing::SetUtcNow(2026, 4, 1, 12);
    design.Use();
  }

  MigrationDesignData design;
  SaveFolder folder;
};

// The text leaves out many keys, such as "kills" and "level" under Stats, so it also shows that a
// load gets by without them. Sections carry their own versions: Characters has 2 and Arsenal 1
// inside a file whose Info says 3, which the checks on the equipped weapon and the temporary
// weapons depend on. The quest count of 5 is larger than the three places available.
constexpr std::string_view LiteralSections = R"(
  Info : {
    Uid : 12ul,
    Version : 3us,
    LastSliceDays : 1us,
    Name : "Ash",
    Vkontakte : "vk",
  },
  Stats : {
    version : 3us,
    wins : 2u,
    lastLaunchTimeInGame : 3u,
    flags : {
      hasNewLevel : true,
      hasNewRank : false,
      hasNewLeague : true,
      serverProfile : true,
    },
  },
  Resources : {
    Version : 3us,
    ConsumableDrone : 10000us,
  },
  Loot : {
    Version : 3us,
    Box_Timer_9 : {
      Type : 45057us,
      Count : 1b,
      OpenValue : 4u,
    },
  },
  Characters : {
    Version : 2us,
    AgentEquippedWeapon : 0b,
  },
  Arsenal : {
    Version : 1us,
    tempWeapons : {
      0 : {
        id : 4354us,
      },
    },
    armorLevelGlove : 5b,
  },
  Quests : {
    Version : 3us,
    dailyQuestsCount : 5b,
    DailyQuest0 : {
      QuestIsFinished : true,
      QuestIsPinned : false,
      QuestNeedReset : true,
      Condition1_Type : 70b,
      Condition1_Complexity : 2b,
      Condition1_Counter : 6us,
      Condition3_Counter : 7us,
    },
    DailyQuest1 : {
      Condition2_Type : 9b,
    },
    DailyQuest3 : {
      QuestIsFinished : true,
    },
    specialQuestsCount : 1b,
    SpecialQuest0 : {
      QuestIsPinned : true,
    },
    TimeResetDailyQuests : 8u,
    TimeNextSpecialQuest : 9u,
    CurrentSpecialQuestsDay : 10b,
  },
  Matches : {
    Version : 3us,
    CurrentMultiplayerMatchGroup : 2b,
    LastResetTime : -11,
    MultiplayerGroup : [
      {
        MatchId : 49152us,
        Counter7 : 63b,
      },
    ],
  },
  Sync : {
    Version : 3us,
    OfflineModeXp : 12u,
  },
)";

TEST_F(V3Test, HandWrittenFileReadsEveryKey) {
  const std::string file = folder.Path("cache.cfg");
  WriteProfileFile(file, ConfigText(LiteralSections));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  // Has to exist before the load, because the message about the quest count is looked up in it
  // afterwards.
  Platform::LogCapture log;
  Store(file).Load(p, 12);

  EXPECT_EQ(p.Info().LastSliceDays, 1);
  EXPECT_EQ(p.Info().Name, "Ash");
  EXPECT_EQ(p.Info().VkontakteId, "vk");
  EXPECT_EQ(p.Info().AdvertisingId, "");
  EXPECT_EQ(p.Stats().Wins, 2u);
  EXPECT_EQ(p.Stats()._lastLaunchTimeInGame, 3u);
  // Bits 0, 2 and 4 come from hasNewLevel, hasNewLeague and serverProfile. Since hasNewRank is
  // false, bit 1 stays clear.
  EXPECT_EQ(p.Stats().Flags, 0b10101);
  // The file holds 10000, so this checks that the load limits the value to 9999.
  EXPECT_EQ(p.Resources()._consumableDrone, 9999);
  EXPECT_EQ(p.Loot().GetTimerBox(9), (LootStore::BoxStore{TimerBox, 1, 4}));
  EXPECT_EQ(p.Characters().Agent.EquippedWeaponIndex, 0);  // version 2 keeps "no weapon"
  EXPECT_EQ(p.Characters().Agent.GetPerkLevel(0), 1);
  EXPECT_EQ(p.Arsenal().GetTempWeapon(250).Weapon.Type, GDI::EntityType::None);  // version 1: not read
  EXPECT_EQ(p.Arsenal()._armors[1], 5);

  const QuestsStore& q = p.Quests();
  const QuestsStore::QuestData& daily = q.DailyQuests[0];
  EXPECT_TRUE(daily.IsFinished());
  EXPECT_FALSE(daily.IsPinned());
  EXPECT_TRUE(daily.IsNeedReset());
  // The stored type 70 does not fit the six bits kept for it: 70 is 0b1000110, and its low six
  // bits give 6. The next check shows that the excess bit does not spill into the complexity,
  // which is still 2.
  EXPECT_EQ(Layout::QuestConditions::GetConditionType(daily.Conditions._conditionData[0]), 70 & 0x3F);
  EXPECT_EQ(Layout::QuestConditions::GetConditionComplexity(daily.Conditions._conditionData[0]), 2);
  // Condition2 has no counter in the text, so the middle entry stays 0 and the third is not
  // shifted into its place.
  EXPECT_EQ(daily.Conditions._conditionCounter, (std::array<std::uint16_t, 3>{6, 0, 7}));
  EXPECT_TRUE(q.DailyQuests[1].IsNull());  // no flag set, whatever its conditions hold
  EXPECT_TRUE(q.DailyQuests[2].IsNull());
  EXPECT_TRUE(log.Contains("[QuestsStore] - Load: dailyQuestsCount 5, quests past the third ignored"));
  EXPECT_TRUE(q.SpecialQuests[0].IsPinned());
  // The two are DailyQuest0 and SpecialQuest0. DailyQuest3 is finished in the text, but it lies
  // past the third place and is not counted.
  EXPECT_EQ(q.NonNullQuests().size(), 2u);
  EXPECT_EQ(std::make_tuple(q.TimeResetDailyQuests, q.TimeNextSpecialQuest, q.CurrentSpecialQuestsDay),
            std::make_tuple(8u, 9u, 10));
  EXPECT_EQ(p.Matches()._currentMultiplayerMatchGroup, 2);
  EXPECT_EQ(p.Matches()._lastResetTime, -11);
  EXPECT_EQ(p.Matches()._multiplayerMatches[0].GetCounter(7), 63);
  EXPECT_EQ(p.Sync().OfflineModeXpPool, 12u);
}

// Builds the profile for the round trip. Numbers are mostly drawn from one counter, so that
// neighbouring fields tend to differ and two swapped keys show up as an inequality. Each value has
// to be one the layout can store, and fields marked as not stored keep their defaults, because the
// comparison includes them.
PlayerProfile Sample() {
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Counter next;
  InfoStore& info = p.InfoMut();
  info.Uid = 0x33;
  info.Version = LayoutVersion;
  info.LastSliceDays = next.Short();
  info.LastSliceSeconds = next.Short();
  for (auto* text : {&info.Name, &info.FacebookId, &info.VkontakteId, &info.AppleId, &info.GameCenterId,
                     &info.PlayServiceId, &info.AdvertisingId})
    *text = "t" + std::to_string(next());
  StatsStore& st = p.StatsMut();
  FillStats(st, next, LayoutVersion);
  // Sets all four flags that have a key. Bit 3 stays clear on purpose of the comparison: it has no
  // key, so a set bit would be gone after loading. This comes after FillStats so that the final
  // value is the one given here.
  st.Flags = 0b10111;
  FillResources(p.ResourcesMut(), next, LayoutVersion);
  LootStore& loot = p.LootMut();
  loot.Version = LayoutVersion;
  FillRewardBox(loot.RewardBox, next);
  loot._boughtTimerSlots = next.Byte();
  FillBoxes(loot.TimerBoxes, TimerBox, next);
  FillBoxes(loot.LeagueBoxes, PayBox, next);
  FillBoxes(loot.PayBoxes, PayBox, next);
  FillBoxes(loot.ImmediatelyBoxes, TimerBox, next);
  FillSync(p.SyncMut(), next, LayoutVersion);
  ArsenalStore& a = p.ArsenalMut();
  a.Version = LayoutVersion;
  for (int i = 1; i < ArsenalStore::WeaponsCount; ++i) {
    for (int slot = 0; slot < 7; ++slot) a._weapons[i].SetLevel(slot, static_cast<std::uint8_t>(next()));
    // Only every third weapon is marked as bought, so both states of the flag occur among the
    // weapons.
    a._weapons[i].SetIsBought(i % 3 == 0);
    a._weapons[i].SetCards(next.Byte());
  }
  for (int i = 0; i < 4; ++i) {
    a._bodyArmors[i] = next.Byte();
    a._gloves[i] = next.Byte();
    a._armors[i] = next.Byte();
  }
  for (int i = 0; i < ArsenalStore::TempCount; ++i) {
    WeaponData data;
    data.SetIsBought(true);
    data.SetLevel(Layout::BodySlot, static_cast<std::uint8_t>(next()));
    // Temporary weapons are addressed by identifiers that start at 250, not by array index. Each
    // gets its own entity type, counting up from 0x1104, and the last argument is true only for i
    // equal to 2.
    a.SetTempWeapon(250 + i,
                    ArsenalStore::TempWeapon(
                        WeaponItem(GDI::EntityType(static_cast<std::uint16_t>(0x1104 + i)), data, false),
                        next.Byte(), i == 2));
  }
  CharactersStore& c = p.CharactersMut();
  c.Version = LayoutVersion;
  c.Skin = next.Byte();
  c.AvailableSkins = next();
  c.Agent.EquippedWeaponIndex = next.Byte();
  c.Agent.EquippedWearData = 0x12;
  for (int i = 0; i < CharactersStore::StoredPerks; ++i)
    c.Agent.SetPerkLevel(i, static_cast<std::uint8_t>(6 - i % 6));
  QuestsStore& q = p.QuestsMut();
  // Must be LayoutVersion, since QuestsStore::Save writes that number whatever the member holds;
  // another value would make the round trip unequal.
  q.Version = LayoutVersion;
  for (auto* group : {&q.DailyQuests, &q.SpecialQuests})
    for (auto& quest : *group) {
      // Gives 1 to 7 shifted into bits 4 to 6, so at least one flag is set and no quest is null. A
      // counter value of 9 gives 3, stored as 0x30: pinned and in need of a reset. The lower four
      // bits stay clear because they have no key and would not return.
      quest._questData = static_cast<std::uint8_t>((next() % 7 + 1) << 4);
      for (int i = 0; i < 3; ++i) {
        quest.Conditions._conditionData[i] = next.Byte();
        quest.Conditions._conditionCounter[i] = next.Short();
      }
    }
  q.TimeResetDailyQuests = next();
  q.TimeNextSpecialQuest = next();
  q.CurrentSpecialQuestsDay = next.Byte();
  MatchStore& m = p.MatchesMut();
  m.Version = LayoutVersion;
  m._currentMultiplayerMatchGroup = 1;
  // Negative, so that the sign has to survive both encodings.
  m._lastResetTime = -static_cast<std::int32_t>(next());
  for (auto* group : {&m._multiplayerMatches, &m._regularEventsMatches, &m._specialEventsMatches})
    for (auto& match : *group) {
      match.MatchId = next.Short();
      for (int i = 0; i < 8; ++i) match.SetCounter(i, next.Byte());
    }
  return p;
}

// Comparing whole profiles means that a field added to a store is covered as soon as Sample gives
// it a value other than its default.
TEST_F(V3Test, EveryFieldRoundTripsThroughConfigTextAndJson) {
  const PlayerProfile sample = Sample();
  EXPECT_EQ(ConfigRoundTrip<Store>(sample), sample);
  EXPECT_EQ(JsonRoundTrip(sample), sample);
}

TEST_F(V3Test, DamagedFilesFailAndVersionsOutsideTheLayoutAreLogged) {
  const std::string file = folder.Path("cache.cfg");
  WriteLayoutFile<Store>(file, Sample());
  for (const auto& [name, bytes] : DamagedCopies(FileBytes(file))) {
    SCOPED_TRACE(name);
    WriteBytes(file, bytes);
    // A new profile for each copy, so that whatever a failed load left behind cannot affect the
    // next one.
    PlayerProfile p = PlayerProfile::CreateEmpty();
    EXPECT_ANY_THROW(Store(file).Load(p, 1));
  }
  // The numbers just outside the range 1 to 3. These loads must return normally and leave a
  // message; a throw here would fail the test.
  for (int version : {0, 4}) {
    WriteProfileFile(file, ConfigText("Info : {\nVersion : " + std::to_string(version) + "us,\n},\n"));
    // Created inside the loop, so each version has to produce its own message.
    Platform::LogCapture log;
    PlayerProfile p = PlayerProfile::CreateEmpty();
    Store(file).Load(p, 1);
    EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Incorrect version readed " + std::to_string(version)));
  }
  WriteProfileFile(file, ConfigText("Info : {\nVersion : 2us,\n},\n"));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  EXPECT_THROW(Store(file).Load(p, 1), Lumora::FormatException);  // would need a nested update
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Update::V3
