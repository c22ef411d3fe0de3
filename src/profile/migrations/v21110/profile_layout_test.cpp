// Tests of profile layout 21110: a file written by hand from the layout's keys, round trips through
// config text and JSON, damaged files, the version test of its reader, and the accessors' edges.
#include "profile/migrations/v21110/profile_layout.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "platform/log_output.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/old_profile_fixture_test.h"

namespace Korvane::Lobby::Core::Profile::Update::V21110 {
namespace {

using namespace Testing;
using Store = ProfileStorageDisk<ConfigSerializer>;

// GoogleTest builds a new fixture for each test, so design data or a toggle changed through the
// members starts afresh in the next one.
class V21110Test : public ::testing::Test {
 protected:
  // The clock is set to a known date because temporary weapons and box times are computed from the
  // current time. The design data supplies the level table, the loot boxes and the reset hours.
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Korvane::Profile::Store::Testing::SetUtcNow(2026, 4, 1, 12);
    design.Use();
  }

  MigrationDesignData design;
  SaveFolder folder;
};

// Keys typed from the layout's tables, one distinct value each.
constexpr std::string_view LiteralSections = R"(
  Info : {
    Uid : 81985529216486895ul,
    Version : 21110us,
    LastSliceDays : 11us,
    LastSliceSeconds : 12us,
    ProfileIconIndex : 13us,
    RenameNicknameCount : 14us,
    Name : "Rook",
    NameLowercase : "ignored",
    FacebookId : "fb",
    VkontakteId : "vk",
    AppleId : "ap",
    GameCenterId : "gc",
    PlayServiceId : "ps",
    AdvertisingId : "ad",
    DeviceId : "dv",
    PublicId : "pu",
  },
  Stats : {
    version : 21110us,
    xpOnLevel : 21u,
    glory : 22u,
    kills : 23u,
    death : 24u,
    wins : 25u,
    looses : 26u,
    shoots : 27u,
    hits : 28u,
    headShots : 29u,
    timeInGame : 30u,
    lastLaunchTimeInGame : 31u,
    launchGame : 32us,
    maxVictorySeries : 33us,
    currentVictorySeries : 34us,
    maxScoreInBattle : 35us,
    maxFragCount : 36b,
    maxKillSeries : 37b,
    level : 3b,
    flags : {
      serverProfile : true,
    },
  },
  Resources : {
    Version : 21110us,
    Wexel : 60001us,
    HardMoney : 9000001u,
    SoftMoney : 41u,
    PerkPoints : 42us,
    QualityPoints : 43us,
    TechPoints : 44us,
    SkinSchemesCharacter : 45us,
    SkinSchemesWeapon : 46us,
    ConsumableArmorPiercing : 47us,
    ConsumableMedKit : 48us,
    ConsumableDrone : 10000us,
  },
  Loot : {
    Version : 21110us,
    RewardBox : {
      PiecesRewarded : 51us,
      SoftMoney : 52b,
      HardMoney : 53b,
    },
    BoughtTimerSlots : 54b,
    Box_Timer_0 : {
      Type : 45057us,
      Count : 0b,
      OpenValue : 55u,
    },
    Box_Pay_1 : {
      Type : 4097us,
      Count : 2b,
      OpenValue : 56u,
    },
    Box_Immediately_9 : {
      Type : 45058us,
      Count : 3b,
      OpenValue : 57u,
    },
    LastGetDailyRewardTime : 58u,
    DailyRewardIndex : 59b,
  },
  Characters : {
    Version : 21110us,
    EquippedBodySkin : 61b,
    EquippedHeadSkin : 62b,
    EquippedGlovesSkin : 63b,
    EquippedHatSkin : 64b,
    EquippedGlassesSkin : 65b,
    EquippedWeaponSkin : 66b,
    BodySkins : [
      {
        Availables : 67b,
        Value : 68b,
      },
    ],
    WeaponSkins : [
      {
      },
      {
        Availables : 69b,
        Value : 70b,
      },
    ],
    AgentEquippedWeapon : 251b,
    AgentEquippedArmor : 2b,
    AgentEquippedGloves : 3b,
  },
  Arsenal : {
    Version : 21110us,
    weapons : [
      {
        bodyLevel : 1b,
        scopeLevel : 2b,
        stockLevel : 3b,
        barrelLevel : 4b,
        magazineLevel : 5b,
        triggerLevel : 6b,
        cards : 71b,
      },
    ],
    tempWeapons : [
      {
        id : 4356us,
        _getTime : 72us,
        usesLeft : 73b,
        prolongCount : 74b,
        bodyLevel : 1b,
        cards : 75b,
      },
    ],
    armors : {
      0 : 76b,
      3 : 77b,
    },
    gloves : {
      1 : 78b,
    },
    armorLevelChest : 79b,
    armorLevelGlove : 80b,
    armorLevelPants : 81b,
    armorLevelHead : 82b,
  },
  Quests : {
    TimeResetQuests : 91u,
    TimeResetTasks : 92u,
    Version : 21110us,
    ContractsHotel : {
      Score : 93us,
      ClaimedBits : 94us,
      Conditions_5 : {
        Uid : 95us,
        Score : 96us,
      },
      Conditions_0 : {
        Uid : 97us,
        Guid : "00112233-4455-6677-8899-aabbccddeeff",
      },
    },
  },
  Matches : {
    MultiplayerLeaderboardsReadyRewards : -2l,
    LastResetTime : -101,
    TimeToNearConditionReset : 102,
    Version : 21110us,
    RegularEventsGroup : [
      {
      },
      {
        MatchId : 49409us,
        Counter0 : 1b,
        Counter7 : 63b,
      },
    ],
  },
  Sync : {
    Version : 21110us,
    OfflineModeXp : 111u,
    LastResetDate : 112u,
  },
)";

// The text above is typed by hand and not produced by Save, so a key misspelt alike in Save and
// Load is caught here, where a round trip would pass. Values differ from key to key, so two
// swapped keys show up.
TEST_F(V21110Test, HandWrittenFileReadsEveryKey) {
  const std::string file = folder.Path("cache.cfg");
  WriteProfileFile(file, ConfigText(LiteralSections));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  // The second argument differs from the Uid in the file on purpose; the first expectation below
  // shows which one ends up in the profile.
  Store(file).Load(p, 9);

  const InfoStore& info = p.Info();
  EXPECT_EQ(info.Uid, 0x0123456789ABCDEFu);  // the stored uid stays: the current store's save rebinds it
  EXPECT_EQ(info.Version, 21110);
  // Compared as a group in the order of the file, so a failure prints all four numbers at once.
  EXPECT_EQ(
      std::tie(info.LastSliceDays, info.LastSliceSeconds, info.ProfileIconIndex, info.RenameNicknameCount),
      std::make_tuple(11, 12, 13, 14));
  EXPECT_EQ(info.Name, "Rook");
  EXPECT_EQ(std::vector({info.FacebookId, info.VkontakteId, info.AppleId, info.GameCenterId,
                         info.PlayServiceId, info.AdvertisingId, info.DeviceId, info.PublicId}),
            (std::vector<std::optional<std::string>>{"fb", "vk", "ap", "gc", "ps", "ad", "dv", "pu"}));

  const StatsStore& st = p.Stats();
  EXPECT_EQ(st.Version, 21110);
  // The order follows the keys of the file, 21 to 31, not the order of the fields in the struct.
  EXPECT_EQ(std::vector({st._xpOnCurrentLevel, st.InternalGlory, st.Kills, st.Deaths, st.Wins, st.Looses,
                         st.Shoots, st.Hits, st.HeadShots, st.TimeInGame, st._lastLaunchTimeInGame}),
            (std::vector<std::uint32_t>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
  EXPECT_EQ(std::vector({st.LaunchGame, st.MaxVictorySeries, st.CurrentVictorySeries, st.MaxScoreInBattle}),
            (std::vector<std::uint16_t>{32, 33, 34, 35}));
  EXPECT_EQ(std::vector({st.MaxFragCount, st.MaxKillSeries, st._level}),
            (std::vector<std::uint8_t>{36, 37, 3}));
  EXPECT_TRUE(st.ServerProfile());
  // Checks the whole byte: nothing but the server bit may be set after loading.
  EXPECT_EQ(st.Flags, 1 << 4);

  const ResourcesStore& r = p.Resources();
  // The file holds 60001, one above the limit, so loading must apply the limit and not copy the
  // number. The money and drone values are one above theirs as well.
  EXPECT_EQ(r._wexel, 60000);         // clamped
  EXPECT_EQ(r._hardMoney, 9000000u);  // clamped
  EXPECT_EQ(r._consumableDrone, 9999);
  // The value 47 arrives from the key ConsumableArmorPiercing in _consumableAmmoKit. It and 48 are
  // below the limit and pass unchanged.
  EXPECT_EQ(std::vector({r._perkPoints, r._qualityPoints, r._techPoints, r._skinSchemesCharacter,
                         r._skinSchemesWeapon, r._consumableAmmoKit, r._consumableMedKit}),
            (std::vector<std::uint16_t>{42, 43, 44, 45, 46, 47, 48}));
  EXPECT_EQ(r._softMoney, 41u);

  const LootStore& loot = p.Loot();
  // The reward box has its own names in memory: PiecesRewarded, SoftMoney and HardMoney become the
  // three fields checked here.
  EXPECT_EQ(loot.RewardBox.PiecesRewardedRaw, 51);
  EXPECT_EQ(loot.RewardBox.SoftMoneyPieces, 52);
  EXPECT_EQ(loot.RewardBox.HardMoneyPieces, 53);
  EXPECT_EQ(loot._boughtTimerSlots, 54);
  EXPECT_EQ(loot.TimerBoxes[0], (LootStore::BoxStore{TimerBox, 1, 55}));  // Count 0 reads as one box
  EXPECT_EQ(loot.PayBoxes[1].Type, GDI::EntityType::None);                // a weapon id is no loot box
  // Box_Immediately_9 is the last slot of its group, so this also checks the upper end of the loop
  // over the keys.
  EXPECT_EQ(loot.ImmediatelyBoxes[9], (LootStore::BoxStore{PayBox, 3, 57}));
  EXPECT_EQ(loot.TimerBoxes[1], LootStore::BoxStore());  // absent objects keep the slot
  EXPECT_EQ(loot._lastGetDailyRewardTime, 58u);
  EXPECT_EQ(loot.DailyRewardIndex, 59);

  const CharactersStore& c = p.Characters();
  EXPECT_EQ(std::vector({c._equippedBodySkin, c._equippedHeadSkin, c._equippedGlovesSkin, c._equippedHatSkin,
                         c._equippedGlassesSkin, c._equippedWeaponSkin}),
            (std::vector<std::uint8_t>{61, 62, 63, 64, 65, 66}));
  // The file lists one body skin of sixteen; a short list is accepted and fills the front of the
  // array.
  EXPECT_EQ(c._bodySkins[0], (CharactersStore::SkinData{67, 68}));
  // The first weapon skin in the file is an empty object, which still takes up position 0, so the
  // second entry lands at index 1.
  EXPECT_EQ(c._weaponSkins[1], (CharactersStore::SkinData{69, 70}));
  EXPECT_EQ(c.EquippedWeaponIndex, 251);
  // The file has separate keys for 2 and 3, which share one byte in memory; reading both back
  // shows that the second write kept the first.
  EXPECT_EQ(c.GetEquippedWear(GDI::EWear::ArmorChest), 2);
  EXPECT_EQ(c.GetEquippedWear(GDI::EWear::ArmorGlove), 3);

  ArsenalStore a = p.Arsenal();
  // The first entry of the stored list is weapon 1, not weapon 0. All six levels differ, so a
  // mix-up of two parts would be seen.
  EXPECT_EQ(a.Weapon(1).BodyLevel(), 1);
  EXPECT_EQ(a.Weapon(1).ScopeLevel(), 2);
  EXPECT_EQ(a.Weapon(1).StockLevel(), 3);
  EXPECT_EQ(a.Weapon(1).BarrelLevel(), 4);
  EXPECT_EQ(a.Weapon(1).MagazineLevel(), 5);
  EXPECT_EQ(a.Weapon(1).TriggerLevel(), 6);
  EXPECT_EQ(a.Weapon(1).Cards(), 71);
  const ArsenalStore::TempWeapon& temp = a.GetTempWeapon(250);
  // The id 4356 in the file is 0x1104.
  EXPECT_EQ(temp.Weapon.Type(), GDI::EntityType(0x1104));
  EXPECT_TRUE(temp.Weapon.IsTemp());
  EXPECT_EQ(temp.Weapon.Magazine(), 0);
  EXPECT_EQ(std::make_tuple(temp._getTime, temp._useCount, temp.ProlongCount), std::make_tuple(72, 73, 74));
  // The general accessor at index 250 reaches the same slot as GetTempWeapon: 75 is the card count
  // in the temporary weapon's entry, against 71 for weapon 1.
  EXPECT_EQ(a.Weapon(250).Cards(), 75);
  // The file names the slots 0 and 3; those it leaves out stay 0.
  EXPECT_EQ(a._bodyArmors, (std::array<std::uint8_t, 4>{76, 0, 0, 77}));
  EXPECT_EQ(a._gloves, (std::array<std::uint8_t, 4>{0, 78, 0, 0}));
  EXPECT_EQ(a._armors, (std::array<std::uint8_t, 4>{79, 80, 81, 82}));

  const QuestsStore& q = p.Quests();
  // The value of TimeResetQuests has to arrive in the contracts field, and that of TimeResetTasks
  // in the tasks field.
  EXPECT_EQ(q.TimeResetContracts, 91u);
  EXPECT_EQ(q.TimeResetTasks, 92u);
  EXPECT_EQ(q.ContractsHotel.Score, 93);
  EXPECT_EQ(q.ContractsHotel.ClaimedBits, 94);
  // Conditions_5 stands before Conditions_0 in the file, so this shows that items are found by key
  // and not by position.
  EXPECT_EQ(q.ContractsHotel.Items[5]._uid, 95);
  EXPECT_EQ(q.ContractsHotel.Items[5]._score, 96);
  EXPECT_FALSE(q.ContractsHotel.Items[5]._guid.IsEmpty());  // a missing GUID is drawn anew
  EXPECT_EQ(q.ContractsHotel.Items[0]._guid.ToString(), "00112233-4455-6677-8899-aabbccddeeff");

  const MatchStore& m = p.Matches();
  // The file's -2 read as unsigned 64 bits is ~1, every bit but the lowest. The last reset time
  // stays signed and keeps its -101.
  EXPECT_EQ(m.DumpData(), std::make_tuple(~std::uint64_t{1}, -101, 102));
  // 0xC101 is 49409, the MatchId in the file: subcategory 1, element 1. The empty object before it
  // in the list takes up element 0.
  const MatchData match = m.Get(GDI::EntityType(0xC101));
  EXPECT_EQ(match.GetCounter(0), 1);
  EXPECT_EQ(match.GetCounter(7), 63);
  EXPECT_EQ(m._regularEventsMatches[1].MatchId, 0xC101);

  EXPECT_EQ(p.Sync().OfflineModeXpPool, 111u);
  EXPECT_EQ(p.Sync().LastResetDate_Hours, 112u);
  // These two hours are not in the file; they come from the design data the fixture installed.
  EXPECT_EQ(p.Sync()._resetTimeOffset, 4);
  EXPECT_EQ(p.Sync()._resetTimePeriod, 8);
}

// Every stored field distinct and non-zero.
PlayerProfile Sample() {
  // Fills the profile from one running counter, so neighbouring fields differ and a swapped pair
  // of keys breaks the round trip. The order of the calls fixes the numbers, and one test below
  // relies on the text given to Name.
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Counter next;
  InfoStore& info = p.InfoMut();
  info.Uid = 0x1122334455667788u;
  info.Version = LayoutVersion;
  info.LastSliceDays = next.Short();
  info.LastSliceSeconds = next.Short();
  info.ProfileIconIndex = next.Short();
  info.RenameNicknameCount = next.Short();
  // Nine texts in order, Name first. The four numbers before it used up 1 to 4, so Name becomes
  // "t5".
  for (auto* text : {&info.Name, &info.FacebookId, &info.VkontakteId, &info.AppleId, &info.GameCenterId,
                     &info.PlayServiceId, &info.AdvertisingId, &info.DeviceId, &info.PublicId})
    *text = "t" + std::to_string(next());
  FillStats(p.StatsMut(), next, LayoutVersion);
  FillResources(p.ResourcesMut(), next, LayoutVersion);
  LootStore& loot = p.LootMut();
  loot.Version = LayoutVersion;
  FillRewardBox(loot.RewardBox, next);
  loot._boughtTimerSlots = next.Byte();
  FillBoxes(loot.TimerBoxes, TimerBox, next);
  FillBoxes(loot.PayBoxes, PayBox, next);
  FillBoxes(loot.ImmediatelyBoxes, PayBox, next);
  loot.DailyRewardIndex = next.Byte();
  loot._lastGetDailyRewardTime = next();
  FillSync(p.SyncMut(), next, LayoutVersion);
  ArsenalStore& a = p.ArsenalMut();
  a.Version = LayoutVersion;
  // Starts at 1 because element 0 is not stored; a value there would be lost and the reloaded
  // profile would compare unequal. The factor repeats a number below 256 in all four bytes: 7
  // gives 0x07070707.
  for (int i = 1; i < ArsenalStore::WeaponsCount; ++i)
    a._weapons[i] = GDI::WeaponData::FromRaw(next() * 0x01010101u);
  for (int i = 0; i < 4; ++i) {
    a._bodyArmors[i] = next.Byte();
    a._gloves[i] = next.Byte();
    a._armors[i] = next.Byte();
  }
  for (int i = 0; i < ArsenalStore::TempCount; ++i) {
    // The three types are 0x1101 to 0x1103. The item is created as temporary because loading
    // creates it so, and equality would otherwise fail.
    ArsenalStore::TempWeapon t(GDI::WeaponItem(GDI::EntityType(static_cast<std::uint16_t>(0x1101 + i)),
                                               GDI::WeaponData::FromRaw(next() * 0x01010101u), true),
                               static_cast<std::int32_t>(next()));
    // Replaces the date the constructor took from the clock with a number from the counter.
    t._getTime = next.Short();
    t.ProlongCount = next.Byte();
    a.SetTempWeapon(250 + i, t);
  }
  CharactersStore& c = p.CharactersMut();
  c.Version = LayoutVersion;
  c.EquippedWeaponIndex = next.Byte();
  // Chest 5 and glove 3: both halves are non-zero and differ, so a lost or swapped half changes
  // the byte.
  c.EquippedWearData = 0x35;
  for (auto* skins :
       {&c._bodySkins, &c._headSkins, &c._glovesSkins, &c._hatSkins, &c._glassesSkins, &c._weaponSkins})
    for (auto& skin : *skins) skin = {next.Byte(), next.Byte()};
  for (auto* v : {&c._equippedBodySkin, &c._equippedHeadSkin, &c._equippedHatSkin, &c._equippedGlassesSkin,
                  &c._equippedGlovesSkin, &c._equippedWeaponSkin})
    *v = next.Byte();
  FillQuests(p.QuestsMut(), next, LayoutVersion);
  FillMatches(p.MatchesMut(), next, LayoutVersion);
  return p;
}

// The default comparison covers every member, so a field added to a section without a key fails
// here once Sample gives it a value. Two text formats are used because a fault may show in just
// one of them.
TEST_F(V21110Test, EveryFieldRoundTripsThroughConfigTextAndJson) {
  const PlayerProfile sample = Sample();
  EXPECT_EQ(ConfigRoundTrip<Store>(sample), sample);
  EXPECT_EQ(JsonRoundTrip(sample), sample);
}

TEST_F(V21110Test, SavedArsenalHoldsTheLayoutsEntries) {
  // Works on the text and not on a reloaded profile, so it sees entries that are written but would
  // be ignored on reading.
  const std::vector<std::uint8_t> bytes = Store::SaveToText(Sample());
  const std::string text(bytes.begin(), bytes.end());
  // Cuts out the Arsenal section up to the next heading. This needs Quests to follow Arsenal
  // directly, as it does in SectionNames.
  const std::string arsenal =
      text.substr(text.find("Arsenal : {"), text.find("Quests : {") - text.find("Arsenal : {"));
  std::size_t bodies = 0;
  // Each weapon record contains bodyLevel once, so counting the key counts the records. Moving on
  // by one character after a hit keeps the search from finding the same place again.
  for (std::size_t at = arsenal.find("bodyLevel"); at != std::string::npos;
       at = arsenal.find("bodyLevel", at + 1))
    ++bodies;
  EXPECT_EQ(bodies, 59u + 3u);  // weapons 1..59 and the three temporary weapons
  // The tab in front makes sure the digit is a key of its own and not the end of a longer one such
  // as Box_Timer_0.
  for (const char* key : {"\t0 : ", "\t1 : ", "\t2 : ", "\t3 : "})
    EXPECT_NE(arsenal.find(key), std::string::npos);
  // The lower-case name is written but discarded on loading, so a round trip cannot check it; the
  // text has to be searched.
  EXPECT_NE(text.find("NameLowercase : \"t5\""), std::string::npos);
}

// Loading is all or nothing: whatever the damage, it must throw and leave the profile equal to an
// empty one, so the caller never sees half a file.
TEST_F(V21110Test, DamagedFilesFailAndLeaveTheProfile) {
  const std::string file = folder.Path("cache.cfg");
  WriteLayoutFile<Store>(file, Sample());
  for (const auto& [name, bytes] : DamagedCopies(FileBytes(file))) {
    // Adds the name of the damage to a failure message, as the loop runs over many copies.
    SCOPED_TRACE(name);
    const std::string damaged = folder.Path("damaged.cfg");
    WriteBytes(damaged, bytes);
    PlayerProfile p = PlayerProfile::CreateEmpty();
    EXPECT_ANY_THROW(Store(damaged).Load(p, 1));
    EXPECT_EQ(p, PlayerProfile::CreateEmpty());
  }
  PlayerProfile p = PlayerProfile::CreateEmpty();
  // A missing file is a different error from a damaged one and has its own exception type, so the
  // test names it.
  EXPECT_THROW(Store(folder.Path("missing.cfg")).Load(p, 1), Lumora::InvalidOperationException);
  EXPECT_FALSE(fs::exists(folder.Path("missing.cfg")));  // an old store never writes
}

TEST_F(V21110Test, VersionsOutsideTheLayoutAreLoggedAndReadOlderOnesRefused) {
  struct Case {
    std::string versionLine;
    std::string logged;
  };
  // A missing version line is logged as -1, which keeps it apart from a stored 0. The third case
  // is a version newer than 21110.
  for (const Case& c : {Case{"", "-1"}, Case{"Version : 0us,", "0"}, Case{"Version : 21115us,", "21115"}}) {
    SCOPED_TRACE(c.logged);
    const std::string file = folder.Path("cache.cfg");
    WriteProfileFile(file, ConfigText("Info : {\nUid : 5ul,\n" + c.versionLine +
                                      "\n},\nSync : {\nOfflineModeXp : 3u,\n},\n"));
    Platform::LogCapture log;
    PlayerProfile p = PlayerProfile::CreateEmpty();
    Store(file).Load(p, 5);
    EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Incorrect version readed " + c.logged));
    // The Sync section comes after Info, so its value shows that loading went on after the log
    // entry.
    EXPECT_EQ(p.Sync().OfflineModeXpPool, 3u);
  }
  // An older layout would need a nested update: refused.
  const std::string file = folder.Path("cache.cfg");
  // 20270 is a real version below 21110 and is refused, although 0 is also lower and is merely
  // logged.
  WriteProfileFile(file, ConfigText("Info : {\nVersion : 20270us,\n},\n"));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  EXPECT_THROW(Store(file).Load(p, 5), Lumora::FormatException);
}

TEST_F(V21110Test, BoxTimesAndMissingIds) {
  Lumora::AsyncApi::JsonSerializer s;
  s.StartMessage();
  // Taken once and used on both sides: the expectations below hold because the fixture's clock
  // does not move between saving and loading.
  const std::uint32_t now = Layout::NowSeconds();
  LootStore::BoxStore{TimerBox, 2, now - 10}.Save("past", s, true);
  LootStore::BoxStore{TimerBox, 2, now + 30}.Save("soon", s, true);
  // 0xB0FF has no loot box data in the design, so the whole box is expected to be written as
  // zeros, count 4 and value 99 included.
  LootStore::BoxStore{GDI::EntityType(0xB0FF), 4, 99}.Save("unknown", s, false);
  // Built by hand to hold a remaining time so large that adding the current time exceeds 32 bits.
  s.StartObject("far");
  s.SetUInt16("Type", TimerBox.RawUid());
  s.SetByte("Count", 1);
  s.SetUInt32("OpenValue", 0xFFFFFFF0u);
  s.EndObject();
  const std::string text = s.ToString();
  EXPECT_NE(text.find(R"("past":{"Type":45057,"Count":2,"OpenValue":0})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("soon":{"Type":45057,"Count":2,"OpenValue":30})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("unknown":{"Type":0,"Count":0,"OpenValue":0})"), std::string::npos) << text;

  Lumora::AsyncApi::JsonSerializer r;
  r.Read(text);
  // The past box had opened 10 seconds before now but was stored as 0, so it comes back as opening
  // now; how long ago it opened is lost.
  EXPECT_EQ(LootStore::BoxStore::CreateAndLoad("past", r, true).OpenValue, now);
  EXPECT_EQ(LootStore::BoxStore::CreateAndLoad("soon", r, true).OpenValue, now + 30);
  EXPECT_EQ(LootStore::BoxStore::CreateAndLoad("far", r, true).OpenValue, 0xFFFFFFFFu);  // held to 32 bits
  // The stored count 0 is read as 1 even though the type is None.
  EXPECT_EQ(LootStore::BoxStore::CreateAndLoad("unknown", r, false), (LootStore::BoxStore{{}, 1, 0}));
}

TEST_F(V21110Test, AccessorsKeepToTheirRecords) {
  ArsenalStore a;
  // The values next to both valid ranges: 0 and 60 around the stored weapons, 249 and 253 around
  // the temporary ones, and a negative index.
  for (std::int32_t bad : {0, 60, 249, 253, -1})
    EXPECT_THROW(a.Weapon(bad), Lumora::ArgumentOutOfRangeException);
  // 59 is a valid weapon but not a temporary one, so these accessors must refuse what Weapon
  // accepts.
  for (std::int32_t bad : {59, 253, 0}) {
    EXPECT_THROW(a.SetTempWeapon(bad, {}), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW(a.GetTempWeapon(bad), Lumora::ArgumentOutOfRangeException);
  }
  // With the toggle off, slot 0 is refused although the array has an element 0 and the file stores
  // it.
  for (std::int32_t bad : {0, 4}) {
    EXPECT_THROW(a.BodyArmor(bad), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW(a.Glove(bad), Lumora::ArgumentOutOfRangeException);
  }
  a.BodyArmor(3) = 7;
  EXPECT_EQ(a._bodyArmors[3], 7);
  // From here on the same calls reach the single levels, and index 0, refused above, is accepted.
  design.design.toggles->Arsenal_2_0 = true;
  a.BodyArmor(9) = 5;  // one level per kind: the index does not matter
  a.Glove(0) = 6;
  EXPECT_EQ(a._armors[0], 5);
  EXPECT_EQ(a._armors[1], 6);

  MatchData data;
  for (int i = 0; i < MatchData::CountersCount; ++i) data.SetCounter(i, 0xFF);  // low 6 bits kept
  // Eight counters of 63 set all 48 bits, so both fields must be full; a gap or an overlap in the
  // packing would leave a zero bit.
  EXPECT_EQ(data._conditionDoneCountersHi, 65535);
  EXPECT_EQ(data._conditionDoneCounters, 0xFFFFFFFFu);
  EXPECT_THROW(data.SetCounter(8, 1), Lumora::ArgumentOutOfRangeException);

  MatchStore m;
  m._multiplayerMatches[3].SetCounter(2, 9);
  EXPECT_EQ(m.Get(GDI::EntityType(0xC003)).GetCounter(2), 9);
  // Subcategory 7 has no group behind it: the answer carries the id that was asked for and zero
  // counters.
  const MatchData onboarding = m.Get(GDI::EntityType(0xC705));
  EXPECT_EQ(onboarding.MatchId, 0xC705);
  EXPECT_EQ(onboarding._conditionDoneCounters, 0u);
  // The three ids fail for different reasons: subcategory 3 does not exist, element 16 is past the
  // group, and 0x1101 is a weapon id.
  for (std::uint16_t bad : {0xC305, 0xC010, 0x1101})
    EXPECT_THROW(m.Get(GDI::EntityType(bad)), Lumora::ArgumentException) << bad;

  CharactersStore c;
  // Pants have no place in the packed byte, so the write must leave both halves at 0.
  c.SetEquippedWear(GDI::EWear::ArmorPants, 9);
  EXPECT_EQ(c.EquippedWearData, 0);
  EXPECT_EQ(c.GetEquippedWear(GDI::EWear::ArmorPants), 0);
}

TEST_F(V21110Test, ReadingClampsExperienceAndSkipsOldTemporaryWeapons) {
  const std::int64_t span = Layout::ExperienceSpan(2);
  // With a span of 2 or more the expected span - 1 is not 0, so a clamped value can be told from
  // one that was not read at all.
  ASSERT_GT(span, 1);
  WriteProfileFile(
      folder.Path("cache.cfg"),
      ConfigText("Info : {\nVersion : 21110us,\n},\nStats : {\nlevel : 2b,\nxpOnLevel : " +
                 std::to_string(span + 200) +
                 "u,\n},\nArsenal : {\nVersion : 1us,\ntempWeapons : [\n{\nid : 4356us,\n},\n],\n},\n"));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Store(folder.Path("cache.cfg")).Load(p, 1);
  EXPECT_EQ(p.Stats()._xpOnCurrentLevel, span - 1);
  // The file does hold a temporary weapon, but its Arsenal section has version 1, and the list is
  // read from version 2 on. The slot keeps its default type.
  EXPECT_EQ(p.Arsenal().GetTempWeapon(250).Weapon.Type(), GDI::EntityType::None);

  // At the top of the table the span is 0 and any experience stays.
  WriteProfileFile(
      folder.Path("cache.cfg"),
      ConfigText("Info : {\nVersion : 21110us,\n},\nStats : {\nlevel : 100b,\nxpOnLevel : 700u,\n},\n"));
  // Loads into the same profile, so 700 must replace the clamped value of the first load.
  Store(folder.Path("cache.cfg")).Load(p, 1);
  EXPECT_EQ(p.Stats()._xpOnCurrentLevel, 700u);
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Update::V21110
