// Tests of the generic battle systems: per-entity copies written back, the failure of one chunk, the
// filtered enumerator over a slice, and the one-component factory.
#include "battle/world/base_component_system.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "battle/world/battle_world_fixture_test.h"

namespace Korvane::Battle::Testing {
namespace {

// Starts at 0, so after a few frames the value shows how many times the system's change was
// written back.
struct Counter {
  int Value = 0;
};
struct TagA {
  int Pad = 0;
};
struct TagB {
  int Pad = 0;
};

// Throws on the entity whose value is 100; counts every call.
class IncrementSystem : public BaseEntityComponentSystemOf<Counter> {
 public:
  int calls = 0;
  bool leaveUnchanged = false;

 protected:
  void OnExecute(Entity, Counter& counter) override {
    // Counted before the throw, so a call that fails is in the total too.
    ++calls;
    if (counter.Value == 100) throw std::runtime_error("bad counter");
    if (!leaveUnchanged) counter.Value += 1;
  }
};

class BaseSystemTest : public BattleWorldTest {
 protected:
  // The system is registered by hand because the fixture does not know it. The cast holds since
  // the factory makes exactly this type, and the system runs only because it is added to the
  // simulation group's update list.
  void SetUp() override {
    BattleWorldTest::SetUp();
    Platform::SystemTypeInfo info;
    info.Name = "IncrementSystem";
    info.Factory = [] { return std::make_unique<IncrementSystem>(); };
    system = static_cast<IncrementSystem*>(&server->CreateSystem(info));
    server->SimulationGroup()->AddSystemToUpdateList(system);
  }
  // Three archetypes, so three chunks, one entity each.
  void MakeThreeChunks(int middleValue) {
    // Different component sets put the entities in different archetypes. The tests rely on the
    // chunks being visited in this order of creation: first, second, third.
    auto& m = Server();
    first = m.CreateEntity<Counter>();
    second = m.CreateEntity<Counter, TagA>();
    third = m.CreateEntity<Counter, TagB>();
    m.SetComponentData(second, Counter{middleValue});
  }
  int Value(Entity e) { return Server().GetComponentData<Counter>(e).Value; }

  IncrementSystem* system = nullptr;
  Entity first, second, third;
};

// With 100 in the middle, the first chunk is done, the second throws and the loop breaks before
// the third.
TEST_F(BaseSystemTest, AFailingChunkStopsTheFrameAndTheNextFrameRunsAllChunks) {
  MakeThreeChunks(100);
  server->Update(0.1f);
  EXPECT_EQ(Value(first), 1);
  EXPECT_EQ(Value(second), 100) << "the throwing entity's copy is not written back";
  EXPECT_EQ(Value(third), 0) << "the third chunk waits for the next frame";
  EXPECT_EQ(CountLog("bad counter"), 1u);
  EXPECT_EQ(CountLog("[BaseComponentSystem] - OnUpdate: IncrementSystem"), 1u);
  // One call for the first entity and one for the second, which threw.
  EXPECT_EQ(system->calls, 2);
  // Replacing 100 removes the cause of the throw, so the next frame reaches all three: 1 becomes
  // 2, 5 becomes 6 and 0 becomes 1.
  Server().SetComponentData(second, Counter{5});
  server->Update(0.1f);
  EXPECT_EQ(Value(first), 2);
  EXPECT_EQ(Value(second), 6);
  EXPECT_EQ(Value(third), 1);
}

TEST_F(BaseSystemTest, CopiesAreWrittenBackEvenWhenUnchanged) {
  MakeThreeChunks(7);
  system->leaveUnchanged = true;
  server->Update(0.1f);
  EXPECT_EQ(system->calls, 3);
  EXPECT_EQ(Value(second), 7);
}

// Updates in place: what OnExecute reads through the store already shows its own change.
class InPlaceSystem : public NoThrowEntityComponentSystemOf<Counter> {
 public:
  // The values read back through the entity manager while OnExecute is still running, in visiting
  // order.
  std::vector<int> seenThroughStore;

 protected:
  void OnExecute(Entity entity, Counter& counter) noexcept override {
    counter.Value += 10;
    // The reference points into the chunk, so this read already includes the 10 added above; the
    // copying variant would show the old value here.
    seenThroughStore.push_back(GetEntityManager().GetComponentData<Counter>(entity).Value);
  }
};

TEST_F(BattleWorldTest, ANoThrowSystemChangesTheChunkInPlace) {
  Platform::SystemTypeInfo info;
  info.Name = "InPlaceSystem";
  info.Factory = [] { return std::make_unique<InPlaceSystem>(); };
  auto* system = static_cast<InPlaceSystem*>(&server->CreateSystem(info));
  server->SimulationGroup()->AddSystemToUpdateList(system);
  const Entity a = Server().CreateEntity<Counter>();
  const Entity b = Server().CreateEntity<Counter, TagA>();
  Server().SetComponentData(b, Counter{5});
  server->Update(0.1f);
  EXPECT_EQ(Server().GetComponentData<Counter>(a).Value, 10);
  EXPECT_EQ(Server().GetComponentData<Counter>(b).Value, 15);
  EXPECT_EQ(system->seenThroughStore, (std::vector<int>{10, 15}));
}

TEST_F(BaseSystemTest, AnEmptyQueryMakesNoCall) {
  server->Update(0.1f);
  EXPECT_EQ(system->calls, 0);
}

struct Even {
  bool operator()(int v) const { return v % 2 == 0; }
};
struct Times10 {
  int operator()(int v) const { return v * 10; }
};
using IntEnumerator = FilteredArrayEnumerator<int, int, Even, Times10>;

TEST(FilteredArrayEnumerator, WalksTheSliceSkippingRejectedItems) {
  const std::array<int, 6> items{1, 2, 3, 4, 5, 7};
  // Starting at index 1 the walk sees 2, 3, 4, 5 and 7; only 2 and 4 pass the filter and are
  // mapped to 20 and 40.
  IntEnumerator all(items, {}, {}, 1, 0);  // to 0: to the end
  std::vector<int> seen;
  while (all.MoveNext()) seen.push_back(all.Current());
  EXPECT_EQ(seen, (std::vector<int>{20, 40}));
  EXPECT_EQ(all.Current(), 40) << "keeps the last mapped value after the end";
  // Indexes 0 and 1 hold 1 and 2, so one item passes and the second call finds the end.
  IntEnumerator slice(items, {}, {}, 0, 2);
  ASSERT_TRUE(slice.MoveNext());
  EXPECT_EQ(slice.Current(), 20);
  EXPECT_FALSE(slice.MoveNext());
  // Here 0 again means the array's size, which is also 0, so the first MoveNext ends the walk.
  IntEnumerator empty(std::span<const int>(), {}, {}, 0, 0);
  EXPECT_FALSE(empty.MoveNext());
}

// The check is an assert, so this test needs a build without NDEBUG.
TEST(FilteredArrayEnumeratorDeathTest, ASliceOutsideTheArrayIsAProgrammerError) {
  const std::array<int, 3> items{};
  EXPECT_DEATH(IntEnumerator(items, {}, {}, 0, 4), "slice outside its array");
}

class CountingFactory : public Factory<Counter> {
 public:
  int created = 0;
  // Starts at a value the test does not store, so a hook that did not run shows up.
  int valueSeen = -1;
  Platform::EntityManager* manager = nullptr;

 protected:
  void OnCreate(Entity entity) override {
    ++created;
    valueSeen = manager->GetComponentData<Counter>(entity).Value;
  }
};

TEST_F(BattleWorldTest, FactoryCallsOnCreateOnceAfterTheComponentIsSet) {
  CountingFactory factory;
  factory.manager = &Server();
  const Entity e = factory.Create(Server(), Counter{9});
  EXPECT_EQ(factory.created, 1);
  EXPECT_EQ(factory.valueSeen, 9);
  EXPECT_EQ(Server().GetArchetype(e).Types().size(), 1u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
