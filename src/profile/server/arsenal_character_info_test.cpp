// The arsenal, character, resources and info controllers through the local profile channel.
#include <gtest/gtest.h>

#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/skins_info.h"
#include "gamedata/weapon_info.h"
#include "integrations/tracegrid.h"
#include "messaging/config_serializer.h"
#include "platform/log_output.h"
#include "profile/server/controller_test_support_test.h"
#include "profile/server/info_controller.h"
#include "profile/server/match_controller.h"

namespace Korvane::Profile::Testing {
namespace {

using GDI::EntityType;
using GDI::EWeaponModule;
using Msg = Api::EProfileApiMessage;

// Fills the three currencies far enough that a purchase is not refused for money; a refusal after
// this call has another cause, such as a lock, a level or missing cards.
void MakeRich(Store::PlayerProfile& p) {
  p.ResourcesMut().SetHardMoneyMut(100000);
  p.ResourcesMut().SetSoftMoneyMut(1000000);
  p.ResourcesMut().SetWexelMut(1000);
}

// Finds a weapon for a test among the shipped ones: permanent, with element 1 to 59, and accepted
// by the caller's test. The shipped data may hold no match, so callers assert the pointer before
// using it.
const GDI::ShootTypeInfo* Weapon(const std::function<bool(const GDI::ShootTypeInfo&)>& test) {
  return FindItem<GDI::ShootTypeInfo>(ShippedRoot().Weapons(), [&](const GDI::ShootTypeInfo& w) {
    return w.Type().Element() >= 1 && w.Type().Element() < 60 && !w.IsTempWeapon && test(w);
  });
}

// [SECTION] Arsenal

// Runs body once per armour model (classic, then tier) on a piece of three rows or more bought by level;
// the profile is restored after each run and the shipped switch at the end.
void ForBothArmourModels(Store::PlayerProfile& profile,
                         const std::function<void(bool tiers, const GDI::EquipmentInfo& piece)>& body) {
  // A reference into the shared design data, not a copy: flipping it changes the rules for
  // whatever reads that data until it is put back.
  bool& arsenal20 = ShippedRoot()._featureToggles->Arsenal_2_0;
  const bool shipped = arsenal20;
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "new arsenal" : "old arsenal");
    arsenal20 = on;
    ShippedRoot().Init();
    const auto* piece =
        FindItem<GDI::EquipmentInfo>(ShippedRoot().Equipment(), [](const GDI::EquipmentInfo& e) {
          // Three rows leave room for the tests below: two purchases in a row, or a last purchase
          // followed by a refused one, in both models.
          return e.Type().Element() != 0 && e.UpgradeCount() >= 3 && !e.IsRanks();
        });
    ASSERT_NE(piece, nullptr);
    const Store::PlayerProfile fresh = profile;
    body(on, *piece);
    profile = fresh;
  }
  // Init must follow the restored switch, just as it followed each flip; otherwise what Init built
  // for the new arsenal would stay in use for later tests.
  arsenal20 = shipped;
  ShippedRoot().Init();
}

using ArsenalControllerTest = ControllerTest;

TEST_F(ArsenalControllerTest, BuyingAWeaponPaysSetsBodyLevelOneAndEquipsIt) {
  // The weapon must be unowned, free of rank access and open at level 5, which is the level set
  // below; then neither ownership nor a lock can refuse the purchase.
  const auto* weapon = Weapon([this](const GDI::ShootTypeInfo& w) {
    return !profile.Arsenal().WeaponExists(w.Type().Element()) && !w.AccessByRank && w.AccessLock() <= 5;
  });
  ASSERT_NE(weapon, nullptr);
  profile.StatsMut()._level = 5;
  MakeRich(profile);
  const Store::ResourcesStore before = profile.Resources();
  const EntityType id = weapon->Type();
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyWeapon(id, false); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Arsenal().Weapon(id.Element()).BodyLevel(), 1);
  EXPECT_EQ(profile.Characters().EquippedWeaponIndex, id.Element());
  EXPECT_NE(profile.Resources(), before);
  ASSERT_EQ(lobby.Calls.size(), 4u);
  // rfind with position 0 tests the beginning of the text, so the weapon's arguments are left
  // open. The order is checked: weapon, resources, then characters.
  EXPECT_EQ(lobby.Calls[0].rfind("SyncWeapon(", 0), 0u);
  EXPECT_EQ(lobby.Calls[1], "SyncResources()");
  EXPECT_EQ(lobby.Calls[2], "SyncCharacters()");
}

// Each case sets the body level, the player's level and the money, then sends one upgrade. Where
// several checks would refuse, the status shows which one came first.
TEST_F(ArsenalControllerTest, ModuleUpgradesCheckMaximumThenLockThenPrice) {
  const EntityType own = ShippedRoot().ProfileFreshData()->Weapon;
  const auto& info = *own.TypedInfo<GDI::ShootTypeInfo>();
  ASSERT_GE(info.BodyLevels.size(), 4u);
  const std::uint8_t index = own.Element();
  struct Case {
    const char* name;
    EWeaponModule module;
    std::uint8_t bodyLevel;
    std::uint8_t playerLevel;
    bool rich;
    EMessageStatus status;
  };
  // A body row is indexed by the level being bought, so going from 2 to 3 is governed by row 3.
  // That row must exist, hence the size check, and its lock must be above 0, because lockOf3 - 1
  // would otherwise wrap to 255 in a byte and pass the lock.
  const std::uint8_t lockOf3 = info.BodyLevels[3].AccessLock;
  ASSERT_GT(lockOf3, 0);
  const GDI::WeaponItem probe(own, profile.Arsenal().Weapon(index), false);
  const std::uint8_t maxBody = probe.GetMaxModuleLevel(EWeaponModule::Body);
  // The first case has the maximum level, player level 0 and no money at once, and must still
  // answer IncorrectArguments. The next two differ just in the player's level, one below the lock
  // and exactly at it, so the lock is inclusive.
  const std::vector<Case> cases = {
      {"body at its maximum, before lock and price", EWeaponModule::Body, maxBody, 0, false,
       EMessageStatus::IncorrectArguments},
      {"body 2 to 3 below its lock", EWeaponModule::Body, 2, static_cast<std::uint8_t>(lockOf3 - 1), true,
       EMessageStatus::Locked},
      {"body 2 to 3 at its lock", EWeaponModule::Body, 2, lockOf3, true, EMessageStatus::Ok},
      {"scope has no lock", EWeaponModule::Scope, 1, 0, true, EMessageStatus::Ok},
      {"scope without money", EWeaponModule::Scope, 1, 0, false, EMessageStatus::NotEnoughResources},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Store::PlayerProfile fresh = profile;
    profile.ArsenalMut().Weapon(index).SetBodyLevel(c.bodyLevel);
    profile.StatsMut()._level = c.playerLevel;
    if (c.rich) {
      MakeRich(profile);
    } else {
      profile.ResourcesMut().SetSoftMoneyMut(0);
      profile.ResourcesMut().SetHardMoneyMut(0);
    }
    // Read before the request and kept by value: it is the base for the expected level, which
    // rises by one on Ok and must not move on a refusal.
    const GDI::WeaponData data = profile.Arsenal().Weapon(index);
    const auto module = static_cast<std::uint8_t>(c.module);
    EXPECT_EQ(
        Send([own, module](Api::IProfileApi& api) { return api.UpgradeWeaponModule(own, module, false); }),
        c.status);
    const std::uint8_t expected = data.GetModuleLevel(c.module) + (c.status == EMessageStatus::Ok ? 1 : 0);
    EXPECT_EQ(profile.Arsenal().Weapon(index).GetModuleLevel(c.module), expected);
    profile = fresh;
  }
}

// Buys the same piece twice. The first purchase puts it on in the old arsenal and not in the new
// one; the second puts it on in neither, so a raised level does not change what is worn.
TEST_F(ArsenalControllerTest, AFirstArmourPiecePutsItOnUnlessTheNewArsenalIsOn) {
  ForBothArmourModels(profile, [this](bool on, const GDI::EquipmentInfo& piece) {
    const EntityType id = piece.Type();
    const auto kind = static_cast<GDI::EWear>(id.SubCategory());
    profile.StatsMut()._level = 60;
    MakeRich(profile);
    profile.CharactersMut().SetEquippedWear(kind, 0);
    EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyWear(id); }), EMessageStatus::Ok);
    EXPECT_EQ(profile.ArsenalMut().Wear(id), 1);
    EXPECT_EQ(profile.Characters().GetEquippedWear(kind), on ? 0 : id.Element());
    // Taken off again, or the piece from the first purchase would still be worn and the check
    // after the second would say nothing about it.
    profile.CharactersMut().SetEquippedWear(kind, 0);
    EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyWear(id); }), EMessageStatus::Ok);
    EXPECT_EQ(profile.ArsenalMut().Wear(id), 2);
    EXPECT_EQ(profile.Characters().GetEquippedWear(kind), 0);
    // Put on by hand: it is owned now.
    EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.EquipWear(id); }), EMessageStatus::Ok);
    EXPECT_EQ(profile.Characters().GetEquippedWear(kind), id.Element());
  });
}

TEST_F(ArsenalControllerTest, ProlongingAHeldWeaponCostsThePriceGrownPerProlongation) {
  // The tier row is shared design data, so its price and growth are saved here and written back at
  // the end of the test.
  auto& tier = *ShippedRoot()._weapons->TempWeaponsPerTier[0];
  const auto shipped = tier.ProlongPrice;
  const float shippedK = tier.KProlongPrice;
  tier.ProlongPrice = {GDI::ECurrency::MoneyHard, 100};
  tier.KProlongPrice = 1.5f;
  const EntityType temp = tier.TemporaryWeapons.at(0);
  const std::int32_t index = profile.ArsenalMut().AddTempWeapon(temp, 1);
  Store::ArsenalStore::TempWeapon held = profile.Arsenal().GetTempWeapon(index);
  held.ProlongCount = 2;
  profile.ArsenalMut().SetTempWeapon(index, held);
  profile.ResourcesMut().SetHardMoneyMut(1000);
  // The price is 100 × 1.5² = 225 for a weapon already prolonged twice, so 1000 becomes 775. The
  // true asks for the weapon to be equipped as well, which the check on EquippedWeaponIndex
  // covers.
  EXPECT_EQ(Send([temp](Api::IProfileApi& api) { return api.ProlongTempWeapon(temp, 0, true); }),
            EMessageStatus::Ok);
  EXPECT_EQ(profile.Resources().HardMoney(), 775u);
  EXPECT_EQ(profile.Characters().EquippedWeaponIndex, index);
  // A weapon not held yet, from the tier's list, with an honest count.
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.EquipWeapon(static_cast<std::uint8_t>(250)); }),
            index == 250 ? EMessageStatus::Ok : EMessageStatus::IncorrectArguments);
  tier.ProlongPrice = shipped;
  tier.KProlongPrice = shippedK;
}

TEST_F(ArsenalControllerTest, AWeaponThatEndedIsProlongedFromTheServersCountNotTheClients) {
  auto& tier = *ShippedRoot()._weapons->TempWeaponsPerTier[0];
  const auto shipped = tier.ProlongPrice;
  const float shippedK = tier.KProlongPrice;
  tier.ProlongPrice = {GDI::ECurrency::MoneyHard, 100};
  tier.KProlongPrice = 1.5f;
  const EntityType temp = tier.TemporaryWeapons.at(0);
  ASSERT_GE(tier.MaxProlongCount, 3);
  // Prolonged twice, then its last use goes in a battle: the battle clears the slot.
  const std::int32_t index = profile.ArsenalMut().AddTempWeapon(temp, 1);
  Store::ArsenalStore::TempWeapon held = profile.Arsenal().GetTempWeapon(index);
  held.ProlongCount = 2;
  profile.ArsenalMut().SetTempWeapon(index, held);
  // The battle takes a use from the equipped weapon; with one use left, this battle ends it.
  profile.CharactersMut().EquippedWeaponIndex = static_cast<std::uint8_t>(index);
  Common::Core::BattleResults battle;
  battle.MatchId = 0xC001;
  Controllers::BattleRewards rewards;
  Controllers::MatchController(context).CalculateNewResources(battle, rewards);
  ASSERT_EQ(rewards.EndedTempWeapon.Weapon.Type(), temp);
  Store::ArsenalStore::TempWeapon gone;
  // With the slot empty, the count of 2 can only come from the record of ended weapons.
  ASSERT_FALSE(profile.Arsenal().TryGetTempWeapon(temp, gone));

  // The stored section keeps the count across a reload of the profile.
  std::vector<std::uint8_t> buffer(65536);
  Lumora::AsyncApi::ConfigSerializer writer;
  writer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  profile.Arsenal().Save(writer);
  const std::int32_t written = writer.WriteEnd(buffer.data(), false);
  Lumora::AsyncApi::ConfigSerializer reader;
  reader.Read(buffer.data(), written);
  Store::ArsenalStore reloaded;
  reloaded.Load(reader);
  EXPECT_EQ(reloaded.EndedProlongCount(temp), 2);

  // The client says it was never prolonged: the price is still 100 × 1.5², and the count goes on.
  profile.ResourcesMut().SetHardMoneyMut(1000);
  EXPECT_EQ(Send([temp](Api::IProfileApi& api) { return api.ProlongTempWeapon(temp, 0, true); }),
            EMessageStatus::Ok);
  EXPECT_EQ(profile.Resources().HardMoney(), 775u);
  // The weapon is held again with the count carried on from 2, and its ended record is gone, so
  // the count lives in one place at a time.
  ASSERT_TRUE(profile.Arsenal().TryGetTempWeapon(temp, held));
  EXPECT_EQ(held.ProlongCount, 3);
  EXPECT_EQ(profile.Arsenal().EndedProlongCount(temp), 0) << "the record goes with the prolong";
  tier.ProlongPrice = shipped;
  tier.KProlongPrice = shippedK;
}

// Regression: the record of ended weapons held three, so the tier's fourth weapon ending pushed the first
// one out and it was prolonged again at the base price with its limit restarted.
TEST_F(ArsenalControllerTest, AWeaponThatEndedBeforeThreeOthersIsStillProlongedFromItsCount) {
  auto& tier = *ShippedRoot()._weapons->TempWeaponsPerTier[0];
  const auto shipped = tier.ProlongPrice;
  const float shippedK = tier.KProlongPrice;
  tier.ProlongPrice = {GDI::ECurrency::MoneyHard, 100};
  tier.KProlongPrice = 1.5f;
  ASSERT_GE(tier.MaxProlongCount, 3);
  const EntityType first = tier.TemporaryWeapons.at(0);
  // The tier's weapon ends, then three other temporary weapons (of other tiers, or loot) end after it.
  for (const std::uint16_t weapon : {first.RawUid(), std::uint16_t{0x1170}, std::uint16_t{0x1171},
                                     std::uint16_t{0x1172}}) {
    // Stands for a weapon whose uses ran out: marked temporary, with 0 uses.
    // RememberEndedTempWeapon is called directly, so no battle is needed for the four endings.
    Store::ArsenalStore::TempWeapon ended(GDI::WeaponItem(EntityType(weapon), true), 0);
    ended.ProlongCount = 2;
    profile.ArsenalMut().RememberEndedTempWeapon(ended);
  }
  profile.ResourcesMut().SetHardMoneyMut(1000);
  EXPECT_EQ(Send([first](Api::IProfileApi& api) { return api.ProlongTempWeapon(first, 0, false); }),
            EMessageStatus::Ok);
  EXPECT_EQ(profile.Resources().HardMoney(), 775u) << "100 × 1.5², not the base price";
  Store::ArsenalStore::TempWeapon held;
  ASSERT_TRUE(profile.Arsenal().TryGetTempWeapon(first, held));
  EXPECT_EQ(held.ProlongCount, 3);
  tier.ProlongPrice = shipped;
  tier.KProlongPrice = shippedK;
}

TEST_F(ArsenalControllerTest, ArmourAtItsLastLevelIsNotSoldAgain) {
  ForBothArmourModels(profile, [this](bool on, const GDI::EquipmentInfo& piece) {
    const EntityType id = piece.Type();
    // The level covers the last row's lock even where that is above 60, so the refusal below
    // cannot be a lock.
    profile.StatsMut()._level = std::max(60, piece.Upgrades().back().AccessLock);
    MakeRich(profile);
    // The classic store counts levels bought (the last is the entry count), the tier store indexes rows.
    const std::int32_t last = on ? piece.UpgradeCount() - 1 : piece.UpgradeCount();
    // One level short of the last. For a piece of three rows the old model starts at 2 and ends at
    // 3, the new one starts at 1 and ends at 2.
    profile.ArsenalMut().Wear(id) = static_cast<std::uint8_t>(last - 1);
    EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyWear(id); }), EMessageStatus::Ok);
    const Store::ResourcesStore before = profile.Resources();
    EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyWear(id); }),
              EMessageStatus::IncorrectArguments);
    EXPECT_EQ(profile.ArsenalMut().Wear(id), last);
    EXPECT_EQ(profile.Resources(), before);
  });
}

TEST_F(ArsenalControllerTest, ATierPastTheTableProlongsAtItsLastEntry) {
  auto& rows = ShippedRoot()._weapons->TempWeaponsPerTier;
  ASSERT_FALSE(rows.empty());
  auto& last = *rows.back();
  const auto shipped = last.ProlongPrice;
  last.ProlongPrice = {GDI::ECurrency::MoneyHard, 40};
  const EntityType temp = last.TemporaryWeapons.at(0);
  const std::int32_t index = profile.ArsenalMut().AddTempWeapon(temp, 1);
  ASSERT_GT(index, 0);
  // With two rows this gives level 33, which at fifteen levels to a tier is index 2 while the last
  // row is index 1.
  profile.StatsMut()._level = 15 * static_cast<std::int32_t>(rows.size()) + 3;  // one tier past the table
  profile.ResourcesMut().SetHardMoneyMut(1000);
  Platform::LogCapture log;
  EXPECT_EQ(Send([temp](Api::IProfileApi& api) { return api.ProlongTempWeapon(temp, 0, false); }),
            EMessageStatus::Ok);
  // The weapon has not been prolonged before, so the price has not grown and the row's
  // KProlongPrice plays no part: 1000 - 40 = 960.
  EXPECT_EQ(profile.Resources().HardMoney(), 960u);
  EXPECT_TRUE(log.Contains("past the temporary weapon table"));
  last.ProlongPrice = shipped;
}

// [SECTION] Character and resources

using CharacterControllerTest = ControllerTest;

TEST_F(CharacterControllerTest, PerkRequestsAreClosed) {
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ResetAllPerks(); }), EMessageStatus::Locked);
  // Low, middle and extreme kinds get the same refusal, and the lobby hears one call for each
  // request.
  for (std::uint8_t kind : {0, 9, 255}) {
    EXPECT_EQ(Send([kind](Api::IProfileApi& api) { return api.UpgradePerk(kind); }), EMessageStatus::Locked);
    EXPECT_EQ(lobby.Calls.size(), 1u);
  }
}

TEST_F(CharacterControllerTest, SkinsFollowTheirLocksAndPrices) {
  // One skin sells for cards without a rank lock, the other has a rank lock. Level 60 alone does
  // not give the rank, which the ASSERT_LT confirms, so the refusal comes from the rank.
  const auto* carded = FindItem<GDI::Entities::SkinInfo>(
      ShippedRoot().Skins(),
      [](const GDI::Entities::SkinInfo& s) { return s.CardsPrice().Amount > 0 && s.RankLock() == 0; });
  const auto* ranked = FindItem<GDI::Entities::SkinInfo>(
      ShippedRoot().Skins(), [](const GDI::Entities::SkinInfo& s) { return s.RankLock() > 0; });
  ASSERT_NE(carded, nullptr);
  ASSERT_NE(ranked, nullptr);
  profile.StatsMut()._level = 60;
  ASSERT_LT(profile.Stats().Rank(), ranked->RankLock());
  MakeRich(profile);
  const EntityType rankedId = ranked->Type();
  EXPECT_EQ(Send([rankedId](Api::IProfileApi& api) { return api.BuySkin(rankedId, false); }),
            EMessageStatus::Locked);

  const EntityType cardedId = carded->Type();
  // True pays with cards. Too few are held yet, and the large sums from MakeRich do not stand in
  // for them.
  EXPECT_EQ(Send([cardedId](Api::IProfileApi& api) { return api.BuySkin(cardedId, true); }),
            EMessageStatus::NotEnoughResources);
  profile.CharactersMut().Skin(cardedId).SetSkinCardsCount(
      static_cast<std::uint8_t>(carded->CardsPrice().Amount));
  const Store::ResourcesStore money = profile.Resources();
  EXPECT_EQ(Send([cardedId](Api::IProfileApi& api) { return api.BuySkin(cardedId, true); }),
            EMessageStatus::Ok);
  EXPECT_EQ(profile.Resources(), money);
  EXPECT_TRUE(profile.Characters().IsSkinBought(cardedId));
  EXPECT_EQ(Send([cardedId](Api::IProfileApi& api) { return api.EquipSkin(cardedId); }), EMessageStatus::Ok);
}

TEST_F(CharacterControllerTest, ASkinIsNeverSoldForAZeroAmount) {
  // The skin's prices are edited in place, and the search gives a const pointer, hence the
  // const_cast. This is shared design data, so both prices are put back at the end.
  auto* skin = const_cast<GDI::Entities::SkinInfo*>(
      FindItem<GDI::Entities::SkinInfo>(ShippedRoot().Skins(), [](const GDI::Entities::SkinInfo& s) {
        // No rank lock and a level lock within 60 leave the zero price as the reason for a
        // refusal.
        return s.MoneyPrice().Amount > 0 && s.RankLock() == 0 && s.LevelLock() <= 60;
      }));
  ASSERT_NE(skin, nullptr);
  const GDI::Loot::Price money = skin->_moneyPrice;
  const GDI::Loot::Price cards = skin->_cardsPrice;
  const EntityType id = skin->Type();
  profile.StatsMut()._level = 60;
  MakeRich(profile);
  const Store::PlayerProfile before = profile;
  Platform::LogCapture log;
  for (const bool useCards : {false, true}) {
    SCOPED_TRACE(useCards ? "cards" : "money");
    // Both prices are zeroed on both passes, with the currency kept, so neither way of paying can
    // fall back on the other's price.
    skin->_moneyPrice = {money.Curr(), 0};
    skin->_cardsPrice = {cards.Curr(), 0};
    EXPECT_EQ(Send([id, useCards](Api::IProfileApi& api) { return api.BuySkin(id, useCards); }),
              EMessageStatus::IncorrectArguments);
    EXPECT_FALSE(profile.Characters().IsSkinBought(id));
    EXPECT_EQ(profile.Resources(), before.Resources());
  }
  EXPECT_TRUE(log.Contains("has no money price"));
  EXPECT_TRUE(log.Contains("has no card price"));
  skin->_moneyPrice = money;
  skin->_cardsPrice = cards;
}

TEST_F(CharacterControllerTest, EveryPackTheArsenalShowsIsSold) {
  MakeRich(profile);
  // The packs are bought one after another from a single MakeRich, so its sums must cover all of
  // them. The list comes from the design data, so a pack added there is tested too.
  for (const EntityType pack : ShippedRoot().Consumables()->ConsumablePacks()) {
    SCOPED_TRACE(pack.ToString());
    EXPECT_EQ(Send([pack](Api::IProfileApi& api) { return api.BuyConsumable(pack); }), EMessageStatus::Ok);
  }
}

TEST_F(CharacterControllerTest, AConsumablePackStopsAtTheCap) {
  const auto* medkits = FindItem<GDI::Perks::Consumables::ConsumablePackInfo>(
      ShippedRoot().Consumables(), [](const GDI::Perks::Consumables::ConsumablePackInfo& p) {
        const auto* s = dynamic_cast<const GDI::Perks::BuffSettings*>(p.Consumable.Info());
        return s != nullptr && s->Kind == GDI::Perks::BuffKind::Medkit;
      });
  ASSERT_NE(medkits, nullptr);
  const EntityType id = medkits->Type();
  MakeRich(profile);
  profile.ResourcesMut().SetConsumableMedKitMut(5);
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyConsumable(id); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Resources().ConsumableMedKit(), 5 + medkits->Count);
  // The stock is at the cap, so a pack would go past it. The purchase is refused whole: money and
  // stock both stay as they were.
  profile.ResourcesMut().SetConsumableMedKitMut(9999);
  const Store::ResourcesStore before = profile.Resources();
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyConsumable(id); }),
            EMessageStatus::NotEnoughResources);
  EXPECT_EQ(profile.Resources(), before);
}

// [SECTION] Info

using InfoControllerTest = ControllerTest;

TEST_F(InfoControllerTest, RenamesAreFreeUpToTheFreeCountThenPaid) {
  profile.InfoMut().RenameNicknameCount = 0;
  // With no wexels to pay with, an Ok shows that the first rename was free, and the refusal at
  // count 5 shows that a later one is priced.
  profile.ResourcesMut().SetWexelMut(0);
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ChangeName("Sniper_Ace!"); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Info().Name, "Sniper_Ace!");
  EXPECT_EQ(profile.Info().RenameNicknameCount, 1);
  EXPECT_EQ(lobby.Calls,
            (std::vector<std::string>{"SyncInfo(" + std::to_string(profile.Uid()) + ")", "SyncResources()",
                                      StatusLine(Msg::ChangeName, EMessageStatus::Ok)}));
  profile.InfoMut().RenameNicknameCount = 5;
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ChangeName("Another1"); }),
            EMessageStatus::NotEnoughResources);
  EXPECT_EQ(profile.Info().Name, "Sniper_Ace!");
  EXPECT_EQ(profile.Info().RenameNicknameCount, 5);
}

// Accepts one key, whatever the second argument, so the test can show both a refused and an
// accepted login.
class VouchingVerifier : public ILoginVerifier {
 public:
  bool Vouches(const Store::ConnectionId& id, std::uint64_t) override { return id.Key() == "fb-777"; }
};

TEST_F(InfoControllerTest, LoginsAreBoundOnlyWhenTheyMayBe) {
  using Store::ConnectionId;
  using Store::ETypeConnection;
  // The device id is bound before this test sets a verifier, so it does not need that one's word.
  EXPECT_EQ(Send([](Api::IProfileApi& api) {
              return api.ConnectWithId(ConnectionId(ETypeConnection::DeviceId, "device-1"), "adv",
                                       Api::EBoolean::True);
            }),
            EMessageStatus::Ok);
  EXPECT_EQ(profile.Info().DeviceId, "device-1");

  VouchingVerifier verifier;
  context.SetLoginVerifier(&verifier);  // through any copy: the router's sees it
  EXPECT_EQ(Send([](Api::IProfileApi& api) {
              return api.ConnectWithId(ConnectionId(ETypeConnection::Facebook, "fb-666"), std::nullopt,
                                       Api::EBoolean::None);
            }),
            EMessageStatus::Locked);
  EXPECT_EQ(Send([](Api::IProfileApi& api) {
              return api.ConnectWithId(ConnectionId(ETypeConnection::Facebook, "fb-777"), std::nullopt,
                                       Api::EBoolean::None);
            }),
            EMessageStatus::Ok);
  EXPECT_EQ(profile.Info().FacebookId, "fb-777");
  // The verifier is a local and the context holds its address, so the pointer is cleared before
  // the verifier is destroyed.
  context.SetLoginVerifier(nullptr);
}

}  // namespace
}  // namespace Korvane::Profile::Testing

namespace Korvane::Profile::Testing {
namespace {

TEST_F(InfoControllerTest, TheNameRuleIsTheLobbys) {
  using Controllers::InfoController;
  // The limits are 3 and 18 characters: the alphabet names have 18 and 19. The curly apostrophe is
  // allowed although é is not, and a forbidden word is found inside a longer name, as in xAdminx.
  for (const auto& [name, valid] : std::vector<std::pair<std::string, bool>>{{"abc", true},
                                                                             {"ab", false},
                                                                             {"Sniper_42", true},
                                                                             {"A!@#$&_-*", true},
                                                                             {"it’s_me", true},
                                                                             {"Sniper’s_Ace!", true},
                                                                             {"abcdefghijklmnopqr", true},
                                                                             {"abcdefghijklmnopqrs", false},
                                                                             {"a b c", false},
                                                                             {"a : b", false},
                                                                             {"ab\ncd", false},
                                                                             {"héllo", false},
                                                                             {"xAdminx", false}}) {
    EXPECT_EQ(InfoController::IsValidName(name), valid) << name;
  }
}

}  // namespace
}  // namespace Korvane::Profile::Testing

namespace Korvane::Profile::Testing {
namespace {

TEST_F(CharacterControllerTest, PurchasesAreCountedOnlyByAnAgent) {
  Integrations::AgentSettings settings;
  // With the sender off, counted events stay in the agent, where Pending can read them.
  settings.StartSender = false;
  Integrations::Agent agent("metrics.invalid", "test", "profile", "1", 1, settings);
  // A second router over the same context, this one with an agent. Its transcoder takes the
  // server's place in the channel and answers into the same replies, so Send works as in the other
  // tests.
  ProfileApiRouter measured(context, &agent);
  Api::ProfileApiTranscoder<BinarySerializer> measuredServer(&measured);
  measuredServer.ClientApi = &replies;
  toServer.SetReceiver(&measuredServer);
  const auto* medkits = FindItem<GDI::Perks::Consumables::ConsumablePackInfo>(
      ShippedRoot().Consumables(), [](const GDI::Perks::Consumables::ConsumablePackInfo& p) {
        const auto* s = dynamic_cast<const GDI::Perks::BuffSettings*>(p.Consumable.Info());
        return s != nullptr && s->Kind == GDI::Perks::BuffKind::Medkit;
      });
  ASSERT_NE(medkits, nullptr);
  const EntityType id = medkits->Type();
  MakeRich(profile);
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyConsumable(id); }), EMessageStatus::Ok);
  EXPECT_EQ(agent.Pending("BuyCons.type:Medkit"), 1);
  // The channel goes back to the fixture's server, because measuredServer is a local and ends with
  // this test.
  toServer.SetReceiver(server.get());
}

}  // namespace
}  // namespace Korvane::Profile::Testing
