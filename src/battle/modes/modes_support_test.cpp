// Tests of the prefetching chunk walk the per-frame passes use: every entity once, in the walk's order,
// each named ahead before its own step, and structural changes still refused.
#include "battle/modes/modes_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Korvane::Battle::GameModes {
namespace {

struct Big {
  std::int32_t Value = 0;
  char Padding[2000] = {};  // a handful per 16 KiB chunk, so the walk spans many chunks
};
struct Small {
  std::int32_t Value = 0;
};

TEST(ForEachAhead, VisitsEveryEntityOnceInWalkOrderAfterNamingItAhead) {
  // No chunk, fewer chunks than the look-ahead, and many more.
  for (const int count : {0, 3, 20, 200}) {
    SCOPED_TRACE(count);
    Platform::EntityManager manager;
    for (int i = 0; i < count; ++i) {
      const Platform::Entity e = manager.CreateEntity<Big, Small>();
      manager.SetComponentData(e, Big{i, {}});
      manager.SetComponentData(e, Small{-i});
    }
    auto& query = manager.CreateEntityQuery<Big, Small>();
    std::vector<Platform::Entity> expected;
    query.ForEachWithEntity<Big>([&](Platform::Entity e, Big&) { expected.push_back(e); });

    std::vector<Platform::ArchetypeChunk> chunks;
    std::vector<Platform::Entity> named, walked;
    Support::ForEachAhead<Big, Small>(
        query, chunks, [&](Platform::Entity e, Big&, Small&) { named.push_back(e); },
        [&](Platform::Entity e, Big& big, Small& small) {
          EXPECT_NE(std::find(named.begin(), named.end(), e), named.end()) << "stepped before named ahead";
          EXPECT_EQ(big.Value, -small.Value) << "the arrays of one entity";
          ++big.Value;
          walked.push_back(e);
        });
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(named, expected);
    for (const Platform::Entity e : expected)
      EXPECT_EQ(manager.GetComponentData<Big>(e).Value, 1 - manager.GetComponentData<Small>(e).Value);
  }
}

TEST(ForEachAhead, StructuralChangeInTheStepIsRefusedAsInForEach) {
  Platform::EntityManager manager;
  const Platform::Entity e = manager.CreateEntity<Big>();
  std::vector<Platform::ArchetypeChunk> chunks;
  EXPECT_THROW(Support::ForEachAhead<Big>(
                   manager.CreateEntityQuery<Big>(), chunks, [](Platform::Entity, Big&) {},
                   [&](Platform::Entity, Big&) { manager.DestroyEntity(e); }),
               std::logic_error);
  EXPECT_TRUE(manager.Exists(e));
}

}  // namespace
}  // namespace Korvane::Battle::GameModes
