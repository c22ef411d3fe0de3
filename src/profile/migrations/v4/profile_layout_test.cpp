// Tests of profile layout 4: a file written by hand from the layout's keys, round trips through config
// text and JSON, damaged files, the weapon word, the character's load rules and the contract draw.
#include "profile/migrations/v4/profile_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/quests_info.h"
#include "platform/log_output.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/old_profile_fixture_test.h"

namespace Korvane::Lobby::Core::Profile::Update::V4 {
namespace {

using namespace Testing;
using Store = ProfileStorageDisk<ConfigSerializer>;
using GDI::Quests::EQuestGroup;

// Pins what the layout's code reads from outside the profile: the clock, the random numbers and
// the design data. With these fixed, the reset times and the contract draws come out the same on
// each run.
class V4Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Korvane::Profile::Store::Testing::SetUtcNow(2026, 4, 1, 12);
    Lumora::Utils::RandomManager::SeedForTests(5);
    // The contract draw looks its conditions up in this data, so it must be in use before
    // SetupFreshProfileState runs.
    design.Use();
  }

  MigrationDesignData design;
  SaveFolder folder;
};

// Typed by hand rather than written by the serializer: if save and load both changed a key in the
// same way, a round trip would still pass, but this text would not load as expected. Absent keys
// are part of the test: Resources is missing as a whole, and the temporary weapon has no isBought
// or cards.
constexpr std::string_view LiteralSections = R"(
  Info : {
    Uid : 3ul,
    Version : 4us,
    ProfileIconIndex : 6us,
    Name : "Ivy",
    Apple : "ap",
  },
  Stats : {
    version : 4us,
    kills : 8u,
    flags : {
      serverProfile : false,
    },
  },
  Loot : {
    Version : 4us,
    Box_League_2 : {
      Type : 45057us,
      Count : 2b,
      OpenValue : 40u,
    },
    Box_Immediately_0 : {
      Type : 4097us,
      Count : 3b,
      OpenValue : 41u,
    },
  },
  Characters : {
    Version : 1us,
    Skin : 4b,
    AgentEquippedWeapon : 0b,
    AvailableSkins : 4294967295u,
    AgentEquippedArmor : 5b,
    AgentEquippedGloves : 6b,
    AgentPerks : {
      3 : 2b,
      10 : 6b,
    },
  },
  Arsenal : {
    Version : 4us,
    weapons : {
      7 : {
        isBought : true,
        bodyLevel : 1b,
        scopeLevel : 2b,
        stockLevel : 3b,
        barrelLevel : 1b,
        bipodLevel : 2b,
        magazineLevel : 3b,
        triggerLevel : 1b,
        cards : 9b,
      },
    },
    tempWeapons : {
      0 : {
        bipodLevel : 3b,
        id : 4354us,
        wasSeen : true,
        usesLeft : 4b,
      },
    },
    armors : {
      1 : 10b,
    },
    armorLevelPants : 11b,
  },
  Quests : {
    TimeResetTasks : 12u,
    Version : 4us,
    ContractsCuba : {
      Score : 13us,
      Conditions_1 : {
        Uid : 14us,
        Score : 15us,
        Guid : "00112233-4455-6677-8899-aabbccddeeff",
      },
    },
  },
  Matches : {
    MultiplayerLeaderboardsReadyRewards : 16l,
    Version : 4us,
  },
  Sync : {
    Version : 4us,
    OfflineModeXp : 17u,
  },
)";

TEST_F(V4Test, HandWrittenFileReadsEveryKey) {
  const std::string file = folder.Path("cache.cfg");
  WriteProfileFile(file, ConfigText(LiteralSections));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Store(file).Load(p, 3);

  EXPECT_EQ(p.Info().ProfileIconIndex, 6);
  EXPECT_EQ(p.Info().Name, "Ivy");
  EXPECT_EQ(p.Info().AppleId, "ap");
  EXPECT_EQ(p.Info().FacebookId, "");          // absent texts read as empty
  EXPECT_EQ(p.Info().DeviceId, std::nullopt);  // no such key in this layout
  EXPECT_EQ(p.Stats().Kills, 8u);
  EXPECT_FALSE(p.Stats().ServerProfile());
  // 45057 is 0xB001, the type expected as TimerBox, while 4097 is 0x1001. Only the unaccepted type
  // is emptied; the count 3 and the open value 41 beside it still load.
  EXPECT_EQ(p.Loot().GetLeagueBox(2), (LootStore::BoxStore{TimerBox, 2, 40}));
  EXPECT_EQ(p.Loot().GetImmediatelyBox(0), (LootStore::BoxStore{{}, 3, 41}));  // a weapon id is no box

  const CharactersStore& c = p.Characters();
  EXPECT_EQ(c.Skin, 4);
  EXPECT_EQ(c.AvailableSkins, 0xFFFFFFFFu);
  // The Characters section says version 1 although the layout is 4, so its stored weapon 0 is
  // taken as none and becomes 250, the index the first temporary slot also has.
  EXPECT_EQ(c.Agent.EquippedWeaponIndex, 250);  // version 1 without a weapon
  EXPECT_EQ(c.Agent.GetEquippedWear(GDI::EWear::ArmorChest), 5);
  EXPECT_EQ(c.Agent.GetEquippedWear(GDI::EWear::ArmorGlove), 6);
  EXPECT_EQ(c.Agent.GetPerkLevel(0), 1);  // Off reads as BaseLevel
  EXPECT_EQ(c.Agent.GetPerkLevel(3), 2);
  // Perks take three bits each, so perk 10 starts at bit 30. Its 6 is binary 110: bits 31 and 32
  // are set, and a shift done in 32 bits would drop the upper one and read 2.
  EXPECT_EQ(c.Agent.GetPerkLevel(10), 6);  // bits 30-32, across the 32-bit halves
  EXPECT_EQ(c.Agent.PerksData >> 30 & 7, 6u);

  const ArsenalStore& a = p.Arsenal();
  const WeaponData w = a.Weapon(7);
  EXPECT_TRUE(w.IsBought());
  EXPECT_EQ(std::vector({w.BodyLevel(), w.ScopeLevel(), w.StockLevel(), w.BarrelLevel(), w.BipodLevel(),
                         w.MagazineLevel(), w.TriggerLevel(), w.Cards()}),
            (std::vector<std::uint8_t>{1, 2, 3, 1, 2, 3, 1, 9}));
  const ArsenalStore::TempWeapon& temp = a.GetTempWeapon(250);
  EXPECT_EQ(temp.Weapon.Type, GDI::EntityType(0x1102));
  EXPECT_FALSE(temp.Weapon.IsTemp());  // this layout leaves the item unmarked
  // The file gives neither isBought nor cards here: loading a temporary weapon marks it bought and
  // leaves its cards at 0.
  EXPECT_TRUE(temp.Weapon.Data.IsBought());
  EXPECT_EQ(temp.Weapon.Data.BipodLevel(), 3);
  EXPECT_EQ(temp.Weapon.Data.Cards(), 0);
  EXPECT_TRUE(temp.WasSeen);
  EXPECT_EQ(temp.UseCount(), 4);
  EXPECT_EQ(a._bodyArmors[1], 10);
  EXPECT_EQ(a._armors[2], 11);

  EXPECT_EQ(p.Quests().TimeResetTasks, 12u);
  EXPECT_EQ(p.Quests().ContractsCuba.Score, 13);
  EXPECT_EQ(p.Quests().ContractsCuba.Items[1]._uid, 14);
  EXPECT_EQ(p.Quests().ContractsCuba.Items[1]._score, 15);
  EXPECT_EQ(std::get<0>(p.Matches().DumpData()), 16u);
  EXPECT_EQ(p.Sync().OfflineModeXpPool, 17u);
}

// Builds a profile whose values come mostly from one running counter, so that a field which is
// dropped or lands in another's place shows up as a difference. It must hold only what a load can
// give back, or the round trips would fail because of the sample itself.
PlayerProfile Sample() {
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Counter next;
  InfoStore& info = p.InfoMut();
  info.Uid = 0x99;
  info.Version = LayoutVersion;
  info.LastSliceDays = next.Short();
  info.LastSliceSeconds = next.Short();
  info.ProfileIconIndex = next.Short();
  info.RenameNicknameCount = next.Short();
  // DeviceId stays unset: this layout has no key for it, so a value would be lost on saving.
  for (auto* text : {&info.Name, &info.FacebookId, &info.VkontakteId, &info.AppleId, &info.GameCenterId,
                     &info.PlayServiceId, &info.AdvertisingId})
    *text = "t" + std::to_string(next());
  FillStats(p.StatsMut(), next, LayoutVersion);
  FillResources(p.ResourcesMut(), next, LayoutVersion);
  LootStore& loot = p.LootMut();
  loot.Version = LayoutVersion;
  FillRewardBox(loot.RewardBox, next);
  loot._boughtTimerSlots = next.Byte();
  FillBoxes(loot.TimerBoxes, TimerBox, next);
  FillBoxes(loot.LeagueBoxes, TimerBox, next);
  FillBoxes(loot.PayBoxes, PayBox, next);
  FillBoxes(loot.ImmediatelyBoxes, PayBox, next);
  FillSync(p.SyncMut(), next, LayoutVersion);
  ArsenalStore& a = p.ArsenalMut();
  a.Version = LayoutVersion;
  // Starts at 1 because index 0 is no weapon; WeaponMut(0) throws.
  for (int i = 1; i < ArsenalStore::WeaponsCount; ++i) {
    WeaponData& w = a._weapons[i];
    // SetLevel keeps two bits, so a counter value of 9 is stored as level 1.
    for (int slot = 0; slot < 7; ++slot) w.SetLevel(slot, static_cast<std::uint8_t>(next()));
    w.SetIsBought(i % 2 == 0);
    w.SetCards(next.Byte());
  }
  for (int i = 0; i < 4; ++i) {
    a._bodyArmors[i] = next.Byte();
    a._gloves[i] = next.Byte();
    a._armors[i] = next.Byte();
  }
  for (int i = 0; i < ArsenalStore::TempCount; ++i) {
    WeaponData data;
    data.SetIsBought(true);  // a read temporary weapon is bought and has no cards
    for (int slot = 0; slot < 7; ++slot) data.SetLevel(slot, static_cast<std::uint8_t>(next()));
    // The item is built unmarked, since a load leaves IsTemp false; a marked one would not compare
    // equal. Index 251 alone is set as seen.
    a.SetTempWeapon(250 + i,
                    ArsenalStore::TempWeapon(
                        WeaponItem(GDI::EntityType(static_cast<std::uint16_t>(0x1101 + i)), data, false),
                        next.Byte(), i == 1));
  }
  CharactersStore& c = p.CharactersMut();
  c.Version = LayoutVersion;
  c.Skin = next.Byte();
  c.AvailableSkins = next();
  c.Agent.EquippedWeaponIndex = next.Byte();
  c.Agent.EquippedWearData = 0x47;
  // Levels run from 1 to 6 and start again at perk 6. Level 0 is avoided because GetPerkLevel
  // reads it as 1, so it need not come back as stored.
  for (int i = 0; i < CharactersStore::StoredPerks; ++i)
    c.Agent.SetPerkLevel(i, static_cast<std::uint8_t>(1 + i % 6));
  FillQuests(p.QuestsMut(), next, LayoutVersion);
  FillMatches(p.MatchesMut(), next, LayoutVersion);
  return p;
}

TEST_F(V4Test, EveryFieldRoundTripsThroughConfigTextAndJson) {
  const PlayerProfile sample = Sample();
  EXPECT_EQ(ConfigRoundTrip<Store>(sample), sample);
  EXPECT_EQ(JsonRoundTrip(sample), sample);
}

TEST_F(V4Test, DamagedFilesFailAndAMissingVersionIsLogged) {
  const std::string file = folder.Path("cache.cfg");
  WriteLayoutFile<Store>(file, Sample());
  const std::string good = FileBytes(file);
  // Each damaged copy overwrites the same file and loads into a new empty profile, so one failed
  // load cannot affect the next.
  for (const auto& [name, bytes] : DamagedCopies(good)) {
    SCOPED_TRACE(name);
    WriteBytes(file, bytes);
    PlayerProfile p = PlayerProfile::CreateEmpty();
    EXPECT_ANY_THROW(Store(file).Load(p, 1));
  }
  WriteProfileFile(file, ConfigText("Info : {\nUid : 2ul,\n},\nStats : {\nkills : 4u,\n},\n"));
  // The capture opens after the damaged loads, so the line it finds can come only from this file,
  // whose Info has no Version. That load warns and goes on: the kills are still read.
  Platform::LogCapture log;
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Store(file).Load(p, 2);
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Incorrect version readed -1"));
  EXPECT_EQ(p.Stats().Kills, 4u);
}

TEST_F(V4Test, WeaponWordPerksAndBoxGroups) {
  WeaponData w;
  // Bits 14 and 15 hold the bought state. The value 3 sets both and does not count as bought;
  // SetIsBought must clear bit 15 as well as set bit 14, or the state would stay 3.
  w._rawData = 3u << 14;
  EXPECT_FALSE(w.IsBought());  // only exactly 1 marks bought
  w.SetIsBought(true);
  EXPECT_EQ(w._rawData, 1u << 14);
  w.SetLevel(StockSlot, 7);  // two bits kept
  EXPECT_EQ(w.StockLevel(), 3);
  EXPECT_TRUE(w.IsBought());

  UniversalStore agent;
  agent.SetPerkLevel(20, 7);
  // Perk 20 sits at bits 60 to 62, the last three-bit place that fits in 64 bits, which is why 21
  // is out of range.
  EXPECT_EQ(agent.PerksData >> 60, 7u);
  for (std::int32_t bad : {-1, 21}) {
    EXPECT_THROW(agent.SetPerkLevel(bad, 1), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW((void)agent.GetPerkLevel(bad), Lumora::ArgumentOutOfRangeException);
  }

  LootStore loot;
  loot.SetBox(ELootBoxType::League, 3, {TimerBox, 1, 1});  // past the three league slots: ignored
  EXPECT_EQ(loot, LootStore());
  EXPECT_THROW(loot.GetBox(static_cast<ELootBoxType>(4), 0), Lumora::ArgumentOutOfRangeException);

  ArsenalStore a;
  EXPECT_THROW(a.GetTempWeapon(253), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(a.WeaponMut(0), Lumora::ArgumentOutOfRangeException);
}

TEST_F(V4Test, ContractDrawsAreDistinctAndBoundedWhenConditionsRunShort) {
  QuestsStore q;
  Platform::LogCapture log;
  q.SetupFreshProfileState();
  // Airport is left out of this loop: it has too few conditions for six different uids.
  for (const ContractsPackData* pack : {&q.ContractsCuba, &q.ContractsHotel}) {
    std::set<std::uint16_t> uids;
    for (const QuestData& item : pack->Items) {
      uids.insert(item.Uid());
      EXPECT_FALSE(item._guid.IsEmpty());
    }
    EXPECT_EQ(uids.size(), 6u);
  }
  // Cuba uids 1..6 by complexity pairs: slots 0-1 easy (1, 2), 2-3 middle (3, 4), 4-5 hard (5, 6).
  EXPECT_EQ(std::set({q.ContractsCuba.Items[4].Uid(), q.ContractsCuba.Items[5].Uid()}),
            std::set<std::uint16_t>({5, 6}));
  // Airport has one condition per complexity: the second slot of each pair repeats it and is logged.
  EXPECT_EQ(q.ContractsAirport.Items[0].Uid(), q.ContractsAirport.Items[1].Uid());
  EXPECT_TRUE(log.Contains("[QuestsStore] - ResetCondition: too few conditions"));
  // 2026-04-01 12:00 is a Wednesday: next Monday 04:00 and tomorrow 04:00.
  EXPECT_EQ(q.TimeResetContracts, Layout::ClampToUInt32(Korvane::Profile::Store::ProfileTime::SecondsFromRef(
                                      Korvane::Profile::Store::Testing::Utc(2026, 4, 6, 4))));
  // Noon is past 04:00, so the next daily reset falls on 2 April, 16 hours away.
  EXPECT_EQ(q.TimeResetTasks, Layout::ClampToUInt32(Korvane::Profile::Store::ProfileTime::SecondsFromRef(
                                  Korvane::Profile::Store::Testing::Utc(2026, 4, 2, 4))));
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Update::V4
