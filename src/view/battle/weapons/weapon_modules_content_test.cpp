// Weapon modules on the shipped content: the design data gives the starting weapon (and the other weapons
// with a view) a scope, suppressor, magazine and bipod by level, every module it names has a view in both
// catalogues the client may use (the game view's and the battle world's own), and the starting weapon
// comes out of the catalogue with the scope, suppressor and magazine of its levels under their joints.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include <set>
#include <string>
#include <vector>

#include "core/content_loader.h"
#include "gamedata/gd_info.h"
#include "gamedata/weapon_info.h"
#include "platform/scene.h"
#include "view/battle/weapons/scope_view.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

using Entities::ItemViews;
using Entities::ScopeView;
using Entities::ShootEntityView;

class WeaponModulesContentTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MountShippedContent();
    const Platform::GameObject* world =
        Run(Common::Core::ContentLoader::Current().LoadAsset("BattleWorld", {}));
    ASSERT_NE(world, nullptr);
    battleCatalog = world->GetComponent<GameWorldView>()->_itemViews.Get();
    // The game view's own catalogue, alone: the rest of that prefab is the client root's and its screens'.
    std::ifstream file(std::string(KORVANE_CONTENT_DIR) + "/streaming_assets/Bundles/gameview/assets/GameView.json");
    const auto gameView = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    nlohmann::json catalogOnly = {{"name", "GameViewCatalog"}, {"components", nlohmann::json::array()}};
    for (const auto& component : gameView["object"]["components"])
      if (component["type"] == "Korvane.View.Entities.ItemViews") {
        nlohmann::json boxes = component;
        boxes["fields"].erase("_uiInfo");  // the UI catalogue's card templates are the lobby's
        catalogOnly["components"].push_back(boxes);
      }
    const Platform::GameObject& view =
        Platform::SceneManager::Main().LoadPrefabFromJson("GameViewCatalog", nlohmann::json{{"object", catalogOnly}}.dump());
    gameCatalog = view.GetComponent<ItemViews>();
    ASSERT_NE(battleCatalog, nullptr);
    ASSERT_NE(gameCatalog, nullptr);
    battleCatalog->Init();
    gameCatalog->Init();
  }
  void TearDown() override {
    UnmountShippedContent();
    ViewTest::TearDown();
  }
  static GDI::EntityType StartingWeapon() {
    return Info()->ProfileFreshData<GDI::ProfleFreshData>()->Weapon;
  }
  std::size_t ErrorLines() const {
    std::size_t n = 0;
    for (const auto& e : log.Entries())
      n += e.Type == Platform::LogType::Error || e.Type == Platform::LogType::Exception;
    return n;
  }
  // The module under a joint: the first entity view among its children.
  static Entities::EntityView* ModuleUnder(Platform::Transform* joint) {
    if (joint == nullptr) return nullptr;
    for (Platform::Transform* child : joint->Children())
      if (auto* view = child->gameObject()->GetComponent<Entities::EntityView>()) return view;
    return nullptr;
  }

  ItemViews* battleCatalog = nullptr;
  ItemViews* gameCatalog = nullptr;
};

TEST_F(WeaponModulesContentTest, TheDesignDataNamesModulesThatBothCataloguesCanShow) {
  const auto* start = StartingWeapon().TypedInfo<GDI::ShootTypeInfo>();
  ASSERT_NE(start, nullptr);
  const std::vector<GDI::EntityType>* tables[] = {&start->ScopeUpgrades, &start->SuppressorUpgrades,
                                                  &start->MagazinesUpgrades, &start->BipodUpgrades};
  for (const auto* table : tables) {
    ASSERT_EQ(table->size(), 7u);
    EXPECT_EQ(table->front().Element(), 0) << "level 0 is the bare weapon";
    EXPECT_NE(table->back().Element(), 0) << "the top level carries the module";
  }
  std::set<std::uint16_t> named;
  for (const auto& type : Info()->Weapons()->Types()) {
    const auto* info = dynamic_cast<const GDI::ShootTypeInfo*>(type.get());
    if (info == nullptr) continue;
    const std::pair<const std::vector<GDI::EntityType>*, std::uint16_t> parts[] = {
        {&info->ScopeUpgrades, 0x9100}, {&info->SuppressorUpgrades, 0x9900},
        {&info->MagazinesUpgrades, 0x9400}, {&info->BipodUpgrades, 0x9600}};
    for (const auto& [table, base] : parts)
      for (const GDI::EntityType entry : *table)
        if (entry.Element() != 0) named.insert(static_cast<std::uint16_t>(base + entry.Element()));
  }
  EXPECT_GE(named.size(), 4u) << "a scope, a suppressor, a magazine and a bipod at least";
  for (const std::uint16_t id : named) {
    SCOPED_TRACE(id);
    for (ItemViews* catalog : {gameCatalog, battleCatalog}) {
      Platform::GameObject* view = Run(catalog->GetEntityView(GDI::EntityTypes::Make(id), nullptr, true,
                                                              Entities::ViewVariant::Default));
      ASSERT_NE(view, nullptr);
      Platform::Destroy(view);
    }
  }
  EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(WeaponModulesContentTest, TheStartingWeaponComesWithTheModulesOfItsLevels) {
  struct Case {
    std::uint8_t scope, barrel, magazine;
    std::uint16_t scopeView, suppressorView, magazineView;  // 0: none
  };
  const Case cases[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 1, 0x9101, 0, 0x9401}, {3, 2, 5, 0x9102, 0x9901, 0x9401}};
  for (ItemViews* catalog : {gameCatalog, battleCatalog}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.scope) + "/" + std::to_string(c.barrel) + "/" + std::to_string(c.magazine));
      GDI::WeaponData data;
      data.SetBodyLevel(1);
      data.SetScopeLevel(c.scope);
      data.SetBarrelLevel(c.barrel);
      data.SetMagazineLevel(c.magazine);
      ShootEntityView* weapon = Run(catalog->GetWeaponView(GDI::WeaponItem(StartingWeapon(), data, false)));
      ASSERT_NE(weapon, nullptr);
      ASSERT_EQ(weapon->EntityType(), StartingWeapon()) << "its own template";
      ScopeView* scope = weapon->Scope();
      if (c.scopeView == 0) {
        EXPECT_EQ(scope, nullptr);
      } else {
        ASSERT_NE(scope, nullptr);
        EXPECT_EQ(scope->EntityType().RawUid(), c.scopeView);
        EXPECT_EQ(ModuleUnder(weapon->ScopeJoint()), scope) << "on the scope joint";
        EXPECT_FALSE(scope->IsScopeEnabled()) << "the picture waits for the aim";
        scope->SetIsScopeEnabled(true);
        EXPECT_TRUE(scope->IsScopeEnabled());
        scope->SetIsScopeEnabled(false);
      }
      const Entities::EntityView* suppressor = ModuleUnder(weapon->SuppressorJoint());
      EXPECT_EQ(suppressor != nullptr ? suppressor->EntityType().RawUid() : 0, c.suppressorView);
      const Entities::EntityView* magazine = ModuleUnder(weapon->MagazineJoint());
      EXPECT_EQ(magazine != nullptr ? magazine->EntityType().RawUid() : 0, c.magazineView);
      Platform::Destroy(weapon->gameObject());
    }
  }
  EXPECT_EQ(ErrorLines(), 0u);
}

// A battle that ends while a scoped weapon is still being put together (a bot's, say) takes its catalogue
// with it: the assembly stops there and hands out nothing instead of reading the catalogue's freed data.
TEST_F(WeaponModulesContentTest, ACatalogueThatGoesMidAssemblyHandsOutNothing) {
  GDI::WeaponData data;
  data.SetBodyLevel(1);
  data.SetScopeLevel(3);
  data.SetBarrelLevel(2);
  data.SetMagazineLevel(1);
  Platform::Task<Entities::MobView*> made =
      gameCatalog->GetMobView(ItemViews::HeroMobViewId, GDI::WeaponItem(StartingWeapon(), data, false),
                              Entities::ViewVariant::Default, GDI::Entities::MobViewSkinData{});
  ASSERT_FALSE(made.IsCompleted()) << "the templates load over frames";
  Platform::DestroyImmediate(gameCatalog->gameObject());
  gameCatalog = nullptr;
  EXPECT_EQ(Run(std::move(made)), nullptr);
  EXPECT_EQ(ErrorLines(), 0u);
}

}  // namespace
}  // namespace Korvane::View
