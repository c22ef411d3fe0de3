// Tests of the unlock collectors over the shipped design data, the unlock widget's details button, and
// the level-up and rank-up windows: their rows, loot boxes sent to the information window in the lobby
// only, and the coins sound played once when the opening animation reports its end.
#include "ui/lobby/shell/player_progression_window.h"

#include <gtest/gtest.h>

#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/match_info.h"
#include "gamedata/weapon_info.h"
#include "platform/clip_animation.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::Testing {
namespace {

using GDI::Loot::LootItem;
using GDI::Loot::RewardType;
using View::UI::EUnlockedItemType;
using View::UI::PlayerProgressionWindow;
using View::UI::UnlockedItem;

// The second case casts 7 into the enum, which is well defined because EUnlockedItemType has a
// fixed std::int32_t base. For a type with no name the expected text begins with the bare number
// and carries the value without the "lvl" prefix.
TEST(UnlockedItemText, NamesTheTypeTheEntityAndTheValue) {
  const UnlockedItem match{EUnlockedItemType::MultiplayerMatch, GDI::EntityType::FromUid(0xC001), 0};
  EXPECT_EQ(match.ToString(), "MultiplayerMatch-" + GDI::EntityType::FromUid(0xC001).ToString() + "-lvl0");
  const UnlockedItem odd{static_cast<EUnlockedItemType>(7), GDI::EntityType::FromUid(0x1101), 3};
  EXPECT_EQ(odd.ToString(), "7-" + GDI::EntityType::FromUid(0x1101).ToString() + "-3");
}

class Unlocks : public LobbyShellTest {};

TEST_F(Unlocks, LevelsListWeaponsUpgradesAndTheLowestMatchOfEachMapAndModeWithoutKeyZero) {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const View::UI::UnlockedItemsByKey levels = PlayerProgressionWindow::CollectUnlockedItemsPerLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.count(0), 0u) << "key 0 is removed";
  // Returns the lowest key whose list holds an equal item, or -1, which no std::uint8_t key can
  // be. Equality compares type, entity and Value together, so an item filed with the wrong Value
  // counts as absent.
  auto where = [&](const UnlockedItem& wanted) {
    for (const auto& [key, items] : levels)
      for (const UnlockedItem& item : items)
        if (item == wanted) return static_cast<int>(key);
    return -1;
  };
  for (const auto& type : info->Weapons()->Types()) {
    const auto* weapon = dynamic_cast<const GDI::ShootTypeInfo*>(type.get());
    // The expectation below reads BodyLevels[1], so a weapon with fewer than two body levels has
    // to be skipped first.
    if (weapon == nullptr || weapon->BodyLevels.size() < 2) continue;
    // A weapon that is hidden, temporary or unlocked by rank must appear under no level. A lock of
    // 0 also gives -1, since key 0 is dropped; a lock of 12 on an ordinary weapon means key 12.
    const int expected = weapon->DontShowInArsenal || weapon->IsTempWeapon || weapon->AccessByRank ||
                                 weapon->BodyLevels[1].AccessLock == 0
                             ? -1
                             : weapon->BodyLevels[1].AccessLock;
    EXPECT_EQ(where({EUnlockedItemType::Weapon, weapon->Type(), 1}), expected) << weapon->Type().ToString();
  }
  int upgrades = 0;
  for (const auto& type : info->Equipment()->Types()) {
    const auto* wear = dynamic_cast<const GDI::EquipmentInfo*>(type.get());
    // Rank equipment belongs to the other collector. What is skipped here is not asserted to be
    // absent from the levels.
    if (wear == nullptr || wear->IsRanks() || wear->Type().SubCategory() == 10) continue;
    for (std::size_t j = 0; j < wear->Upgrades().size(); ++j) {
      // Keys are one byte, so the lock is cut to its low eight bits before comparing: 261 would be
      // looked for under 5, and 256 would become 0 and be expected nowhere. The item's Value is j
      // + 1, so the first upgrade is listed as 1.
      const int lock = wear->Upgrades()[j].AccessLock & 0xFF;
      EXPECT_EQ(where({EUnlockedItemType::Equipment, wear->Type(), static_cast<std::int32_t>(j + 1)}),
                lock == 0 ? -1 : lock);
      ++upgrades;
    }
  }
  // Keeps the loop above from passing without having checked a single upgrade.
  EXPECT_GT(upgrades, 0);
  // One match per map and mode, the lowest lock, the later one on a tie.
  const auto& matches = GDI::MatchesGdInfoSection::MultiplayerGroup()->GetMatches();
  for (const GDI::Matches::MatchInfo* match : matches) {
    const GDI::Matches::MatchInfo* best = nullptr;
    // Replaces the best unless it is strictly lower, so an equal lock later in the list wins: with
    // locks 5, 3, 3 the third match is kept. The scan includes the match itself, so best is set
    // when the loop ends.
    for (const GDI::Matches::MatchInfo* other : matches)
      if (other->MapId() == match->MapId() && other->Mode() == match->Mode() &&
          (best == nullptr || !(best->LevelLock() < other->LevelLock())))
        best = other;
    const int found = where({EUnlockedItemType::MultiplayerMatch, match->Type(), 0});
    // The condition covers both tests before the "?": only the winner of its map and mode with a
    // nonzero lock has a key, and the others must be missing altogether.
    EXPECT_EQ(found, match == best && best->LevelLock() != 0 ? best->LevelLock() : -1)
        << match->Type().ToString();
  }
}

TEST_F(Unlocks, RanksListOnlyRankWeaponsAndRankEquipment) {
  const View::UI::UnlockedItemsByKey ranks = PlayerProgressionWindow::CollectUnlockedItemsPerRanks();
  EXPECT_EQ(ranks.count(0), 0u);
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  for (const auto& [rank, items] : ranks) {
    for (const UnlockedItem& item : items) {
      // Must come before the branch below, whose else treats whatever is not a weapon as
      // equipment.
      ASSERT_NE(item.UnlockedItemType, EUnlockedItemType::MultiplayerMatch);
      if (item.UnlockedItemType == EUnlockedItemType::Weapon)
        EXPECT_TRUE(dynamic_cast<const GDI::ShootTypeInfo*>(info->Get(item.EntityType))->AccessByRank);
      else
        EXPECT_TRUE(dynamic_cast<const GDI::EquipmentInfo*>(info->Get(item.EntityType))->IsRanks());
    }
  }
}

class RewardWindows : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    // The root stays inactive until its window fields are filled, so nothing that runs on
    // activation finds them empty.
    root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<View::UI::Lobby>();
    lobby->_desktopWindow = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    lootInfo = Make("LootInfoWindow", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    lobby->_lootInfoWindow = lootInfo;
    root->SetActive(true);
    Frame();
  }
  template <class W>
  W* Window(const std::string& name, Platform::GameObject* parent) {
    Platform::GameObject* object = Make(name, parent, false);
    auto* animation = object->AddComponent<Platform::Animation>();
    // The clip name has to equal the window's default _openAnimationClip.
    animation->AddClip("Open", 0.5f);
    Platform::GameObject* scrollObject = Make("Scroll", object);
    auto* scroll = scrollObject->AddComponent<CustomUI::CustomScrollRect>();
    Platform::GameObject* content = Make("Content", scrollObject);
    auto* rect = content->AddComponent<Platform::RectTransform>();
    // The nonzero height lets a test see that showing the window moves the content sideways only.
    rect->anchoredPosition = {0.0f, 40.0f};
    scroll->SetContent(rect);
    // The row template sits beside the scroll, not inside its content, so Rows does not count it.
    auto* row = Make("Row", object)->AddComponent<Lumora::Binding::BindableDataStore>();
    auto* window = object->AddComponent<W>();
    window->_openAnimation = animation;
    window->_scroll = scroll;
    window->_rewardPrefab = row;
    return window;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  std::vector<Platform::GameObject*> Rows(View::UI::ProgressionRewardWindow& window) {
    std::vector<Platform::GameObject*> rows;
    Platform::Transform* content = window._scroll.Get()->content()->transform();
    for (int i = 0; i < content->childCount(); ++i) rows.push_back(content->GetChild(i)->gameObject());
    return rows;
  }

  Platform::GameObject* root = nullptr;
  View::UI::Lobby* lobby = nullptr;
  Lumora::UI::UIWindow* lootInfo = nullptr;
};

TEST_F(RewardWindows, ALootBoxOnlyLevelUpShowsTheHealthRowAndOpensTheBoxInfoInTheLobby) {
  auto* window = Window<View::UI::LevelUpWindow>("LevelUpWindow", root);
  Profile::Loot::LootReward reward;
  const LootItem box(RewardType::Lootbox, GDI::EntityType::FromUid(0xB001), 1);
  reward.Add(box);
  window->Open(reward);
  Frames(6);
  const std::vector<Platform::GameObject*> rows = Rows(*window);
  ASSERT_EQ(rows.size(), 1u) << "the box gets no row";
  auto* health = rows[0]->GetComponent<Lumora::Binding::BindableDataStore>();
  // The data store keeps the packed reward as a signed 64-bit number; the cast restores the
  // unsigned form that UnPack takes.
  const LootItem shown = LootItem::UnPack(static_cast<std::uint64_t>(health->GetInt64("RewardPacked")));
  EXPECT_EQ(shown.Reward, RewardType::HealthPoints);
  // The expected value is cut to 16 bits, so an amount of 70000 would be compared as 4464.
  EXPECT_EQ(shown.Value, Common::Engine::Game::Info()->Levels()->HpAddPerLevel() & 0xFFFF);
  EXPECT_EQ(window->_scroll.Get()->content()->anchoredPosition, glm::vec2(1200.0f, 40.0f));
  EXPECT_EQ(lobby->CurrentWindow(), lootInfo) << "the box's contents open over it";
  EXPECT_EQ(std::any_cast<LootItem>(lobby->CurrentWindowHistoryData()), box);
}

TEST_F(RewardWindows, ARankUpOutsideTheLobbyHasNoHealthRowAndPlaysTheCoinsOnce) {
  // The fixture's lobby still exists under its own root. This window hangs under a separate
  // UIManager, so the test shows that the result depends on the manager the window belongs to, not
  // on whether a lobby exists.
  Platform::GameObject* battle = Make("PlayerUI", nullptr, false);
  auto* manager = battle->AddComponent<Lumora::UI::UIManager>();
  manager->_desktopWindow = Make("Hud", battle, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  auto* window = Window<View::UI::RankUpWindow>("RankUpWindow", battle);
  battle->SetActive(true);
  Frame();
  Profile::Loot::LootReward reward;
  reward.Add(LootItem(RewardType::Lootbox, GDI::EntityType::FromUid(0xB001), 1));
  reward.Add(LootItem(GDI::EResource::MoneySoft, 300));
  reward.Add(LootItem(GDI::EResource::MoneyHard, 5));
  window->Open(reward);
  Frames(3);
  ASSERT_EQ(manager->CurrentWindow(), window);
  EXPECT_EQ(Rows(*window).size(), 2u) << "the two currencies; the box is skipped outside the lobby";
  EXPECT_EQ(window->CoinsSoundsPlayed(), 0);
  // Forty frames of 0.05 s make 2 s, leaving time after the clip's end for a repeated sound to
  // show up in the count.
  for (int i = 0; i < 40; ++i) Frame(0.05);  // past the 0.5 s opening
  EXPECT_EQ(window->CoinsSoundsPlayed(), 1) << "several currencies, one sound";
  EXPECT_EQ(window->LobbyManager(), nullptr);
}

}  // namespace
}  // namespace Korvane::Testing
