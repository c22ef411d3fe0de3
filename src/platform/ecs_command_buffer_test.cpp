// Tests of command buffers: deferred entities, playback order, failures that do not stop the rest.
#include "platform/ecs_command_buffer.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

struct Position {
  float X = 0;
};
struct Health {
  int Value = 100;
};

TEST(EntityCommandBuffer, PlaysBackInOrderIncludingDeferredEntities) {
  EntityManager manager;
  const Entity existing = manager.CreateEntity<Position>();
  EntityCommandBuffer buffer;
  const Entity deferred = buffer.CreateEntity(manager.CreateArchetype<Position>());
  EXPECT_TRUE(deferred.IsDeferred());
  buffer.SetComponent(deferred, Position{5});
  buffer.AddComponent(deferred, Health{3});
  buffer.AddComponent(existing, Health{1});
  buffer.SetComponent(existing, Health{2});  // later command wins
  buffer.RemoveComponent<Position>(existing);
  EXPECT_EQ(manager.EntityCount(), 1);  // nothing happens before playback
  buffer.Playback(manager);
  EXPECT_TRUE(buffer.IsEmpty());
  EXPECT_EQ(manager.EntityCount(), 2);
  EXPECT_EQ(manager.GetComponentData<Health>(existing).Value, 2);
  EXPECT_FALSE(manager.HasComponent<Position>(existing));
  auto all = manager.CreateEntityQuery<Position, Health>().ToEntityArray();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(manager.GetComponentData<Position>(all[0]).X, 5);
  EXPECT_EQ(manager.GetComponentData<Health>(all[0]).Value, 3);
}

TEST(EntityCommandBuffer, FailingCommandDoesNotLoseTheOthers) {
  EntityManager manager;
  const Entity a = manager.CreateEntity<Position>();
  const Entity b = manager.CreateEntity<Position>();
  EntityCommandBuffer buffer;
  buffer.SetComponent(a, Health{1});  // a has no Health: fails
  buffer.DestroyEntity(b);
  EXPECT_THROW(buffer.Playback(manager), std::invalid_argument);
  EXPECT_FALSE(manager.Exists(b));
  EXPECT_TRUE(buffer.IsEmpty());
}

TEST(EntityCommandBuffer, DeferredEntityOfAnotherBufferOrRecordingIsRefused) {
  EntityManager manager;
  EntityCommandBuffer first;
  EntityCommandBuffer second;
  const Entity fromFirst = first.CreateEntity(manager.CreateArchetype<Position>());
  const Entity fromSecond = second.CreateEntity(manager.CreateArchetype<Position>());
  ASSERT_EQ(fromFirst.Index, fromSecond.Index);  // same deferred index in both buffers

  second.SetComponent(fromFirst, Position{7});  // must not reach second's own new entity
  EXPECT_THROW(second.Playback(manager), std::invalid_argument);
  ASSERT_EQ(manager.EntityCount(), 1);
  EXPECT_EQ(manager.GetComponentData<Position>(manager.GetAllEntities()[0]).X, 0);

  // A deferred entity of an earlier recording no longer resolves either.
  second.CreateEntity(manager.CreateArchetype<Position>());
  second.AddComponent(fromSecond, Health{1});
  EXPECT_THROW(second.Playback(manager), std::invalid_argument);
  EXPECT_EQ(manager.CreateEntityQuery<Health>().CalculateEntityCount(), 0);

  first.SetComponent(fromFirst, Position{3});  // in its own buffer it still works
  first.Playback(manager);
  EXPECT_EQ(manager.EntityCount(), 3);
}

}  // namespace
}  // namespace Platform
