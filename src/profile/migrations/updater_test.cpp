// Tests of the updater chain through the current profile store: old files of layouts 20270 and 21110
// become current profiles under the requested uid with the values the conversions carry, the old file
// stays, a failed update writes nothing and is tried again, and the version bounds of Update.
#include "profile/migrations/updater.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/errors.h"
#include "gamedata/equipment_info.h"
#include "gamedata/weapon_info.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/task_scheduler.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/old_profile_fixture_test.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::Lobby::Core::Profile::Update {
namespace {

using namespace Testing;
using CurrentStore = ::Korvane::Profile::Store::ProfileStorageDisk<ConfigSerializer>;
using Chain = Updater<ConfigSerializer>;

// Shared ground of the tests: global state is reset, the date is pinned, the design data is put in
// use and the updater hook is installed. A test then either loads through the current store, which
// reaches the chain by that hook, or calls a conversion of the chain directly. Derived fixtures
// only change the design data beforehand.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock and the scheduler are process-wide, so they are reset before each test; a task
    // left by an earlier test would otherwise run in this one's frames. The pinned UTC time makes
    // dates taken during a conversion predictable.
    Platform::Clock::ResetDefault();
    Platform::TaskScheduler::Main().Reset();
    Korvane::Profile::Store::Testing::SetUtcNow(2026, 4, 1, 12);
    design.Use();
    // Has to come before the first load of the test: the store reaches the conversions only
    // through this hook.
    InstallProfileUpdater();
  }
  void TearDown() override {
    // The hook is static in the store and would outlive the fixture, so it is replaced by an empty
    // one.
    CurrentStore::SetUpdater({});
    Platform::TaskScheduler::Main().Reset();
  }
  // Steps the frame loop until the task ends, for at most 200 frames of 0.05 s, that is 10 s of
  // frame time. GetResult rethrows the exception of a failed task, which the tests expecting a
  // throw depend on. The ASSERT leaves only this function, not the calling test.
  static void Run(Platform::Task<void> task) {
    for (int i = 0; i < 200 && !task.IsCompleted(); ++i) Platform::FrameLoop::Main().StepFrame(0.05);
    ASSERT_TRUE(task.IsCompleted());
    task.GetResult();
  }
  // The file a successful update writes. Tests take its absence as the proof that a failed or
  // skipped update wrote nothing.
  std::string Current() const { return folder.Path("cache.cfg"); }
  // A legacy per-user file of user 9.
  std::string Legacy() const { return CurrentStore::GetUserFilePath(true, 9, {}); }

  // Derived fixtures and some tests edit its tree. After a change of the tree, Use is called
  // again, or for the first time in the base SetUp, before a conversion reads it.
  MigrationDesignData design;
  SaveFolder folder;
};

// Sample profile of layout 20270 with at least one telling value in most sections, so that a
// section lost on the way shows up. The tests that use it compare against these numbers, so a
// change here needs the same change there.
V20270::PlayerProfile Layout20270() {
  V20270::PlayerProfile p = V20270::PlayerProfile::CreateEmpty();
  V20270::InfoStore& info = p.InfoMut();
  info.Uid = 7;  // another uid than the one the device loads
  info.Name = "Old";
  info.FacebookId = "fb-1";
  info.AppleId = "ap-1";
  info.AdvertisingId = "ad-1";
  info.DeviceId = "dev-1";
  p.StatsMut().Kills = 42;
  p.ResourcesMut()._softMoney = 1234;
  p.LootMut().TimerBoxes[2] = {TimerBox, 2, 5000};
  // The array and index correspond to a match id: entry 4 here is looked up later as 0xC004, and
  // entry 1 of the regular events on the next line as 0xC101. The low byte is the index and the
  // high byte picks the array.
  p.MatchesMut()._multiplayerMatches[4].MatchId = 0xC004;
  p.MatchesMut()._regularEventsMatches[1].SetCounter(3, 9);
  p.ArsenalMut()._weapons[3] = GDI::WeaponData::FromRaw(0x05000021);
  p.ArsenalMut()._bodyArmors[2] = 6;
  // Slot 251 is filled while 250 stays empty, so a conversion that moved loans to the first free
  // slot would be noticed.
  p.ArsenalMut().SetTempWeapon(
      251, V20270::ArsenalStore::TempWeapon(
               GDI::WeaponItem(GDI::EntityType(0x1104), GDI::WeaponData::FromRaw(1), true), 3, true));
  p.CharactersMut()._equippedHatSkin = 2;
  p.QuestsMut().ContractsHotel.Score = 17;
  return p;
}

// Runs the whole path: the old layout's store writes the per-user file, the current store finds
// it, the hook converts it, and the result is saved as the current file. The file says uid 7 but
// the load asks for 9, and the requested uid must win.
TEST_F(UpdaterTest, Layout20270FileBecomesACurrentProfileUnderTheRequestedUid) {
  WriteLayoutFile<V20270::ProfileStorageDisk<ConfigSerializer>>(Legacy(), Layout20270());
  // Taken before the load, to prove later that the update leaves the old file unchanged byte for
  // byte.
  const std::string oldBytes = FileBytes(Legacy());
  Platform::LogCapture log;
  ::Korvane::Profile::Store::PlayerProfile p;
  CurrentStore store;
  Run(store.Load(p, 9));

  EXPECT_TRUE(log.Contains("Profile of user 9 updating from 20270 to 21120"));
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Profile updated succesfully"));
  EXPECT_EQ(p.Uid(), 9u);
  EXPECT_EQ(p.Info().Name, "Old");
  // The login ids survive although layout 21110 reads them under other keys.
  EXPECT_EQ(p.Info().FacebookId, "fb-1");
  EXPECT_EQ(p.Info().AppleId, "ap-1");
  EXPECT_EQ(p.Info().AdvertisingId, "ad-1");
  EXPECT_EQ(p.Info().DeviceId, "dev-1");
  EXPECT_EQ(p.Info().PublicId.value_or(""), "") << "none given: no id (the file keeps it as the empty text)";
  EXPECT_EQ(p.Stats().Kills, 42u);
  EXPECT_EQ(p.Stats().CurrentLoseSeries, 0);
  EXPECT_EQ(p.Resources().SoftMoney(), 1234u);
  EXPECT_EQ(p.Loot().GetTimerBox(2).Type, TimerBox);
  EXPECT_EQ(p.Loot().GetTimerBox(2).TargetTimeDelta(), 5000u);
  EXPECT_EQ(p.Matches().Get(GDI::EntityType(0xC004)).MatchId, 0xC004);
  EXPECT_EQ(p.Matches().Get(GDI::EntityType(0xC101)).GetCounter(3), 9);
  EXPECT_EQ(p.Arsenal().GetWeaponItem(3).Data().Raw(), 0x05000021u);
  const auto temp = p.Arsenal().GetWeaponItem(251);
  EXPECT_EQ(temp.Type(), GDI::EntityType(0x1104));
  EXPECT_TRUE(temp.IsTemp());
  EXPECT_EQ(p.Quests().ContractsHotel.Score, 17);
  // Stored as the uid's current file; the old one is kept as it was.
  EXPECT_TRUE(fs::exists(Current()));
  EXPECT_EQ(FileBytes(Legacy()), oldBytes);

  ::Korvane::Profile::Store::PlayerProfile again;
  // A new store reads what the update saved. Equality with the first result shows that the profile
  // handed out in memory and the one on disk agree, so nothing was converted but left unsaved.
  Run(CurrentStore().Load(again, 9));
  EXPECT_EQ(again, p);
}

// Calls a single step of the chain without any file, so values can be checked in layout 21110
// before the last step changes their form.
TEST_F(UpdaterTest, ConversionOf20270KeepsUsesAndDatesTheLoanNow) {
  V21110::PlayerProfile to = V21110::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(Layout20270(), to);
  const V21110::ArsenalStore::TempWeapon& temp = to.Arsenal().GetTempWeapon(251);
  EXPECT_EQ(temp._useCount, 3);
  EXPECT_EQ(temp.ProlongCount, 0);
  // The expected date is built with the record's own setter from the current time, so the
  // comparison holds whatever form _getTime stores the date in.
  V21110::ArsenalStore::TempWeapon now;
  now.SetGetDate(Layout::NowSeconds());
  EXPECT_EQ(temp._getTime, now._getTime);
  EXPECT_EQ(to.Arsenal().GetTempWeapon(250).Weapon.Type(), GDI::EntityType::None);
  EXPECT_EQ(to.Arsenal()._bodyArmors[2], 6);
  EXPECT_EQ(to.Characters()._equippedHatSkin, 2);
  EXPECT_EQ(to.Info().Version, 20270);  // the JSON copy keeps the source's number until saved
}

// 21119 is the highest version the chain still converts. No layout of that number exists among the
// chain's readers, so the file has to be read with the nearest older one, 21110.
TEST_F(UpdaterTest, VersionsBetween21110And21119ReadWithLayout21110) {
  V21110::PlayerProfile old = V21110::PlayerProfile::CreateEmpty();
  old.InfoMut().Uid = 9;
  old.StatsMut().Wins = 5;
  old.MatchesMut()._specialEventsMatches[15].SetCounter(0, 1);
  std::vector<std::uint8_t> text = V21110::ProfileStorageDisk<ConfigSerializer>::SaveToText(old);
  std::string config(text.begin(), text.end());
  // Both texts are 17 characters long, so only the number changes and the rest of the text stays
  // in place. Only the first match is replaced; if the text were not found, replace would throw
  // std::out_of_range and the test would fail here rather than pass on an unchanged file.
  config.replace(config.find("Version : 21110us"), 17, "Version : 21119us");
  // The old version lies at the current path this time, not at the legacy one: the number in the
  // file decides about the update, not the place it was found.
  WriteProfileFile(Current(), config);
  ::Korvane::Profile::Store::PlayerProfile p;
  Run(CurrentStore().Load(p, 9));
  EXPECT_EQ(p.Stats().Wins, 5u);
  EXPECT_EQ(p.Matches().Get(GDI::EntityType(0xC20F)).GetCounter(0), 1);
}

// A layout-1 per-user file and its match file, keys typed from the layout's tables; six steps follow.
TEST_F(UpdaterTest, Layout1FilesBecomeACurrentProfile) {
  // Numbers chosen to be traced below: weapon id 4359 is 0x1107, loot item 128 is 0x80, the xp of
  // 11005 lies 5 above the start of level 2, and HardMoney lies 5 above the 9,000,000 that the
  // current profile reports.
  WriteProfileFile(Legacy(), ConfigText(R"(
    Info : {
      Uid : 9ul,
      Version : 1us,
      Name : "First",
      PlayService : "ps-1",
    },
    Stats : {
      xp : 11005u,
      glory : 3u,
      wins : 4u,
      version : 1us,
      flags : {
        tutorialCompleted : true,
      },
    },
    Resources : {
      Version : 1us,
      HardMoney : 9000005u,
      ConsumableRepairKit : 2us,
    },
    Loot : {
      Version : 1us,
      AvailableSlots : 5b,
      Box_2 : {
        Type : 20b,
        LootItem : 128b,
        OpenValue : 66u,
      },
    },
    Characters : {
      Version : 1us,
      AgentEquippedWeapon : 0b,
      SpyEquippedWeapon : 8b,
      AgentEquippedArmor : 2b,
      AgentPerks : {
        10 : 3b,
      },
    },
    Arsenal : {
      Version : 1us,
      tempWeapon : {
        id : 4359us,
        isSeen : true,
        usesLeft : 12b,
      },
      weapons : {
        1 : {
          isBought : true,
          bodyLevel : 2b,
        },
      },
      armors : {
        2 : 3b,
      },
    },
    Quests : {
      Version : 1us,
      dailyQuestsCount : 4b,
      DailyQuest2 : {
        QuestIsActive : true,
      },
    },
    Sync : {
      Version : 1us,
      OfflineModeXp : 300u,
      LastResetDate : 12000u,
    },
  )"));
  // Layout 1 keeps its match data in a file of its own beside the profile, under the same name
  // with the suffix "_m". The chain has to read both.
  WriteProfileFile(CurrentStore::GetUserFilePath(true, 9, "_m"),
                   ConfigText("MatchData : {\nId : 5us,\nBattleScore : 70us,\n},\n"));
  const std::string before = FileBytes(Legacy());
  Platform::LogCapture log;
  ::Korvane::Profile::Store::PlayerProfile p;
  Run(CurrentStore().Load(p, 9));
  EXPECT_TRUE(log.Contains("Profile of user 9 updating from 1 to 21120"));
  EXPECT_EQ(p.Info().Name, "First");
  EXPECT_EQ(p.Info().PlayServiceId, "ps-1");
  EXPECT_EQ(p.Stats().Level(), 2);  // 11,005 = level 2 (11,000) and 5
  EXPECT_EQ(p.Stats().Wins, 4u);
  EXPECT_EQ(p.Resources().HardMoney(), 9000000u);
  EXPECT_EQ(p.Loot().GetTimerBox(2).Type, GDI::EntityType::None);  // (Loot, 3, 1) is not in this design
  EXPECT_EQ(p.Sync().OfflineModeXpPool, 300u);
  EXPECT_EQ(p.Quests().ContractsCuba.Items[0].Uid() != 0, true);  // contracts drawn anew on the way
  EXPECT_TRUE(fs::exists(Current()));
  EXPECT_EQ(FileBytes(Legacy()), before);

  // From here the same files are read with the layout-1 store alone and taken one step further.
  // The end result above no longer shows these values, since later steps redraw, drop or repack
  // them.
  V1::PlayerProfile one = V1::PlayerProfile::CreateEmpty();
  V1::ProfileStorageDisk<ConfigSerializer>(Legacy()).Load(one, 9);
  EXPECT_EQ(one.MatchData().BattleScore, 70);
  EXPECT_EQ(one.Quests().DailyQuests[2]._questData, 0x80);
  // The file claims four daily quests but the layout holds three; the excess is reported in the
  // log and does not fail the read.
  EXPECT_TRUE(log.Contains("dailyQuestsCount 4, quests past the third ignored"));
  V2::PlayerProfile two = V2::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(one, two);
  // Layout 1 stores one running xp total, layout 2 a level and the rest within it: 11,005 becomes
  // level 2 and 5.
  EXPECT_EQ(two.Stats()._level, 2);
  EXPECT_EQ(two.Stats()._xpOnCurrentLevel, 5u);
  EXPECT_EQ(two.Stats().Version, 0);
  // The single named switch tutorialCompleted of layout 1 turns into bit 3 of the flags word.
  EXPECT_EQ(two.Stats().Flags, 1 << 3);
  EXPECT_EQ(two.Resources()._consumableRepairKit, 2);
  // The record's fields are ordered differently from the file: 66 is the OpenValue, 20 the Type
  // and 128 the LootItem.
  EXPECT_EQ(two.Loot().Boxes[2], (V2::LootStore::BoxStore{66, 20, 128}));
  const V2::ArsenalStore::TempWeapon& temp = two.Arsenal().GetTempWeapon(250);
  // Layout 1 has one loan without a slot number; it lands in slot 250 with its id 4359 (0x1107),
  // its 12 uses and its seen mark.
  EXPECT_EQ(temp.Weapon.Type, GDI::EntityType(0x1107));
  EXPECT_EQ(temp.UseCount(), 12);
  EXPECT_TRUE(temp.WasSeen);
  EXPECT_TRUE(temp.Weapon.IsTemp());
  EXPECT_TRUE(two.Arsenal().Weapon(1).IsBought());
  EXPECT_EQ(two.Arsenal().Weapon(1).Level(0), 2);
  EXPECT_EQ(two.Arsenal()._bodyArmors[2], 3);
  EXPECT_EQ(two.Characters().Agent.EquippedWeaponIndex, 250);  // Agent had none: all three take slot 250
  EXPECT_EQ(two.Characters().Spy.EquippedWeaponIndex, 250);
  EXPECT_EQ(two.Characters().Agent.GetPerkLevel(10), 3);
  EXPECT_EQ(two.MatchData().BattleScore, 70);
  EXPECT_EQ(two.Sync().LastResetDate_Hours, 12000u);
  // The file has no key for this pool, so it must come out as 0.
  EXPECT_EQ(two.Sync().OfflineModeSoftMoneyPool, 0u);
}

// The element of a loan is the low byte of its type, so 0x1100 gives 0. The rejected indexes lie
// just outside the ranges: 0 and 4 around the armour pieces 1 to 3, -1 and 60 around the weapons 0
// to 59.
TEST_F(UpdaterTest, Layout1ArsenalIndexes) {
  V1::ArsenalStore a;
  a.SetTempWeapon(GDI::EntityType(0x1100), 5, false);
  EXPECT_EQ(a.TempWeaponType(), GDI::EntityType(0x1100));
  EXPECT_EQ(a.TempWeaponElement(), 0);
  for (std::int32_t bad : {0, 4}) {
    EXPECT_THROW((void)a.BodyArmor(bad), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW((void)a.Glove(bad), Lumora::ArgumentOutOfRangeException);
  }
  for (std::int32_t bad : {-1, 60}) EXPECT_THROW((void)a.Weapon(bad), Lumora::ArgumentOutOfRangeException);
  V2::PlayerProfile two = V2::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(V1::PlayerProfile::CreateEmpty(), two);
  EXPECT_EQ(two.Arsenal().GetTempWeapon(250).Weapon.Type, GDI::EntityType::None);  // element 0 adds nothing
}

// A valid layout-1 profile beside a match file cut short (or otherwise unreadable): the update fails, which
// is no damage of the profile file. Nothing is written, both files stay, and once the match file reads the
// next load converts.
TEST_F(UpdaterTest, ADamagedLayout1MatchFileFailsTheUpdateAndLeavesTheProfileFileForTheNextStart) {
  V1::PlayerProfile one = V1::PlayerProfile::CreateEmpty();
  one.InfoMut().Uid = 9;
  one.InfoMut().Name = "First";
  one.MatchDataMut().BattleScore = 70;
  WriteLayoutFile<V1::ProfileStorageDisk<ConfigSerializer>>(Legacy(), one);
  const std::string matchFile = CurrentStore::GetUserFilePath(true, 9, "_m");
  // Match data is saved to text separately from the profile, so the test can damage it while the
  // profile file stays valid.
  const std::vector<std::uint8_t> match = V1::ProfileStorageDisk<ConfigSerializer>::SaveMatchDataToText(one);
  const std::string matchText(match.begin(), match.end());
  const std::string profileBytes = FileBytes(Legacy());
  // Two different kinds of damage: the first file is secured correctly around half a text, so it
  // fails when the text is parsed; the second keeps just the first 12 bytes of a secured file, so
  // it fails before there is any text.
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"text cut short",
                                            Secure(matchText.substr(0, matchText.size() / 2))},
        std::pair<std::string, std::string>{"bytes cut short", Secure(matchText).substr(0, 12)}}) {
    SCOPED_TRACE(name);
    WriteBytes(matchFile, bytes);
    Platform::LogCapture log;
    // Kept as a named object because LastLoadFailure is asked of this same store after its load
    // has thrown.
    CurrentStore store;
    ::Korvane::Profile::Store::PlayerProfile p;
    EXPECT_ANY_THROW(Run(store.Load(p, 9)));
    // UpdateFailed, and not a failure that blames the profile file: that file is intact, and a
    // later load must be able to use it again.
    EXPECT_EQ(store.LastLoadFailure(), ::Korvane::Profile::Store::ELoadFailure::UpdateFailed);
    EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Updating profile failed: "));
    EXPECT_FALSE(fs::exists(Current()));
    EXPECT_EQ(FileBytes(Legacy()), profileBytes);
    EXPECT_EQ(FileBytes(matchFile), bytes);
  }

  // With the whole match text back, the same profile file converts, so the two failed loads left
  // nothing behind that blocks a new attempt.
  WriteProfileFile(matchFile, matchText);
  ::Korvane::Profile::Store::PlayerProfile p;
  Run(CurrentStore().Load(p, 9));
  EXPECT_EQ(p.Info().Name, "First");
  EXPECT_TRUE(fs::exists(Current()));
}

// Current() does not exist here, so the first two calls would fail if they tried to read it; they
// complete because versions above 21119 return early. 0 and -1 lie below the first layout and make
// the task throw.
TEST_F(UpdaterTest, UpdateVersionBounds) {
  Run(Chain::Update(9, 21120, Current()));  // nothing to do
  Run(Chain::Update(9, 40000, Current()));
  EXPECT_FALSE(fs::exists(Current()));
  for (std::int32_t bad : {0, -1})
    EXPECT_THROW(Run(Chain::Update(9, bad, Current())), Lumora::ArgumentOutOfRangeException);
}

// [SECTION] Layout 4

class Updater4Test : public UpdaterTest {
 protected:
  // Prepares locks for a player of level 2, so that each reason to refuse or grant a weapon has
  // its own entry. The tree is edited first and the base SetUp called last, since that is where
  // the design data is put in use.
  void SetUp() override {
    auto& tree = design.design.tree;
    // The return type is spelled out because a plain auto return would yield a copy, and the
    // changes below would never reach the tree. An unknown id throws, so a wrong number cannot
    // silently leave a lock unset.
    auto weapon = [&tree](std::uint16_t id) -> GDI::ShootTypeInfo& {
      for (auto& item : tree.root->_weapons->_types)
        if (item->_id.RawUid() == id) return dynamic_cast<GDI::ShootTypeInfo&>(*item);
      throw std::logic_error("no weapon");
    };
    weapon(0x1102).BodyLevels[1].Price = GDI::Loot::Price(GDI::ECurrency::MoneyHard, 5);  // never granted
    weapon(0x1103).AccessByRank = true;
    weapon(0x1103).BodyLevels[1].AccessLock = 200;  // a rank out of reach
    weapon(0x1104).BodyLevels[1].AccessLock = 60;   // above the player's level
    weapon(0x1106).BodyLevels[1].AccessLock = 2;    // the player's level: granted and equipped
    for (auto& item : tree.root->_equipment->_types) {
      auto& piece = dynamic_cast<GDI::EquipmentInfo&>(*item);
      // At level 2 the rows with locks 0 and 1 are open and the row with 5 is not, so the highest
      // level of this piece is row 1.
      if (piece._id == GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 3))
        for (int i = 0; i < 5; ++i) piece._upgrades[i].AccessLock = std::array{0, 1, 5, 9, 9}[i];
      // Locked from its very first row at level 2, which must give level 0.
      if (piece._id == GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorGlove, 3))
        piece._upgrades[0].AccessLock = 10;
    }
    UpdaterTest::SetUp();
  }
  // Level 2 is the number all locks of SetUp are measured against. Weapon 7 is bought here
  // although no grant covers it, so it would show in the result if the old arsenal were copied.
  static V4::PlayerProfile Layout4() {
    V4::PlayerProfile p = V4::PlayerProfile::CreateEmpty();
    p.InfoMut().Uid = 9;
    p.InfoMut().Name = "Four";
    p.StatsMut()._level = 2;
    p.ArsenalMut()._weapons[7].SetIsBought(true);  // the old arsenal is not carried
    p.CharactersMut().Agent.EquippedWearData = 0x21;
    p.CharactersMut().Agent.SetPerkLevel(2, 5);
    p.LootMut().TimerBoxes[7] = {TimerBox, 2, 500000};
    p.LootMut().LeagueBoxes[0] = {TimerBox, 1, 1};
    p.LootMut()._boughtTimerSlots = 3;
    return p;
  }
};

// The step from layout 4 does not carry weapons over but works out from the design data what level
// and rank allow. Worn items, boxes and bought slots, in contrast, are taken from the old profile.
TEST_F(Updater4Test, EquipmentIsGrantedAnewForLevelAndRankAndBoxesMove) {
  V20270::PlayerProfile to = V20270::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(Layout4(), to);
  const V20270::ArsenalStore& a = to.Arsenal();
  std::vector<int> owned;
  for (int i = 1; i <= 59; ++i)
    if (a.Weapon(i).IsBought()) owned.push_back(i);
  // With level 2, weapon 6 (lock 2) just passes, while weapon 4 (lock 60) and weapon 3 (rank 200)
  // do not. Weapon 7, owned before, is absent as well.
  EXPECT_EQ(owned, (std::vector<int>{1, 6}));  // 2 hard money, 3 rank, 4 level, 5 never
  EXPECT_EQ(a.Weapon(6).Raw(), 1u);            // body level 1, nothing else
  EXPECT_EQ(to.Characters().EquippedWeaponIndex, 6);
  EXPECT_EQ(to.Characters().EquippedWearData, 0x21);
  EXPECT_EQ(to.Characters()._bodySkins[0]._availables, 1);
  EXPECT_EQ(a._bodyArmors, (std::array<std::uint8_t, 4>{0, 4, 0, 1}));  // piece 3: row 1 is the last unlocked
  EXPECT_EQ(a._gloves, (std::array<std::uint8_t, 4>{0, 4, 0, 0}));      // glove 3: its first row is locked
  EXPECT_EQ(to.Loot().TimerBoxes[7], (V20270::LootStore::BoxStore{TimerBox, 2, 500000}));
  EXPECT_EQ(to.Loot()._boughtTimerSlots, 3);
  EXPECT_EQ(to.Info().Name, "Four");
  EXPECT_EQ(to.Info().DeviceId, "");  // no such key in layout 4: read as the empty text

  // Flipped without another call of Use: the conversion looks at the toggle when it runs. With it
  // on, the levels go into _armors, 1 from chest piece 3 and 0 from glove 3.
  design.design.toggles->Arsenal_2_0 = true;
  V20270::PlayerProfile single = V20270::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(Layout4(), single);
  EXPECT_EQ(single.Arsenal()._armors[0], 1);  // the third pieces' maxima
  EXPECT_EQ(single.Arsenal()._armors[1], 0);
}

// With no weapon in the design data nothing can be granted, yet the player must not end up
// unarmed. The fallback takes the weapon of the fresh-profile data, 0x1103, whose low byte gives
// slot 3.
TEST_F(Updater4Test, WithoutAnyGrantTheFreshProfileWeaponIsOwnedAndEquipped) {
  V4::PlayerProfile old = Layout4();
  old.StatsMut()._level = 0;
  design.design.tree.root->_weapons->_types.clear();
  design.Use();
  V20270::PlayerProfile to = V20270::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(old, to);
  EXPECT_EQ(to.Characters().EquippedWeaponIndex, 3);  // element of the fresh weapon 0x1103
  EXPECT_TRUE(to.Arsenal().Weapon(3).IsBought());
}

// Two counters that start alike fill the old and the expected profile with the same run of
// numbers, so a field that is skipped or swapped breaks the equality. The fill calls must stay in
// the same order on both sides. Both get 4 as last argument, not 20270, as the copied sections are
// expected to match the source in full.
TEST_F(Updater4Test, SharedSectionsAreCopiedFieldForField) {
  V4::PlayerProfile old = V4::PlayerProfile::CreateEmpty();
  Counter a;
  FillStats(old.StatsMut(), a, 4);
  FillResources(old.ResourcesMut(), a, 4);
  FillSync(old.SyncMut(), a, 4);
  FillMatches(old.MatchesMut(), a, 4);
  FillQuests(old.QuestsMut(), a, 4);
  V20270::PlayerProfile expected = V20270::PlayerProfile::CreateEmpty();
  Counter b;
  FillStats(expected.StatsMut(), b, 4);
  FillResources(expected.ResourcesMut(), b, 4);
  FillSync(expected.SyncMut(), b, 4);
  FillMatches(expected.MatchesMut(), b, 4);
  FillQuests(expected.QuestsMut(), b, 4);
  V20270::PlayerProfile to = V20270::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(old, to);
  EXPECT_EQ(to.Stats(), expected.Stats());
  EXPECT_EQ(to.Resources(), expected.Resources());
  EXPECT_EQ(to.Sync(), expected.Sync());
  EXPECT_EQ(to.Matches(), expected.Matches());
  EXPECT_EQ(to.Quests(), expected.Quests());
}

TEST_F(Updater4Test, Layout4FileUpdatesEndToEndAndAMissingArmourItemWritesNothing) {
  WriteLayoutFile<V4::ProfileStorageDisk<ConfigSerializer>>(Legacy(), Layout4());
  const std::string before = FileBytes(Legacy());
  auto& equipment = design.design.tree.root->_equipment->_types;
  auto glove3 = std::find_if(equipment.begin(), equipment.end(), [](const auto& item) {
    return item->_id == GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorGlove, 3);
  });
  // The item is moved out before its emptied place is erased; erasing first would destroy it, and
  // it is needed again below.
  auto removed = std::move(*glove3);
  equipment.erase(glove3);
  design.Use();
  // The second round shows that a failed update leaves no trace: the next load starts from the
  // same old file and fails in the same way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Platform::LogCapture log;
    ::Korvane::Profile::Store::PlayerProfile p;
    EXPECT_ANY_THROW(Run(CurrentStore().Load(p, 9)));
    EXPECT_TRUE(log.Contains("The design data has no armour item"));
    EXPECT_FALSE(fs::exists(Current()));
    EXPECT_EQ(FileBytes(Legacy()), before);
  }

  // The item returns at the end of the list rather than at its old place, and the load below
  // succeeds all the same.
  equipment.push_back(std::move(removed));
  design.Use();
  ::Korvane::Profile::Store::PlayerProfile p;
  Run(CurrentStore().Load(p, 9));
  EXPECT_EQ(p.Info().Name, "Four");
  EXPECT_EQ(p.Characters().EquippedWeaponIndex, 6);
  EXPECT_EQ(p.Loot().GetTimerBox(7).Type, TimerBox);
  EXPECT_EQ(FileBytes(Legacy()), before);
}

// [SECTION] Layouts 2 and 3

class Updater23Test : public UpdaterTest {
 protected:
  // Adds the boxes that old loot indexes translate to; the base design lacks 0xB301, for one.
  // 0xB302 is left out on purpose of the cases below, where an index without a box must give None.
  // The boxes go in before the base SetUp puts the design data in use.
  void SetUp() override {
    auto& loot = *design.design.tree.root->_loot;
    for (std::uint16_t id : {0xB10A, 0xB301, 0xB209, 0xB20A})
      design.design.tree.Add<GDI::Loot::LootBoxInfo>(loot, id).LootboxType = GDI::Loot::ELootboxType::Pay;
    UpdaterTest::SetUp();
  }
  // Sample of layout 2. The loan is added without a slot number and is expected in slot 250, which
  // the Agent has equipped, so the two must still match after the step.
  static V2::PlayerProfile Layout2() {
    V2::PlayerProfile p = V2::PlayerProfile::CreateEmpty();
    p.InfoMut().Uid = 9;
    p.InfoMut().Name = "Two";
    p.InfoMut().GameCenterId = "gc-2";
    p.StatsMut().Wins = 11;
    p.StatsMut()._level = 3;
    p.ResourcesMut()._consumableRepairKit = 5;
    p.ResourcesMut()._consumableAmmoKit = 3;
    p.SyncMut().OfflineModeXpPool = 300;
    p.SyncMut().OfflineModeSoftMoneyPool = 40;
    p.SyncMut().LastResetDate_Hours = 12000;
    p.ArsenalMut()._weapons[4] = 0x4005;  // bought, body 1, trigger 1
    p.ArsenalMut().AddTempWeapon(GDI::EntityType(0x1102), 6, true);
    p.CharactersMut().Agent.EquippedWeaponIndex = 250;
    p.CharactersMut().Agent.EquippedWearData = 0x21;
    p.CharactersMut().Spy.EquippedWeaponIndex = 9;
    p.CharactersMut().Agent.SetPerkLevel(10, 4);
    p.QuestsMut().DailyQuests[1]._questData = 0x80;
    p.LootMut().AvailableSlots = 6;
    // Here a box is written as time, loot index and loot item. Index 7 has a typed box, index 110
    // in the next one has none.
    p.LootMut().Boxes[0] = {700, 7, 0x80};
    p.LootMut().Boxes[1] = {0, 110, 0};
    p.LootMut().LeagueBoxes[1] = {800, 111, 0};
    p.MatchDataMut().PlayerId = 17;
    return p;
  }
};

TEST_F(Updater23Test, Layout2ToLayout3) {
  V3::PlayerProfile to = V3::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(Layout2(), to);
  EXPECT_EQ(to.Info().Name, "Two");
  EXPECT_EQ(to.Info().GameCenterId, "gc-2");
  EXPECT_EQ(to.Stats().Wins, 11u);
  EXPECT_EQ(to.Stats()._lastLaunchTimeInGame, 0u);
  EXPECT_EQ(to.Resources()._consumableAmmoKit, 3);
  EXPECT_EQ(to.Resources()._consumableDrone, 0);
  EXPECT_EQ(to.Sync().OfflineModeXpPool, 300u);
  EXPECT_EQ(to.Sync().LastResetDate_Hours, 12000u);
  EXPECT_EQ(to.Arsenal()._weapons[4]._rawData, 0x4005u);
  EXPECT_TRUE(to.Arsenal().Weapon(4).IsBought());
  EXPECT_EQ(to.Arsenal().GetTempWeapon(250).Weapon.Type, GDI::EntityType(0x1102));
  EXPECT_EQ(to.Arsenal().GetTempWeapon(250).UseCount(), 6);
  EXPECT_EQ(to.Characters().Agent.EquippedWeaponIndex, 250);
  EXPECT_EQ(to.Characters().Agent.EquippedWearData, 0x21);
  EXPECT_EQ(to.Characters().Agent.GetPerkLevel(10), 4);
  EXPECT_EQ(to.Quests().DailyQuests[1]._questData, 0x80);
  EXPECT_EQ(to.Loot()._boughtTimerSlots, 2);  // 6 slots, 4 of them free
  // Index 7 becomes type 0xB10A and the time 700 is kept, but the old loot item 0x80 is not: the
  // middle field comes out 0.
  EXPECT_EQ(to.Loot().TimerBoxes[0], (V3::LootStore::BoxStore{GDI::EntityType(0xB10A), 0, 700}));
  EXPECT_EQ(to.Loot().TimerBoxes[1].Type, GDI::EntityType::None);  // index 110 has no box
  EXPECT_EQ(to.Loot().LeagueBoxes[1], (V3::LootStore::BoxStore{GDI::EntityType(0xB20A), 0, 800}));
  EXPECT_EQ(to.Loot().TimerBoxes[5], V3::LootStore::BoxStore());
  EXPECT_EQ(to.Matches(), V3::MatchStore());

  V2::PlayerProfile few = Layout2();
  // Fewer slots than the four free ones: 3 minus 4 must stop at 0, as a byte that wrapped around
  // would claim 255 bought slots.
  few.LootMut().AvailableSlots = 3;
  V3::PlayerProfile none = V3::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(few, none);
  EXPECT_EQ(none.Loot()._boughtTimerSlots, 0);
}

// Covers several indexes sharing one type (1 and 7), neighbours that differ (109 and 111 have a
// box, 110 has none) and indexes without any result. The index is printed as int, since a uint8_t
// would appear as a character.
TEST_F(Updater23Test, OldLootIndexes) {
  struct Case {
    std::uint8_t index;
    std::uint16_t type;
  };
  for (const Case& c :
       {Case{1, 0xB10A}, Case{7, 0xB10A}, Case{20, 0xB301}, Case{109, 0xB209}, Case{111, 0xB20A},
        Case{110, 0}, Case{24, 0}, Case{0, 0}, Case{21, 0}})  // 21: (Loot, 3, 2) is not in the design
    EXPECT_EQ(Chain::ConvertIndexLootToEntityType(c.index).RawUid(), c.type) << int(c.index);
}

// Checks the members that change name or are new in layout 4 and those that must pass unchanged.
// Contracts do not exist in the source, so any nonzero uid and reset time must have been drawn
// during the step.
TEST_F(Updater23Test, Layout3ToLayout4DrawsFreshContracts) {
  V3::PlayerProfile old = V3::PlayerProfile::CreateEmpty();
  old.StatsMut()._lastLaunchTimeInGame = 99;
  old.MatchesMut()._currentMultiplayerMatchGroup = 2;
  old.MatchesMut()._lastResetTime = -5;
  old.MatchesMut()._regularEventsMatches[3].SetCounter(1, 7);
  old.ArsenalMut()._armors = {1, 2, 3, 4};
  old.CharactersMut().Skin = 6;
  old.CharactersMut().AvailableSkins = 0xF0;
  old.LootMut().PayBoxes[4] = {PayBox, 3, 9};
  old.QuestsMut().DailyQuests[0]._questData = 0x40;
  V4::PlayerProfile to = V4::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(old, to);
  EXPECT_EQ(to.Info().ProfileIconIndex, 0);  // not in layout 3
  EXPECT_EQ(to.Stats()._lastLaunchTimeInGame, 99u);
  // The old _currentMultiplayerMatchGroup arrives in this member: the value is kept although its
  // name is gone.
  EXPECT_EQ(to.Matches()._unused, 2);
  EXPECT_EQ(to.Matches()._lastResetTime, -5);
  EXPECT_EQ(to.Matches()._regularEventsMatches[3].GetCounter(1), 7);
  EXPECT_EQ(to.Matches()._multiplayerLeaderboardsReadyRewards, 0u);
  EXPECT_EQ(to.Arsenal()._armors, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(to.Characters().Skin, 6);
  EXPECT_EQ(to.Characters().AvailableSkins, 0xF0u);
  EXPECT_EQ(to.Loot().PayBoxes[4], (V4::LootStore::BoxStore{PayBox, 3, 9}));
  EXPECT_NE(to.Quests().ContractsCuba.Items[0].Uid(), 0);  // fresh contracts
  EXPECT_GT(to.Quests().TimeResetContracts, 0u);
}

TEST_F(Updater23Test, Layout2FilesUpdateEndToEnd) {
  const std::string matchFile = CurrentStore::GetUserFilePath(true, 9, "_m");
  WriteLayoutFile<V2::ProfileStorageDisk<ConfigSerializer>>(Legacy(), Layout2());
  const std::vector<std::uint8_t> match =
      V2::ProfileStorageDisk<ConfigSerializer>::SaveMatchDataToText(Layout2());
  // The view points into match, which therefore has to be a named vector that lives until the file
  // is written.
  WriteProfileFile(matchFile, std::string_view(reinterpret_cast<const char*>(match.data()), match.size()));
  const std::string before = FileBytes(Legacy());
  Platform::LogCapture log;
  ::Korvane::Profile::Store::PlayerProfile p;
  Run(CurrentStore().Load(p, 9));
  EXPECT_TRUE(log.Contains("Profile of user 9 updating from 2 to 21120"));
  EXPECT_EQ(p.Uid(), 9u);
  EXPECT_EQ(p.Info().Name, "Two");
  EXPECT_EQ(p.Info().GameCenterId, "gc-2");
  EXPECT_EQ(p.Stats().Wins, 11u);
  EXPECT_EQ(p.Resources().ConsumableAmmoKit(), 3);
  EXPECT_EQ(p.Loot().GetTimerBox(0).Type, GDI::EntityType(0xB10A));
  EXPECT_TRUE(fs::exists(Current()));
  EXPECT_EQ(FileBytes(Legacy()), before);
}

TEST_F(Updater23Test, Layout3ToLayout4ByteCopiesCarryEveryField) {
  V3::PlayerProfile old = V3::PlayerProfile::CreateEmpty();
  V4::PlayerProfile expected = V4::PlayerProfile::CreateEmpty();
  // Both rounds create a new counter and run the same generic lambda, once on the layout-3 profile
  // and once on the expected layout-4 one. Equal call order gives equal numbers, so every position
  // of a section has a known partner.
  for (int side = 0; side < 2; ++side) {
    Counter next;
    auto fill = [&next](auto& profile) {
      FillResources(profile.ResourcesMut(), next, 3);
      FillSync(profile.SyncMut(), next, 3);
      auto& loot = profile.LootMut();
      // Written as 3 on both sides: a byte copy takes the version along with the rest, so the
      // converted section still carries the number of its source.
      loot.Version = 3;
      FillRewardBox(loot.RewardBox, next);
      loot._boughtTimerSlots = next.Byte();
      FillBoxes(loot.TimerBoxes, TimerBox, next);
      FillBoxes(loot.LeagueBoxes, PayBox, next);
      FillBoxes(loot.PayBoxes, PayBox, next);
      FillBoxes(loot.ImmediatelyBoxes, TimerBox, next);
      auto& c = profile.CharactersMut();
      c.Version = 3;
      c.Skin = next.Byte();
      c.AvailableSkins = next();
      // All sixteen hex digits differ, so shifted, swapped or cut bytes cannot pass unnoticed.
      c.Agent.PerksData = 0x0123456789ABCDEFu;
      c.Agent.EquippedWeaponIndex = next.Byte();
      c.Agent.EquippedWearData = next.Byte();
      auto& a = profile.ArsenalMut();
      a.Version = 3;
      // The factor spreads a small counter value over both halves of the word: 5 becomes
      // 0x0005000F. A copy that lost the upper or the lower 16 bits would fail the comparison.
      for (auto& w : a._weapons) w._rawData = next() * 0x00010003u;
      for (auto* bytes : {&a._bodyArmors, &a._gloves, &a._armors})
        for (auto& b : *bytes) b = next.Byte();
      for (auto& t : a._tempWeapons) {
        t.Weapon = {GDI::EntityType(next.Short()), Layout::WeaponData{next()}, false};
        t.GetDate = next();
        t.WasSeen = true;
        t._useCount = next.Byte();
      }
    };
    if (side == 0)
      fill(old);
    else
      fill(expected);
  }
  V4::PlayerProfile to = V4::PlayerProfile::CreateEmpty();
  Chain::UpdateProfile(old, to);
  // Whole sections are compared, so a member added to one of them later is checked here too,
  // provided its equality covers it and the lambda above fills it.
  EXPECT_EQ(to.Resources(), expected.Resources());
  EXPECT_EQ(to.Sync(), expected.Sync());
  EXPECT_EQ(to.Loot(), expected.Loot());
  EXPECT_EQ(to.Characters(), expected.Characters());
  EXPECT_EQ(to.Arsenal(), expected.Arsenal());
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Update
