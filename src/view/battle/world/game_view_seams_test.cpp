// The game view reaching the battle presentation through its interfaces: a scene's item-view catalogue
// started by the game view's Init, its localization tables behind every localizer, and the battle
// spawns' view catalogue found through the game view.
#include <gtest/gtest.h>

#include "game/game_view.h"
#include "game/game_view_test_support_test.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::Testing {
namespace {

using Common::Engine::Game;
using View::Entities::ItemViews;

class GameViewWithItemViews : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    MakeGameView();
    tables = MakeTables({{"Common/Dict/Ok", "OK"}});
    // Not woken, so only the game view's Init can fill the catalogue's id table.
    catalog = Make("SceneItemViews", nullptr, false)->AddComponent<ItemViews>();
    catalog->_heroesBox._assetIds = {ItemViews::HeroMobViewId.RawUid()};
    catalog->_heroesBox._assets = {Lumora::AssetBundles::AssetRef("Hero")};
    catalog->_uiInfo._localization = tables.get();
    view->_itemViews = catalog;
  }
  std::unique_ptr<GDI::LocalizationInfo> tables;
  ItemViews* catalog = nullptr;
};

TEST_F(GameViewWithItemViews, InitStartsTheCatalogueAndTranslatesWithItsTables) {
  ASSERT_EQ(catalog->KnownIdCount(), 0u);
  Run(view->Init());
  EXPECT_EQ(catalog->KnownIdCount(), 1u);
  EXPECT_EQ(catalog->FallbackWeapon(), ItemViews::DefaultFallbackWeapon);
  EXPECT_EQ(GameView::ItemViews(), static_cast<IItemViews*>(catalog));
  EXPECT_EQ(Game::LocalizerFunc("Common/Dict/Ok"), "OK");
  EXPECT_EQ(Game::LocalizerFunc("Lobby/None"), "Lobby/None");
}

// The shipped catalogue borrows no tables: it reads the built-in ones once and keeps them.
TEST_F(GameViewWithItemViews, ACatalogueWithoutBorrowedTablesTranslatesWithTheBuiltInOnes) {
  catalog->_uiInfo._localization = nullptr;
  Run(view->Init());
  GDI::LocalizationInfo* builtIn = catalog->Localization();
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(catalog->Localization(), builtIn);
  EXPECT_EQ(Game::LocalizerFunc("Common/Dict/Ok"), builtIn->GetString("Common/Dict/Ok"));
  EXPECT_NE(Game::LocalizerFunc("Common/Dict/Ok"), "Common/Dict/Ok");
}

TEST_F(GameViewWithItemViews, BattleSpawnsMakeViewsFromTheGameViewsCatalogueUnlessOneIsInstalled) {
  EXPECT_EQ(View::BattleViewCatalog::Get(), catalog);
  ItemViews* installed = Make("InstalledItemViews", nullptr, false)->AddComponent<ItemViews>();
  View::BattleViewCatalog::Current = installed;
  EXPECT_EQ(View::BattleViewCatalog::Get(), installed);
  View::BattleViewCatalog::Current = nullptr;
  view->_itemViews = nullptr;
  EXPECT_EQ(View::BattleViewCatalog::Get(), nullptr);
}

}  // namespace
}  // namespace Korvane::Testing
