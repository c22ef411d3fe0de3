// Tests of the entity access extensions: manager choice and fallback, the missing-component policies, and
// the command-buffer decisions for present, missing and deferred entities.
#include "core/entity_extensions.h"

#include <gtest/gtest.h>

#include "core/ecs_test_support_test.h"
#include "framework/errors.h"

namespace Korvane::ECS::Testing {

// The defaults are non-zero so that an all-zero result can be told apart from a
// default-constructed value.
struct MobData {
  int Health = 5;
  float Speed = 2;
};
struct BackpackData {
  int Slots = 3;
};

namespace {

class EntityExtensionsTest : public EcsCoreTest {
 protected:
  // Both manager pointers are process-wide and the tests aim them at managers on their own stack,
  // so they must be cleared or the next test would start with a dangling pointer.
  void TearDown() override {
    EntityExtensions::SetEntityManager(nullptr);
    EntityCommandBufferExtensions::SetEntityManager(nullptr);
    EcsCoreTest::TearDown();
  }
};

TEST_F(EntityExtensionsTest, OutsideUpdatesAccessFallsBackToTheDefaultWorldOrToNothing) {
  auto client = Platform::World::Create("BattleClient");
  const Entity e = client->GetEntityManager().CreateEntity<MobData>();
  MobData mob{};

  // The entity exists in its world, but that world is neither current nor default yet, so the
  // lookup finds no manager.
  EXPECT_FALSE(EntityExtensions::Exists(e));
  // A marker value: reading 0 afterwards proves that the failed call overwrote the caller's
  // variable.
  mob.Health = 99;
  EXPECT_FALSE(EntityExtensions::TryGetComponent(e, mob));
  EXPECT_EQ(mob.Health, 0) << "all-zero value, not the type's defaults";
  EXPECT_EQ(mob.Speed, 0);
  // With no manager the throw comes from Require(), before the test for the component.
  EXPECT_THROW(EntityExtensions::GetComponent<MobData>(e), Lumora::InvalidOperationException);

  Platform::World::SetDefaultWorld(client.get());
  EXPECT_TRUE(EntityExtensions::Exists(e));
  EXPECT_TRUE(EntityExtensions::TryGetComponent(e, mob));
  // The failed read left 0 here, so 5 can only come from the entity's stored default.
  EXPECT_EQ(mob.Health, 5);
  // The default world is not reset by the test, so this covers the IsCreated() check in the
  // fallback.
  client->Dispose();
  EXPECT_FALSE(EntityExtensions::Exists(e));
}

TEST_F(EntityExtensionsTest, MissingComponentPolicies) {
  Platform::EntityManager manager;
  EntityExtensions::SetEntityManager(&manager);
  const Entity e = manager.CreateEntity<BackpackData>();
  // Caught by hand because the message text is checked too; FAIL() covers the case where nothing
  // is thrown.
  try {
    EntityExtensions::GetComponent<MobData>(e);
    FAIL();
  } catch (const Lumora::Exception& error) {
    EXPECT_STREQ(error.what(), "There is no such component on entity");
  }
  // The comparison below is on the whole log, so earlier lines must go first.
  log.Clear();
  EntityExtensions::SetComponent(e, MobData{1, 1});
  EXPECT_FALSE(EntityExtensions::HasComponent<MobData>(e));
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{
                "[EntityExtensions] - SetComponent: missing component Korvane.ECS.Testing.MobData"});

  EntityExtensions::AddComponent(e, MobData{1, 1});
  EntityExtensions::AddComponent(e, MobData{2, 2});  // overwrites, no second copy
  EXPECT_EQ(EntityExtensions::GetComponent<MobData>(e).Health, 2);
  // Two types: BackpackData from creation and MobData counted once, although it was added twice.
  EXPECT_EQ(manager.GetArchetype(e).Types().size(), 2u);
  // The same call that was refused above now finds the component and overwrites it.
  EntityExtensions::SetComponent(e, MobData{3, 3});
  EXPECT_EQ(EntityExtensions::GetComponent<MobData>(e).Health, 3);
  EntityExtensions::RemoveComponent<MobData>(e);
  EXPECT_FALSE(EntityExtensions::HasComponent<MobData>(e));
  EXPECT_EQ(EntityExtensions::GetName(e), "");
}

TEST_F(EntityExtensionsTest, CommandBufferOperationsRecordAddSetOrRemoveByPresence) {
  using Kind = Platform::EntityCommandBuffer::ECommand;
  Platform::EntityManager manager;
  EntityCommandBufferExtensions::SetEntityManager(&manager);
  const Entity withBackpack = manager.CreateEntity<BackpackData>();
  const Entity without = manager.CreateEntity<MobData>();
  Platform::EntityCommandBuffer buffer;
  const Entity deferred = buffer.CreateEntity();
  // Taken after CreateEntity(), so the final comparison counts only what the cases record.
  const std::size_t first = buffer.Commands().size();

  // The callbacks capture the test's locals by reference, so they may run only inside this test
  // body.
  struct Case {
    const char* What;
    std::function<void()> Record;
    std::optional<Kind> Expected;  // none: nothing recorded
  };
  // Each operation meets a present, a missing and a deferred entity. Presence decides for real
  // entities: add on a present component becomes Set, set on a missing one becomes Add. A deferred
  // entity has no presence to test, so the requested operation is recorded as it is. The buffer is
  // not played back between cases, so no case changes what a later one sees.
  const std::vector<Case> cases = {
      {"set, present",
       [&] { EntityCommandBufferExtensions::SetComponentSafe(buffer, withBackpack, BackpackData{}); },
       Kind::Set},
      {"set, missing",
       [&] { EntityCommandBufferExtensions::SetComponentSafe(buffer, without, BackpackData{}); }, Kind::Add},
      {"set, deferred",
       [&] { EntityCommandBufferExtensions::SetComponentSafe(buffer, deferred, BackpackData{}); }, Kind::Set},
      {"add, present",
       [&] { EntityCommandBufferExtensions::AddComponentSafe(buffer, withBackpack, BackpackData{}); },
       Kind::Set},
      {"add, missing",
       [&] { EntityCommandBufferExtensions::AddComponentSafe(buffer, without, BackpackData{}); }, Kind::Add},
      {"add, deferred",
       [&] { EntityCommandBufferExtensions::AddComponentSafe(buffer, deferred, BackpackData{}); }, Kind::Add},
      {"remove, present",
       [&] { EntityCommandBufferExtensions::RemoveComponentSafe<BackpackData>(buffer, withBackpack); },
       Kind::Remove},
      {"remove, deferred",
       [&] { EntityCommandBufferExtensions::RemoveComponentSafe<BackpackData>(buffer, deferred); },
       Kind::Remove},
      {"remove, missing",
       [&] { EntityCommandBufferExtensions::RemoveComponentSafe<BackpackData>(buffer, without); },
       std::nullopt},
  };
  for (const auto& c : cases) {
    const std::size_t before = buffer.Commands().size();
    c.Record();
    if (c.Expected) {
      // ASSERT rather than EXPECT: if nothing was recorded, back() would show the command of an
      // earlier case.
      ASSERT_EQ(buffer.Commands().size(), before + 1) << c.What;
      EXPECT_EQ(buffer.Commands().back().Kind, *c.Expected) << c.What;
    } else {
      EXPECT_EQ(buffer.Commands().size(), before) << c.What;
    }
  }
  EXPECT_GT(buffer.Commands().size(), first);
  // Only "remove, missing" logs; set and add switch to the other command without a message.
  EXPECT_EQ(CountLog("[EntityCommandBufferExtensions] - RemoveComponentSafe: missing component "
                     "Korvane.ECS.Testing.BackpackData"),
            1u);
  EntityCommandBufferExtensions::SetEntityManager(nullptr);
  // A real entity is used on purpose: a deferred one would skip the presence test and record
  // without a manager.
  EXPECT_THROW(EntityCommandBufferExtensions::SetComponentSafe(buffer, withBackpack, BackpackData{}),
               Lumora::InvalidOperationException);
}

}  // namespace
}  // namespace Korvane::ECS::Testing
