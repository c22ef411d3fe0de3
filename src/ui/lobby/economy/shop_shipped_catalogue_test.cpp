// The shop on the game view's shipped catalogue: the catalogue authored in the game view asset (read here
// on its own, since the rest of that asset belongs to the start-up) gives every design-data offer its card
// template and icon, and the shipped shop window shows a card for each offer of its sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/content_loader.h"
#include "gamedata/loot_section.h"
#include "platform/folders.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/shop_window.h"
#include "view/battle/world/battle_view_classes.h"
#include "view/battle/world/item_views.h"

namespace Korvane::Testing {
namespace {

namespace fs = std::filesystem;
using GDI::Loot::ShopLootBoxInfo;
using View::UI::EShopGroup;
using View::UI::ShopWindow;
using OfferCard = View::UI::ViewModels::ShopItemViewModel;

const fs::path Streaming = fs::path(KORVANE_CONTENT_DIR) / "streaming_assets";

// The catalogue component of the shipped game view asset, as a prefab of its own.
std::string ShippedCatalogueJson() {
  std::ifstream file(Streaming / "Bundles" / "gameview" / "assets" / "GameView.json");
  const nlohmann::json gameView =
      nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
  nlohmann::json catalogue;
  for (const auto& component : gameView["object"]["components"])
    if (component["type"] == "Korvane.View.Entities.ItemViews") catalogue = component;
  return nlohmann::json{
      {"type", "GameObject"},
      {"object", {{"name", "ItemViews"}, {"components", nlohmann::json::array({catalogue})}}}}
      .dump();
}

class ShopOnTheShippedCatalogue : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    View::RegisterBattleViewClasses();  // the catalogue and its boxes
    Platform::Folders::SetStreamingAssetsPath(Streaming.string());
    Common::Core::BuiltInContentLoader::InstallAssetLoader();  // the catalogue names its card template
    const Platform::GameObject& prefab = _scenes->LoadPrefabFromJson("ItemViews", ShippedCatalogueJson());
    catalogue = const_cast<View::Entities::ItemViews*>(prefab.GetComponent<View::Entities::ItemViews>());
    ASSERT_NE(catalogue, nullptr);
    view->_itemViews = catalogue;

    Common::Core::BuiltInContentLoader loader(*_scenes);
    Platform::Task<const Platform::GameObject*> load = loader.LoadAsset("ShopWindow", {});
    for (int i = 0; i < 20 && !load.IsCompleted(); ++i) Frame();
    ASSERT_TRUE(load.IsCompleted());
    const Platform::GameObject* shopTemplate = load.GetResult();
    ASSERT_NE(shopTemplate, nullptr);
    window = Platform::Instantiate(*shopTemplate, &lobbyRoot->transform())->GetComponent<ShopWindow>();
    ASSERT_NE(window, nullptr);
    lobby->_shopWindow = window;
    StartLobby();
  }

  View::Entities::ItemViews* catalogue = nullptr;
  ShopWindow* window = nullptr;
};

TEST_F(ShopOnTheShippedCatalogue, EveryOfferHasItsCardTemplateAndIcon) {
  const auto* loot = Common::Engine::Game::Info()->Loot();
  int offers = 0;
  for (const auto& item : loot->Types()) {
    const auto* offer = dynamic_cast<const ShopLootBoxInfo*>(item.get());
    if (offer == nullptr) continue;
    const Platform::GameObject* card = catalogue->UIInfo().GetShopLootViewPrefab(offer->ShopView);
    ASSERT_NE(card, nullptr) << offer->Type().ToString();
    EXPECT_NE(card->GetComponent<OfferCard>(), nullptr) << offer->Type().ToString();
    EXPECT_NE(catalogue->UIInfo().GetShopLootIcon(offer->ShopIcon), nullptr) << offer->Type().ToString();
    EXPECT_NE(catalogue->UIInfo().GetShopLootRarityBb(offer->RarityBG, offer->ShopView), nullptr)
        << offer->Type().ToString();
    ++offers;
  }
  EXPECT_GT(offers, 0);
}

TEST_F(ShopOnTheShippedCatalogue, TheShopShowsACardForEveryOfferOfItsSections) {
  lobby->OpenShop(EShopGroup::Soft);
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  ASSERT_FALSE(window->SectionOnScroll().empty());
  const std::vector<OfferCard*> cards = window->gameObject()->GetComponentsInChildren<OfferCard>(false);
  EXPECT_FALSE(cards.empty());
  for (const OfferCard* card : cards) EXPECT_NE(card->Info(), nullptr);
  EXPECT_EQ(Logged("no card template"), 0u);
  for (const auto& offer : Common::Engine::Game::Info()->Loot()->ShopSoftGroup.ShopLootInfos) {
    bool shown = false;
    for (const OfferCard* card : cards) shown = shown || card->Info()->Type() == offer->Type();
    EXPECT_TRUE(shown) << offer->Type().ToString();
  }
}

}  // namespace
}  // namespace Korvane::Testing
