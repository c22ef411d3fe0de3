// The battle's rewards popup (rows and the coins sound) and the daily rewards track (slot states, the
// claim that closes only on Ok, and the checked reads of short design lists).
#include <gtest/gtest.h>

#include "ui/lobby/economy/loot_test_support_test.h"
#include "ui/lobby/economy/reward_popups.h"
#include "uikit/binders/object_binders.h"

namespace Korvane::Testing {
namespace {

using View::UI::DailyRewardsPopup;
using View::UI::RewardsPopup;

// The helpers build each popup on an inactive object and fill in its references before a test
// opens it. The daily popup gets seven progress steps, one for each index from 0 to 6.
class RewardPopups : public LootTest {
 protected:
  RewardsPopup* Rewards() {
    Platform::GameObject* object = Make("RewardsPopup", nullptr, false);
    auto* popup = object->AddComponent<RewardsPopup>();
    popup->_scroll = Scroll(object);
    popup->_rewardPrefab = RowTemplate(object);
    return popup;
  }
  DailyRewardsPopup* Daily() {
    auto* popup = Make("DailyRewardsPopup", lobbyRoot, false)->AddComponent<DailyRewardsPopup>();
    popup->_pogressLineSteps = {0.0f, 0.1f, 0.3f, 0.5f, 0.6f, 0.8f, 1.0f};
    return popup;
  }
};

TEST_F(RewardPopups, TheCoinsPlayOncePerOpeningAndOnlyForMoney) {
  RewardsPopup* popup = Rewards();
  struct Case {
    std::vector<LootItem> items;
    std::size_t coins;
  };
  // The cases cover no money at all (no sound), two money items (one sound, not two) and perk
  // points next to a single money item (still one sound).
  const Case cases[] = {
      {{LootItem(RewardType::WeaponCard, Rifle, 2), LootItem(RewardType::Lootbox, MatchTimerBox, 1)}, 0},
      {{LootItem(GDI::EResource::MoneySoft, 50), LootItem(GDI::EResource::MoneyHard, 5)}, 1},
      {{LootItem(GDI::EResource::PointsPerk, 5), LootItem(GDI::EResource::MoneyWexel, 5)}, 1},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below belongs to this opening alone.
    effects.clear();
    Profile::Loot::LootReward reward{};
    for (const LootItem& item : c.items) reward.Add(item);
    popup->Open(reward);
    EXPECT_TRUE(popup->IsOpened());
    // The same popup is reused and each case has two items, so rows left from the previous opening
    // would show up here as a count above two.
    EXPECT_EQ(Rows(*popup->_scroll.Get()).size(), c.items.size());
    EXPECT_EQ(effects.size(), c.coins);
    EXPECT_FLOAT_EQ(popup->_scroll.Get()->content()->anchoredPosition.x, 1200.0f);
    popup->Close();
    EXPECT_FALSE(popup->IsOpened());
  }
}

// With index 3, days 0 to 2 are obtained, day 3 is unlocked and current, and days 4 to 6 are still
// locked. The line takes the fourth step, 0.5.
TEST_F(RewardPopups, TheDailyTrackMarksEarlierDaysObtainedAndTheIndexCurrent) {
  profile->LootMut().DailyRewardIndex = 3;
  DailyRewardsPopup* popup = Daily();
  StartLobby();
  popup->Open();
  for (int day = 0; day < DailyRewardsPopup::Days; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(popup->IsObtained(day), day < 3);
    EXPECT_EQ(popup->IsCurrent(day), day == 3);
    EXPECT_EQ(popup->IsUnlocked(day), day <= 3);
  }
  EXPECT_FLOAT_EQ(popup->LineProgress(), 0.5f);
  // The binding carries the packed item as a signed number, so it is cast back to unsigned before
  // unpacking. Reward4 must match the entry at position 3.
  EXPECT_EQ(LootItem::UnPack(static_cast<std::uint64_t>(popup->Reward4())),
            LootSection().DailyRewardLoot.at(3));
}

// The refused claim comes first, so the second one also shows that the popup still works after a
// refusal. The final count of two calls proves that each claim sent its own request.
TEST_F(RewardPopups, TheDailyClaimClosesOnlyOnOk) {
  DailyRewardsPopup* popup = Daily();
  StartLobby();
  popup->Open();
  held.Status = Lumora::AsyncApi::EMessageStatus::Locked;
  popup->GetReward();
  // Gives the reply time to be read and its effects to run before the popup's state is checked.
  Frames(2);
  EXPECT_TRUE(popup->IsActive()) << "too early: the popup stays, as it was";
  held.Status = Lumora::AsyncApi::EMessageStatus::Ok;
  popup->GetReward();
  Frames(2);
  EXPECT_FALSE(popup->IsActive());
  EXPECT_EQ(std::count(held.Calls.begin(), held.Calls.end(), "GetDailyReward()"), 2);
}

// Five rewards leave positions 0 to 4 and six steps leave 0 to 5, so index 6 falls outside both:
// Reward7 and LineProgress throw while Reward1 still has its entry.
TEST_F(RewardPopups, AShortDailyListOrProgressTableFailsOnlyThatBinding) {
  LootSection().DailyRewardLoot.resize(5);
  profile->LootMut().DailyRewardIndex = 6;
  DailyRewardsPopup* popup = Daily();
  popup->_pogressLineSteps.resize(6);
  // Builds a row whose binder reads the named member of the popup. The source is set while the row
  // is inactive, so the binder finds it in place once the row is activated.
  auto packedRow = [&](const std::string& member) {
    View::UI::ViewModels::RewardViewModel* row = RowTemplate(popup->gameObject());
    auto* binder =
        row->gameObject()->AddComponent<View::UI::ViewModels::RewardViewModel_LootItemPackedBinder>();
    binder->_source.Component = popup;
    binder->_source.MemberName = member;
    row->gameObject()->SetActive(true);
    return row;
  };
  View::UI::ViewModels::RewardViewModel* first = packedRow("Reward1");
  View::UI::ViewModels::RewardViewModel* last = packedRow("Reward7");
  Platform::GameObject* line = Make("Line", popup->gameObject(), false);
  line->AddComponent<Platform::TextLabel>();
  auto* lineBinder = line->AddComponent<Lumora::Binding::TextProSingleBinder>();
  lineBinder->_source.Component = popup;
  lineBinder->_source.MemberName = "LineProgress";
  line->SetActive(true);
  StartLobby();
  popup->Open();
  // At least one is expected rather than exactly one, because a failing member logs again on each
  // further bind.
  EXPECT_GE(Logged("no progress line step for index 6"), 1u);
  EXPECT_GE(Logged("the daily reward list has no entry 6"), 1u);
  EXPECT_EQ(first->_lootItem, LootSection().DailyRewardLoot.at(0)) << "the entries that exist still bind";
  // The failed read leaves the last row with its empty item.
  EXPECT_TRUE(last->_lootItem.IsEmpty());
}

}  // namespace
}  // namespace Korvane::Testing
