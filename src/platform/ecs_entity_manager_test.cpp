// Tests of the entity manager: entity lifetime, component moves between archetypes, chunk packing, queries.
#include "platform/ecs_entity_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace Platform {
namespace {

struct Position {
  float X = 0, Y = 0;
};
// Tests tell a default-constructed component from zeroed memory by these values: a fresh Velocity
// must read Y == 2, which cleared bytes would not give.
struct Velocity {
  float X = 1, Y = 2;  // non-zero defaults: new components start as T{}
};
// Value doubles as the sort key in the SortRows tests, which cast it to std::uint32_t. The keys
// used there are zero or positive, so the cast keeps their order.
struct Health {
  int Value = 100;
};
// Holds no data, so tests ask only whether an entity has it and use it to shut entities out of a
// query.
struct DeadTag {};

TEST(EntityManager, EntitiesGetNewVersionsWhenSlotsAreReused) {
  EntityManager manager;
  const Entity a = manager.CreateEntity<Position>();
  EXPECT_FALSE(a.IsNull());
  EXPECT_GT(a.Index, 0);
  manager.DestroyEntity(a);
  EXPECT_FALSE(manager.Exists(a));
  const Entity b = manager.CreateEntity<Position>();
  // The freed slot is handed out again at once, so the index alone cannot tell the two entities
  // apart; the version has to differ.
  EXPECT_EQ(b.Index, a.Index);
  EXPECT_NE(b.Version, a.Version);
  EXPECT_FALSE(manager.Exists(a)) << "a stale handle must not reach the new entity";
  EXPECT_TRUE(manager.Exists(b));
  EXPECT_FALSE(manager.Exists(Entity::Null()));
  manager.DestroyEntity(a);  // stale: nothing happens
  EXPECT_TRUE(manager.Exists(b));
}

TEST(EntityManager, AddAndRemoveKeepOtherComponentValues) {
  EntityManager manager;
  const Entity e = manager.CreateEntity<Position>();
  manager.SetComponentData(e, Position{3, 4});
  manager.AddComponent<Velocity>(e);
  EXPECT_EQ(manager.GetComponentData<Velocity>(e).Y, 2) << "added component starts at its default";
  manager.AddComponentData(e, Health{7});
  manager.AddComponent<DeadTag>(e);
  EXPECT_TRUE(manager.HasComponent<DeadTag>(e));
  EXPECT_TRUE(manager.RemoveComponent<Velocity>(e));
  // Removing a component that is already gone reports false instead of throwing, so the result
  // tells whether anything was removed.
  EXPECT_FALSE(manager.RemoveComponent<Velocity>(e));
  EXPECT_EQ(manager.GetComponentData<Position>(e).X, 3);
  EXPECT_EQ(manager.GetComponentData<Health>(e).Value, 7);
  manager.AddComponentData(e, Health{9});  // present: overwritten, not duplicated
  EXPECT_EQ(manager.GetComponentData<Health>(e).Value, 9);
  // Position, Health and DeadTag are left. Velocity was removed, and the second Health only
  // replaced the value 7 with 9, so the count is 3.
  EXPECT_EQ(manager.GetArchetype(e).Types().size(), 3u);
}

TEST(EntityManager, MissingComponentOrEntityIsAClearError) {
  EntityManager manager;
  const Entity e = manager.CreateEntity<Position>();
  EXPECT_THROW(manager.GetComponentData<Health>(e), std::invalid_argument);
  EXPECT_THROW(manager.SetComponentData(e, Health{}), std::invalid_argument);
  // The pointer accessor answers null in the same case where GetComponentData throws, which makes
  // it the one to use when absence is expected.
  EXPECT_EQ(manager.GetComponentPtr<Health>(e), nullptr);
  manager.DestroyEntity(e);
  // Position was present until the destroy, so this throw comes from the dead entity and not from
  // a missing component.
  EXPECT_THROW(manager.GetComponentData<Position>(e), std::invalid_argument);
  EXPECT_THROW(manager.AddComponent<Health>(e), std::invalid_argument);
}

TEST(EntityManager, OneLookupAccessorsAnswerAsTheSingleOnes) {
  EntityManager manager;
  const Entity both = manager.CreateEntity<Position, Velocity>();
  const Entity one = manager.CreateEntity<Position>();
  manager.SetComponentData(both, Position{5, 6});
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // between the template arguments; the one-type call below does not need them.
  EXPECT_TRUE((manager.HasComponents<Position, Velocity>(both)));
  EXPECT_FALSE((manager.HasComponents<Position, Velocity>(one)));
  EXPECT_TRUE(manager.HasComponents<Position>(one));
  auto [p, v] = manager.GetComponentPtrs<Position, Velocity>(both);
  // Both lookups must give the same address. The comparison holds because nothing is created,
  // destroyed or moved between them.
  EXPECT_EQ(p, manager.GetComponentPtr<Position>(both));
  EXPECT_EQ(v, manager.GetComponentPtr<Velocity>(both));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->X, 5);
  auto [p1, v1] = manager.GetComponentPtrs<Position, Velocity>(one);
  EXPECT_NE(p1, nullptr);
  EXPECT_EQ(v1, nullptr) << "a missing component is null, the present one still answers";
  manager.DestroyEntity(both);
  EXPECT_FALSE((manager.HasComponents<Position, Velocity>(both)));
  auto [p2, v2] = manager.GetComponentPtrs<Position, Velocity>(both);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(v2, nullptr);
  EXPECT_FALSE(manager.HasComponents<Position>(Entity::Null()));
}

TEST(EntityManager, DestroyingFromTheMiddleOfManyChunksKeepsEveryOtherEntityIntact) {
  EntityManager manager;
  const auto archetype = manager.CreateArchetype<Position, Health>();
  // Fills three chunks and puts five rows in a fourth, so the destroys below hit full chunks as
  // well as a partly filled one. With a capacity of 100 this would be 305 entities.
  const int count = archetype.ChunkCapacity() * 3 + 5;
  std::vector<Entity> entities;
  for (int i = 0; i < count; ++i) {
    entities.push_back(manager.CreateEntity(archetype));
    // Each entity stores its own creation index, so a row that was moved without its data, or a
    // handle that leads to the wrong row, shows up as a wrong Value later.
    manager.SetComponentData(entities.back(), Health{i});
  }
  for (int i = 0; i < count; i += 3) manager.DestroyEntity(entities[static_cast<std::size_t>(i)]);
  for (int i = 0; i < count; ++i) {
    const Entity e = entities[static_cast<std::size_t>(i)];
    if (i % 3 == 0) {
      EXPECT_FALSE(manager.Exists(e));
    } else {
      ASSERT_TRUE(manager.Exists(e));
      EXPECT_EQ(manager.GetComponentData<Health>(e).Value, i);
    }
  }
  // Indices 0, 3, 6 and so on were destroyed, which is count / 3 rounded up. For a count of 305
  // that is 307 / 3 = 102 destroyed and 203 left.
  EXPECT_EQ(manager.CreateEntityQuery<Health>().CalculateEntityCount(), count - (count + 2) / 3);
}

// Rows scattered by destroys and re-creates are put in key order over the chunks, packed from the first;
// every entity keeps its values and is still found, and new rows go to the first chunk with room.
TEST(EntityManager, SortRowsOrdersAndPacksTheRowsAndKeepsEveryEntity) {
  EntityManager manager;
  const auto archetype = manager.CreateArchetype<Position, Health>();
  const int capacity = archetype.ChunkCapacity();
  const int count = capacity * 3 + 5;
  std::vector<Entity> entities;
  for (int i = 0; i < count; ++i) {
    entities.push_back(manager.CreateEntity(archetype));
    manager.SetComponentData(entities.back(), Health{count - i});  // created in descending key order
    // Position.X holds the creation index while Health holds the key, so the checks after the sort
    // can tell whether both components of a row travelled together.
    manager.SetComponentData(entities.back(), Position{static_cast<float>(i), 0});
  }
  // Removing every fourth entity makes sure there are fewer rows than the chunks were filled with,
  // so the sort has to pack as well as order.
  for (int i = 0; i < count; i += 4) manager.DestroyEntity(entities[static_cast<std::size_t>(i)]);
  const auto key = [](const Health& h) { return static_cast<std::uint32_t>(h.Value); };

  const std::uint64_t version = manager.StructuralVersion();
  EXPECT_TRUE(manager.SortRows<Health>(archetype, key));
  EXPECT_NE(manager.StructuralVersion(), version);  // chunk views taken before are stale

  std::vector<int> walked;
  std::vector<int> perChunk;
  manager.CreateEntityQuery<Health>().ForEachChunk([&](ArchetypeChunk chunk) {
    perChunk.push_back(chunk.Count());
    for (const Health& h : chunk.GetComponentArray<Health>()) walked.push_back(h.Value);
  });
  EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
  // Index 0 is among the destroyed, hence the rounding up. For a count of 305, 308 / 4 = 77 are
  // gone and 228 live, which a capacity of 100 packs as 100, 100 and 28.
  const int live = count - (count + 3) / 4;
  ASSERT_EQ(static_cast<int>(walked.size()), live);
  // The last chunk is left out because it holds the remainder and may be partly filled.
  for (std::size_t c = 0; c + 1 < perChunk.size(); ++c) EXPECT_EQ(perChunk[c], capacity);
  for (int i = 0; i < count; ++i) {
    const Entity e = entities[static_cast<std::size_t>(i)];
    if (i % 4 == 0) {
      EXPECT_FALSE(manager.Exists(e));
      continue;
    }
    ASSERT_TRUE(manager.Exists(e));
    EXPECT_EQ(manager.GetComponentData<Health>(e).Value, count - i);
    EXPECT_EQ(manager.GetComponentData<Position>(e).X, static_cast<float>(i));
  }
  EXPECT_FALSE(manager.SortRows<Health>(archetype, key));  // already in order: nothing moves

  // The free list was rebuilt: a new entity fills the partly used chunk, not an emptied one after it.
  const Entity added = manager.CreateEntity(archetype);
  // The largest key so far is at most count, so count + 1 belongs at the very end. The row is
  // therefore already in order where it was added, and the last SortRows below must return false.
  manager.SetComponentData(added, Health{count + 1});
  int chunks = 0;
  manager.CreateEntityQuery<Health>().ForEachChunk([&](ArchetypeChunk) { ++chunks; });
  // Rounds (live + 1) / capacity up. With 228 live rows and a capacity of 100 it is 328 / 100 = 3
  // chunks; a row placed in a fresh chunk would make it 4.
  EXPECT_EQ(chunks, (live + 1 + capacity - 1) / capacity);
  EXPECT_FALSE(manager.SortRows<Health>(archetype, key));
}

// Walks the rows by chunk: their keys in walk order and each chunk's count. Each row must carry the entity
// its key was given to.
struct KeyedWalk {
  std::vector<int> Keys;
  std::vector<int> PerChunk;
};
// Relies on unique keys, since a key is what identifies the expected entity. A key that is not in
// byKey makes at() throw, so a leftover row of a destroyed entity fails the test too, whereas a
// wrong entity is recorded and the walk goes on.
KeyedWalk WalkKeyedRows(EntityManager& manager, const std::map<int, Entity>& byKey) {
  KeyedWalk walk;
  manager.CreateEntityQuery<Health>().ForEachChunk([&](ArchetypeChunk chunk) {
    walk.PerChunk.push_back(chunk.Count());
    const auto entities = chunk.GetEntities();
    const auto healths = chunk.GetComponentArray<Health>();
    for (std::size_t row = 0; row < healths.size(); ++row) {
      walk.Keys.push_back(healths[row].Value);
      EXPECT_EQ(entities[row], byKey.at(healths[row].Value));
    }
  });
  return walk;
}

// std::map iterates in ascending key order, so the result is the exact sequence a sorted walk must
// produce.
std::vector<int> KeysOf(const std::map<int, Entity>& byKey) {
  std::vector<int> keys;
  for (const auto& [key, entity] : byKey) keys.push_back(key);
  return keys;
}

// Mostly in order, as a host's rows are between sorts: most rows move in runs of neighbours, which end at
// each displaced row and at each full destination chunk.
TEST(EntityManager, SortRowsOfMostlyOrderedRowsKeepsEveryRowAndItsValues) {
  EntityManager manager;
  const auto archetype = manager.CreateArchetype<Position, Health>();
  const int capacity = archetype.ChunkCapacity();
  const int count = capacity * 4;
  std::map<int, Entity> byKey;
  for (int i = 0; i < count; ++i) {
    const Entity e = manager.CreateEntity(archetype);
    // Steps of 10 leave gaps, so the keys added later can fall between two existing neighbours
    // without a duplicate.
    manager.SetComponentData(e, Health{10 * i});
    manager.SetComponentData(e, Position{static_cast<float>(10 * i), 0});
    byKey[10 * i] = e;
  }
  // Deaths leave holes that respawns fill with keys from elsewhere.
  for (const int i : {1, capacity - 1, capacity + 3, 2 * capacity, 3 * capacity + 2}) {
    // The entity is looked up before its key is erased; the other way round at() would throw.
    manager.DestroyEntity(byKey.at(10 * i));
    byKey.erase(10 * i);
  }
  // One key lands between 0 and 10, one beyond the last key 10 * (count - 1), and one just after
  // 10 * capacity. Five rows died and three are added, so count - 2 remain and the last chunk ends
  // up two short of full.
  for (const int key : {5, 10 * count + 5, 10 * capacity + 5}) {
    const Entity e = manager.CreateEntity(archetype);
    manager.SetComponentData(e, Health{key});
    manager.SetComponentData(e, Position{static_cast<float>(key), 0});
    byKey[key] = e;
  }
  ASSERT_TRUE(manager.SortRows<Health>(archetype,
                                       [](const Health& h) { return static_cast<std::uint32_t>(h.Value); }));

  const KeyedWalk walk = WalkKeyedRows(manager, byKey);
  EXPECT_EQ(walk.Keys, KeysOf(byKey));
  for (std::size_t c = 0; c + 1 < walk.PerChunk.size(); ++c) EXPECT_EQ(walk.PerChunk[c], capacity);
  // The walk above went from rows to entities; this goes from entities to rows, so it also proves
  // that each handle was pointed at its row's new place.
  for (const auto& [key, entity] : byKey) {
    EXPECT_EQ(manager.GetComponentData<Health>(entity).Value, key);
    EXPECT_EQ(manager.GetComponentData<Position>(entity).X, static_cast<float>(key));
  }
}

// Sort after sort, with deaths, respawns and new chunks in between, as a host's rows live: each sort swaps
// the chunks' memory with its spares, so every other sort writes back into memory an earlier one left.
TEST(EntityManager, RepeatedSortsOverAGrowingArchetypeKeepEveryRowAndItsValues) {
  EntityManager manager;
  const auto archetype = manager.CreateArchetype<Position, Health>();
  const int capacity = archetype.ChunkCapacity();
  std::map<int, Entity> byKey;
  // A fixed seed makes the keys and deaths the same on each run, so a failure can be repeated. The
  // unsigned arithmetic below wraps around by definition.
  std::uint32_t state = 7;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  const auto add = [&] {
    // The remainder is taken while the value is still unsigned, so the key starts in 0 to 999999.
    // On a collision it is stepped up until free, as byKey can hold one entity per key.
    int key = static_cast<int>(next() % 1000000);
    while (byKey.contains(key)) ++key;
    const Entity e = manager.CreateEntity(archetype);
    manager.SetComponentData(e, Health{key});
    // Keys of this size are represented exactly in a float, so the later comparison of Y with -k
    // needs no tolerance.
    manager.SetComponentData(e, Position{static_cast<float>(key), static_cast<float>(-key)});
    byKey[key] = e;
  };
  for (int i = 0; i < capacity * 2; ++i) add();
  const auto key = [](const Health& h) { return static_cast<std::uint32_t>(h.Value); };
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    manager.SortRows<Health>(archetype, key);
    // Stops at the first wrong order, since later rounds would build on broken rows. SCOPED_TRACE
    // adds the round to the message.
    ASSERT_EQ(WalkKeyedRows(manager, byKey).Keys, KeysOf(byKey));
    for (const auto& [k, entity] : byKey) {
      ASSERT_TRUE(manager.Exists(entity));
      EXPECT_EQ(manager.GetComponentData<Position>(entity).Y, static_cast<float>(-k));
    }
    // A tenth die, then more are born than died: the archetype outgrows the chunks of the last sort.
    std::vector<int> dying;
    // Keys are collected first and erased in a second loop, because erasing the current element
    // would invalidate the iterator of this one.
    for (const auto& [k, entity] : byKey)
      if (next() % 10 == 0) dying.push_back(k);
    for (const int k : dying) {
      manager.DestroyEntity(byKey.at(k));
      byKey.erase(k);
    }
    // Each round grows the archetype by capacity / 2 + 1 rows. With a capacity of 100 the two full
    // chunks become 251 rows, then 302, 353 and so on.
    const std::size_t births = dying.size() + static_cast<std::size_t>(capacity) / 2 + 1;
    for (std::size_t b = 0; b < births; ++b) add();
  }
}

TEST(EntityManager, SortRowsRefusesAMissingKeyAndAWalkInProgress) {
  EntityManager manager;
  const auto archetype = manager.CreateArchetype<Position, Health>();
  // The keys 3, 2, 1 are out of order, so the sort attempted during the walk has real work to
  // refuse.
  for (int i = 0; i < 3; ++i) manager.SetComponentData(manager.CreateEntity(archetype), Health{3 - i});
  const auto key = [](const Velocity& v) { return static_cast<std::uint32_t>(v.X); };
  // The archetype has no Velocity, so there is no key to read, and the call throws rather than
  // returning false as for rows already in order.
  EXPECT_THROW(manager.SortRows<Velocity>(archetype, key), std::invalid_argument);
  auto& query = manager.CreateEntityQuery<Health>();
  EXPECT_THROW(query.ForEachChunk([&](ArchetypeChunk) {
    manager.SortRows<Health>(archetype, [](const Health& h) { return static_cast<std::uint32_t>(h.Value); });
  }),
               std::logic_error);
}

TEST(EntityManager, QueriesMatchAllAnyAndNoneAndSeeLaterArchetypes) {
  EntityManager manager;
  // Both queries exist before any entity does, so the counts below depend on them picking up
  // archetypes created later.
  auto& moving = manager.CreateEntityQuery(EntityQueryDesc::With<Position, Velocity>().Without<DeadTag>());
  auto& anyOf = manager.CreateEntityQuery(EntityQueryDesc::With<Position>().WithAny<Velocity, Health>());
  EXPECT_EQ(&moving,
            &manager.CreateEntityQuery(EntityQueryDesc::With<Position, Velocity>().Without<DeadTag>()));
  manager.CreateEntity<Position>();
  const Entity mover = manager.CreateEntity<Position, Velocity>();
  const Entity dead = manager.CreateEntity<Position, Velocity, DeadTag>();
  manager.CreateEntity<Position, Health>();
  EXPECT_EQ(moving.CalculateEntityCount(), 1);
  // The mover, the dead one and the one with Health match. The bare Position entity has neither of
  // the Any types, and this query does not exclude DeadTag.
  EXPECT_EQ(anyOf.CalculateEntityCount(), 3);
  // Losing the tag moves the entity to the archetype of Position and Velocity, so it starts to
  // match moving without the query being touched.
  manager.RemoveComponent<DeadTag>(dead);
  EXPECT_EQ(moving.CalculateEntityCount(), 2);

  moving.ForEach<Position, Velocity>([](Position& p, const Velocity& v) {
    p.X += v.X;
    p.Y += v.Y;
  });
  // Position starts at 0 and Velocity.Y at 2, so a single step gives 2; visiting the row twice
  // would give 4.
  EXPECT_EQ(manager.GetComponentData<Position>(mover).Y, 2);
  std::set<std::int32_t> seen;
  moving.ForEachWithEntity<Position>([&seen](Entity e, Position&) { seen.insert(e.Index); });
  EXPECT_EQ(seen, (std::set<std::int32_t>{mover.Index, dead.Index}));
}

TEST(EntityManager, StructuralChangeDuringIterationIsRefused) {
  EntityManager manager;
  const Entity e = manager.CreateEntity<Position>();
  auto& query = manager.CreateEntityQuery<Position>();
  EXPECT_THROW(query.ForEachChunk([&](ArchetypeChunk) { manager.DestroyEntity(e); }), std::logic_error);
  // The refused destroy must have had no effect: the exception left the callback before the entity
  // was touched.
  EXPECT_TRUE(manager.Exists(e));
  manager.DestroyEntity(e);  // unlocked again after the throw
  EXPECT_FALSE(manager.Exists(e));
}

// Each N is a distinct empty type, a cheap way to get many archetypes that all still match a query
// for Position.
template <int N>
struct Marker {};

// A callback that makes a new matching archetype and walks the same query again tops up the query's
// archetype list while the outer walk is on it; past its reserved room that reallocated the list under
// the outer loop.
TEST(EntityManager, NestedWalkThatTopsUpTheQueryIsSafe) {
  EntityManager manager;
  auto& query = manager.CreateEntityQuery<Position>();
  for (int combo = 0; combo < 16; ++combo) {  // 16 archetypes fill the query's reserved room
    const Entity e = manager.CreateEntity<Position>();
    // The bits of combo choose the markers: combo 5 is binary 0101 and gets Marker<0> and
    // Marker<2>. Each of the 16 values gives a different set, so each archetype ends up with one
    // entity.
    if (combo & 1) manager.AddComponent<Marker<0>>(e);
    if (combo & 2) manager.AddComponent<Marker<1>>(e);
    if (combo & 4) manager.AddComponent<Marker<2>>(e);
    if (combo & 8) manager.AddComponent<Marker<3>>(e);
  }
  int visited = 0;
  int nestedCount = 0;
  query.ForEach<Position>([&](Position&) {
    // Nests on the first visit only, while most of the outer walk is still ahead and would suffer
    // from a list that moved.
    if (visited++ == 0) {
      manager.CreateArchetype<Position, Marker<4>>();  // not a structural change
      nestedCount = query.CalculateEntityCount();
      query.ForEach<Position>([](Position& p) { p.X += 1; });
    }
  });
  EXPECT_EQ(visited, 16);
  // The seventeenth archetype matches the query but has no entities, so it lengthens the list
  // without changing the count.
  EXPECT_EQ(nestedCount, 16);
  EXPECT_EQ(query.ToEntityArray().size(), 16u);
}

TEST(EntityManager, ForEachOverATypeOutsideTheQueryIsAClearError) {
  EntityManager manager;
  manager.CreateEntity<Position>();
  manager.CreateEntity<Position, Health>();
  // Health sits in the Any set, not in All. ForEach must refuse it even though here each matching
  // entity happens to have one, since its types have to come from All.
  auto& query = manager.CreateEntityQuery(EntityQueryDesc::With<Position>().WithAny<Health>());
  try {
    query.ForEach<Position, Health>([](Position&, Health&) {});
    FAIL() << "a component outside the query's All set was walked";
  } catch (const std::logic_error& e) {
    // The message is checked for the type's name, which EXPECT_THROW cannot do; hence the try
    // block.
    EXPECT_NE(std::string(e.what()).find("Health"), std::string::npos) << e.what();
  }
  EXPECT_THROW(query.ForEachWithEntity<Velocity>([](Entity, Velocity&) {}), std::logic_error);
  int walked = 0;
  query.ForEach<Position>([&](Position&) { ++walked; });  // still usable; only the one with Health matches
  EXPECT_EQ(walked, 1);
}

TEST(EntityManager, ComponentFullTypeNameIsDotted) {
  // Namespaces are joined by dots instead of ::, and the unnamed namespace counts as a part, so
  // moving Position elsewhere changes the expected text.
  EXPECT_EQ(FullTypeNameOf<Position>(), "Platform.(anonymous namespace).Position");
}

}  // namespace
}  // namespace Platform
