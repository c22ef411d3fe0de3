// The armour and consumable cards: values from the design tables and the cache, their buttons, and the
// 3D model stage's last-request-wins.
#include <gtest/gtest.h>

#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "ui/lobby/economy/consumable_cards.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "uikit/widgets/transform_link.h"

namespace Korvane::Testing {
namespace {

using View::UI::ViewModels::ConsumableViewModel;
using View::UI::ViewModels::EquipmentViewModel;
using Action = EquipmentViewModel::EProductAction;
using LockedBy = EquipmentViewModel::EProductLockedBy;

// The tests share one pattern: write stored levels, money or stock into the profile, call Setup on
// a card, then read back what the card shows. Server calls are held until the test answers them,
// so the state between a press and its reply can be checked too.
class CardTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    View::UI::ViewModels::Card3DModel::Internal::ResetForTests();
    GDI::GDInfo* info = Common::Engine::Game::Info();
    // The toggle is set before Init. The loop below then puts the pieces already in the table on
    // the same model one by one, and the cast skips types that are not armour.
    info->_featureToggles->Arsenal_2_0 = false;  // the classic armour model
    info->Init();
    for (const auto& item : info->Equipment()->Types())
      if (auto* piece = dynamic_cast<GDI::EquipmentInfo*>(item.get())) piece->SetArsenal2(false);
    // A high level lifts the rows' level locks, so the tests see the price and maximum rules
    // instead.
    profile->StatsMut()._level = 60;
    StartLobby();
  }
  void TearDown() override {
    // Load is a static hook, and the model test fills it with a lambda that refers to its own
    // local vector. The reset at both ends of a test keeps such a hook from reaching the next one.
    View::UI::ViewModels::Card3DModel::Internal::ResetForTests();
    EconomyTest::TearDown();
  }
  // Drops const so that a test can edit the design rows in place. The id must name an armour
  // piece, because the result is dereferenced without a check.
  GDI::EquipmentInfo& Piece(GDI::EntityType id) {
    return *const_cast<GDI::EquipmentInfo*>(id.TypedInfo<GDI::EquipmentInfo>());
  }
  template <class Card>
  Card* MakeCard(bool only2D = true) {
    Platform::GameObject* object = Make("Card", lobbyRoot, false);
    auto* card = object->AddComponent<Card>();
    card->_useOnly2D = only2D;
    // Activated only after _useOnly2D is set, so code that runs on activation already sees the
    // chosen mode.
    object->SetActive(true);
    return card;
  }
  static constexpr GDI::EntityType LightVest{0x3001};  // 5 rows, soft money, level locks 0, 4, ...
  static constexpr GDI::EntityType TacticalVest{0x3002};
  static constexpr GDI::EntityType Medkits{0x5100};  // 3 medkits for 300 soft
};

TEST_F(CardTest, TheArmourDifferencesAreSignedOnlyWhenPositive) {
  auto& rows = Piece(LightVest)._upgrades;
  rows[0].Armor = 40;
  rows[1].Armor = 52;
  rows[2].Armor = 52;
  rows[3].Armor = 47;
  auto* card = MakeCard<EquipmentViewModel>();
  Platform::TextLabel* delta = Label(card, "FormattedDeltaArmorValue");
  struct Case {
    std::uint8_t stored;  // levels bought: the current row is stored - 1, the next row stored
    const char* shown;
  };
  // The delta is the next row minus the current one: 52 - 40 gives "+12", 52 - 52 gives a plain
  // "0", and 47 - 52 gives "-5", whose minus comes from the number itself.
  for (const Case& c : {Case{1, "+12"}, Case{2, "0"}, Case{3, "-5"}}) {
    profile->ArsenalMut().Wear(LightVest) = c.stored;
    card->Setup(LightVest);
    EXPECT_EQ(delta->text(), c.shown) << int(c.stored);
  }
}

TEST_F(CardTest, AClassicPieceOffersEachRowUntilTheLastIsBought) {
  const GDI::EquipmentInfo& info = Piece(LightVest);
  const std::int32_t n = info.UpgradeCount();
  profile->ResourcesMut().SetSoftMoneyMut(1000000);
  auto* card = MakeCard<EquipmentViewModel>();
  struct Case {
    std::int32_t stored;
    bool bought;
    std::int32_t current;  // row index, -1 for the empty row
    std::int32_t next;
    Action action;
    LockedBy lockedBy;
  };
  // The stored value counts bought rows, so the current index is stored - 1 and the next is
  // stored, capped at n - 1. With 5 rows, stored 4 gives current 3 and next 4, while stored 5
  // gives 4 for both and locks the upgrade. Price is also the reason reported when nothing is
  // locked, so it must be read together with the action.
  const std::vector<Case> cases = {
      {0, false, -1, 0, Action::Buy, LockedBy::Price},
      {1, true, 0, 1, Action::Upgrade, LockedBy::Price},
      {n - 1, true, n - 2, n - 1, Action::Upgrade, LockedBy::Price},  // the last row is still on offer
      {n, true, n - 1, n - 1, Action::UpgradeLock, LockedBy::Maxed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    profile->ArsenalMut().Wear(LightVest) = static_cast<std::uint8_t>(c.stored);
    card->Setup(LightVest);
    EXPECT_EQ(card->IsBought(), c.bought);
    EXPECT_EQ(card->CurrentLevel(), c.current);
    EXPECT_EQ(card->NextPiece().UpgradeLevel, c.next);
    EXPECT_EQ(card->CurrentAction(), c.action);
    EXPECT_EQ(card->UpgradeBodyLockedBy(), c.lockedBy);
  }
  // With nothing bought the current index is -1, yet the displayed level is 0 and the armour value
  // falls back to the first row.
  profile->ArsenalMut().Wear(LightVest) = 0;
  card->Setup(LightVest);
  EXPECT_EQ(card->CurrentLevelViewValue(), 0);
  EXPECT_EQ(card->CurrOrFirstArmorValue(), info.Upgrades()[0].Armor);
}

TEST_F(CardTest, TheEquippedArmourIsReadAtTheWornPiecesOwnLevel) {
  // The two pieces stand at different levels, so reading the worn one at the shown piece's level
  // would look up another row.
  profile->ArsenalMut().Wear(LightVest) = 4;
  profile->ArsenalMut().Wear(TacticalVest) = 1;
  profile->CharactersMut().SetEquippedWear(GDI::EWear::ArmorChest, LightVest.Element());
  auto* card = MakeCard<EquipmentViewModel>();
  card->Setup(TacticalVest);
  const std::int32_t worn = Piece(LightVest).GetUpgradeInfo(4).Armor;
  EXPECT_EQ(card->EquippedEquipmentArmor(), worn);
  EXPECT_EQ(card->EquippedDeltaArmorValue(), Piece(TacticalVest).GetUpgradeInfo(1).Armor - worn);
  profile->CharactersMut().SetEquippedWear(GDI::EWear::ArmorChest, 0);
  card->Setup(TacticalVest);
  EXPECT_EQ(card->EquippedEquipmentArmor(), 0) << "nothing worn";
}

TEST_F(CardTest, ARankPieceIsLockedByRankPricedInWexelAndItsLockedBuyOpensNothing) {
  GDI::EquipmentInfo& info = Piece(TacticalVest);
  info._levelIsRank = true;
  // Each row gets the same lock, so the outcome does not depend on which row the card offers.
  for (auto& row : info._upgrades) row.AccessLock = 200;
  auto* card = MakeCard<EquipmentViewModel>();
  card->Setup(TacticalVest);
  EXPECT_EQ(card->UpgradeBodyLockedBy(), LockedBy::Rank);
  EXPECT_EQ(card->CurrentAction(), Action::BuyLock);
  EXPECT_TRUE(card->LockBuyByRankOrLevel());
  EXPECT_EQ(card->NextPrice().Curr(), GDI::ECurrency::MoneyWexel);
  // A rank lock opens no popup, unlike the price lock on the consumable card below.
  Button(card, "BuyUpgradeLocked")->Press();
  EXPECT_FALSE(PopupShown());
}

TEST_F(CardTest, APieceWithoutItsDesignItemLeavesAnEmptyCardAndSendsNothing) {
  auto* card = MakeCard<EquipmentViewModel>();
  card->Setup(GDI::EntityType(0x30FE));
  EXPECT_EQ(Logged("has no armour table"), 1u);
  EXPECT_EQ(card->UpgradeCount(), 0);
  // Both buttons stay pressable on the empty card, and neither press may reach the server.
  Button(card, "BuyUpgrade")->Press();
  Button(card, "EquipWear")->Press();
  EXPECT_TRUE(held.Calls.empty());
}

TEST_F(CardTest, AFirstPurchaseReportsABuyAndALaterOneAnUpgrade) {
  profile->ResourcesMut().SetSoftMoneyMut(1000000);
  auto* card = MakeCard<EquipmentViewModel>();
  card->Setup(LightVest);
  Platform::Button* buy = Button(card, "BuyUpgrade");
  buy->Press();
  ASSERT_EQ(held.Calls, (std::vector<std::string>{"BuyWear(3001)"}));
  // The reply also writes the new level into the profile. That stored 1 is what makes the next
  // press count as an upgrade rather than a first purchase.
  held.Answer(EMessageStatus::Ok,
              [](Profile::Store::PlayerProfile& p) { p.ArsenalMut().Wear(LightVest) = 1; });
  Frames(2);
  buy->Press();
  held.Answer(EMessageStatus::Ok,
              [](Profile::Store::PlayerProfile& p) { p.ArsenalMut().Wear(LightVest) = 2; });
  Frames(2);
  buy->Press();
  held.Answer(EMessageStatus::NotEnoughResources);
  Frames(2);
  // Three presses leave only two purchase records: the one answered with NotEnoughResources adds
  // neither a sound nor a purchase.
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_buy_equipment", "sound",
                                               "purchase:arsenal_upgrade_equipment"}));
}

TEST_F(CardTest, APackIsLockedByPriceOrByTheStockLimit) {
  auto* card = MakeCard<ConsumableViewModel>();
  Platform::TextLabel* price = Label(card, "Price");
  card->Setup(Medkits);
  EXPECT_EQ(price->text(), "<sprite=\"currency\" name=\"soft\"> 300");
  EXPECT_EQ(card->CountAmount(), 3);
  struct Case {
    std::uint32_t soft;
    std::uint16_t stock;
    ConsumableViewModel::EProductAction action;
    ConsumableViewModel::EProductLockedBy lockedBy;
    bool popup;  // on the locked buy
  };
  using A = ConsumableViewModel::EProductAction;
  using L = ConsumableViewModel::EProductLockedBy;
  // The limit is compared with the stock already held, not with the stock after the purchase: 9998
  // still sells although 3 more would pass 9999, and only 9999 itself locks. The last row has 100
  // soft against a price of 300.
  const std::vector<Case> cases = {
      {1000, 9998, A::Buy, L::Price, true},
      {1000, 9999, A::BuyLock, L::Count, false},
      {100, 5, A::BuyLock, L::Price, true},
  };
  Platform::Button* locked = Button(card, "BuyLocked");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stock);
    profile->ResourcesMut().SetSoftMoneyMut(c.soft);
    profile->ResourcesMut().SetConsumableMedKitMut(c.stock);
    card->Setup(Medkits);
    EXPECT_EQ(card->HaveCount(), c.stock);
    EXPECT_EQ(card->CurrentAction(), c.action);
    EXPECT_EQ(card->BuyLockedBy(), c.lockedBy);
    // Pressed in the unlocked case as well. The popup there shows that the handler follows the
    // lock reason, which is Price, and not the current action.
    locked->Press();
    EXPECT_EQ(PopupShown(), c.popup);
    // Hidden again so that a popup from this case cannot satisfy the next one.
    popup->gameObject()->SetActive(false);
  }
}

TEST_F(CardTest, ABoughtPackReportsOneReceivedWhateverItsCount) {
  profile->ResourcesMut().SetSoftMoneyMut(1000);
  auto* card = MakeCard<ConsumableViewModel>();
  card->Setup(Medkits);
  Button(card, "Buy")->Press();
  ASSERT_EQ(held.Calls, (std::vector<std::string>{"BuyConsumable(5100)"}));
  held.Answer(EMessageStatus::Ok);
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_buy_consumable"}));
  // A row set up without its item must throw rather than show an empty entry.
  EXPECT_THROW(Make("Row")->AddComponent<View::UI::ViewModels::ConsumableItem>()->Init(nullptr, true, 1),
               Lumora::ArgumentException);
}

TEST_F(CardTest, AModelThatArrivesForAnOutdatedSetupIsDestroyed) {
  std::vector<Platform::TaskCompletionSource<Platform::GameObject*>> loads;
  // Each load stays pending until the test completes it, which lets the test choose the order of
  // arrival.
  View::UI::ViewModels::Card3DModel::Internal::Load = [&loads](GDI::EntityType) {
    loads.emplace_back();
    return loads.back().Task();
  };
  auto* card = MakeCard<ConsumableViewModel>(false);
  Platform::GameObject* stageObject = Make("Stage", card->gameObject());
  auto* stage = stageObject->AddComponent<::OrbitRotateDragPanel>();
  Platform::GameObject* orbit = Make("Orbit", stageObject);
  stage->_orbiTransform = &orbit->transform();
  card->_orbitDragPanel = stage;
  card->Setup(Medkits);
  card->Setup(GDI::EntityType(0x5102));
  ASSERT_EQ(loads.size(), 2u);
  Platform::GameObject* newer = Make("Newer", nullptr, false);
  Platform::GameObject* older = Make("Older", nullptr, false);
  // The raw pointer cannot be asked about its object after destruction, so a tracking reference is
  // taken beforehand.
  const Platform::ObjectRef<Platform::GameObject> olderRef(older);
  // The newer load finishes first, so the older model arrives when the stage is already filled. It
  // must be destroyed, neither replacing the newer one nor joining it.
  loads[1].SetResult(newer);
  loads[0].SetResult(older);
  Frames(2);
  ASSERT_EQ(orbit->transform().childCount(), 1);
  EXPECT_EQ(orbit->transform().GetChild(0)->gameObject(), newer);
  EXPECT_FALSE(olderRef.IsAlive());
}

}  // namespace
}  // namespace Korvane::Testing
