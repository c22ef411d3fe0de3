// Offline, against the in-process profile server: the shipped lobby opens a ready timer box and, after
// its confirmation, a bought box; each gained loot comes back through the lobby into the opening window,
// and the profile cache and its file hold the rewards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/random_manager.h"
#include "messaging/config_serializer.h"
#include "profile/server/profile_game.h"
#include "profile/store/profile_storage_disk.h"
#include "ui/lobby/economy/loot_test_support_test.h"
#include "ui/lobby/economy/loot_window.h"
#include "ui/lobby/shell/lobby_scene_test_support_test.h"

namespace Korvane::Testing {
namespace {

using View::UI::LootBoxRewardsWindow;
using View::UI::LootWindow;
using View::UI::ViewModels::LootBoxViewModel;

class LootOffline : public LootTest {
 protected:
  void SetUp() override {
    LootTest::SetUp();
    // The lobby reads the profile root's cache, server and distributor, not the fixture's.
    View::UI::LobbyRoot::Internal::Cache = nullptr;
    View::UI::LobbyRoot::Internal::Api = nullptr;
    UseShippedAssets();
    // The object is made inactive so that the component is attached before activation starts it;
    // the frame after that lets it begin its work.
    Platform::GameObject* object = Make("ProfileRoot", nullptr, false);
    root = object->AddComponent<Profile::Game>();
    object->SetActive(true);
    Frame();
  }
  void TearDown() override {
    // The scene stays null when a test fails before loading it. It is unloaded before the base
    // teardown takes away what it stands on.
    if (scene != nullptr) _scenes->UnloadScene(*scene);
    LootTest::TearDown();
  }
  View::UI::Lobby* LoadLobby() {
    return LoadShippedLobby(*_scenes, scene, [this] { Frames(3); });
  }
  // Looks at direct children only and returns the first with that name, or null.
  static Platform::GameObject* Child(Platform::Component& from, const std::string& name) {
    for (Platform::Transform* child : from.gameObject()->transform().Children())
      if (child->gameObject()->name == name) return child->gameObject();
    return nullptr;
  }
  // A failed ASSERT returns from this helper alone, so the calling test still runs on to its next
  // check.
  static void Press(Platform::Component& from, const std::string& name) {
    Platform::GameObject* button = Child(from, name);
    ASSERT_NE(button, nullptr) << name;
    button->GetComponent<Platform::Button>()->Press();
  }
  // The condition is tested before each frame, so one that already holds costs no frame. The
  // default limit is 200 frames of 0.05 s, ten seconds of game time.
  bool FramesUntil(const std::function<bool()>& done, int max = 200) {
    for (int i = 0; i < max && !done(); ++i) Frame(0.05);
    return done();
  }
  // Inactive children are left out, so an index into the result counts the cards a player can see.
  std::vector<LootBoxViewModel*> Cards(LootWindow& window) {
    std::vector<LootBoxViewModel*> cards;
    for (Platform::Transform* child : window._scroll.Get()->content()->transform()->Children())
      if (child->gameObject()->activeSelf())
        cards.push_back(child->gameObject()->GetComponent<LootBoxViewModel>());
    return cards;
  }
  static std::int64_t SoftIn(const Profile::GainedLoot& loot) {
    std::int64_t soft = 0;
    for (const LootItem& item : View::UI::LootReading::Items(loot.LootResult))
      if (item.Reward == RewardType::Resource && item.Resource() == GDI::EResource::MoneySoft)
        soft += item.Value;
    return soft;
  }

  // The lobby's current window, its current view window and the object's active state must all
  // agree, so a window that is only partly switched does not count as shown.
  static bool OnScreen(View::UI::Lobby& lobby, Lumora::UI::UIWindow& window) {
    return lobby.CurrentWindow() == &window && lobby.CurrentViewWindow() == &window &&
           window.gameObject()->activeInHierarchy();
  }

  Profile::Game* root = nullptr;
  Platform::Scene* scene = nullptr;
};

TEST_F(LootOffline, ATimerBoxAndAConfirmedPayBoxOpenThroughTheLobbyAndTheFileKeepsTheRewards) {
  // A fixed seed makes the drawn rewards the same on each run.
  Lumora::Utils::RandomManager::SeedForTests(62);
  Profile::Store::PlayerProfile& cache = *Profile::Game::Internal::GetProfileCacheRef();
  Profile::Store::LootStore::BoxStore timer;
  timer.Type = MatchTimerBox;
  timer.SetRewardsCount(1);
  timer.SetTargetTimeDelta(0);  // long ready
  Profile::Store::LootStore::BoxStore pay;
  pay.Type = ShopSoftBox;
  pay.SetRewardsCount(1);
  cache.LootMut().SetTimerBox(0, timer);
  cache.LootMut().SetPayBox(2, pay);
  cache.ResourcesMut().SetHardMoneyMut(500);
  // The local server takes a fresh copy of the cache at its next request.
  Profile::Store::PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());
  const std::uint32_t softBefore = cache.Resources().SoftMoney();

  View::UI::Lobby* shipped = LoadLobby();
  ASSERT_NE(shipped, nullptr);
  auto* window = dynamic_cast<LootWindow*>(shipped->LootWindow());
  auto* opening = dynamic_cast<LootBoxRewardsWindow*>(shipped->LootboxRewardsWindow());
  ASSERT_NE(window, nullptr) << "the lobby's field holds the shipped loot window";
  ASSERT_NE(opening, nullptr);
  shipped->OpenWindow(window);
  Frames(3);
  ASSERT_EQ(shipped->CurrentWindow(), window);
  std::vector<LootBoxViewModel*> cards = Cards(*window);
  ASSERT_GE(cards.size(), 2u);
  // The pay box is listed ahead of the timer box, though the timer slot was filled first. The
  // presses below rely on this order.
  ASSERT_EQ(cards[0]->Data().Group, Profile::Store::ELootBoxType::Pay);
  ASSERT_EQ(cards[1]->TimerLootboxState(), LootBoxViewModel::ETimerLootboxState::Open);

  Press(*cards[1], "Open");
  ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *opening); }));
  // Taken as a copy, because the same member holds the second box's loot later and both are needed
  // for the final sum.
  const Profile::GainedLoot first = opening->_gainedLoot;
  EXPECT_EQ(first.LootBoxType, MatchTimerBox);
  EXPECT_FALSE(first.LootResult.IsEmpty());
  EXPECT_TRUE(cache.Loot().GetTimerBox(0).IsNone()) << "the server's sync emptied the slot";
  ASSERT_TRUE(FramesUntil([&] { return opening->IsWaitingForTap(); })) << "a match box waits for its tap";
  // The tap is sent only once the window reports that it is waiting. The reward rows are then
  // awaited, and there must be one for each item gained.
  Platform::Input::SetPrimaryPointerDown();
  ASSERT_TRUE(FramesUntil([&] { return opening->_scroll.Get()->content()->transform()->childCount() > 0; }));
  EXPECT_EQ(static_cast<std::size_t>(opening->_scroll.Get()->content()->transform()->childCount()),
            View::UI::LootReading::Items(first.LootResult).size());
  Press(*opening, "Close");
  ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *window); }));

  // The cards are collected again because the opened timer box has left the list. Index 2 is the
  // pay slot filled at the start, not a position on screen.
  cards = Cards(*window);
  ASSERT_EQ(cards[0]->Data().Index, 2);
  Press(*cards[0], "Buy");
  auto* confirm = window->_buyBoxPopup.Get();
  ASSERT_TRUE(confirm->gameObject()->activeSelf()) << "the bought box asks first";
  Press(*confirm, "Yes");
  ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *opening); }));
  const Profile::GainedLoot second = opening->_gainedLoot;
  EXPECT_EQ(second.LootBoxType, ShopSoftBox);
  EXPECT_TRUE(cache.Loot().GetPayBox(2).IsNone());
  // Only the bought box takes hard money, so the balance is the starting 500 less its one price.
  EXPECT_EQ(cache.Resources().HardMoney(), 500u - Box(ShopSoftBox).OpenPrice.Amount);
  // Soft money may come from either box, so both gains are added to the balance noted before the
  // lobby loaded.
  EXPECT_EQ(static_cast<std::int64_t>(cache.Resources().SoftMoney()),
            softBefore + SoftIn(first) + SoftIn(second));

  // The cache file holds what the cache holds.
  Profile::Store::PlayerProfile stored = Profile::Store::PlayerProfile::CreateEmpty();
  Profile::Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer> reader(true);
  Platform::Task<void> load = reader.Load(stored, cache.Uid());
  // The load is expected to finish within the call, so the test can take its result without
  // running frames.
  ASSERT_TRUE(load.IsCompleted());
  load.GetResult();
  EXPECT_EQ(stored.Resources().SoftMoney(), cache.Resources().SoftMoney());
  EXPECT_EQ(stored.Resources().HardMoney(), cache.Resources().HardMoney());
  EXPECT_TRUE(stored.Loot().GetTimerBox(0).IsNone());
  EXPECT_TRUE(stored.Loot().GetPayBox(2).IsNone());
}

}  // namespace
}  // namespace Korvane::Testing
