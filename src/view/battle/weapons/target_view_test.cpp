// Tests of target views and item spawn points: finding views by entity, the flips, following a moving
// target smoothly, the pickup table and its bad value, the first spawn without a spawn on start, what a
// pickup gives (saturating medkits, the weapon in hand) and a view that arrives after its offer was taken.
#include "view/battle/weapons/target_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/combat/movement_physics_system.h"
#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "framework/errors.h"
#include "view/battle/weapons/item_spawn_point.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View {
namespace {

using Battle::Entities::MobData;
using Battle::Entities::TargetData;
using Battle::Entities::TransformData;
using Entities::TargetView;

// Steps the clock and the scenes by hand, so a flip's angle follows from the number of frames
// alone. A target's pose changes when a test writes it.
class TargetViewTest : public Testing::WeaponViewTest {
 protected:
  TargetView* MakeView() {
    Platform::GameObject* object = Platform::GameObject::Create("Target", &Scenes().ActiveScene());
    auto* view = object->AddComponent<TargetView>();
    view->Model = &Child(*object, "Board")->transform();
    return view;
  }
  Platform::Entity MovableTarget(glm::vec3 at) {
    const Platform::Entity e = Manager().CreateEntity();
    TargetData data;
    // Movable, so Init reads the pose from TransformData and the test needs no map with shoot
    // points.
    data.SetIsMovable(true);
    Manager().AddComponentData(e, data);
    TransformData pose;
    pose.Position = at;
    pose.BodyRotation = 90;
    Manager().AddComponentData(e, pose);
    return e;
  }
  void Frames(int count, float seconds = 0.1f) {
    for (int i = 0; i < count; ++i) {
      // The clock steps first because the views' Update reads its delta time.
      Platform::Clock::Default().StepFrame(seconds);
      Scenes().Update();
      Scenes().EndOfFrame();
    }
  }
};

TEST_F(TargetViewTest, FlipsUpFollowsItsTargetSmoothlyAndFlipsDownBeforeItGoes) {
  const Platform::Entity target = MovableTarget(glm::vec3(2, 0, 3));
  EXPECT_EQ(TargetView::FindView(target), nullptr);
  TargetView* view = MakeView();
  view->Init(target);
  EXPECT_EQ(TargetView::FindView(target), view);
  EXPECT_EQ(view->transform()->position(), glm::vec3(2, 0, 3));
  // Init lays the board down itself, before any frame has run.
  EXPECT_NEAR(view->ModelAngle(), -90.0f, 1e-3f);
  // Five frames of 0.1 s are half of the one-second flip: -90 + 90 * 0.5 = -45.
  Frames(5);
  EXPECT_NEAR(view->ModelAngle(), -45.0f, 1e-2f);
  // Eleven frames in all, one more than the flip needs, so rounding in the summed frame times
  // cannot leave it unfinished.
  Frames(6);
  EXPECT_NEAR(view->ModelAngle(), 0.0f, 1e-3f);
  // A far teleport is followed over several frames, not in one jump.
  TransformData pose = Manager().GetComponentData<TransformData>(target);
  pose.Position = glm::vec3(2, 0, 30);
  Manager().SetComponentData(target, pose);
  // The view rests on its target with no velocity, so this frame covers part of the 27 units: 30 -
  // 81 / 6.8 puts z at about 18.1.
  Frames(1);
  const float z = view->transform()->position().z;
  EXPECT_GT(z, 3.0f);
  EXPECT_LT(z, 30.0f);
  Frames(30);
  EXPECT_NEAR(view->transform()->position().z, 30.0f, 1e-2f);

  // A handle rather than the raw pointer, since it can still be asked about the view after the
  // view is destroyed.
  Platform::ObjectRef<TargetView> handle(view);
  view->Death();
  Frames(5);
  ASSERT_TRUE(handle.IsAlive());
  EXPECT_NEAR(view->ModelAngle(), -45.0f, 1e-2f);
  Frames(6);
  // The hide flip has run out, so Update has destroyed the object and OnDestroy has taken the view
  // off the list, although the target entity itself was not destroyed.
  EXPECT_FALSE(handle.IsAlive());
  EXPECT_EQ(TargetView::FindView(target), nullptr);
}

TEST_F(TargetViewTest, AFixedTargetWithoutAShootPointStaysHiddenAndLogs) {
  const Platform::Entity e = Manager().CreateEntity();
  // A default TargetData is not movable, so Init asks the map for a shoot point and gets none.
  Manager().AddComponentData(e, TargetData());
  TargetView* view = MakeView();
  view->Init(e);
  Frames(12);
  EXPECT_NEAR(view->ModelAngle(), 0.0f, 1e-3f);  // never flipped: the board keeps its authored pose
  // The searched text stops before the target's id, which the message appends.
  EXPECT_EQ(CountLog("[TargetView] - Init: no shoot point for target"), 1u);
}

TEST(ItemSpawnPointTable, PickupTypesAndABadValue) {
  using What = ItemSpawnPoint::ESpawnWhat;
  const std::pair<What, std::uint16_t> table[] = {{What::MedKit, 0x5101},  {What::Knife, 0x1101},
                                                  {What::Bat, 0x1102},     {What::Pistol, 0x1103},
                                                  {What::ShotGun, 0x1105}, {What::Rifle, 0x1106}};
  // Raw ids are compared, so a change to the mapping shows up here even if both sides still agree
  // on a name.
  for (const auto& [what, raw] : table) EXPECT_EQ(ItemSpawnPoint::TypeOf(what).RawUid(), raw);
  try {
    // The cast forces in a value that TypeOf has no item for; it must throw and name the number,
    // not fall back to some pickup.
    ItemSpawnPoint::TypeOf(static_cast<What>(4));
    FAIL() << "no error";
  } catch (const Lumora::ArgumentException& error) {
    EXPECT_NE(std::string(error.what()).find("Don't know how to spawn 4"), std::string::npos);
  }
}

// Gives the spawn points a small catalogue of their own, with one medkit and one rifle prefab,
// reached through the class-wide BattleViewCatalog::Current. Frames here steps the main frame
// loop, over which the views also load.
class ItemSpawnPointTest : public Testing::WeaponViewTest {
 protected:
  void SetUp() override {
    WeaponViewTest::SetUp();
    WriteViews({{"Medkit", R"({"type": "GameObject", "object": {"name": "Medkit"}})"},
                {"Rifle", R"({"type": "GameObject", "object": {"name": "Rifle"}})"}});
    catalog._consumableBox._assetIds = {0x5101};
    catalog._consumableBox._assets = {Lumora::AssetBundles::AssetRef("Medkit")};
    // Both weapon boxes get the same entry, so the rifle is found whichever of them the lookup
    // uses.
    for (auto* box : {&catalog._weaponToolsBox, &catalog._weaponToolsBox_2_0}) {
      box->_assetIds = {0x1106};
      box->_assets = {Lumora::AssetBundles::AssetRef("Rifle")};
    }
    BattleViewCatalog::Current = &catalog;
  }
  void TearDown() override {
    // The static pointer refers to a member of this fixture, so it must be cleared before the
    // fixture goes.
    BattleViewCatalog::Current = nullptr;
    WeaponViewTest::TearDown();
  }
  ItemSpawnPoint* MakePoint(ItemSpawnPoint::ESpawnWhat what, bool onStart) {
    Platform::GameObject* object = Platform::GameObject::Create("Spawn", &Scenes().ActiveScene());
    // Switched off while the component is added and filled in, so that it starts with its fields
    // already set.
    object->SetActive(false);
    auto* point = object->AddComponent<ItemSpawnPoint>();
    point->_spawnWhat = what;
    point->_spawnOnStart = onStart;
    point->_slot = &Child(*object, "Slot")->transform();
    object->SetActive(true);
    return point;
  }
  // A walker with a mob and its body: the collider a trigger sees.
  Platform::Collider* Walker(Platform::Entity& mob) {
    mob = Manager().CreateEntity();
    Manager().AddComponentData(mob, MobData());
    Manager().AddComponentData(mob, Battle::Entities::InputData());
    Platform::GameObject* body = Platform::GameObject::Create("Walker", &Scenes().ActiveScene());
    // The mover ties the collider to its entity: GiveTo receives just the collider and has to
    // reach the mob from there.
    auto* mover = body->AddComponent<Battle::Movement::MobPhysicsMover>();
    mover->SetEntity(mob);
    mover->SetManager(&Manager());
    return body->AddComponent<Platform::BoxCollider>();
  }
  void Frames(int count, double seconds = 0.1) {
    for (int i = 0; i < count; ++i) Platform::FrameLoop::Main().StepFrame(seconds);
  }

  Entities::ItemViews catalog;
};

TEST_F(ItemSpawnPointTest, WithoutASpawnOnStartTheFirstPickupComesAfterTheRespawnTime) {
  ItemSpawnPoint* point = MakePoint(ItemSpawnPoint::ESpawnWhat::MedKit, false);
  // Nothing is offered at 9.5 s and the medkit is at 10.5 s, which brackets the respawn time
  // without depending on the exact frame.
  Frames(95);
  EXPECT_EQ(point->Offered(), GDI::EntityType());
  Frames(10);
  EXPECT_EQ(point->Offered().RawUid(), 0x5101);
  // The offer is made before its view has loaded, so the view gets a few more frames.
  Frames(5);
  ASSERT_NE(point->SpawnedView(), nullptr);
  EXPECT_EQ(point->SpawnedView()->transform().parent(), point->_slot.Get());
}

TEST_F(ItemSpawnPointTest, AMedkitPickupSaturatesTheCountAndAsksForItsUse) {
  ItemSpawnPoint* point = MakePoint(ItemSpawnPoint::ESpawnWhat::MedKit, true);
  Frames(5);
  const Platform::ObjectRef<Platform::GameObject> shown(point->SpawnedView());
  ASSERT_TRUE(shown.IsAlive());
  Platform::Entity mob;
  Platform::Collider* body = Walker(mob);
  Battle::Buffs::ConsumablesData consumables;
  // The largest 16-bit count: adding one without saturation would wrap it to 0.
  consumables.MedikitCount = 65535;
  Manager().AddComponentData(mob, consumables);
  point->GiveTo(*body);
  EXPECT_EQ(Manager().GetComponentData<Battle::Buffs::ConsumablesData>(mob).MedikitCount, 65535);
  EXPECT_TRUE(Manager().GetComponentData<Battle::Entities::InputData>(mob).UseConsumable2());
  // The offer is withdrawn within GiveTo itself, while the shown object is checked a frame later.
  EXPECT_EQ(point->Offered(), GDI::EntityType());
  Frames(1);
  EXPECT_FALSE(shown.IsAlive());
  // Nothing offered: a second walker gets nothing; a collider without a mover is ignored.
  Platform::Entity second;
  point->GiveTo(*Walker(second));
  EXPECT_FALSE(Manager().GetComponentData<Battle::Entities::InputData>(second).UseConsumable2());
}

TEST_F(ItemSpawnPointTest, AWeaponPickupPutsTheWeaponInHandAndALateViewIsDestroyed) {
  // With no spawn on start and far fewer frames than the respawn time, the explicit Spawn below
  // makes the one offer in this test.
  ItemSpawnPoint* point = MakePoint(ItemSpawnPoint::ESpawnWhat::Rifle, false);
  (void)point->Spawn();  // the view loads over the next frames
  Platform::Entity mob;
  Platform::Collider* body = Walker(mob);
  auto* stranger =
      Platform::GameObject::Create("Crate", &Scenes().ActiveScene())->AddComponent<Platform::BoxCollider>();
  // A collider without a mover must leave the offer standing for the walker that follows.
  point->GiveTo(*stranger);
  EXPECT_EQ(point->Offered().RawUid(), 0x1106);
  point->GiveTo(*body);  // taken while its view still loads
  const MobData data = Manager().GetComponentData<MobData>(mob);
  EXPECT_EQ(data.ItemInHand._type.RawUid(), 0x1106);
  EXPECT_FALSE(GDI::WeaponItem(data.ItemInHand).IsTemp());
  // Time for the pending load to finish; the point must then drop the view, as its offer is gone.
  Frames(5);
  EXPECT_EQ(point->SpawnedView(), nullptr);
  std::size_t rifles = 0;
  // A null SpawnedView shows just that the point holds no view, so the scene's roots are searched
  // for a rifle left behind. Each match adds one to the count.
  for (Platform::GameObject* root : Scenes().ActiveScene().GetRootGameObjects())
    rifles += root->name.find("Rifle") != std::string::npos;
  EXPECT_EQ(rifles, 0u);
}

}  // namespace
}  // namespace Korvane::View
