// Shooting targets on the shipped content: the design data's target range names its map and target kinds,
// that map's shipped scene has shoot points on the range's spawn lines, and every target kind comes out of
// both catalogues the client may use as a target board, which a spawned target then stands on its point.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "battle/world/battle_components.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "battle/world/game_mode_data.h"
#include "core/content_loader.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "platform/scene.h"
#include "view/battle/weapons/target_view.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

using Entities::ItemViews;
using Entities::TargetView;

// The shipped map as a battle has it: its points register only while a game runs.
class RunningMap final : public Battle::Map {
 public:
  static void Describe(Platform::ClassBuilder<RunningMap>& c) { c.Name("Tests.RunningTargetMap").Base<Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

class TargetContentTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Platform::ComponentCatalogue().Add<RunningMap>();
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
    gameCatalog = Platform::SceneManager::Main()
                      .LoadPrefabFromJson("GameViewCatalog", nlohmann::json{{"object", catalogOnly}}.dump())
                      .GetComponent<ItemViews>();
    ASSERT_NE(battleCatalog, nullptr);
    ASSERT_NE(gameCatalog, nullptr);
    battleCatalog->Init();
    gameCatalog->Init();
  }
  void TearDown() override {
    Battle::EntitiesWorld::Internal::Reset();
    UnmountShippedContent();
    ViewTest::TearDown();
  }
  // The first target range of the design data.
  static const GDI::Matches::MatchInfo* TargetRange() {
    for (const auto& type : Info()->Matches()->Types()) {
      const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(type.get());
      if (match != nullptr && match->Mode() == GDI::EGameMode::PveShootTargets) return match;
    }
    return nullptr;
  }

  ItemViews* battleCatalog = nullptr;
  ItemViews* gameCatalog = nullptr;
};

TEST_F(TargetContentTest, TheTargetRangesMapAndKindsAllHaveSomethingToShow) {
  const GDI::Matches::MatchInfo* range = TargetRange();
  ASSERT_NE(range, nullptr);
  const auto* ext = dynamic_cast<const GDI::Matches::MatchInfoExtPvE*>(range->Ext());
  ASSERT_NE(ext, nullptr);
  ASSERT_FALSE(ext->TargetTypes.empty());
  const auto* map = range->MapId().TypedInfo<GDI::MapInfo>();
  ASSERT_NE(map, nullptr);
  std::ifstream mapFile(Common::Core::BuiltInContentLoader::BundleFilePath(map->MapScene(), "scenes"));
  std::string mapText(std::istreambuf_iterator<char>(mapFile), {});
  mapText.replace(mapText.find("Korvane.Battle.Map"), 18, "Tests.RunningTargetMap");
  Platform::SceneManager::Main().LoadSceneFromJson(map->MapScene(), mapText);
  Platform::SceneManager::Main().Update();  // the map registers its points when it starts
  Battle::Map* scene = Battle::Map::Current();
  ASSERT_NE(scene, nullptr) << map->MapScene();
  const auto& groups = scene->GetTeamPoints(ext->SpawnLines, GDI::EGameModeExtensions::IsTeamLess(range->Mode()));
  ASSERT_FALSE(groups.empty()) << "the spawn lines have shoot points to stand targets on";
  const auto point = groups.front()->GetPointId(0);
  const auto stand = scene->GetShootPoint(point);
  ASSERT_TRUE(stand.has_value());

  // A spawned target of each kind gets its board from either catalogue, placed on its point.
  Battle::EntitiesWorld::Internal::Reset();
  auto world = Battle::EntitiesWorld::CreateBattleWorld(true);
  Platform::EntityManager& store = world->GetEntityManager();
  Battle::GameModes::GameModeData record;
  const Platform::Entity session = Battle::EntitiesWorld::CreateSession(store, record);
  std::uint8_t id = 0;
  for (const GDI::EntityType kind : ext->TargetTypes) {
    SCOPED_TRACE(kind.ToString());
    for (ItemViews* catalog : {gameCatalog, battleCatalog}) {
      Platform::GameObject* object =
          Run(catalog->GetEntityView(kind, nullptr, false, Entities::ViewVariant::Default));
      ASSERT_NE(object, nullptr);
      auto* board = object->GetComponent<TargetView>();
      ASSERT_NE(board, nullptr);
      ASSERT_NE(board->Model.Get(), nullptr) << "the board that flips";
      Battle::Entities::TargetData target;
      target.Id = ++id;
      target.Session = session;
      target.Point = point;
      const Platform::Entity entity = store.CreateEntity(store.CreateArchetype<Battle::Entities::TargetData>());
      store.SetComponentData(entity, target);
      object->SetActive(true);
      board->Init(entity);
      EXPECT_EQ(TargetView::FindView(entity), board);
      EXPECT_NEAR(glm::distance(object->transform().position(), stand->Position), 0.0f, 1e-3f);
      Platform::Destroy(object);
    }
  }
  Platform::World::DisposeAllWorlds();
}

}  // namespace
}  // namespace Korvane::View
