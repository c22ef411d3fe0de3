// Tests of the dormant physics movement and of the combat systems' place in both battle worlds.
#include "battle/combat/movement_physics_system.h"

#include <gtest/gtest.h>

#include "battle/combat/movement_path_system.h"
#include "battle/combat/movement_test_support_test.h"
#include "battle/world/physics_move_data.h"
#include "platform/physics.h"

namespace Korvane::Battle::Testing {
namespace {

using Movement::MobPhysicsMover;
using Movement::PhysicsMoveData;
using Movement::PhysicsMovementState;

// Systems are looked up by their registered names, so renaming one breaks this test even if the
// system still runs.
TEST_F(MovementTest, BothBattleWorldsRunBothMovementSystems) {
  for (auto* world : {server.get(), client.get()}) {
    EXPECT_NE(world->GetExistingSystem("Movement_PathSystem"), nullptr) << world->Name();
    EXPECT_NE(world->GetExistingSystem("Movement_PhysicsSystem"), nullptr) << world->Name();
    EXPECT_EQ(world->GetExistingSystem("Un_PhysicsMovementSystem"), nullptr) << world->Name();
  }
}

TEST_F(MovementTest, PhysicsMovementDoesNothingWithoutTheComponent) {
  const auto mob = MakeMob(1, Movement::ShootPointId(Movement::ShootGroupId(1), 0));
  // Counted after MakeMob, so the comparison at the end covers the step alone.
  const std::size_t objects = scenes.ActiveScene().ObjectCount();
  Step(0.05f);
  EXPECT_EQ(MobPhysicsMover::GetByEntity(Server(), mob), nullptr);
  EXPECT_FALSE(Server().HasComponent<PhysicsMovementState>(mob));
  EXPECT_EQ(scenes.ActiveScene().ObjectCount(), objects);
}

TEST_F(MovementTest, PhysicsMovedMobFollowsItsOneMoverUntilTheComponentGoes) {
  // Index 1 of group 1 is P1_1 at (5, 0, 0), the position expected of the mover below.
  const auto mob = MakeMob(1, Movement::ShootPointId(Movement::ShootGroupId(1), 1));
  // The component is attached with its default pose; the spawn pass overwrites that with the mob's
  // own.
  Server().AddComponentData(mob, PhysicsMoveData{});
  Step(0.05f);
  MobPhysicsMover* mover = MobPhysicsMover::GetByEntity(Server(), mob);
  ASSERT_NE(mover, nullptr);
  EXPECT_TRUE(Server().HasComponent<PhysicsMovementState>(mob));
  EXPECT_EQ(mover->transform()->position(), glm::vec3(5, 0, 0));
  // The same entity index in the other world has no mover.
  EXPECT_EQ(MobPhysicsMover::GetByEntity(Client(), mob), nullptr);

  // The mover's physics step mirrors its pose; the system's pass then moves the mob there.
  Platform::SceneManager& engine = Platform::SceneManager::Main();
  engine.Update();  // the mover starts
  // Moved by hand, away from the mob, so that the new position can reach the mob only through the
  // component.
  mover->transform()->SetPosition(glm::vec3(7, 0, 1));
  // Runs the mover's FixedUpdate, which fills PhysicsMoveData. The mob itself changes in the next
  // Step.
  engine.FixedUpdate();
  EXPECT_EQ(Server().GetComponentData<PhysicsMoveData>(mob).Position, glm::vec3(7, 0, 1));
  Step(0.05f);
  // The same pointer after a second pass shows that the marker kept the spawn pass from making
  // another mover.
  EXPECT_EQ(MobPhysicsMover::GetByEntity(Server(), mob), mover);
  const auto data = Server().GetComponentData<Entities::MobData>(mob);
  EXPECT_EQ(data.Position, glm::vec3(7, 0, 1));
  EXPECT_EQ(data.States.MobState(), Entities::Mob::EState::Idle);

  // The mob entity stays alive, which takes the clean-up branch that also has to remove the
  // marker.
  Server().RemoveComponent<PhysicsMoveData>(mob);
  Step(0.05f);
  EXPECT_EQ(MobPhysicsMover::GetByEntity(Server(), mob), nullptr);
  EXPECT_FALSE(Server().HasComponent<PhysicsMovementState>(mob));
}

TEST_F(MovementTest, MoverOfAnEntityWithoutTheComponentFailsItsStep) {
  auto* mover = Platform::GameObject::Create("Mover")->AddComponent<MobPhysicsMover>();
  mover->SetManager(&Server());
  // A bare entity: it exists, so the step fails on the missing component and not on a dead entity.
  mover->SetEntity(Server().CreateEntity());
  EXPECT_THROW(mover->PhysicsStep(), Lumora::InvalidOperationException);
  // Registration needs just the manager and the entity, not the component, so it succeeds where
  // the step failed.
  mover->Register();
  auto* second = Platform::GameObject::Create("Mover 2")->AddComponent<MobPhysicsMover>();
  second->SetManager(&Server());
  second->SetEntity(mover->Entity());
  EXPECT_THROW(second->Register(), Lumora::InvalidOperationException);
  const Platform::Entity entity = mover->Entity();
  // Both movers build the same key. The second has _registered false, so its OnDestroy returns
  // early and leaves the first one's entry in place.
  Platform::DestroyImmediate(second->gameObject());
  EXPECT_EQ(MobPhysicsMover::GetByEntity(Server(), entity), mover);  // the failed one never registered
  Platform::DestroyImmediate(mover->gameObject());
  EXPECT_EQ(MobPhysicsMover::GetByEntity(Server(), entity), nullptr);
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

TEST_F(MovementTest, CoverPointsCarryTheirCoverColliderOnTheCoverLayer) {
  auto* left = Find<ShootPoint>("P1_0");  // CoverLeft
  auto* box = left->gameObject()->GetComponent<Platform::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The centre height is half the box height, 0.95 of 1.9, so the box stands on the ground. With
  // P1_0 at the origin it spans x -2 to -1 and z 0.5 to 0.8.
  EXPECT_EQ(box->center, glm::vec3(-1.5f, 0.95f, 0.65f));
  EXPECT_EQ(box->size, glm::vec3(1, 1.9f, 0.3f));
  EXPECT_EQ(left->gameObject()->layer(), 14);
  EXPECT_EQ(Find<ShootPoint>("P2_0")->gameObject()->GetComponent<Platform::BoxCollider>()->size,
            glm::vec3(1, 1.25f, 0.3f));
  EXPECT_EQ(Find<ShootPoint>("P1_1")->gameObject()->GetComponent<Platform::BoxCollider>(), nullptr)
      << "Stand";

  // A ray from behind the point's cover towards the enemy hits the cover on layer 14 only.
  Platform::RaycastHit hit;
  // The ray starts at x -1.5 and height 1 and runs along +z, so it meets the box at z 0.5, well
  // within its length of 5. The last argument is a bit mask of layers.
  EXPECT_TRUE(Platform::Physics::Raycast(glm::vec3(-1.5f, 1, 0), glm::vec3(0, 0, 1), hit, 5, 1 << 14));
  EXPECT_FALSE(Platform::Physics::Raycast(glm::vec3(-1.5f, 1, 0), glm::vec3(0, 0, 1), hit, 5, 1 << 0));

  auto* noCollider = Platform::GameObject::Create("NoCollider");
  // Inactive while the fields are filled in, so that activation already sees the type and the
  // collider switch.
  noCollider->SetActive(false);
  auto* point = noCollider->AddComponent<ShootPoint>();
  point->_type = 3;
  point->_isCreateCollider = false;
  noCollider->SetActive(true);
  EXPECT_EQ(noCollider->GetComponent<Platform::BoxCollider>(), nullptr);
  // The type is the same as that of P1_0, yet the layer stays 0: without a collider the object is
  // not moved to layer 14.
  EXPECT_EQ(noCollider->layer(), 0);

  auto* bad = Platform::GameObject::Create("Bad");
  bad->SetActive(false);
  bad->AddComponent<ShootPoint>()->_type = 9;
  bad->SetActive(true);
  // Type 9 lies outside the types 0 to 5 of the test scene. It is expected to be logged exactly
  // once, and activation must not throw.
  EXPECT_EQ(CountLog("value was: 9"), 1u);
  Platform::DestroyImmediate(noCollider);
  Platform::DestroyImmediate(bad);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
