// Reward rows: what each reward kind shows, boxes shown as their single reward, nesting and saturation,
// and the packed binder.
#include <gtest/gtest.h>

#include <limits>

#include "gamedata/small_settings.h"
#include "ui/lobby/economy/loot_test_support_test.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::Testing {
namespace {

using View::UI::ViewModels::RewardViewModel;

// Adds row helpers to the loot fixture, so the tests can compare what the bound labels display as
// well as the view model's own state.
class RewardRows : public LootTest {
 protected:
  RewardViewModel* Row() {
    RewardViewModel* row = RowTemplate(nullptr);
    row->gameObject()->SetActive(true);
    return row;
  }
  // Looks among the direct children for the label named after the member, such as "ValueLabel". A
  // missing label gives "?", which matches none of the expected texts, so the comparison fails
  // with a readable message.
  std::string Text(const RewardViewModel& row, const std::string& member) {
    for (int i = 0; i < row.transform()->childCount(); ++i) {
      Platform::GameObject* child = row.transform()->GetChild(i)->gameObject();
      if (child->name == member + "Label") return child->GetComponent<Platform::TextLabel>()->text();
    }
    return "?";
  }
};

TEST_F(RewardRows, ABoxOfOneRewardShowsTheRewardTimesItsCountUnlessItIsAPayBoxWithTheOldLobby) {
  // A round base amount makes the multiplier visible in the expected texts: 300 can come from a
  // count of 3 alone.
  Box(SingleSoftBox).Loot[0].Value = 100;
  // valueText is the amount or count the row shows, and countText the box count. "x0" shows that
  // no box was extracted, since _extractedLootReward still has its initial value.
  struct Case {
    GDI::EntityType box;
    std::int32_t value;
    bool lobby2;
    RewardType type;
    const char* valueText;
    const char* countText;
  };
  const Case cases[] = {
      {SingleSoftBox, 3, false, RewardType::Resource, "300", "x0"},
      {SingleSoftBox, 0, false, RewardType::Resource, "100", "x0"},    // at least one
      {SingleSoftBox, 256, false, RewardType::Resource, "100", "x0"},  // the count byte is 0
      {ShopSoftBox, 3, false, RewardType::Lootbox, "3", "x3"},         // a Pay box stays a box
      {ShopSoftBox, 3, true, RewardType::Resource, "6000", "x0"},      // unless the newer lobby is on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.ToString() + " value " + std::to_string(c.value));
    // Set before Setup, because the toggle is read while the box is being extracted.
    Toggles().Lobby_2_0 = c.lobby2;
    // A new row per case keeps a box extracted by one case from changing the "x0" expected by
    // another.
    RewardViewModel* row = Row();
    row->Setup(LootItem(RewardType::Lootbox, c.box, c.value));
    EXPECT_EQ(row->Type(), c.type);
    EXPECT_EQ(Text(*row, "Value"), c.valueText);
    EXPECT_EQ(Text(*row, "LootRewardCount"), c.countText);
  }
}

// One row is set up with all the kinds in turn, so ShowValue has to follow the current item
// whatever the earlier ones left behind.
TEST_F(RewardRows, ShowValueOnlyForAmountsAndUnsupportedItemsStillRebind) {
  RewardViewModel* row = Row();
  const std::pair<LootItem, bool> cases[] = {
      {LootItem(GDI::EResource::MoneyHard, 5), true},
      {LootItem(RewardType::HealthPoints, GDI::EntityType::None, 20), true},
      {LootItem(RewardType::WeaponCard, Rifle, 4), true},
      {LootItem(RewardType::TempWeapon, TempRifle, 3), false},
      {LootItem(RewardType::Lootbox, MatchTimerBox, 1), false},
      {LootItem(RewardType::Weapon, Rifle, 0), false},
      {LootItem(RewardType::Equipment, GDI::EntityType(0x4100), 1), false},
      {LootItem(RewardType::Skin, GDI::EntityType(0xD000), 0), false},
  };
  for (const auto& [item, shown] : cases) {
    row->Setup(item);
    EXPECT_EQ(row->ShowValue(), shown) << item.ToString();
  }
  // Puts a known weapon in the row before the unsupported item, so the last check can tell that
  // the item left it alone.
  row->Setup(LootItem(RewardType::Weapon, Rifle, 0));
  EXPECT_EQ(row->_extractedWeapon.Type(), Rifle);
  // A default item has no reward kind and lands in the error branch. The count of 1 also shows
  // that none of the eight kinds above went there.
  row->Setup(LootItem());
  EXPECT_EQ(Logged("[RewardViewModel] - Setup: Unsupported LootItem state"), 1u);
  EXPECT_EQ(Text(*row, "Value"), "0") << "rebound after the error";
  EXPECT_EQ(row->_extractedWeapon.Type(), Rifle) << "kinds keep what they do not overwrite";
}

TEST_F(RewardRows, SelfNestingBoxesStopAndProductsSaturate) {
  // The box holds two of itself. From a count of 2 the nested values go 4, 8, 16, 32; at nesting 4
  // the limit stops the unwrapping and the box is shown.
  Box(SingleSoftBox).Loot[0] = LootItem(RewardType::Lootbox, SingleSoftBox, 2);
  RewardViewModel* row = Row();
  row->Setup(LootItem(RewardType::Lootbox, SingleSoftBox, 2));
  EXPECT_EQ(row->Type(), RewardType::Lootbox) << "a box holding itself ends as a box";
  EXPECT_EQ(row->_extractedLootReward.EntityType, SingleSoftBox);
  // One warning for the whole chain, since the levels that still unwrap do not log.
  EXPECT_EQ(Logged("nest past"), 1u);

  // Half the 32-bit maximum, 1,073,741,823, taken three times passes the range, so the expected
  // value is the maximum itself and not a wrapped negative number.
  Box(SingleSoftBox).Loot[0] =
      LootItem(GDI::EResource::MoneySoft, std::numeric_limits<std::int32_t>::max() / 2);
  row->Setup(LootItem(RewardType::Lootbox, SingleSoftBox, 3));
  EXPECT_EQ(row->_lootItem.Value, std::numeric_limits<std::int32_t>::max());
}

TEST_F(RewardRows, ATemporaryWeaponOfATierPastTheTableTakesItsLastEntry) {
  profile->StatsMut()._level = 200;  // tier 13
  RewardViewModel* row = Row();
  // An id of None sends the choice to the tier table; a named weapon would bypass it and the test
  // would prove nothing. The value 0 is the same index the expectation passes to GetTempWeapon.
  row->Setup(LootItem(RewardType::TempWeapon, GDI::EntityType::None, 0));
  const auto& tiers = Weapons().TempWeaponsPerTier;
  // Stops the test here if the table is empty, because back() on an empty vector is undefined.
  ASSERT_FALSE(tiers.empty());
  EXPECT_EQ(row->_extractedWeapon.Type(), tiers.back()->GetTempWeapon(0));
  EXPECT_TRUE(row->_extractedWeapon.IsTemp());
  EXPECT_EQ(Logged("past the temporary-weapon table"), 1u);
}

// A view model with one packed member, bound through the binder.
TEST_F(RewardRows, ThePackedBinderSetsUpItsRowAndRefusesEmptyItemsUnlessAllowed) {
  RewardViewModel* row = RowTemplate(nullptr);  // inactive: filled before it wakes, as scene data is
  auto* store = Make("Store", nullptr, false)->AddComponent<Lumora::Binding::BindableDataStore>();
  store->SetValue("Reward", static_cast<std::int64_t>(LootItem(GDI::EResource::MoneySoft, 70).Pack()));
  // Added while the row is inactive, so the source can be filled in below before the binder wakes
  // and reads it.
  auto* binder =
      row->gameObject()->AddComponent<View::UI::ViewModels::RewardViewModel_LootItemPackedBinder>();
  binder->_source.Component = store;
  binder->_source.MemberName = "GetInt64";
  binder->_source.Params = "Reward";
  // The store is activated before the row, so the value is available when the binder first binds.
  store->gameObject()->SetActive(true);
  row->gameObject()->SetActive(true);
  EXPECT_EQ(Text(*row, "Value"), "70");

  // A packed value of 0 unpacks to an empty item.
  store->SetValue("Reward", std::int64_t{0});
  binder->Rebind();
  EXPECT_EQ(Logged("Trying to bind Empty Rewards"), 1u);
  EXPECT_EQ(Text(*row, "Value"), "70") << "the row keeps what it showed";
  binder->AllowNull = true;
  binder->Rebind();
  // The count staying at 1 shows that the second empty bind was silent with AllowNull set.
  EXPECT_EQ(Logged("Trying to bind Empty Rewards"), 1u);
}

TEST_F(RewardRows, TheProgressionScreensReachTheRowAndTheInfoWindowByPlainCalls) {
  View::UI::LootInfoWindow* info = InfoWindow();
  StartLobby();
  RewardViewModel* row = Row();
  View::UI::Progression::SetupRewardRow(row->gameObject(), LootItem(GDI::EResource::MoneyHard, 9));
  EXPECT_EQ(Text(*row, "Value"), "9");
  View::UI::Progression::OpenLootInfo(*lobby, LootItem(RewardType::Lootbox, MatchTimerBox, 2));
  // Frames are run before the checks so the requested window change can take effect.
  Frames(2);
  EXPECT_EQ(lobby->CurrentWindow(), info);
  EXPECT_EQ(info->LootRewardCount(), "x2");
  EXPECT_EQ(info->LabelState(), View::UI::LootInfoWindow::ELabelState::ItemsInLootbox);
  EXPECT_EQ(Rows(*info->_scroll.Get()).size(), Box(MatchTimerBox).GetAllUniqueLootItems().size());
  EXPECT_FLOAT_EQ(info->_scroll.Get()->content()->anchoredPosition.x, 1200.0f);
  EXPECT_FLOAT_EQ(info->_scroll.Get()->content()->anchoredPosition.y, 40.0f);

  // A row that shows a box opens the window on it; a row that shows no box does not.
  info->Close();
  Frames(2);
  row->Setup(LootItem(RewardType::Lootbox, MatchTimerBox, 3));
  row->OpenLootBoxPreviewWindow();
  Frames(2);
  EXPECT_EQ(lobby->CurrentWindow(), info);
  EXPECT_EQ(info->LootRewardCount(), "x3");
  info->Close();
  Frames(2);
  // Turns the same row from a box into money. The extracted box of the earlier set-up is still
  // held, so this checks that the command goes by the current kind.
  row->Setup(LootItem(GDI::EResource::MoneySoft, 5));
  row->OpenLootBoxPreviewWindow();
  Frames(2);
  EXPECT_TRUE(lobby->IsOnDesktop()) << "the box of an earlier set-up is not opened";
}

TEST_F(RewardRows, AnInfoWindowOnABoxWithoutDesignDataListsNothing) {
  View::UI::LootInfoWindow* info = InfoWindow();
  StartLobby();
  // The window accepts a box whose id has no design data: it opens with the requested label, lists
  // no rows and logs the missing data once.
  info->Open(LootItem(RewardType::Lootbox, GDI::EntityType(0xB7FF), 1),
             View::UI::LootInfoWindow::ELabelState::ObtainNewLootbox);
  Frames(2);
  EXPECT_EQ(lobby->CurrentWindow(), info);
  EXPECT_TRUE(Rows(*info->_scroll.Get()).empty());
  EXPECT_EQ(Logged("no loot-box design data"), 1u);
  EXPECT_EQ(info->LabelState(), View::UI::LootInfoWindow::ELabelState::ObtainNewLootbox);
}

}  // namespace
}  // namespace Korvane::Testing
