// Item spawn points as the program meets them: the target range on Cuba through the shipped battle world
// prefab and the bundle loader loads the map, its environment and the map's client scene, whose spawn
// points offer their pickups (views from the shipped catalogue under their slots). The local controller's
// pickup body takes a medkit in the client world's trigger pass, and the next one comes after the delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "battle/combat/movement_physics_system.h"
#include "battle/world/battle_map.h"
#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/object_pools.h"
#include "core/common_game.h"
#include "core/content_loader.h"
#include "core/game_settings.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/item_spawn_point.h"
#include "view/battle/world/entity_view.h"
#include "view/battle/world/offline_battle_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::InputData;
using Battle::Entities::MobData;
using Common::Core::ContentLoader;
using Common::Core::IContentLoader;
using Common::Core::ProgressCallback;

// The program's loader, with the names of the scenes asked for.
class RecordingLoader final : public IContentLoader {
 public:
  IContentLoader* inner = nullptr;
  std::vector<std::string> scenes;

  Platform::Task<void> DownloadDependencies(std::string_view name, ProgressCallback progress) override {
    return inner->DownloadDependencies(name, std::move(progress));
  }
  Platform::Task<void> LoadScene(std::string_view name, bool allow, Platform::LoadSceneMode mode,
                                 ProgressCallback progress) override {
    scenes.emplace_back(name);
    return inner->LoadScene(name, allow, mode, std::move(progress));
  }
  Platform::Task<const Platform::GameObject*> LoadAsset(std::string_view name,
                                                        ProgressCallback progress) override {
    return inner->LoadAsset(name, std::move(progress));
  }
  Platform::Task<void> UnloadUnusedAssets() override { return inner->UnloadUnusedAssets(); }
};

class ItemSpawnPointScenarioTest : public Testing::OfflineBattleTest {
 protected:
  void BeforeGameRootBoots() override {
    loader.inner = &ContentLoader::Current();
    ContentLoader::Install(&loader);
  }

  static std::vector<ItemSpawnPoint*> SpawnPointsOf(const std::string& sceneName) {
    std::vector<ItemSpawnPoint*> points;
    for (Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes()) {
      if (scene->name() != sceneName) continue;
      for (Platform::GameObject* root : scene->GetRootGameObjects())
        for (ItemSpawnPoint* point : root->GetComponentsInChildren<ItemSpawnPoint>(true)) points.push_back(point);
    }
    return points;
  }

  // The events' target range on Cuba: nobody shoots at the pawn, so it stays where it started.
  GameWorldView* ReadyTargetRange() {
    const Battle::Testing::BotMatchPlan plan{.match = GDI::EntityType(0xC102), .durationSeconds = 240};
    storage.SetMatchData(Battle::Testing::BotMatchRecord(plan));
    Common::Engine::StateManager::WorldStateEnterData data;
    data.MapName = "Map_Cuba";
    data.StartData.Host = std::string(Common::Engine::StateManager::OfflineHostName);
    data.StartData.SessionId = plan.matchSession;
    data.StartData.Uid = plan.uids.front();
    data.StartData.MatchId = plan.match.RawUid();
    state->SetWorldData(data);
    const Platform::GameObject* prefab = Run(ContentLoader::Current().LoadAsset("BattleWorld", {}));
    if (prefab == nullptr) return nullptr;
    GameWorldView* view = Platform::Instantiate(*prefab)->GetComponent<GameWorldView>();
    Platform::ObjectRef<GameWorldView> alive = view;
    for (int i = 0; i < 15 * 60 && alive.IsAlive() && !view->IsReadyForPlay; ++i) Frame();
    return alive.IsAlive() && view->IsReadyForPlay ? view : nullptr;
  }

  RecordingLoader loader;
};

TEST_F(ItemSpawnPointScenarioTest, TheClientSceneOffersPickupsAndThePawnTakesAMedkitThenTheNextComesLater) {
  GameWorldView* view = ReadyTargetRange();
  ASSERT_NE(view, nullptr) << Journal();
  ASSERT_EQ(GameWorldView::LocalGame().Mode(), GDI::EGameMode::PveShootTargets);

  // The map, its day environment, then the client scene; the host half of this process loads nothing more.
  const std::vector<std::string> mapScenes{"Map_Cuba", "Map_Cuba.Env.Day", "Map_Cuba.Client"};
  std::vector<std::string> loaded;
  for (const std::string& name : loader.scenes)
    if (name.rfind("Map_Cuba", 0) == 0) loaded.push_back(name);
  EXPECT_EQ(loaded, mapScenes);
  EXPECT_TRUE(SpawnPointsOf("Map_Cuba").empty()) << "the map scene, shared with the host, carries none";

  // Every point offers its pickup: the catalogue's view of its kind under its slot, spinning. The pawn
  // starts on a random shoot point; one that holds a medkit has taken it.
  const Platform::Entity pawn = EntitiesWorld::GetMobFromId(view->LocalPlayerId());
  Platform::EntityManager* client = EntitiesWorld::GetEntityManager(0);
  ASSERT_NE(client, nullptr);
  std::vector<ItemSpawnPoint*> points = SpawnPointsOf("Map_Cuba.Client");
  ASSERT_GE(points.size(), 3u);
  for (int i = 0; i < 15; ++i) Frame();
  const glm::vec3 standing = client->GetComponentData<MobData>(pawn).Position;
  ItemSpawnPoint* medkit = nullptr;
  int weapons = 0;
  for (ItemSpawnPoint* point : points) {
    SCOPED_TRACE(point->gameObject()->name);
    ASSERT_NE(point->_slot.Get(), nullptr);
    ASSERT_NE(point->gameObject()->GetComponent<Platform::BoxCollider>(), nullptr);
    EXPECT_TRUE(point->gameObject()->GetComponent<Platform::BoxCollider>()->isTrigger);
    EXPECT_EQ(point->gameObject()->layer(), ItemSpawnPoint::PickupLayer);
    if (glm::distance(point->transform()->position(), standing) < 0.5f) {
      // Taken for the delay after each offer (an offer made this frame goes at the next physics step).
      bool taken = point->Offered() == GDI::EntityType();
      Frame();
      taken = taken || point->Offered() == GDI::EntityType();
      EXPECT_TRUE(taken) << "the pawn standing on it takes it";
      continue;
    }
    EXPECT_EQ(point->Offered(), ItemSpawnPoint::TypeOf(point->_spawnWhat));
    Platform::GameObject* pickup = point->SpawnedView();
    ASSERT_NE(pickup, nullptr) << Journal();
    EXPECT_EQ(pickup->transform().parent(), point->_slot.Get());
    EXPECT_TRUE(pickup->activeInHierarchy());
    const auto* entity = pickup->GetComponent<Entities::EntityView>();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->EntityType(), point->Offered());
    if (point->_spawnWhat == ItemSpawnPoint::ESpawnWhat::MedKit) {
      if (medkit == nullptr) medkit = point;
    } else {
      ++weapons;
    }
  }
  ASSERT_NE(medkit, nullptr);
  EXPECT_GE(weapons, 1);
  const glm::quat turned = medkit->SpawnedView()->transform().rotation();
  Frame();
  EXPECT_GT(glm::angle(turned * glm::inverse(medkit->SpawnedView()->transform().rotation())), 0.01f);
  // Medkits lie on shoot points, where a pawn stands: the one it holds now puts it at the point's place.
  std::vector<glm::vec3> shootPlaces;
  for (Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes())
    if (scene->name() == "Map_Cuba")
      for (Platform::GameObject* root : scene->GetRootGameObjects())
        for (Battle::ShootPoint* point : root->GetComponentsInChildren<Battle::ShootPoint>(true))
          shootPlaces.push_back(point->ShootPosition());
  const auto onShootPoint = [&](glm::vec3 place) {
    return std::any_of(shootPlaces.begin(), shootPlaces.end(),
                       [&](glm::vec3 p) { return glm::distance(p, place) < 0.01f; });
  };
  for (ItemSpawnPoint* point : points) {
    if (point->_spawnWhat == ItemSpawnPoint::ESpawnWhat::MedKit) {
      EXPECT_TRUE(onShootPoint(point->transform()->position())) << point->gameObject()->name;
    }
  }
  EXPECT_FALSE(log.Contains("Can not find addressable EntityView"));

  // The local pawn carries its pickup body where it stands: a trigger with a mover naming the pawn.
  Platform::GameObject* body = view->MainPlayerController()->PickupBody();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->activeInHierarchy());
  EXPECT_EQ(body->layer(), ItemSpawnPoint::PickupLayer);
  const auto* mover = body->GetComponent<Battle::Movement::MobPhysicsMover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->Entity(), pawn);
  EXPECT_EQ(mover->Manager(), client);
  EXPECT_TRUE(onShootPoint(standing));
  EXPECT_LT(glm::distance(body->transform().position(), standing), 0.01f);
  EXPECT_FALSE(log.Contains("There is no such component on entity")) << "the marker mover never steps";

  // The medkit point put where the pawn stands: the physics step's trigger pass hands it over. What the
  // pickup wrote is read in the same step, before the battle frame uses the request.
  // The medkits are counted on the local player's record, which the HUD shows.
  const Platform::Entity player = EntitiesWorld::GetPlayerFromId(view->LocalPlayerId());
  ASSERT_TRUE(client->HasComponent<Battle::Buffs::ConsumablesData>(player));
  const std::uint16_t before = client->GetComponentData<Battle::Buffs::ConsumablesData>(player).MedikitCount;
  std::optional<std::uint16_t> countAtPickup;
  bool requested = false;
  double takenAt = -1;
  const auto hook = Platform::Physics::AddStepHook([&] {
    if (takenAt >= 0 || medkit->Offered() != GDI::EntityType()) return;
    takenAt = medkit->gameObject()->scene()->Manager().TimeSinceLevelLoad();
    countAtPickup = client->GetComponentData<Battle::Buffs::ConsumablesData>(player).MedikitCount;
    requested = client->GetComponentData<InputData>(pawn).UseConsumable2();
  });
  Platform::ObjectRef<Platform::GameObject> taken = medkit->SpawnedView();
  const glm::vec3 authored = medkit->transform()->position();
  medkit->transform()->SetPosition(standing);
  for (int i = 0; i < 5 && takenAt < 0; ++i) Frame();
  // Back to its own place, off the pawn, so the next pickup stays on offer.
  medkit->transform()->SetPosition(authored);
  Frame();
  Platform::Physics::RemoveStepHook(hook);
  ASSERT_GE(takenAt, 0) << "the pawn's body never entered the medkit's trigger";
  EXPECT_EQ(countAtPickup, static_cast<std::uint16_t>(before + 1));
  EXPECT_TRUE(requested) << "the medkit is used at once";
  EXPECT_FALSE(taken.IsAlive()) << "the taken pickup's view is gone";
  EXPECT_EQ(medkit->SpawnedView(), nullptr);

  // Nothing on offer until the delay has passed since the pick-up, then the next medkit.
  double offeredAt = -1;
  for (int i = 0; i < 15 * 30 && offeredAt < 0; ++i) {
    Frame();
    if (medkit->Offered() != GDI::EntityType()) offeredAt = medkit->gameObject()->scene()->Manager().TimeSinceLevelLoad();
  }
  ASSERT_GE(offeredAt, 0);
  EXPECT_NEAR(offeredAt - takenAt, medkit->_respawnSec, 2.5 / 15);
  for (int i = 0; i < 15 && medkit->SpawnedView() == nullptr; ++i) Frame();
  EXPECT_NE(medkit->SpawnedView(), nullptr);

  // The battle ends and its client world goes; the pawn's body may stay a while, and takes nothing.
  Platform::ObjectRef<ItemSpawnPoint> point = medkit;
  Platform::ObjectRef<Platform::GameObject> leftBody = body;
  const glm::vec3 lastPlace = body->transform().position();
  view->RequestQuitOnLostConnect();
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_FALSE(EntitiesWorld::SessionExists(0));
  if (point.IsAlive() && leftBody.IsAlive()) {
    point->transform()->SetPosition(lastPlace);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(point->Offered(), ItemSpawnPoint::TypeOf(ItemSpawnPoint::ESpawnWhat::MedKit));
  }
}

// The client scene of every map carries the scene-detail manager: its groups follow the player's
// scene-detail setting, shown only while every bit of their kind is set.
class SceneDetailScenarioTest : public ItemSpawnPointScenarioTest {
 protected:
  void BeforeGameRootBoots() override {
    ItemSpawnPointScenarioTest::BeforeGameRootBoots();
    Common::Engine::InstallSettingsFactory();  // as main does
  }
};

TEST_F(SceneDetailScenarioTest, TheClientSceneSwitchesItsDetailGroupsWithTheSetting) {
  GameWorldView* view = ReadyTargetRange();
  ASSERT_NE(view, nullptr) << Journal();
  Battle::SceneDetalizationManager* manager = nullptr;
  for (Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes()) {
    if (scene->name() != "Map_Cuba.Client") continue;
    for (Platform::GameObject* root : scene->GetRootGameObjects())
      if (auto* found = root->GetComponent<Battle::SceneDetalizationManager>()) manager = found;
  }
  ASSERT_NE(manager, nullptr) << "the map's client scene carries the manager";
  ASSERT_EQ(manager->_pairs.size(), 6u);
  Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  ASSERT_NE(settings, nullptr);
  using D = Common::Engine::ESceneDetails;
  settings->SceneDetails.Set(static_cast<D>(static_cast<int>(D::Cars) | static_cast<int>(D::Props)));
  for (const auto& pair : manager->_pairs) {
    ASSERT_NE(pair.Object.Get(), nullptr) << "every pair names an object of the scene";
    const bool shown = pair.Type == D::Cars || pair.Type == D::Props;
    EXPECT_EQ(pair.Object->activeSelf(), shown) << pair.Object->name;
  }
  settings->SceneDetails.Set(static_cast<D>(0));
  for (const auto& pair : manager->_pairs) EXPECT_FALSE(pair.Object->activeSelf()) << pair.Object->name;
}

}  // namespace
}  // namespace Korvane::View
