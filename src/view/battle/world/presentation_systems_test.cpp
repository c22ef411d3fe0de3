// Tests of the presentation systems in a client battle world: spawns make the pawn's views (the local
// pawn's halves shown by cover), the newest of two spawns wins, views of vanished mobs are disposed, and
// deaths reach the views and the world view's hook.
#include "view/battle/world/presentation_systems.h"

#include <gtest/gtest.h>

#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "core/entity_extensions.h"
#include "core/lumora_system_registry.h"
#include "platform/ecs_world.h"
#include "platform/ui_widgets.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::EntitiesWorld;
using Battle::PlayerData;
using Battle::Entities::MobData;
using Battle::Entities::MobDeathEvent;
using Battle::Entities::PlayerId;
using Battle::GameModes::MobSpawnEvent;
using Entities::MobView;
using Entities::ViewVariant;
using Lumora::AssetBundles::AssetRef;

class RecordingWorldView final : public IGameWorldViewEvents {
 public:
  void OnMobSpawn(Platform::Entity, Platform::Entity mob, const MobSpawnEvent&) override {
    spawned.push_back(mob);
  }
  void OnMobDie(Platform::Entity victim, Platform::Entity, GDI::Item, glm::vec3,
                const MobDeathEvent&) override {
    died.push_back(victim);
    // The throw comes after the record, so a death counts as delivered even when this subscriber
    // fails.
    if (throwOnDeath) throw std::runtime_error("subscriber failed");
  }
  std::vector<Platform::Entity> spawned;
  std::vector<Platform::Entity> died;
  bool throwOnDeath = false;
};

// Gives each test a catalog with one hero and one weapon, a world with one session, and a recorder
// installed as the hook. Spawns are raised as event entities, and the frame loop carries the loads
// forward.
class PresentationSystemsTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The hero carries an animator because the tests read its update mode to tell local pawns from
    // remote ones.
    WriteViews({{"Hero", R"({"type": "GameObject", "object": {"name": "Hero",
                    "components": [{"type": "Korvane.View.Entities.MobView"}, {"type": "Platform.Animator"}]}})"},
                {"Rifle", R"({"type": "GameObject", "object": {"name": "Rifle",
                    "components": [{"type": "Korvane.View.Entities.ShootEntityView"}]}})"}});
    catalog._heroesBox._assetIds = {0x6000};
    catalog._heroesBox._assets = {AssetRef("Hero")};
    // View1 loads the same asset as the default, so the variant alone tells the hands from the
    // body.
    catalog._heroesBox._variants = {{ViewVariant::View1, {AssetRef("Hero")}}};
    // Both weapon boxes list 0x1104, the item MakePawn puts in the hand, so the lookup succeeds
    // whichever box is asked.
    for (auto* box : {&catalog._weaponToolsBox, &catalog._weaponToolsBox_2_0}) {
      box->_assetIds = {0x1104};
      box->_assets = {AssetRef("Rifle")};
    }
    BattleViewCatalog::Current = &catalog;
    IGameWorldViewEvents::SetCurrent(&worldView);
    // Registered before the world is created, since the check below expects the spawn system to be
    // in it already.
    RegisterBattleViewSystems(ECS::LumoraSystemRegistry::Default());
    Battle::EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    ASSERT_NE(world->GetExistingSystem<UI::GameModeViews::GMView_SpawnMobView>(), nullptr);
    EntitiesWorld::CreateSession(Manager(), Battle::GameModes::GameModeData());
  }
  // The hook and the catalog point at members of this fixture. They are cleared first, so nothing
  // that runs while the worlds are disposed can reach them, and the next test does not inherit
  // dangling pointers.
  void TearDown() override {
    IGameWorldViewEvents::SetCurrent(nullptr);
    BattleViewCatalog::Current = nullptr;
    ECS::EntityExtensions::SetEntityManager(nullptr);
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    Battle::EntitiesWorld::Internal::Reset();
    ViewTest::TearDown();
  }
  Platform::EntityManager& Manager() { return world->GetEntityManager(); }
  // A client player with its mob, in or out of cover.
  Platform::Entity MakePawn(bool local, bool inCover) {
    const Platform::Entity player = EntitiesWorld::CreatePlayer(Manager(), 0, [&](PlayerId id) {
      PlayerData data;
      data.Id = id;
      data.SetIsLocal(local);
      return data;
    });
    // Player and mob share this id; the spawn and death systems find both entities through it.
    const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, Manager());
    const Platform::Entity mob = EntitiesWorld::CreateMob(Manager(), id);
    MobData data;
    data._id = id;
    data.ItemInHand = GDI::Item(GDI::EntityType(0x1104), 0);
    data.States.SetIsInCover(inCover);
    Manager().SetComponentData(mob, data);
    return mob;
  }
  // The event sits on an entity of its own, so two calls for one mob make two separate requests in
  // the same frame.
  void RaiseSpawn(Platform::Entity mob, bool firstPerson) {
    MobSpawnEvent spawn;
    spawn.PlayerId = EntitiesWorld::GetIdFromMob(mob);
    spawn.IsSpawn1stPersonView = firstPerson;
    const Platform::Entity e = Manager().CreateEntity();
    Manager().AddComponentData(e, spawn);
  }
  void ClearEvents() {
    std::vector<Platform::Entity> events;
    for (const auto& chunk :
         Manager().CreateEntityQuery(Platform::EntityQueryDesc::With<MobSpawnEvent>()).ToEntityArray())
      events.push_back(chunk);
    // The entities are gathered into a vector first, so that destroying them does not disturb the
    // query's result.
    for (auto e : events) Manager().DestroyEntity(e);
  }
  // The step comes before the clearing, so a spawn is seen by one update. Left in place over 30
  // frames, it would start a new request in each of them and supersede the loads under way.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Platform::FrameLoop::Main().StepFrame(1.0 / 60.0);
      ClearEvents();  // events live one frame, as the game modes' clean-up keeps them
    }
  }

  Entities::ItemViews catalog;
  RecordingWorldView worldView;
  std::shared_ptr<Platform::World> world;
};

TEST_F(PresentationSystemsTest, LocalPawnGetsBothHalvesShownByCover) {
  const Platform::Entity outOfCover = MakePawn(true, false);
  const Platform::Entity inCover = MakePawn(true, true);
  RaiseSpawn(outOfCover, true);
  RaiseSpawn(inCover, true);
  // Loads finish over several frames; 30 steps of 1/60 s give them half a second of frame time.
  Frames(30);
  for (const Platform::Entity mob : {outOfCover, inCover}) {
    MobView* body = MobView::FindMobView(mob, ViewVariant::Default);
    MobView* hands = MobView::FindMobView(mob, ViewVariant::View1);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(hands, nullptr);
    const bool cover = mob == inCover;
    // For the pawn in cover the body must be active and the hands not; for the other pawn both
    // expectations flip.
    EXPECT_EQ(body->gameObject()->activeSelf(), cover);
    EXPECT_EQ(hands->gameObject()->activeSelf(), !cover);
    EXPECT_EQ(body->gameObject()->GetComponent<Platform::AnimatorRecord>()->updateMode,
              Platform::AnimatorUpdateMode::UnscaledTime);
  }
  EXPECT_EQ(worldView.spawned, (std::vector<Platform::Entity>{outOfCover, inCover}));
  // One line per pawn: both asked for the first-person view, and no request was superseded.
  EXPECT_EQ(CountLog("GMView_SpawnMobView - SpawnView: created view View1"), 2u);
}

TEST_F(PresentationSystemsTest, RemotePawnKeepsScaledTimeAndOnlyItsBody) {
  const Platform::Entity mob = MakePawn(false, false);
  RaiseSpawn(mob, false);
  Frames(30);
  MobView* body = MobView::FindMobView(mob, ViewVariant::Default);
  ASSERT_NE(body, nullptr);
  // Out of cover a local body would be hidden. This one stays visible because SpawnViewInit
  // returns before the cover rule for a remote pawn.
  EXPECT_TRUE(body->gameObject()->activeSelf());
  EXPECT_EQ(body->gameObject()->GetComponent<Platform::AnimatorRecord>()->updateMode,
            Platform::AnimatorUpdateMode::Normal);
  EXPECT_EQ(MobView::FindMobView(mob, ViewVariant::View1), nullptr);
}

TEST_F(PresentationSystemsTest, NewestSpawnWinsAndGhostViewsAreDisposed) {
  const Platform::Entity mob = MakePawn(false, false);
  RaiseSpawn(mob, false);
  // Both events fall into one frame and draw requests 1 and 2 for the same key. The first view is
  // dropped on arrival, which gives one bound view and one "superseded" line.
  RaiseSpawn(mob, false);
  Frames(30);
  std::size_t views = 0;
  for (MobView* view : MobView::AllMobViews()) views += view->Entity() == mob;
  EXPECT_EQ(views, 1u);
  EXPECT_EQ(CountLog("superseded"), 1u);

  // A view that arrives after its mob is gone is not bound.
  const Platform::Entity late = MakePawn(false, false);
  RaiseSpawn(late, false);
  // A single frame starts the load, and the mob is destroyed before the view can settle.
  Frames(1);
  EntitiesWorld::DestroyMob(Manager(), late);
  Frames(30);
  EXPECT_EQ(MobView::FindMobView(late, ViewVariant::Default), nullptr);
  // Both the binding step and the per-frame walk log this text, so the count holds whichever of
  // them disposed the view.
  EXPECT_GE(CountLog("is gone, Default view disposed"), 1u);

  // A mob removed without a death event: the walk disposes its view.
  EntitiesWorld::DestroyMob(Manager(), mob);
  Frames(2);
  EXPECT_EQ(MobView::FindMobView(mob, ViewVariant::Default), nullptr);
  // An empty list also shows that no view of the late mob was left behind unbound.
  EXPECT_TRUE(MobView::AllMobViews().empty());
}

TEST_F(PresentationSystemsTest, DeathsReachTheVictimsViewAndTheWorldView) {
  const Platform::Entity victim = MakePawn(false, false);
  RaiseSpawn(victim, false);
  Frames(30);
  MobView* view = MobView::FindMobView(victim, ViewVariant::Default);
  ASSERT_NE(view, nullptr);
  worldView.throwOnDeath = true;
  // Two deaths in one frame, both with a throwing subscriber: the second arrives only if the first
  // exception is caught per event.
  for (int i = 0; i < 2; ++i) {
    MobDeathEvent death;
    death.Victim = EntitiesWorld::GetIdFromMob(victim);
    // A null killer has no view, which leads to the error line counted below while the victim is
    // still served.
    death.Killer = PlayerId::Null();
    const Platform::Entity e = Manager().CreateEntity();
    Manager().AddComponentData(e, death);
  }
  // One step and not Frames, because ClearEvents removes spawn events alone and the death events
  // would be handled again in a second frame.
  Platform::FrameLoop::Main().StepFrame(1.0 / 60.0);
  // A null entity is also what makes the walk pass over the dying view instead of disposing it.
  EXPECT_TRUE(view->Entity().IsNull()) << "the dying view's entity is cleared";
  EXPECT_EQ(worldView.died.size(), 2u) << "a throwing subscriber does not drop the frame's other deaths";
  EXPECT_GE(CountLog("There is no mob view for killer"), 1u);
}

TEST_F(PresentationSystemsTest, ASelectedSlotPutsTheNewItemInTheHandWhenTheSystemIsAskedFor) {
  EXPECT_EQ(world->GetExistingSystem<GameModeView::Un_UpdateItemInHandView>(), nullptr)
      << "declared without features: no battle world makes it";
  const Platform::Entity mob = MakePawn(false, false);
  RaiseSpawn(mob, false);
  Frames(30);
  MobView* view = MobView::FindMobView(mob, ViewVariant::Default);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->ItemView(), nullptr);
  Entities::ShootEntityView* before = view->ItemView();

  const auto* type = ECS::LumoraSystemRegistry::Default().Find("Un_UpdateItemInHandView");
  ASSERT_NE(type, nullptr);
  // The system is built from its registered row, the way a world that asks for it would get it.
  Platform::ComponentSystemBase& system = world->CreateSystem(type->Info);
  Manager().AddComponentData(mob, Battle::Backpack::SelectBackpackSlot{1});
  // The removal is played back at the end of this same update, so the component is gone before any
  // further frame runs.
  system.Update();
  EXPECT_FALSE(Manager().HasComponent<Battle::Backpack::SelectBackpackSlot>(mob)) << "seen once";
  Frames(10);
  ASSERT_NE(view->ItemView(), nullptr);
  // The item in MobData did not change, so a selection makes a new view even for the same item.
  EXPECT_NE(view->ItemView(), before) << "a new item view in the hand";
  system.Update();  // no request: the hand stays
  Frames(10);
  // No log line names the command buffer helper, so removing the request raised no complaint
  // there.
  EXPECT_EQ(CountLog("EntityCommandBufferExtensions"), 0u);
}

}  // namespace
}  // namespace Korvane::View
