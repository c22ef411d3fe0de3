// The shipped game view asset read through the content loader, as the client start-up reads it: it carries
// the item-view catalogue, which the game view's Init starts and translates with, whose boxes make the
// battle's views, and whose UI catalogue has the icons the lobby and battle screens ask for.
#include <gtest/gtest.h>

#include <filesystem>

#include "boot/startup/client_boot.h"
#include "bundles/bundle_content_loader.h"
#include "bundles/bundle_manager.h"
#include "core/content_loader.h"
#include "gamedata/ranks_info.h"
#include "gamedata/skins_info.h"
#include "gamedata/weapon_info.h"
#include "platform/folders.h"
#include "platform/renderer.h"
#include "platform/texture.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::Testing {
namespace {

using Common::Engine::Game;
using View::Entities::ItemViews;

class ShippedGameView : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    Boot::RegisterClientClasses();
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    // As the start-up reads content: the bundles mounted, their loader installed.
    Run(Lumora::AssetBundles::BundleManager::Init(true));
    Lumora::AssetBundles::BundleContentLoader::Install();
    const Platform::GameObject* shipped = Load("GameView");
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(shipped->GetComponent<GameView>(), nullptr);
    catalogue = const_cast<ItemViews*>(shipped->GetComponent<ItemViews>());
    ASSERT_NE(catalogue, nullptr) << "the game view asset carries the real catalogue";
    view->_itemViews = catalogue;
    Run(view->Init());
  }
  void TearDown() override {
    Lumora::AssetBundles::BundleContentLoader::Uninstall();
    LobbyShellTest::TearDown();
    Lumora::AssetBundles::BundleManager::ResetForTests();  // the mounted bundles go with the test
  }
  const Platform::GameObject* Load(const std::string& key) {
    Platform::Task<const Platform::GameObject*> load =
        Common::Core::ContentLoader::Current().LoadAsset(key, {});
    for (int i = 0; i < 20 && !load.IsCompleted(); ++i) Frame();
    return load.IsCompleted() ? load.GetResult() : nullptr;
  }
  template <class T>
  T Await(Platform::Task<T> task) {
    for (int i = 0; i < 100 && !task.IsCompleted(); ++i) Frame();
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult();
  }

  ItemViews* catalogue = nullptr;
};

TEST_F(ShippedGameView, InitStartsTheCatalogueAndEveryLocalizerTranslatesWithItsBuiltInTables) {
  EXPECT_EQ(dynamic_cast<ItemViews*>(GameView::ItemViews()), catalogue);
  EXPECT_GT(catalogue->KnownIdCount(), 0u);
  EXPECT_EQ(catalogue->FallbackWeapon(), ItemViews::DefaultFallbackWeapon);
  GDI::LocalizationInfo* tables = catalogue->Localization();
  ASSERT_NE(tables, nullptr);
  const std::string ok = Game::LocalizerFunc("Common/Dict/Ok");
  EXPECT_NE(ok, "Common/Dict/Ok");
  EXPECT_EQ(ok, tables->GetString("Common/Dict/Ok"));
  std::string rank;
  EXPECT_TRUE(Game::LocalizerTryGetFunc("Common/Rank/Rank_3", rank));
  EXPECT_FALSE(rank.empty());
}

// The battle's spawns take the game view's catalogue (a battle world's own yields to it): the hero in both
// variants holding the fallback weapon comes from its boxes.
TEST_F(ShippedGameView, TheBattleMakesItsViewsFromTheGameViewsCatalogue) {
  EXPECT_EQ(View::BattleViewCatalog::Get(), catalogue);
  for (const auto variant : {View::Entities::ViewVariant::Default, View::Entities::ViewVariant::View1}) {
    View::Entities::MobView* hero = Await(catalogue->GetMobView(
        ItemViews::HeroMobViewId, GDI::WeaponItem(catalogue->FallbackWeapon(), false), variant, {}));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->ItemView(), nullptr);
    EXPECT_EQ(hero->ItemView()->EntityType(), catalogue->FallbackWeapon());
  }
}

// The lobby's and the battle's characters hold a weapon painted in the skin they wear: each weapon skin of
// the design data has its texture in this catalogue (the factory finish none), set with the enable flag.
TEST_F(ShippedGameView, TheHeldWeaponWearsEveryDesignDataWeaponSkin) {
  using View::Entities::ShootEntityView;
  int painted = 0;
  for (const auto& item : Game::Info()->Skins()->Types()) {
    const GDI::EntityType id = item->Type();
    if (id.GetSubCategory<GDI::ESkinCategory>() != GDI::ESkinCategory::Weapon) continue;
    GDI::Entities::MobViewSkinData skin;
    skin.WeaponSkin = id.Element();
    View::Entities::MobView* hero = Await(
        catalogue->GetMobView(ItemViews::HeroMobViewId, GDI::WeaponItem(catalogue->FallbackWeapon(), false),
                              View::Entities::ViewVariant::Default, skin));
    ASSERT_NE(hero, nullptr) << id.ToString();
    const ShootEntityView* weapon = hero->ItemView();
    ASSERT_NE(weapon, nullptr) << id.ToString();
    ASSERT_FALSE(weapon->_bodyRenderers.empty());
    const auto material = weapon->_bodyRenderers.front().Get()->material();
    ASSERT_NE(material, nullptr);
    const auto texture = material->GetTexture(ShootEntityView::SkinTextureProperty);
    EXPECT_EQ(texture != nullptr, id.Element() != 0) << id.ToString();
    if (texture != nullptr) {
      EXPECT_EQ(texture->name, catalogue->GetSkinTextureData(id).Texture._guid);
    }
    EXPECT_EQ(material->GetInt(ShootEntityView::SkinEnableProperty), id.Element() != 0 ? 1 : 0)
        << id.ToString();
    painted += id.Element() != 0;
    hero->Dispose();
  }
  EXPECT_GE(painted, 1);
}

TEST_F(ShippedGameView, TheUICatalogueHasTheIconsTheScreensAskFor) {
  const View::UI::UIInfo& icons = catalogue->UIInfo();
  const GDI::GDInfo* info = Game::Info();
  ASSERT_NE(info, nullptr);
  for (std::size_t rank = 0; rank < info->Ranks()->Ranks().size(); ++rank)
    EXPECT_NE(icons.GetRankIcon(static_cast<std::int32_t>(rank)), nullptr) << rank;
  for (const auto& weapon : info->Weapons()->Types()) {
    EXPECT_NE(icons.GetWeaponIcon(weapon->Type(), View::UI::TypeWeaponIcon::Solid), nullptr)
        << weapon->Type().ToString();
    EXPECT_NE(icons.GetWeaponIcon(weapon->Type(), View::UI::TypeWeaponIcon::Renderer), nullptr)
        << weapon->Type().ToString();
  }
  for (const auto& skin : info->Skins()->Types())
    EXPECT_NE(icons.GetMobSkinIcon(skin->Type()), nullptr) << skin->Type().ToString();
  for (const GDI::EResource resource : {GDI::EResource::MoneySoft, GDI::EResource::MoneyHard,
                                        GDI::EResource::PointsPerk, GDI::EResource::ConsumableMedKit})
    EXPECT_NE(icons.GetResourceIcon(resource), nullptr) << static_cast<int>(resource);
  for (const GDI::Perks::BuffKind perk :
       {GDI::Perks::BuffKind::Active_HoldBreath, GDI::Perks::BuffKind::Medkit,
        GDI::Perks::BuffKind::Pass_HeadBonusDamage})
    EXPECT_NE(icons.GetPerkIcon(perk), nullptr) << static_cast<int>(perk);
  for (const GDI::EGameMode mode :
       {GDI::EGameMode::DeathMatch, GDI::EGameMode::Duel, GDI::EGameMode::RoyalSandbox})
    EXPECT_NE(icons.GetGameModeIcon(mode), nullptr) << static_cast<int>(mode);
  for (std::int32_t cross = 0; cross <= 5; ++cross)
    EXPECT_NE(icons.GetCrossOverlayIcon(cross, View::UI::TypeWeaponIcon::Solid), nullptr) << cross;
  EXPECT_NE(icons.GetColorRarity(GDI::ERarity::Epic), icons.GetColorRarity(GDI::ERarity::Common));
  EXPECT_EQ(icons.GetColorRarity(GDI::ERarity::Relic).a, 1.0f);
}

}  // namespace
}  // namespace Korvane::Testing
