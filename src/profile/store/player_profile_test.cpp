// Tests of the player profile: fresh set-up (guarded steps, what it keeps), login ids without keys in the
// log, the battle hand-over character, copies and timers.
#include "profile/store/player_profile.h"

#include <gtest/gtest.h>

#include "core/battle_data.h"
#include "gamedata/loot_section.h"
#include "gamedata/perks_section.h"
#include "platform/log_output.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

// Checks the profile against design data that each test builds afresh and makes current, with the
// clock set to a fixed time. The tests change sections through the mutable accessors, call one
// profile operation and read the result back through the const accessors or the captured log.
// Design changes made inside a test are followed by another Use call before the profile reads
// them.
class PlayerProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Testing::SetUtcNow(2026, 4, 8, 12);
    design.tree.root->_profileFreshData->Weapon = GDI::EntityType(0x1105);
    // Above the 60000 that the setter lets through, so the fresh profile test can see the clamp
    // work.
    design.tree.root->_profileFreshData->Wexel = 61000;
    design.tree.Section(&GDI::GDInfo::_loot);
    design.Use();
  }
  Testing::ProfileDesignData design;
};

TEST_F(PlayerProfileTest, FreshProfileKeepsIdentityAndMatchesAndStaysEmpty) {
  PlayerProfile p = PlayerProfile::CreateEmpty();
  EXPECT_TRUE(p.IsEmpty());
  p.InfoMut().Uid = 42;
  p.InfoMut().Name = "Old";
  p.InfoMut().RenameNicknameCount = 3;
  p.InfoMut().FacebookId = "fb";
  p.MatchesMut()._lastResetTime = 99;
  // A leftover amount that set-up must replace with the design data's 1000.
  p.ResourcesMut().SetSoftMoneyMut(5);

  Platform::LogCapture log;
  p.SetupFreshProfile();  // the design data has no quests settings: that step fails alone
  EXPECT_TRUE(log.Contains("[PlayerProfile] - SetupDefaultProfile"));
  EXPECT_TRUE(log.Contains("Quests failed"));
  // Emptiness is judged by the stats version alone, which set-up leaves at 0 even though the
  // sections now hold data.
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.Uid(), 42u);
  EXPECT_EQ(p.Info().FacebookId, "fb");
  // The name is present but blank, which differs from an optional with no value.
  EXPECT_EQ(p.NickName(), std::string());
  EXPECT_EQ(p.Info().RenameNicknameCount, 0);
  EXPECT_EQ(p.Matches()._lastResetTime, 99);
  EXPECT_EQ(p.Resources().SoftMoney(), 1000u);
  EXPECT_EQ(p.Resources().Wexel(), 60000);  // through the clamping setter
  EXPECT_EQ(p.Arsenal().BoughtWeaponsCount(), 1);
  EXPECT_EQ(p.Arsenal().Weapon(5).Raw(), 1u);  // body level 1, nothing else
  EXPECT_EQ(p.Characters().EquippedWeaponIndex, 5);
  EXPECT_EQ(p.Stats().Xp(), static_cast<std::uint32_t>(design.tree.root->_levels->FirstLevelExperience()));
  EXPECT_GT(p.Loot().RewardBox.GetPieces(GDI::EResource::MoneySoft), 0);
}

TEST_F(PlayerProfileTest, UpdateInfoIdsStoresKeysAndNeverLogsThem) {
  struct Case {
    const char* Input;
    std::optional<std::string> InfoStore::*Field;
    const char* Key;
    bool Logged;
  };
  // The type is accepted in either letter case or as a number, so "7:abc" fills DeviceId. "42:abc"
  // is the odd one: it changes nothing and logs nothing, because it decodes to a type without a
  // field.
  for (const Case& c : {Case{"Facebook:123", &InfoStore::FacebookId, "123", false},
                        Case{"facebook:123", &InfoStore::FacebookId, "123", false},
                        Case{"7:abc", &InfoStore::DeviceId, "abc", false},
                        Case{"Facebook:", nullptr, nullptr, true}, Case{"secretkey", nullptr, nullptr, true},
                        Case{"Apple: ", nullptr, nullptr, true}, Case{"42:abc", nullptr, nullptr, false}}) {
    PlayerProfile p;
    Platform::LogCapture log;
    p.UpdateInfoIds(c.Input);
    if (c.Field != nullptr) {
      EXPECT_EQ(p.Info().*c.Field, c.Key) << c.Input;
    } else {
      // Comparing the whole section shows that no other id was written by mistake.
      EXPECT_EQ(p.Info(), InfoStore()) << c.Input;
    }
    EXPECT_EQ(log.Contains("Cant find user for connection"), c.Logged) << c.Input;
    EXPECT_FALSE(log.Contains("secretkey"));
  }
  Platform::LogCapture log;
  PlayerProfile().UpdateInfoIds("Apple:");
  EXPECT_TRUE(log.Contains("Cant find user for connection Apple #"));
}

TEST_F(PlayerProfileTest, BattleCharacter) {
  PlayerProfile p;
  p.ArsenalMut().Weapon(3).SetBodyLevel(2);
  p.ArsenalMut().BodyArmor(1) = 4;
  p.ArsenalMut().Glove(2) = 3;
  p.CharactersMut().EquippedWeaponIndex = 3;
  // The armor levels are set but the wear data is still 0, so both pieces must come out empty:
  // owning a level does not equip it.
  Common::Core::BattleCharacterData empty = p.ConstructBattleCharacterData();
  EXPECT_EQ(empty.EquipedWeapon.Type(), GDI::EntityType(0x1103));
  EXPECT_EQ(empty.ArmorChest(), Common::Core::BattleCharacterData::TL());
  EXPECT_EQ(empty.ArmorGlove(), Common::Core::BattleCharacterData::TL());
  EXPECT_EQ(empty.CharacterBuffs().GetCount(), 0);  // no default perk

  // The low half selects body 1 with level 4, the high half gloves 2 with level 3.
  p.CharactersMut().EquippedWearData = 0x21;
  const auto worn = p.ConstructBattleCharacterData();
  EXPECT_EQ(worn.ArmorChest().Type, GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 1));
  EXPECT_EQ(worn.ArmorChest().Level, 4);
  EXPECT_EQ(worn.ArmorGlove().Type, GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorGlove, 2));
  EXPECT_EQ(worn.ArmorGlove().Level, 3);
  EXPECT_EQ(worn.ArmorPants(), Common::Core::BattleCharacterData::TL());

  p.CharactersMut().EquippedWearData = 0x05;  // body index 5: no such piece
  // Falls between the ordinary and the temporary weapon indexes.
  p.CharactersMut().EquippedWeaponIndex = 100;
  const auto odd = p.ConstructBattleCharacterData();
  EXPECT_EQ(odd.ArmorChest(), Common::Core::BattleCharacterData::TL());
  EXPECT_EQ(odd.EquipedWeapon, GDI::WeaponItem());

  design.tree.Section(&GDI::GDInfo::_perks).DefaultPerk = GDI::EntityType(0x7003);
  design.Use();
  EXPECT_EQ(p.ConstructBattleCharacterData().CharacterBuffs().GetCount(), 1);

  // Switches to the other armor model. The wear data is still 0x05, yet the head piece is filled,
  // since only the slot level of 2 counts here.
  Testing::ProfileDesignData single;
  single.toggles->Arsenal_2_0 = true;
  single.Use();
  p.ArsenalMut().ArmorLevelHead() = 2;
  const auto model2 = p.ConstructBattleCharacterData();
  EXPECT_EQ(model2.ArmorHead().Type, GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorHead, 0));
  EXPECT_EQ(model2.ArmorHead().Level, 2);
}

TEST_F(PlayerProfileTest, CopiesAreIndependentAndTimersTakeTheEarlier) {
  PlayerProfile a;
  a.ResourcesMut().SetHardMoneyMut(7);
  PlayerProfile b;
  PlayerProfile::Internal::CopyProfile(a, b);
  b.ResourcesMut().SetHardMoneyMut(8);
  // The copy was changed to 8, so an original still at 7 proves that the two share no resource
  // state.
  EXPECT_EQ(a.Resources().HardMoney(), 7u);
  PlayerProfile::Internal::SetFullFlush(b);
  EXPECT_TRUE(b.Stats().NeedFullFlush());
  PlayerProfile::Internal::ClearFullFlash(b);
  EXPECT_FALSE(b.Stats().NeedFullFlush());
  PlayerProfile::Internal::ClearProfile(b);
  EXPECT_EQ(b, PlayerProfile());

  a.MatchesMut()._timeToNearConditionReset = 100;
  a.QuestsMut().TimeResetContracts = 50;
  a.QuestsMut().TimeResetTasks = 70;
  // The earliest of 100, 50 and 70 wins, across both sections.
  EXPECT_EQ(a.GetNearestTimer(), Korvane::Profile::Store::ProfileTime::FromRefSeconds(50));
  a.UpdateTimeInGame(200);
  EXPECT_EQ(a.Stats().TimeInGame, 200u);
}

}  // namespace
}  // namespace Korvane::Profile::Store
