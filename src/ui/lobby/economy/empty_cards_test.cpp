// Cards and rows of the lobby before they hold an item, and rows whose item has no design entry, read
// against the shipped tables: their names are empty and no lookup misses; and the captions the lobby
// builds in code (shop sections, match card lines) are in every shipped table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common_game.h"
#include "gamedata/localization.h"
#include "gamedata/localization_tables_test.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "ui/lobby/economy/perks_window.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/economy/shop_window.h"
#include "ui/lobby/shell/match_setting_view_model.h"
#include "ui/lobby/shell/player_progression_window.h"

namespace Korvane::Testing {
namespace {

class EmptyCards : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    itemViews->tables = GDI::LocalizationInfo::CreateBuiltIn();  // the shipped tables, English
    StartLobby();
    // The program-wide lookup as the game view installs it, on the same tables.
    GDI::LocalizationInfo* tables = itemViews->tables.get();
    Common::Engine::Game::LocalizerFunc = [tables](const std::string& key) { return tables->GetString(key); };
  }
  void TearDown() override {
    Common::Engine::Game::LocalizerFunc = nullptr;
    EconomyTest::TearDown();
  }
  template <class V>
  V* Widget(const std::string& name) {
    Platform::GameObject* object = Make(name, lobbyRoot, false);
    V* widget = object->AddComponent<V>();
    object->SetActive(true);
    return widget;
  }
};

TEST_F(EmptyCards, AnEmptyCardOrARowWithoutADesignItemHasNoNameAndMissesNoKey) {
  auto* weapon = Card("EmptyWeaponCard");
  auto* equipment = Widget<View::UI::ViewModels::EquipmentViewModel>("EmptyEquipmentCard");
  auto* perk = Widget<View::UI::ViewModels::PerkViewModel>("EmptyPerk");
  auto* unlock = Widget<View::UI::UnlockItemViewModel>("EmptyUnlockRow");
  auto* match = Widget<View::UI::MatchSettingViewModel>("EmptyMatchCard");
  auto* resourceRow = Widget<View::UI::ViewModels::RewardViewModel>("SoftMoneyRow");
  resourceRow->Setup(GDI::Loot::LootItem(GDI::EResource::MoneySoft, 100));
  auto* healthRow = Widget<View::UI::ViewModels::RewardViewModel>("HealthRow");
  healthRow->Setup(GDI::Loot::LootItem(GDI::Loot::RewardType::HealthPoints, GDI::EntityType::None, 20));
  Frames(2);
  _log.Clear();

  const std::vector<std::pair<const char*, std::string>> texts = {
      {"weapon card", weapon->Name()},
      {"equipment card", equipment->Name()},
      {"equipment card description", equipment->Description()},
      {"perk", perk->Name()},
      {"perk description", perk->Description()},
      {"unlocked weapon", unlock->WeaponName()},
      {"match card map", match->MapName()},
      {"match card mode", match->BattleComplexity()},
      {"soft money row's box", resourceRow->LootboxName()},
      {"health row's box", healthRow->LootboxName()},
  };
  for (const auto& [what, text] : texts) EXPECT_EQ(text, "") << what;
  EXPECT_EQ(Logged("Missed Key"), 0u);

  // A card given its item is named from the tables as before.
  weapon->SetItem(GDI::WeaponItem(Rifle, false), false, -1);
  EXPECT_EQ(weapon->Name(), "Hunter");
  EXPECT_EQ(Logged("Missed Key"), 0u);
}

TEST_F(EmptyCards, TheShopSectionsAndMatchCardConditionsTheLobbyBuildsAreInEveryTable) {
  std::vector<std::string> keys;
  using View::UI::EShopGroup;
  for (EShopGroup group : {EShopGroup::SpecialOffers, EShopGroup::Arsenal, EShopGroup::Skins,
                           EShopGroup::Consumables, EShopGroup::Hard, EShopGroup::Soft})
    keys.push_back(View::UI::EShopGroupExtensions::GetNameLocalizationKey(group));
  const auto* card = Widget<View::UI::MatchSettingViewModel>("MatchCard");
  for (const std::string* key :
       {&card->NearShootingLine, &card->FarShootingLine, &card->TwoShootingLine, &card->CustomShootingLine,
        &card->Wind, &card->Duration, &card->ScoreMultiplier})
    keys.push_back(*key);
  GDI::TestSupport::ExpectEveryKeyInEveryBuiltInTable(keys);
}

}  // namespace
}  // namespace Korvane::Testing
