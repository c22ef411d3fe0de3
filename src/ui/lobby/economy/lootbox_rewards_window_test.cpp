// The loot-box opening window: the clip frozen at its tap, the sound and shake after it, boxes that skip
// the clip, loot that waits behind loot on screen, the close walk through temporary weapons, and the
// lobby keeping a record it cannot show yet.
#include <gtest/gtest.h>

#include "messaging/binary_serializer.h"
#include "profile/store/profile_storage_disk.h"
#include "ui/lobby/economy/loot_test_support_test.h"

namespace Korvane::Testing {
namespace {

using View::UI::LootBoxRewardsWindow;

// Runs the opening window inside a started lobby, with the temporary-weapon window next to it.
// Tests hand it loot through Open or the distributor, move time on with Frame, Frames and Play,
// and then check the current window, the listed rows and the recorded effects. Since one window
// object serves all loot, several tests check what is queued behind it and what it shows next.
class OpeningWindow : public LootTest {
 protected:
  void SetUp() override {
    LootTest::SetUp();
    window = RewardsWindow();
    temp = TempWeaponWindow();
    StartLobby();
  }
  Platform::Animation& Clips() { return *window->_animation.Get(); }
  // A row reads as two numbers with the amount last: 150 soft money is "1:150" and five weapon
  // cards are "5:5".
  std::vector<std::string> Shown() { return Rows(*window->_scroll.Get()); }

  LootBoxRewardsWindow* window = nullptr;
  View::UI::ArsenalTempWeaponWindow* temp = nullptr;
};

TEST_F(OpeningWindow, TheOpenClipFreezesAtItsTapAndTheSoundAndShakeFollowTheTapBy100Ms) {
  ASSERT_TRUE(window->Open(Gained(MatchTimerBox, {LootItem(GDI::EResource::MoneySoft, 150)})));
  Frames(2);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  EXPECT_TRUE(Clips().IsPlaying(LootBoxRewardsWindow::OpenClip));
  // Two seconds is longer than the clip needs to reach its tap, so a clip that failed to freeze
  // would be past TapAt.
  Play(2.0);
  EXPECT_TRUE(window->IsWaitingForTap());
  EXPECT_NEAR(Clips().GetState(LootBoxRewardsWindow::OpenClip)->time, TapAt, 0.06f) << "frozen at the tap";
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(effects.empty());

  Platform::Input::SetPrimaryPointerDown();
  // This frame only notices the tap and starts the 0.1 s delay. The next two add 0.05 + 0.04 =
  // 0.09 s, still too early, and the last 0.02 s brings it to 0.11 s.
  Frame(0.05);
  EXPECT_FALSE(window->IsWaitingForTap());
  Frame(0.05);
  Frame(0.04);
  EXPECT_TRUE(effects.empty()) << "90 ms after the tap";
  Frame(0.02);
  EXPECT_EQ(effects, (std::vector<std::string>{"open-sound", "shake"}));
  Play(1.0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"1:150"}) << "listed when the box has opened";
  EXPECT_EQ(effects.back(), "coins");
}

TEST_F(OpeningWindow, AShopBoxOrLootWithoutABoxListsItsRowsAtOnce) {
  const GDI::EntityType boxes[] = {ShopSoftBox, GDI::EntityType::None};
  for (GDI::EntityType box : boxes) {
    SCOPED_TRACE(box.ToString());
    effects.clear();
    window->Open(Gained(box, {LootItem(RewardType::WeaponCard, Rifle, 5)}));
    Frames(2);
    ASSERT_EQ(lobby->CurrentWindow(), window);
    EXPECT_TRUE(Clips().IsPlaying(LootBoxRewardsWindow::IdleClip));
    EXPECT_EQ(Shown(), std::vector<std::string>{"5:5"});
    EXPECT_TRUE(effects.empty()) << "cards only: no coins";
    // Closing between rounds matters: with the window still current, the second loot would be
    // scheduled behind the first and not shown.
    window->HideCommand();
    Frames(2);
  }
}

TEST_F(OpeningWindow, SecondLootWaitsBehindTheFirstAndShowsWhenItCloses) {
  window->Open(Gained(GDI::EntityType::None, {LootItem(GDI::EResource::MoneyHard, 1)}));
  Frames(2);
  window->Open(Gained(GDI::EntityType::None, {LootItem(GDI::EResource::MoneyHard, 2)}));
  Frames(2);
  EXPECT_EQ(Shown(), std::vector<std::string>{"1:1"}) << "the first stays on screen";
  // The same window counts twice, once on screen and once waiting with its own loot.
  EXPECT_EQ(lobby->CountAll(), 2);
  window->HideCommand();
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), window);
  EXPECT_EQ(Shown(), std::vector<std::string>{"1:2"});
  window->HideCommand();
  Frames(3);
  EXPECT_TRUE(lobby->IsOnDesktop());
}

TEST_F(OpeningWindow, TwoTemporaryWeaponsOpenTheirWindowInTurnBeforeTheWindowCloses) {
  // The last reward below names no weapon, and this is the one it is expected to resolve to.
  const GDI::EntityType other = Weapons().TempWeaponsPerTier.front()->GetTempWeapon(1);
  window->Open(Gained(GDI::EntityType::None, {LootItem(RewardType::TempWeapon, TempRifle, 3),
                                              LootItem(GDI::EResource::MoneySoft, 10),
                                              LootItem(RewardType::TempWeapon, GDI::EntityType::None, 1)}));
  Frames(2);
  window->HideCommand();
  window->HideCommand();  // a second press while the walk runs
  // If the second press had started another walk, the weapon windows would be opened twice and the
  // counts below would be off.
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), temp);
  EXPECT_EQ(temp->State(), View::UI::ArsenalTempWeaponWindow::WindowState::Received);
  EXPECT_EQ(temp->Record().Weapon.Type(), TempRifle);
  EXPECT_EQ(temp->Record().UseCount(), 3);
  EXPECT_EQ(lobby->CountAll(), 1) << "the first replaces the opening window";
  temp->Close();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), temp);
  EXPECT_EQ(temp->Record().Weapon.Type(), other);
  EXPECT_EQ(temp->Record().UseCount(), 1);
  temp->Close();
  Frames(3);
  EXPECT_TRUE(lobby->IsOnDesktop());
  EXPECT_EQ(lobby->CountAll(), 0);
}

TEST_F(OpeningWindow, ReturningFromHistoryShowsTheIdleClipAndTheRowsWithoutATap) {
  window->Open(Gained(MatchTimerBox, {LootItem(GDI::EResource::MoneySoft, 150)}));
  Frames(2);
  // Another window on top hides the opening window while its clip is frozen, which puts it into
  // the history to come back from.
  auto* other = Make("Other", lobbyRoot, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  other->Open();
  Frames(3);
  EXPECT_FALSE(window->IsWaitingForTap()) << "hiding ends the tap wait";
  other->Close();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  EXPECT_TRUE(Clips().IsPlaying(LootBoxRewardsWindow::IdleClip));
  EXPECT_EQ(Shown(), std::vector<std::string>{"1:150"});
}

TEST_F(OpeningWindow, TheLobbyKeepsGainedLootTheFullHistoryRefusesForALaterFrame) {
  Profile::Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  Profile::ProfileClientDistributor distributor(*profile, storage);
  // The lobby now points at a local object, so the pointer is cleared at the end, before the
  // distributor goes out of scope.
  View::UI::LobbyRoot::Internal::Distributor = &distributor;
  auto* filler = Make("Filler", lobbyRoot, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  filler->Open();
  // The first Open counts as one, so starting at 1 brings the total to exactly MaxHistory, the
  // point at which Open refuses.
  for (std::size_t i = 1; i < Lumora::UI::UIManager::MaxHistory; ++i)
    filler->Open(Lumora::UI::UIManager::EOpenType::Schedule);
  Frames(2);
  Profile::Api::LootReward loot{};
  loot.Add(LootItem(GDI::EResource::MoneySoft, 100));
  distributor.GainedLoot(Profile::Api::EGainLootMessageType::OpenBox, loot);
  Frames(3);
  EXPECT_EQ(distributor.GainedLoots().size(), 1u) << "kept while the window cannot take it";
  // Emptying the history is all that changes; the lobby must offer the kept loot again by itself.
  lobby->CloseAll();
  Frames(3);
  EXPECT_TRUE(distributor.GainedLoots().empty());
  EXPECT_EQ(lobby->CurrentWindow(), window);
  View::UI::LobbyRoot::Internal::Distributor = nullptr;
}

}  // namespace
}  // namespace Korvane::Testing
