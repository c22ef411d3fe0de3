// Tests of profile layout 20270: a file written by hand from the layout's keys, round trips through
// config text and JSON, damaged files, and the arsenal's and skins' rules.
#include "profile/migrations/v20270/profile_layout.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/old_profile_fixture_test.h"

namespace Korvane::Lobby::Core::Profile::Update::V20270 {
namespace {

using namespace Testing;
using Store = ProfileStorageDisk<ConfigSerializer>;

// Gives each test a known clock, design data and a folder for its files. The tests may change the
// design data, as the arsenal switch test does, because the fixture object is built anew for each
// test.
class V20270Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    // The time is set because temporary weapons are stamped with the current second when built and
    // again when loaded, and the tests compare those stamps.
    Korvane::Profile::Store::Testing::SetUtcNow(2026, 4, 1, 12);
    // Must come before the test body: SetupFreshProfileState and the armour accessors depend on
    // the design data in use.
    design.Use();
  }

  MigrationDesignData design;
  SaveFolder folder;
};

// Keys typed from the layout's tables: the login ids of this layout, weapons keyed by index, no
// "DeviceId", a stored version that is not the layout's in a section.
constexpr std::string_view LiteralSections = R"(
  Info : {
    Uid : 7ul,
    Version : 20270us,
    LastSliceDays : 1us,
    LastSliceSeconds : 2us,
    ProfileIconIndex : 3us,
    RenameNicknameCount : 4us,
    Name : "??^@ -unnamed- @^??",
    Facebook : "fb",
    Vkontakte : "vk",
    Apple : "ap",
    GameCenter : "gc",
    PlayService : "ps",
    AdvertisingId : "ad",
  },
  Stats : {
    version : 20270us,
    glory : 5u,
    level : 1b,
  },
  Resources : {
    Version : 20270us,
    SoftMoney : 9000009u,
    ConsumableMedKit : 12us,
  },
  Loot : {
    Version : 20270us,
    RewardBox : {
      TechPoints : 9b,
    },
    BoughtTimerSlots : 2b,
    Box_Pay_4 : {
      Type : 45058us,
      Count : 6b,
      OpenValue : 77u,
    },
  },
  Characters : {
    Version : 20270us,
    EquippedGlassesSkin : 8b,
    GlassesSkins : [
      {
      },
      {
      },
      {
        Availables : 3b,
        Value : 4b,
      },
    ],
    AgentEquippedWeapon : 5b,
    AgentEquippedArmor : 1b,
    AgentEquippedGloves : 2b,
  },
  Arsenal : {
    Version : 20270us,
    weapons : {
      1 : {
        bodyLevel : 0b,
        scopeLevel : 2b,
        cards : 3b,
      },
      59 : {
        bodyLevel : 4b,
        stockLevel : 5b,
        barrelLevel : 6b,
        magazineLevel : 7b,
        triggerLevel : 8b,
        cards : 9b,
      },
    },
    tempWeapons : {
      2 : {
        bodyLevel : 1b,
        scopeLevel : 3b,
        id : 4357us,
        wasSeen : true,
        usesLeft : 11b,
      },
    },
    armors : {
      2 : 12b,
    },
    gloves : {
      3 : 13b,
    },
    armorLevelChest : 14b,
    armorLevelHead : 15b,
  },
  Quests : {
    TimeResetQuests : 16u,
    Version : 20270us,
    ContractsAirport : {
      Conditions_3 : {
        Uid : 65280us,
      },
    },
  },
  Matches : {
    LastResetTime : 17,
    Version : 20270us,
    SpecialEventsGroup : [
      {
        Counter3 : 18b,
      },
    ],
  },
  Sync : {
    Version : 20270us,
    LastResetDate : 19u,
  },
)";

// Guards the key names themselves. A misspelt key in a list shared by Save and Load would still
// survive a round trip, because both directions would use the same wrong name; text typed by hand
// exposes it.
TEST_F(V20270Test, HandWrittenFileReadsEveryKey) {
  const std::string file = folder.Path("cache.cfg");
  WriteProfileFile(file, ConfigText(LiteralSections));
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Store(file).Load(p, 7);

  const InfoStore& info = p.Info();
  EXPECT_EQ(std::make_tuple(info.Uid, info.Version, info.LastSliceDays, info.LastSliceSeconds,
                            info.ProfileIconIndex, info.RenameNicknameCount),
            std::make_tuple(7u, 20270, 1, 2, 3, 4));
  EXPECT_EQ(info.Name, "");  // the unnamed marker
  // DeviceId has no key in the text, so the last element checks what a missing key yields, while
  // the others come from the login keys.
  EXPECT_EQ(std::vector({info.FacebookId, info.VkontakteId, info.AppleId, info.GameCenterId,
                         info.PlayServiceId, info.AdvertisingId, info.DeviceId}),
            (std::vector<std::optional<std::string>>{"fb", "vk", "ap", "gc", "ps", "ad", ""}));
  EXPECT_EQ(p.Stats().Glory(), 5u);
  EXPECT_EQ(p.Stats().Level(), 1);
  // The text holds 9000009, so this expects the load to bring the amount down to 9000000.
  EXPECT_EQ(p.Resources()._softMoney, 9000000u);
  EXPECT_EQ(p.Resources()._consumableMedKit, 12);
  EXPECT_EQ(p.Loot().RewardBox.TechPointsPieces, 9);
  EXPECT_EQ(p.Loot()._boughtTimerSlots, 2);
  EXPECT_EQ(p.Loot().PayBoxes[4], (LootStore::BoxStore{PayBox, 6, 77}));

  const CharactersStore& c = p.Characters();
  EXPECT_EQ(c._equippedGlassesSkin, 8);
  // Skins are matched by position in the array, so the two empty objects before this one are what
  // place it at index 2.
  EXPECT_EQ(c._glassesSkins[2], (CharactersStore::SkinData{3, 4}));
  EXPECT_EQ(c.EquippedWeaponIndex, 5);
  // The gloves value 2 goes to the high nibble and the armour value 1 to the low one: 2 * 16 + 1 =
  // 0x21.
  EXPECT_EQ(c.EquippedWearData, 0x21);

  const ArsenalStore& a = p.Arsenal();
  EXPECT_FALSE(a.Weapon(1).IsBought());  // body level 0 with other levels set
  EXPECT_EQ(a.Weapon(1).ScopeLevel(), 2);
  EXPECT_EQ(a.Weapon(1).Cards(), 3);
  // Weapon 59 is the last stored index, so it also catches a loop that stops one short. Its values
  // 4 to 9 all differ, so two swapped levels would show.
  const GDI::WeaponData w59 = a.Weapon(59);
  EXPECT_EQ(std::vector({w59.BodyLevel(), w59.StockLevel(), w59.BarrelLevel(), w59.MagazineLevel(),
                         w59.TriggerLevel(), w59.Cards()}),
            (std::vector<std::uint8_t>{4, 5, 6, 7, 8, 9}));
  // Key 2 under tempWeapons is index 250 + 2. The id 4357 in the text is 0x1105.
  const ArsenalStore::TempWeapon& temp = a.GetTempWeapon(252);
  EXPECT_EQ(temp.Weapon.Type(), GDI::EntityType(0x1105));
  EXPECT_TRUE(temp.Weapon.IsTemp());
  EXPECT_TRUE(temp.Weapon.Data().IsBought());
  EXPECT_EQ(temp.Weapon.Data().ScopeLevel(), 3);
  EXPECT_EQ(temp.Weapon.Data().Cards(), 0);
  EXPECT_TRUE(temp.WasSeen);
  EXPECT_EQ(temp.UseCount(), 11);
  // The file has no key for this date; it is the time at which Load built the weapon.
  EXPECT_EQ(temp.GetDate, Layout::NowSeconds());
  EXPECT_EQ(a._bodyArmors[2], 12);
  EXPECT_EQ(a._gloves[3], 13);
  // Glove and pants levels have no key in the text and are expected to be 0, between the chest and
  // head levels that do.
  EXPECT_EQ(a._armors, (std::array<std::uint8_t, 4>{14, 0, 0, 15}));

  EXPECT_EQ(p.Quests().TimeResetContracts, 16u);
  // The stored Uid 65280 must come back as a cooldown with Uid() 0, not as a quest numbered 65280.
  const QuestData& cooling = p.Quests().ContractsAirport.Items[3];
  EXPECT_TRUE(cooling.IsOnCooldown());
  EXPECT_EQ(cooling.Uid(), 0);
  EXPECT_EQ(p.Matches()._lastResetTime, 17);
  EXPECT_EQ(p.Matches()._specialEventsMatches[0].GetCounter(3), 18);
  EXPECT_EQ(p.Sync().LastResetDate_Hours, 19u);
}

// Fills the sections with values drawn mostly from one running counter, so that neighbouring
// fields differ and a value read into the wrong member breaks the comparison. Adding a draw in the
// middle shifts the values after it, which is harmless because the tests compare whole profiles
// and not fixed numbers.
PlayerProfile Sample() {
  PlayerProfile p = PlayerProfile::CreateEmpty();
  Counter next;
  InfoStore& info = p.InfoMut();
  info.Uid = 0x0102030405060708u;
  info.Version = 3;  // saving writes the layout's number whatever the field holds
  info.LastSliceDays = next.Short();
  info.LastSliceSeconds = next.Short();
  info.ProfileIconIndex = next.Short();
  info.RenameNicknameCount = next.Short();
  for (auto* text : {&info.Name, &info.FacebookId, &info.VkontakteId, &info.AppleId, &info.GameCenterId,
                     &info.PlayServiceId, &info.AdvertisingId, &info.DeviceId})
    *text = "t" + std::to_string(next());
  FillStats(p.StatsMut(), next, LayoutVersion);
  FillResources(p.ResourcesMut(), next, LayoutVersion);
  LootStore& loot = p.LootMut();
  // Load puts the saved 20270 into Version, so the sample must already hold it to compare equal.
  // Info is the exception, and the round trip test adjusts for it.
  loot.Version = LayoutVersion;
  FillRewardBox(loot.RewardBox, next);
  loot._boughtTimerSlots = next.Byte();
  FillBoxes(loot.TimerBoxes, TimerBox, next);
  FillBoxes(loot.PayBoxes, PayBox, next);
  FillBoxes(loot.ImmediatelyBoxes, PayBox, next);
  FillSync(p.SyncMut(), next, LayoutVersion);
  ArsenalStore& a = p.ArsenalMut();
  a.Version = LayoutVersion;
  // Starts at 1 because element 0 is never saved, and a value there would be lost in the round
  // trip. The multiplication repeats a counter value in the low three bytes and a second one fills
  // the top byte: 5 and 6 give 0x06050505.
  for (int i = 1; i < ArsenalStore::WeaponsCount; ++i)
    a._weapons[i] = GDI::WeaponData::FromRaw((next() * 0x00010101u & 0x00FFFFFFu) | (next() & 0xFF) << 24);
  for (int i = 0; i < 4; ++i) {
    a._bodyArmors[i] = next.Byte();
    a._gloves[i] = next.Byte();
    a._armors[i] = next.Byte();
  }
  for (int i = 0; i < ArsenalStore::TempCount; ++i) {
    // Temporary weapons keep no cards.
    const auto data = GDI::WeaponData::FromRaw(next() * 0x00010101u & 0x00FFFFFFu);
    // Equality includes GetDate although it is not saved, so the round trip depends on the set
    // clock giving the loaded copy the same second as this one.
    a.SetTempWeapon(250 + i,
                    ArsenalStore::TempWeapon(
                        GDI::WeaponItem(GDI::EntityType(static_cast<std::uint16_t>(0x1101 + i)), data, true),
                        static_cast<std::int32_t>(next() & 0xFF), i % 2 == 0));
  }
  CharactersStore& c = p.CharactersMut();
  c.Version = LayoutVersion;
  c.EquippedWeaponIndex = next.Byte();
  // Armour 3 in the low nibble and gloves 5 in the high one; different values reveal a swap of the
  // two keys.
  c.EquippedWearData = 0x53;
  for (auto* skins : {&c._bodySkins, &c._headSkins, &c._glovesSkins, &c._hatSkins, &c._glassesSkins})
    for (auto& skin : *skins) skin = {next.Byte(), next.Byte()};
  for (auto* v : {&c._equippedBodySkin, &c._equippedHeadSkin, &c._equippedHatSkin, &c._equippedGlassesSkin,
                  &c._equippedGlovesSkin})
    *v = next.Byte();
  FillQuests(p.QuestsMut(), next, LayoutVersion);
  FillMatches(p.MatchesMut(), next, LayoutVersion);
  return p;
}

TEST_F(V20270Test, EveryFieldRoundTripsThroughConfigTextAndJsonWithTheLayoutsVersion) {
  const PlayerProfile sample = Sample();
  PlayerProfile expected = sample;
  // The one permitted difference: the sample holds 3 here, and saving replaces it with 20270.
  expected.InfoMut().Version = LayoutVersion;
  EXPECT_EQ(ConfigRoundTrip<Store>(sample), expected);
  EXPECT_EQ(JsonRoundTrip(sample), expected);
}

TEST_F(V20270Test, DamagedFilesFail) {
  const std::string file = folder.Path("cache.cfg");
  WriteLayoutFile<Store>(file, Sample());
  // The intact bytes are read once, before the loop overwrites the file, so the damaged copies
  // derive from the good file and not from one another.
  for (const auto& [name, bytes] : DamagedCopies(FileBytes(file))) {
    SCOPED_TRACE(name);
    WriteBytes(file, bytes);
    PlayerProfile p = PlayerProfile::CreateEmpty();
    EXPECT_ANY_THROW(Store(file).Load(p, 1));
    // A load that throws must leave the profile as it was, without sections that were read before
    // the damage was met.
    EXPECT_EQ(p, PlayerProfile::CreateEmpty());
  }
}

TEST_F(V20270Test, ArmourIndexesFollowTheArsenalSwitch) {
  ArsenalStore a;
  a._bodyArmors = {1, 2, 3, 4};
  EXPECT_EQ(a.BodyArmor(2), 3);
  // Index 0 throws although the array has an element there, and 4 is one past the last.
  for (std::int32_t bad : {0, 4, -1}) {
    EXPECT_THROW(a.BodyArmor(bad), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW(a.Glove(bad), Lumora::ArgumentOutOfRangeException);
  }
  // These are the values just outside the two valid ranges: 0 and 60 around 1..59, and 253 after
  // 250..252.
  for (std::int32_t bad : {0, 60, 253}) EXPECT_THROW(a.Weapon(bad), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(a.WeaponMut(250), Lumora::ArgumentOutOfRangeException);  // a temporary weapon has no slot
  // Switched on after the store was filled, which shows that the accessors look at the switch when
  // called.
  design.design.toggles->Arsenal_2_0 = true;
  a._armors[0] = 9;
  // Addresses are compared, not values, to prove that a write through the reference reaches the
  // single chest level. Index 0, refused a moment ago, is now accepted.
  for (std::int32_t any : {1, 2, 3, 0}) EXPECT_EQ(&a.BodyArmor(any), &a._armors[0]);
  EXPECT_EQ(&a.Glove(7), &a._armors[1]);
}

TEST_F(V20270Test, FreshCharactersAndSkinAvailability) {
  CharactersStore::SkinData skin{0, 5};
  // Opening skin 3 sets bit 3, giving 8, and keeps the second field at 5. Opening skin 0 then adds
  // bit 0, giving 9, and the second field drops to 0.
  skin.SetAvailable(3);
  EXPECT_EQ(skin, (CharactersStore::SkinData{0b1000, 5}));
  skin.SetAvailable(0);
  EXPECT_EQ(skin, (CharactersStore::SkinData{0b1001, 0}));

  CharactersStore c;
  c.SetupFreshProfileState();
  EXPECT_EQ(c.EquippedWeaponIndex, 0x03);  // element of the fresh-profile weapon 0x1103
  // Bit 0 alone makes the value 1, so each group starts with its first skin and no other.
  for (const auto* group : {&c._bodySkins, &c._headSkins, &c._glovesSkins, &c._hatSkins, &c._glassesSkins})
    EXPECT_EQ((*group)[0]._availables, 1);
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Update::V20270
