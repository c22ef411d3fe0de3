// Tests of the weapon card: its states over owned, locked, maxed and temporary weapons, the set-up from the
// stored temporary weapons, prices and texts, the purchase pattern driven through bound buttons (two taps,
// failed statuses, a card gone before its reply), the download state and the guarded profile reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gamedata/mob_info.h"
#include "platform/reachability.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "testing/alloc_counter.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "uikit/binders/text_binders.h"

namespace Korvane::Testing {
namespace {

using View::UI::PurchaseRequest;
using W = View::UI::ViewModels::WeaponViewModel;
using GDI::EWeaponModule;

// Fixture for the weapon card's tests. Each test arranges the profile and the design tables, hands
// the card an item through SetItem, then reads its properties or presses its bound buttons.
// CardPurchase builds on it with an affordable rifle and server replies held back until the test
// answers them. CardDownload swaps the card's content source for lambdas the test controls. The
// log and the journal of sounds and purchase reports show what a property read or a reply caused.
class WeaponCard : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    StartLobby();
    card = Card("Card");
  }
  // Assigned anew by every SetUp, so code that runs SetUp again must read the member afterwards
  // and not keep an older pointer.
  W* card = nullptr;
};

TEST_F(WeaponCard, StatesFollowOwnershipLocksAndMaxima) {
  struct Case {
    const char* name;
    // The lambdas capture the fixture, not the profile or the card, so they act on the objects
    // made by the SetUp just before the call.
    std::function<void()> arrange;
    bool levelLocked;
    bool showBuyPrice;
    W::AvailableState available;
    W::EProductAction action;
    W::EProductLockedBy lockedBy;
  };
  // Being short of money changes only the action, from Buy to BuyLock; Available stays Available.
  // A level lock changes both, and its row is the only one that shows the buy price. A weapon not
  // yet owned is locked by body row 1: its AccessLock of 10 is above the new player's level.
  const std::vector<Case> cases = {
      {"not owned, level above the player's", [this] { Design(Rifle).BodyLevels[1].AccessLock = 10; }, true,
       true, W::AvailableState::LockByRankOrLevel, W::EProductAction::BuyLock, W::EProductLockedBy::Level},
      {"not owned, affordable", [this] { profile->ResourcesMut().SetSoftMoneyMut(5000); }, false, false,
       W::AvailableState::Available, W::EProductAction::Buy, W::EProductLockedBy::Price},
      {"not owned, short of money", [] {}, false, false, W::AvailableState::Available,
       W::EProductAction::BuyLock, W::EProductLockedBy::Price},
      {"modules maxed, body not: no module left, body not reached",
       [this] {
         // With level 60 and nine million soft money neither level nor price can hold the upgrade
         // back, yet UpgradeLock is expected: the modules are at 5 while the body is at 1. The
         // reported lock is still Price.
         profile->StatsMut()._level = 60;
         Own(Rifle, 1, 5);
         profile->ResourcesMut().SetSoftMoneyMut(9'000'000);
       },
       false, false, W::AvailableState::Available, W::EProductAction::UpgradeLock,
       W::EProductLockedBy::Price},
      {"everything maxed",
       [this] {
         // No money is given here, so Maxed must win over the check for a missing price.
         profile->StatsMut()._level = 60;
         Own(Rifle, 5, 5);
       },
       false, false, W::AvailableState::Available, W::EProductAction::Maxed,
       W::EProductLockedBy::MaxedWeapon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp before the test body and runs TearDown after it, so tearing down
    // first keeps the calls paired.
    TearDown();  // a fresh profile and design data per case
    SetUp();
    c.arrange();
    card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
    EXPECT_EQ(card->LevelLocked(), c.levelLocked);
    EXPECT_FALSE(card->RankLocked());
    EXPECT_EQ(card->ShowBuyPrice(), c.showBuyPrice);
    EXPECT_EQ(card->Available(), c.available);
    EXPECT_EQ(card->CurrentAction(), c.action);
    EXPECT_EQ(card->UpgradeBodyLockedBy(), c.lockedBy);
  }
}

// The shipped card's steady rebind: every label and switch rebound, nothing allocated (a name longer
// than the short-string buffer included: without the game view's tables it is its 25-character key).
TEST_F(WeaponCard, ASteadyRebindOfTheShippedCardAllocatesNothing) {
  UseShippedAssets();
  const std::shared_ptr<Platform::EngineObject> asset = Platform::SceneAssets::Load("WeaponCard");
  const auto* prefab = dynamic_cast<const Platform::GameObject*>(asset.get());
  ASSERT_NE(prefab, nullptr);
  Platform::GameObject* copy = Platform::Instantiate(*prefab, &lobbyRoot->transform());
  copy->SetActive(true);
  W* shipped = copy->GetComponent<W>();
  ASSERT_NE(shipped, nullptr);
  Own(Rifle, 2);
  shipped->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  // Fifteen characters is the in-place capacity of common std::string implementations; a longer
  // name makes any copy allocate, which the counter would then see.
  ASSERT_GT(shipped->Name().size(), 15u) << "the case this guards: a name past the short-string buffer";
  // Warm-up rounds: buffers that grow on first use do so before counting starts, so only the
  // steady state is measured.
  for (int i = 0; i < 10; ++i) shipped->MakeBindReadyAndRebindAll();
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 100; ++i) shipped->MakeBindReadyAndRebindAll();
  EXPECT_EQ(counter.Stop(), 0u);
  // The skipped name still follows the weapon.
  Platform::TextLabel* name = nullptr;
  // Looks the label up by the member its binder is bound to. If several binders named Name, the
  // last one found would be used.
  for (auto* binder : copy->GetComponentsInChildren<Lumora::Binding::TextProBinder>(true))
    if (binder->MemberName() == "Name") name = binder->gameObject()->GetComponent<Platform::TextLabel>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), shipped->Name());
  // The test does no rebind of its own here, so SetItem must bring the new name to the label.
  shipped->SetItem(GDI::WeaponItem(TempRifle, true), false, 3);
  EXPECT_EQ(name->text(), shipped->Name());
  // Comparing the label with Name() alone would also pass if both still held the rifle's name.
  EXPECT_NE(name->text(), GDI::WeaponItem(Rifle, false).Type().LocalizeNameKey());
}

TEST_F(WeaponCard, AtTheTopBodyLevelTheUpgradePriceIsTheBuyPriceAgain) {
  Own(Rifle, 5);
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  // Body level 5 is the last of the rows 0 to 5, so there is no next row to price and the card
  // falls back to row 1, the price of the first purchase.
  EXPECT_EQ(card->UpgradePrice(), Design(Rifle).BodyLevels[1].Price);
  // The shown level is one above the stored body level, as the purchase test shows with 1 before
  // and 2 after buying body level 1. Stored level 5 therefore shows as 6, one past the maximum of
  // 5.
  EXPECT_EQ(card->WeaponLevel(), card->WeaponMaxLevel() + 1);
}

TEST_F(WeaponCard, ABodyLevelPastTheDesignTableIsClampedNotRead) {
  Own(Rifle, 15, 15);  // the tables have six rows
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  EXPECT_GT(card->DamageProp().CurValue, 0.0f) << "stats of the clamped levels";
  // A stored level of 15 ends on the last row for the lock, while the upgrade price takes the same
  // fallback to row 1 as a weapon at the top level.
  EXPECT_EQ(card->AccessLock(), Design(Rifle).BodyLevels.back().AccessLock);
  EXPECT_EQ(card->UpgradePrice(), Design(Rifle).BodyLevels[1].Price);
}

TEST_F(WeaponCard, TemporaryWeaponsTakeUsesAndProlongsFromTheStoreUnlessACountIsGiven) {
  const std::int32_t slot = profile->ArsenalMut().AddTempWeapon(TempRifle, 4);
  auto stored = profile->Arsenal().GetTempWeapon(slot);
  // The record was taken by value, so the new count reaches the profile only through
  // SetTempWeapon.
  stored.ProlongCount = 2;
  profile->ArsenalMut().SetTempWeapon(slot, stored);

  struct Case {
    std::int32_t useCount;
    int uses;
  };
  // A count of -1 means none is given, so the stored 4 shows. 3 replaces the stored count, and 300
  // is capped at 255, the largest value of a byte. The prolong count comes from the store in all
  // three cases.
  for (const Case c : {Case{-1, 4}, Case{3, 3}, Case{300, 255}}) {
    SCOPED_TRACE(c.useCount);
    card->SetItem(stored.Weapon, false, c.useCount);
    EXPECT_TRUE(card->IsTempWeapon());
    EXPECT_EQ(card->TempWeaponUseLeft(), c.uses);
    EXPECT_EQ(card->TempWeaponProlongCount(), 2);
    EXPECT_EQ(card->StoreWeaponIndex(), slot);
    EXPECT_EQ(card->CurrentAction(), W::EProductAction::TempWeapon);
    EXPECT_EQ(card->UpgradeBodyLockedBy(), W::EProductLockedBy::UseLeft);
  }
}

TEST_F(WeaponCard, TheEmptyWeaponKeepsThePreviousDesignItem) {
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  const auto damage = card->DamageProp().CurValue;
  card->SetItem(GDI::WeaponItem(), false, -1);
  EXPECT_EQ(card->Available(), W::AvailableState::Empty);
  // Only the state turns Empty; type and damage stay those of the rifle. Code that reads the card
  // must check Available() before it trusts the stats.
  EXPECT_EQ(card->TypeInfo(), Rifle.TypedInfo<GDI::ShootTypeInfo>());
  EXPECT_EQ(card->DamageProp().CurValue, damage);
}

TEST_F(WeaponCard, ProlongPriceGrowsByTheFactorPerProlongTruncated) {
  struct Case {
    std::uint32_t base;
    float factor;
    std::uint8_t count;
    std::uint32_t expected;
  };
  const std::int32_t slot = profile->ArsenalMut().AddTempWeapon(TempRifle, 1);
  // 100 * 1.5^2 is exactly 225. 10 * 1.5^3 is 33.75 and is cut to 33, where rounding would give
  // 34. With no prolongs the factor is not applied and the base of 10 remains.
  for (const Case c : {Case{100, 1.5f, 2, 225}, Case{10, 1.5f, 3, 33}, Case{10, 1.5f, 0, 10}}) {
    SCOPED_TRACE(c.expected);
    // The player here is still at the starting level, whose tier reads the first entry, so that is
    // the one to change.
    auto& entry = *Weapons().TempWeaponsPerTier[0];
    entry.ProlongPrice = GDI::Loot::Price(GDI::ECurrency::MoneySoft, c.base);
    entry.KProlongPrice = c.factor;
    auto stored = profile->Arsenal().GetTempWeapon(slot);
    stored.ProlongCount = c.count;
    profile->ArsenalMut().SetTempWeapon(slot, stored);
    card->SetItem(stored.Weapon, false, -1);
    EXPECT_EQ(card->ProlongPriceValue().Amount, c.expected);
    // Only the leading amount is compared; what follows it in the text is not under test.
    EXPECT_EQ(card->ProlongPrice("{0} {1}").substr(0, std::to_string(c.expected).size()),
              std::to_string(c.expected));
  }
}

TEST_F(WeaponCard, ATierPastTheTemporaryTableTakesItsLastEntryLogged) {
  profile->StatsMut()._level = 200;  // tier 13
  auto& last = *Weapons().TempWeaponsPerTier.back();
  // A price set on the last entry alone shows which row the card fell back to.
  last.ProlongPrice = GDI::Loot::Price(GDI::ECurrency::MoneySoft, 77);
  profile->ArsenalMut().AddTempWeapon(TempRifle, 1);
  card->SetItem(profile->Arsenal().GetTempWeapons()[0].second.Weapon, false, -1);
  // Cleared after SetItem, so the message expected below must come from reading the price.
  _log.Clear();
  EXPECT_EQ(card->ProlongPriceValue().Amount, 77u);
  EXPECT_TRUE(_log.Contains("past the temporary-weapon table"));
}

TEST_F(WeaponCard, HeadDamageBonusRoundsToOneDecimalHalfToEven) {
  auto& mobs = *const_cast<GDI::MobsGdInfoSection*>(Common::Engine::Game::Info()->Mobs());
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  // 1.25 lies exactly between two decimals and goes to the even one, 1.2; rounding half up would
  // give 1.3. A whole number loses its decimal, so 2.0 reads x2.
  for (const auto& [coefficient, text] :
       std::vector<std::pair<float, std::string>>{{1.5f, "x1.5"}, {1.25f, "x1.2"}, {2.0f, "x2"}}) {
    // No SetItem follows the change, so the text must be made from the current coefficient on each
    // read.
    mobs._common.K_HeadDamage = coefficient;
    EXPECT_EQ(card->HeadDamageBonusString(), text);
  }
}

TEST_F(WeaponCard, TheWeaponsOwnCardsCountOnceWhenItsBodyIsMaxed) {
  // Body level 5, modules at 0 and three cards. Counting the weapon's own cards twice would give
  // 6, and a maxed body leaves no card price, hence the 0 after the slash.
  Own(Rifle, 5, 0, 3);
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  EXPECT_EQ(card->CardsCount(), 3);
  EXPECT_EQ(card->CardsPriceWithTiersFormatted(), "3/0");
}

// A temporary weapon's element is no arsenal index (its stored slots start at 250), so its card reads no
// arsenal weapon for its cards: the empty weapon, whose id resolves to nothing, has no body to be maxed.
TEST_F(WeaponCard, ATemporaryWeaponShowsNoCardsAndReadsNoArsenalSlot) {
  profile->ArsenalMut().AddTempWeapon(TempRifle, 4);
  card->SetItem(GDI::WeaponItem(TempRifle, true), false, 4);  // as a loot box's received window shows it
  _log.Clear();
  EXPECT_EQ(card->CardsCount(), 0);
  std::string cards;
  EXPECT_NO_THROW(cards = card->CardsPriceWithTiersFormatted());
  EXPECT_EQ(cards, "0/0");
  // A refused read could also end in 0 cards, so the log is what tells the two paths apart.
  EXPECT_FALSE(_log.Contains("is refused")) << "nothing to refuse";
}

TEST_F(WeaponCard, ARefusedEquippedIndexReadsTheEmptyWeaponLogged) {
  Own(Rifle, 1);
  // Index 0 is not a usable arsenal slot; the rifle sits at index 1. The comparison must answer
  // false and log, not throw.
  profile->CharactersMut().EquippedWeaponIndex = 0;
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  _log.Clear();
  EXPECT_FALSE(card->IsCurrentItemEquipped());
  EXPECT_TRUE(_log.Contains("arsenal index 0 is refused"));
}

TEST_F(WeaponCard, ARefusedCurrencyIsUnpayableLogged) {
  _log.Clear();
  // CanPay answers false for a currency it cannot charge, and puts the caller's tag, here Test,
  // into its log line.
  EXPECT_FALSE(PurchaseRequest::CanPay(GDI::Loot::Price(GDI::ECurrency::CardsSkin, 1), "Test"));
  EXPECT_TRUE(_log.Contains("[Test] - price refused"));
}

// [SECTION] Purchases through bound buttons

class CardPurchase : public WeaponCard {
 protected:
  // 5000 soft money covers the rifle, so a press sends a request and does not open the
  // not-enough-money popup. The widgets are made after SetItem, and one frame passes before the
  // test body begins.
  void SetUp() override {
    WeaponCard::SetUp();
    profile->ResourcesMut().SetSoftMoneyMut(5000);
    card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
    buy = Button(card, "BuyWeapon");
    level = IntLabel(card, "WeaponLevel");
    Frame();
  }
  // Ok: the server took the money and added the weapon.
  void Bought(Profile::Store::PlayerProfile& p) {
    p.ResourcesMut().SetSoftMoneyMut(4000);
    GDI::WeaponData data;
    data.SetBodyLevel(1);
    p.ArsenalMut().Weapon(Rifle.Element()) = data;
  }
  Platform::Button* buy = nullptr;
  Platform::TextLabel* level = nullptr;
};

TEST_F(CardPurchase, OkPlaysTheSoundAndReportsThePurchaseAfterTheSyncsArrived) {
  const Profile::Store::PlayerProfile before = *profile;
  buy->Press();
  // The second argument is false for a purchase with money and true for one with cards.
  ASSERT_EQ(held.Calls, (std::vector<std::string>{"BuyWeapon(1101,false)"}));
  Frames(3);
  EXPECT_TRUE(*profile == before) << "nothing changes before the status";
  EXPECT_EQ(level->text(), "1") << "the widgets keep showing the cache";
  EXPECT_TRUE(journal.empty());
  held.Answer(EMessageStatus::Ok, [this](Profile::Store::PlayerProfile& p) { Bought(p); });
  Frames(2);
  // The sound comes before the report, and neither may appear until the status is in.
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_buy_weapon"}));
  EXPECT_EQ(PurchaseRequest::InFlight(), 0);
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);  // what the owning window does on the status
  EXPECT_EQ(level->text(), "2");
}

TEST_F(CardPurchase, TwoTapsMakeTwoRequestsEachWithItsOwnStatus) {
  buy->Press();
  buy->Press();
  // The button is not blocked while a request runs. Replies are handed out in the order of the
  // calls, so the first tap gets the refusal and the second the Ok.
  EXPECT_EQ(held.Calls.size(), 2u);
  held.Answer(EMessageStatus::NotEnoughResources);
  held.Answer(EMessageStatus::Ok, [this](Profile::Store::PlayerProfile& p) { Bought(p); });
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_buy_weapon"}))
      << "the refused first tap plays nothing; the second one's Ok does";
}

TEST_F(CardPurchase, FailedStatusesChangeNothingAndAreLogged) {
  for (const EMessageStatus status : {EMessageStatus::NotEnoughResources, EMessageStatus::IncorrectArguments,
                                      EMessageStatus::Locked, EMessageStatus::TimeOut}) {
    SCOPED_TRACE(Lumora::AsyncApi::Core::ToString(status));
    // Cleared on each pass so that every status must write its own line. The journal is not
    // cleared: a sound from one pass would also fail the later ones.
    _log.Clear();
    buy->Press();
    held.Answer(status);
    Frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(_log.Contains("[WeaponViewModel] - BuyWeapon: status"));
  }
}

TEST_F(CardPurchase, ACardGoneBeforeItsReplyDoesNothing) {
  buy->Press();
  Platform::Destroy(card->gameObject());
  // The frame lets the destruction take effect before the reply arrives, so the reply finds no
  // card.
  Frame();
  held.Answer(EMessageStatus::Ok);
  Frames(2);
  EXPECT_TRUE(journal.empty());
  // The request must be counted out even though nobody is left to use its answer.
  EXPECT_EQ(PurchaseRequest::InFlight(), 0);
}

TEST_F(CardPurchase, ShortOfMoneyOpensThePopupAndSendsNothing) {
  // The balance drops after SetItem, so the press must check the current money and not what the
  // card saw when it was set.
  profile->ResourcesMut().SetSoftMoneyMut(10);
  buy->Press();
  EXPECT_TRUE(held.Calls.empty());
  EXPECT_TRUE(PopupShown());
}

TEST_F(CardPurchase, BuyingByCardsAlwaysPassesItsCheckAndSendsCards) {
  // No cards are granted in this test, yet the request goes out: a lack of cards is not stopped on
  // the card's side.
  Button(card, "BuyWeaponByCards")->Press();
  EXPECT_EQ(held.Calls, (std::vector<std::string>{"BuyWeapon(1101,true)"}));
  held.Answer(EMessageStatus::Ok);
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_buy_weapon_card"}));
}

TEST_F(CardPurchase, ALevelLockedBuyButtonDoesNothing) {
  // The lock is raised after SetItem, so the press must read the current design row. Unlike a lack
  // of money, a level lock opens no popup.
  Design(Rifle).BodyLevels[1].AccessLock = 10;
  Button(card, "BuyWeaponLocked")->Press();
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(held.Calls.empty());
}

TEST_F(CardPurchase, EquipSendsTheStoreIndexAndPlaysOnlyOnOk) {
  Own(Rifle, 1);
  card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  Platform::Button* equip = Button(card, "EquipWeapon");
  equip->Press();
  equip->Press();
  // The argument is the arsenal index 1, not the id 1101 that buying sends.
  EXPECT_EQ(held.Calls, (std::vector<std::string>{"EquipWeapon(1)", "EquipWeapon(1)"}));
  held.Answer(EMessageStatus::Ok);
  held.Answer(EMessageStatus::Locked);
  Frames(2);
  // Two requests, one Ok and one Locked, leave exactly one sound.
  EXPECT_EQ(journal, (std::vector<std::string>{"sound"}));
}

// [SECTION] Content download

class CardDownload : public WeaponCard {
 protected:
  // The source is static and shared by all cards, so it is replaced before SetItem. The download
  // task stays open until a test completes done, and the stored callback lets the test send
  // progress at will.
  void SetUp() override {
    WeaponCard::SetUp();
    W::Internal::Source.DownloadSize = [this](GDI::EntityType) {
      return Platform::Task<std::int64_t>::FromResult(size);
    };
    W::Internal::Source.Download = [this](GDI::EntityType, std::function<void(float)> progress) {
      ++downloads;
      report = std::move(progress);
      return done.Task();
    };
    Platform::Reachability::Set(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    card->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  }
  // 3 * 1048576 = 3145728 bytes, which the card shows as 3.0 MB.
  std::int64_t size = 3 * 1048576;
  int downloads = 0;
  std::function<void(float)> report;
  Platform::TaskCompletionSource<void> done;
};

TEST_F(CardDownload, AClickWhileADownloadRunsDoesNothingAndProgressIsClamped) {
  EXPECT_EQ(card->BundleSize(), 0.0f) << "an unknown size (-1) shows 0 MB";
  EXPECT_EQ(card->Available(), W::AvailableState::Available);
  card->OnLoadButtonClick();
  card->OnLoadButtonClick();
  EXPECT_EQ(downloads, 1);
  EXPECT_TRUE(card->IsDownloadingBundle());
  // Progress is a fraction turned into percent and held within 0 to 100: 0.5 gives 50, 1.7 gives
  // 100, -2 gives 0. NaN needs its own case, because every comparison with it is false and a plain
  // clamp would let it through.
  for (const auto& [value, percent] : std::vector<std::pair<float, float>>{
           {0.5f, 50.0f}, {1.7f, 100.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    report(value);
    EXPECT_EQ(card->PercentComplete(), percent) << value;
  }
  done.SetResult();
  Frames(2);
  EXPECT_FALSE(card->IsDownloadingBundle());
  EXPECT_EQ(card->DownloadSizeBytes(), size);
  EXPECT_EQ(card->BundleSize(), 3.0f);
  // The source still reports three megabytes once the download ends, so the card asks for loading.
  // The size, not the end of the task, decides the state.
  EXPECT_EQ(card->Available(), W::AvailableState::NeedLoad);
}

TEST_F(CardDownload, OfflineTheButtonDoesNothing) {
  // Set after SetItem, so the click itself must look at the network.
  Platform::Reachability::Set(Platform::NetworkReachability::NotReachable);
  card->OnLoadButtonClick();
  EXPECT_EQ(downloads, 0);
}

}  // namespace
}  // namespace Korvane::Testing
