// The loot-box screen: the carousel order and slot states, the countdown, accelerate prices, the league
// box, the confirmations that must still find the slot they showed, and the refusals of each request.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/economy/loot_test_support_test.h"
#include "ui/lobby/economy/loot_window.h"
#include "uikit/binding/collection_binder.h"

namespace Korvane::Testing {
namespace {

using View::UI::LootWindow;
using View::UI::ViewModels::LootBoxViewModel;
using State = LootBoxViewModel::ETimerLootboxState;
using Profile::Store::LootStore;

// The confirming button of the two-button popup.
const std::string RightChoice = "RightСhoice";

// Builds the loot window's scene by hand, with its scroll, two confirmation popups, league card
// and bound carousel, and puts it in the lobby. Tests write boxes into the profile, open the
// window through the lobby, press card buttons by command name and then count the requests
// recorded in held.Calls. The answer to a request is chosen beforehand through held.Status, and
// Frames lets it arrive and the cards rebind.
class LootScreen : public LootTest {
 protected:
  void SetUp() override {
    LootTest::SetUp();
    // With two of the four timer slots closed, indices 0 and 1 can be used and 2 and 3 are for
    // sale until _boughtTimerSlots rises.
    LootSection().LimitTimerSlots = 4;
    LootSection().ClosedTimerSlots = 2;  // two available
    LootSection().HardMoneyPerHour = 10.0f;
    // A whole second: the slots store their target times in whole seconds.
    Platform::Clock::Default().SetUtcNowUnixMilliseconds(1'735'000'000'000);
    Platform::GameObject* object = Make("LootWindow", lobbyRoot, false);
    window = object->AddComponent<LootWindow>();
    window->_scroll = Scroll(object);
    accelerate = Popup<View::UI::ChoosePopupView>("AcceleratePopup", object);
    buy = Popup<View::UI::ChoosePopupView>("BuyBoxPopup", object);
    window->_accelerateBoxPopup = accelerate;
    window->_buyBoxPopup = buy;
    accelerateYes = Button(accelerate, RightChoice);
    buyYes = Button(buy, RightChoice);
    league = Card("LeagueBox", object);
    window->_leagueBox = league;
    // The carousel starts inactive so that the binder has its source, container and prefab before
    // SetActive(true) wakes it. MemberName is looked up as text, so renaming the window's
    // LootBoxes member has to be matched here.
    Platform::GameObject* carousel = Make("Carousel", object, false);
    auto* binder = carousel->AddComponent<Lumora::Binding::CollectionBinder>();
    binder->_source.Component = window;
    binder->_source.MemberName = "LootBoxes";
    binder->_container = window->_scroll.Get()->content()->transform();
    binder->_prefab = Card("CardTemplate", object)->gameObject();
    carousel->SetActive(true);
    noConnection = Popup<View::UI::ChoosePopupView>("NoConnection", lobbyRoot);
    lobby->_noConnectionPopup = noConnection;
    lobby->_lootWindow = window;
    profile->ResourcesMut().SetHardMoneyMut(1000);
    profile->ResourcesMut().SetSoftMoneyMut(100000);
  }
  // A card with a label on its countdown and buttons on its commands, inactive as a template is.
  LootBoxViewModel* Card(const std::string& name, Platform::GameObject* parent) {
    auto* card = Make(name, parent, false)->AddComponent<LootBoxViewModel>();
    Label(card, "TimeToOpen");
    for (const char* command :
         {"AccelerateLootboxClick", "OpenLootbox", "BuyLootbox", "BuySlot", "OpenRewardInfo"})
      Button(card, command);
    return card;
  }
  // The ASSERT leaves only this helper when it fails; the calling test runs on. Boxes the first
  // bind should show must be in the profile before this call.
  void OpenWindow() {
    StartLobby();
    lobby->OpenWindow(lobby->LootWindow());
    Frames(2);
    ASSERT_EQ(lobby->CurrentWindow(), window);
  }
  // Child order is the carousel order, so an index into the result is a position on screen, not a
  // slot index. Inactive children are skipped because they are not shown. Call it again after a
  // rebind instead of relying on an earlier list.
  std::vector<LootBoxViewModel*> Cards() {
    std::vector<LootBoxViewModel*> cards;
    Platform::Transform* content = window->_scroll.Get()->content()->transform();
    for (int i = 0; i < content->childCount(); ++i) {
      Platform::GameObject* child = content->GetChild(i)->gameObject();
      if (child->activeSelf()) cards.push_back(child->GetComponent<LootBoxViewModel>());
    }
    return cards;
  }
  // Makes a box that is ready secondsLeft from the test clock's present time, so the clock must be
  // set first, as SetUp does. Zero or less gives a box that is already due.
  static LootStore::BoxStore Box(GDI::EntityType type, double secondsLeft, std::uint8_t count = 1) {
    LootStore::BoxStore box;
    box.Type = type;
    box.SetRewardsCount(count);
    const auto now = Profile::Store::ProfileTime::UtcNow();
    // A second is 1e7 ticks, so 601 s adds 6,010,000,000 ticks. That is past the 32-bit range,
    // hence the 64-bit cast.
    box.SetTargetTime(Lumora::DateTime(now.Ticks + static_cast<std::int64_t>(secondsLeft * 1e7), now.Kind));
    return box;
  }
  // Finds the button by the child name, the command followed by "Button". FAIL needs a function
  // returning void, and it ends only this helper, not the test.
  void Press(LootBoxViewModel& card, const std::string& command) {
    for (int i = 0; i < card.transform()->childCount(); ++i) {
      Platform::GameObject* child = card.transform()->GetChild(i)->gameObject();
      if (child->name == command + "Button") return child->GetComponent<Platform::Button>()->Press();
    }
    FAIL() << "no button " << command;
  }
  // Returns "?" when the card has no such label. FAIL cannot be used in a function that returns a
  // string, and "?" makes the caller's comparison fail with a readable value.
  std::string Countdown(LootBoxViewModel& card) {
    for (int i = 0; i < card.transform()->childCount(); ++i) {
      Platform::GameObject* child = card.transform()->GetChild(i)->gameObject();
      if (child->name == "TimeToOpenLabel") return child->GetComponent<Platform::TextLabel>()->text();
    }
    return "?";
  }
  // Matches the whole call text and counts from the start of the test, so repeated requests add up
  // across the steps of one test.
  std::size_t Sent(const std::string& call) const {
    return static_cast<std::size_t>(std::count(held.Calls.begin(), held.Calls.end(), call));
  }

  LootWindow* window = nullptr;
  View::UI::ChoosePopupView* accelerate = nullptr;
  View::UI::ChoosePopupView* buy = nullptr;
  View::UI::ChoosePopupView* noConnection = nullptr;
  Platform::Button* accelerateYes = nullptr;
  Platform::Button* buyYes = nullptr;
  LootBoxViewModel* league = nullptr;
};

TEST_F(LootScreen, TheCarouselListsPayBoxesThenEveryTimerSlotWithSlotsPastTheBoughtOnesForSale) {
  profile->LootMut().SetPayBox(0, Box(ShopSoftBox, 0));
  profile->LootMut().SetPayBox(3, Box(ShopSoftBox, 0));
  // The extra second covers the frames spent in OpenWindow: a little under 601 s is left when the
  // label is read, which is cut down to 00:10:00.
  profile->LootMut().SetTimerBox(0, Box(MatchTimerBox, 601));
  profile->LootMut().SetTimerBox(2, Box(MatchTimerBox, 600));
  OpenWindow();
  struct Row {
    Profile::Store::ELootBoxType group;
    int index;
    State state;
  };
  // Unfilled pay slots 1 and 2 get no card, while empty timer slots do. Timer slot 2 holds a box
  // but lies past the two usable slots, so the sale state wins over its contents.
  const Row expected[] = {{Profile::Store::ELootBoxType::Pay, 0, State::Open},
                          {Profile::Store::ELootBoxType::Pay, 3, State::Open},
                          {Profile::Store::ELootBoxType::Timer, 0, State::Accelerate},
                          {Profile::Store::ELootBoxType::Timer, 1, State::Empty},
                          {Profile::Store::ELootBoxType::Timer, 2, State::BuySlot},
                          {Profile::Store::ELootBoxType::Timer, 3, State::BuySlot}};
  const std::vector<LootBoxViewModel*> cards = Cards();
  ASSERT_EQ(cards.size(), std::size(expected));
  for (std::size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cards[i]->Data().Group, expected[i].group);
    EXPECT_EQ(cards[i]->Data().Index, expected[i].index);
    EXPECT_EQ(cards[i]->TimerLootboxState(), expected[i].state);
  }
  EXPECT_EQ(Countdown(*cards[2]), "00:10:00");
  EXPECT_EQ(cards[2]->TimerBoxIndex(), 0);
  // 255 stands for "not a timer slot", since 0 is a real slot index.
  EXPECT_EQ(cards[0]->TimerBoxIndex(), 255);
}

TEST_F(LootScreen, AcceleratePricesRoundUpAndNeverGoBelowZero) {
  struct Case {
    float perHour;
    double seconds;
    std::uint32_t amount;
  };
  // At 10 per hour, 9000 s is 2.5 hours and costs 25, and a single second costs 0.003, rounded up
  // to 1. A negative time or a NaN rate gives 0, and a product too large for 32 bits stops at
  // 4294967295.
  const Case cases[] = {{10.0f, 9000.0, 25}, {10.0f, 1.0, 1},           {10.0f, 0.0, 0},
                        {10.0f, -50.0, 0},   {std::nanf(""), 600.0, 0}, {1e30f, 3600.0, 4294967295u}};
  for (const Case& c : cases) {
    // The price reads the rate at each call, so changing the section between cases is enough and
    // no window has to be open.
    LootSection().HardMoneyPerHour = c.perHour;
    const auto price = LootBoxViewModel::AcceleratePriceFor(c.seconds);
    EXPECT_EQ(price.Amount, c.amount) << c.perHour << " per hour, " << c.seconds << " s";
    EXPECT_EQ(price.Currency, GDI::ECurrency::MoneyHard);
  }
}

TEST_F(LootScreen, ACountdownThatRunsOutShowsZeroAndTurnsTheCardToOpen) {
  profile->LootMut().SetTimerBox(0, Box(MatchTimerBox, 3));
  OpenWindow();
  LootBoxViewModel* card = Cards()[0];
  EXPECT_EQ(Countdown(*card), "00:00:02");
  // Progress is the elapsed share of 3600 s. The tolerance of 1e-4 equals 0.36 s, which leaves
  // room for the frames already run.
  EXPECT_NEAR(card->Progress(), 1.0f - 3.0f / 3600.0f, 1e-4f);
  // Three more seconds on top of the opening frames take the clock past the target, so an
  // unclamped countdown would be negative here.
  Frame(3.0);
  card->MakeBindReadyAndRebindAll();
  EXPECT_EQ(Countdown(*card), "00:00:00");
  EXPECT_EQ(card->TimerLootboxState(), State::Open);
  EXPECT_FLOAT_EQ(card->Progress(), 1.0f) << "clamped";
  Press(*card, "OpenLootbox");
  Frames(2);
  EXPECT_EQ(Sent("OpenBox(0,0)"), 1u) << "a ready timer box opens without asking";
}

TEST_F(LootScreen, AStaleConfirmationSendsNothingAndRebinds) {
  profile->LootMut().SetTimerBox(0, Box(MatchTimerBox, 9000));
  profile->LootMut().SetPayBox(1, Box(ShopSoftBox, 0));
  OpenWindow();
  // Pay boxes come first, so cards[0] is the pay box at index 1 and cards[1] is timer slot 0.
  std::vector<LootBoxViewModel*> cards = Cards();
  Press(*cards[1], "AccelerateLootboxClick");
  ASSERT_TRUE(accelerate->gameObject()->activeSelf());
  Press(*cards[0], "BuyLootbox");
  ASSERT_TRUE(buy->gameObject()->activeSelf());
  // A sync replaces both slots while the popups are open.
  profile->LootMut().SetTimerBox(0, Box(GDI::EntityType(0xB102), 60));
  profile->LootMut().SetPayBox(1, Box(GDI::EntityType(0xB721), 0));
  accelerateYes->Press();
  buyYes->Press();
  Frames(2);
  EXPECT_EQ(Sent("AccelerateBox(0,true)"), 0u);
  EXPECT_EQ(Sent("OpenBox(1,1)"), 0u);
  // The first refusal rebinds the window, whose rebuilt cards drop the other popup's action too.
  EXPECT_EQ(Logged("the slot changed since it was shown"), 1u);

  cards = Cards();  // rebuilt from the new cache
  // A new press is needed because the earlier confirmation was dropped; this one captures the
  // replaced record, which still matches when confirmed.
  Press(*cards[0], "BuyLootbox");
  buyYes->Press();
  Frames(2);
  EXPECT_EQ(Sent("OpenBox(1,1)"), 1u) << "confirmed on the record shown";
}

TEST_F(LootScreen, OnlyARefusalForMoneyShowsTheMoneyPopupAfterAnAcceleration) {
  profile->LootMut().SetTimerBox(0, Box(MatchTimerBox, 9000));
  OpenWindow();
  // Only the last status is about money. The other two must leave the money popup closed even
  // though the acceleration failed.
  const std::pair<Lumora::AsyncApi::EMessageStatus, bool> cases[] = {
      {Lumora::AsyncApi::EMessageStatus::TimeOut, false},
      {Lumora::AsyncApi::EMessageStatus::Locked, false},
      {Lumora::AsyncApi::EMessageStatus::NotEnoughResources, true}};
  for (const auto& [status, moneyPopup] : cases) {
    SCOPED_TRACE(static_cast<int>(status));
    // Closes what an earlier round may have left open, so PopupShown reports on this round alone.
    popup->Close();
    held.Status = status;
    Press(*Cards()[0], "AccelerateLootboxClick");
    accelerateYes->Press();
    Frames(2);
    EXPECT_EQ(PopupShown(), moneyPopup);
  }
  EXPECT_EQ(Logged("[LootWindow] - AccelerateLootBox: TimeOut"), 1u);
  held.Status = Lumora::AsyncApi::EMessageStatus::Ok;
  // About 9000 s still costs 25, more than the 10 left, so the click is refused before the
  // confirmation popup and no request goes out.
  profile->ResourcesMut().SetHardMoneyMut(10);
  Press(*Cards()[0], "AccelerateLootboxClick");
  EXPECT_TRUE(PopupShown()) << "short at the click: the money popup, nothing asked";
  // The three requests are those of the loop; the last press adds none.
  EXPECT_EQ(Sent("AccelerateBox(0,true)"), 3u);
}

TEST_F(LootScreen, TheLeagueBoxIsBoughtByTypeAndFollowsTheTierTable) {
  auto& perTier = LootSection().PerTierShopBox;
  // Two entries serve tiers 0 and 1. Tier 6 falls back to the last entry, 0xB721, and the miss is
  // logged once.
  perTier.assign({LootItem(RewardType::Lootbox, ShopSoftBox, 2),
                  LootItem(RewardType::Lootbox, GDI::EntityType(0xB721), 1)});
  profile->StatsMut()._level = 100;  // tier 6, past the two entries
  OpenWindow();
  EXPECT_EQ(league->Data().Box.Type, GDI::EntityType(0xB721));
  EXPECT_EQ(Logged("past the per-tier shop boxes"), 1u);
  EXPECT_EQ(league->TimerLootboxState(), State::Open);
  Press(*league, "BuyLootbox");
  buyYes->Press();
  Frames(2);
  EXPECT_EQ(Sent("BuyBox(b721)"), 1u);
  // rfind with position 0 is a prefix test, so this counts OpenBox calls with any arguments. A
  // league box is bought by type and has no slot to open.
  EXPECT_EQ(std::count_if(held.Calls.begin(), held.Calls.end(),
                          [](const std::string& c) { return c.rfind("OpenBox", 0) == 0; }),
            0);
  EXPECT_EQ(Journaled("purchase:lootbox_open"), 1u);

  perTier.clear();
  // The table is emptied while the window is open, so the window is closed and opened again to
  // read it afresh.
  window->Close();
  Frames(2);
  lobby->OpenWindow(window);
  Frames(2);
  EXPECT_FALSE(league->gameObject()->activeSelf()) << "no entries: no league card";
}

TEST_F(LootScreen, BuyingASlotOfflineShowsTheNoConnectionPopupAndAnswersRebindTheWindow) {
  OpenWindow();
  // There are no pay boxes in this test, so card 2 is timer slot 2, the first one for sale.
  LootBoxViewModel* slot = Cards()[2];
  ASSERT_EQ(slot->TimerLootboxState(), State::BuySlot);
  // Online is static state shared beyond this window. The checks before it is restored are
  // EXPECTs, so a failure there does not skip the restore.
  View::UI::LobbyRoot::Internal::Online = false;
  Press(*slot, "BuySlot");
  EXPECT_TRUE(noConnection->gameObject()->activeSelf());
  EXPECT_EQ(Sent("BuySlot()"), 0u);
  View::UI::LobbyRoot::Internal::Online = true;
  held.Status = Lumora::AsyncApi::EMessageStatus::Locked;
  Press(*slot, "BuySlot");
  Frames(2);
  EXPECT_EQ(Logged("[LootWindow] - BuySlot: Locked"), 1u);
  held.Status = Lumora::AsyncApi::EMessageStatus::Ok;
  // One bought slot makes 2 + 1 = 3 usable slots, so index 2 moves from BuySlot to Empty once the
  // answer rebinds the window.
  profile->LootMut()._boughtTimerSlots = 1;
  Press(*slot, "BuySlot");
  Frames(2);
  EXPECT_EQ(Cards()[2]->TimerLootboxState(), State::Empty) << "rebound on the new slot count";
  // Three presses leave one journal entry: the offline press and the Locked answer are not
  // recorded as purchases.
  EXPECT_EQ(Journaled("purchase:lootbox_buy_slot"), 1u);
}

}  // namespace
}  // namespace Korvane::Testing
