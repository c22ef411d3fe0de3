// Tests of player ids and the entity registry: the id space and its bounds, slot choice and reuse,
// session teardown order and events, world routing and allocation-free enumeration.
#include "battle/world/entities_world.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/bot_data.h"
#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "framework/errors.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using Entities::PlayerId;

// The ids of the records of T in the order a walk over them meets them.
template <class T, class Key>
std::vector<std::uint16_t> WalkOrder(Platform::EntityManager& store, Key key) {
  // ForEach meets records in the order the store keeps them, so the returned list exposes the row
  // layout itself. That lets a test tell sorted rows from rows that can merely be looked up by id.
  std::vector<std::uint16_t> order;
  store.CreateEntityQuery<T>().template ForEach<T>([&](T& record) { order.push_back(key(record)); });
  return order;
}

template <class Sequence>
int Count(Sequence& sequence) {
  // Null entities are left out of the count, so a walk that handed out empty slots could not pass
  // for one that found live entities.
  int n = 0;
  for (Entity e : sequence) n += e.IsNull() ? 0 : 1;
  return n;
}

// The raw value is 16 + session * 16 + player, which keeps 0 … 15 free for null ids. For (4092:15)
// that is 16 + 65472 + 15 = 65503, and RawIndex takes the 16 off again to give a table index from
// 0: 65487. GetClientId keeps the player and swaps the session for 0.
TEST(PlayerId, LayoutAndTextForm) {
  EXPECT_EQ(PlayerId(0, 0).Raw(), 16);
  EXPECT_EQ(PlayerId(0, 0).ToString(), "(0:0)");
  EXPECT_EQ(PlayerId(4092, 15).Raw(), 65503);
  EXPECT_EQ(PlayerId(4092, 15).RawIndex(), 65487);
  EXPECT_EQ(PlayerId(3, 5).ToString(), "(3:5)");
  EXPECT_EQ(PlayerId().ToString(), "Null");
  EXPECT_TRUE(PlayerId().IsNull());
  EXPECT_EQ(PlayerId::GetClientId(PlayerId(7, 3)), PlayerId(0, 3));
}

// Sessions end at 4092 and players at 15, so 4093 and 16 are the first values refused. The
// negative cases need a check on the int before it is narrowed to 16 bits, where -1 would turn
// into a large positive number.
TEST(PlayerId, ConstructionOutsideTheIdSpaceNamesTheParameter) {
  struct Case {
    int session, player;
    const char* param;
  };
  for (const Case c :
       {Case{4093, 0, "session"}, Case{0, 16, "player"}, Case{-1, 0, "session"}, Case{0, -1, "player"}}) {
    try {
      PlayerId(c.session, c.player);
      // Reached only when the constructor accepts the pair; without it a missing exception would
      // let the case pass unnoticed.
      ADD_FAILURE() << c.session << "," << c.player;
    } catch (const Lumora::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
}

TEST(PlayerId, NullIdAccessorsThrow) {
  // Null is a range, not just 0: each raw value below 16 names no session or player, so the
  // accessors throw instead of computing from it.
  for (std::uint16_t raw : {0, 1, 15}) {
    EXPECT_THROW((void)PlayerId(raw).SessionId(), Lumora::InvalidOperationException) << raw;
    EXPECT_THROW((void)PlayerId(raw).RawIndex(), Lumora::InvalidOperationException) << raw;
  }
  try {
    (void)PlayerId().Player();
  } catch (const Lumora::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "id is null");
  }
}

// Raw ids come from the wire unchecked; only 16 … 65503 may reach the tables.
TEST_F(BattleWorldTest, RawIdsOutsideTheIdSpaceAreAbsentInEveryLookup) {
  // Session 4092 is the last one, and filling its 16 slots occupies the very end of the id space.
  // An id just past it, such as 65504, then sits next to a live player and pawn, so a bound that
  // is off by one would show.
  MakeSession(4092);
  // The first player made in the session takes slot 0, which is why this entity is compared with
  // PlayerId(4092, 0) below.
  const Entity last = MakePlayer(4092);
  for (int i = 0; i < 15; ++i) MakePlayer(4092);
  EntitiesWorld::CreateMob(Server(), PlayerId(4092, 15));
  struct Case {
    std::uint16_t raw;
    bool valid;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{15, false}, Case{16, true}, Case{65503, true},
                       Case{65504, false}, Case{65535, false}}) {
    const PlayerId id(c.raw);
    EXPECT_EQ(id.IsValid(), c.valid) << c.raw;
    if (!c.valid) {
      EXPECT_TRUE(EntitiesWorld::GetPlayerFromId(id).IsNull()) << c.raw;
      EXPECT_TRUE(EntitiesWorld::GetMobFromId(id).IsNull()) << c.raw;
      // Destroying by an id outside the space has to be a quiet no-op, not an error.
      EXPECT_NO_THROW(EntitiesWorld::DestroyMob(Server(), id)) << c.raw;
    }
  }
  // The raw constructor and the session and player pair must lead to the same entity: 65503 is
  // (4092:15).
  EXPECT_EQ(EntitiesWorld::GetPlayerFromId(PlayerId(65503)),
            EntitiesWorld::GetPlayerFromId(PlayerId(4092, 15)));
  EXPECT_EQ(EntitiesWorld::GetPlayerFromId(PlayerId(4092, 0)), last);
  // These sessions fit in 16 bits but their ids do not belong to the space; for 4095 the sum 16 +
  // 4095 * 16 is 65536, one more than 16 bits hold. Lookups therefore answer with absent values:
  // no entity, a record whose _sessionId is 0, an empty walk.
  for (std::uint16_t session : {4093, 4095, 65535}) {
    EXPECT_FALSE(EntitiesWorld::SessionExists(session));
    EXPECT_TRUE(EntitiesWorld::GetGameSessionEntity(session).IsNull());
    EXPECT_EQ(EntitiesWorld::GetGameSession(session)._sessionId, 0);
    EXPECT_EQ(Count(EntitiesWorld::EnumeratePlayers(session)), 0);
  }
}

TEST_F(BattleWorldTest, SlotsAreTakenLowestFirstAndReused) {
  MakeSession(3);
  std::vector<PlayerId> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(EntitiesWorld::GetIdFromPlayer(MakePlayer(3), Server()));
  EXPECT_EQ(ids, (std::vector<PlayerId>{PlayerId(3, 0), PlayerId(3, 1), PlayerId(3, 2)}));
  // Slot 2 is still taken when slot 1 is freed. A counter that only moved forward would give the
  // next player slot 3; the search from the bottom gives 1.
  EntitiesWorld::DestroyPlayer(Server(), EntitiesWorld::GetPlayerFromId(PlayerId(3, 1)));
  EXPECT_EQ(EntitiesWorld::GetIdFromPlayer(MakePlayer(3), Server()), PlayerId(3, 1));
  // Three players are alive here, so 13 more fill all 16 slots and the next one has nowhere to go.
  for (int i = 0; i < 13; ++i) MakePlayer(3);
  try {
    MakePlayer(3);
    ADD_FAILURE() << "the 17th player found a slot";
  } catch (const Lumora::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "No free player entity slot in session 3");
  }
}

// In the client world the caller names the id instead of having a slot chosen, so a clash is
// possible and must throw rather than replace the live player. A null id is a different error,
// ArgumentNullException, for players and mobs alike.
TEST_F(BattleWorldTest, ClientPlayersTakeTheGivenIdAndRefuseAnOccupiedSlot) {
  MakeSession(0);
  PlayerData data;
  data.Id = PlayerId(0, 4);
  EntitiesWorld::CreatePlayer(Client(), PlayerId(0, 4), data);
  EXPECT_THROW(EntitiesWorld::CreatePlayer(Client(), PlayerId(0, 4), data),
               Lumora::InvalidOperationException);
  EXPECT_THROW(EntitiesWorld::CreatePlayer(Client(), PlayerId(), data), Lumora::ArgumentNullException);
  EXPECT_THROW(EntitiesWorld::CreateMob(Client(), PlayerId()), Lumora::ArgumentNullException);
}

TEST_F(BattleWorldTest, SessionTeardownRemovesPlayersBotsAndPawnsThenRaisesTheEvent) {
  MakeSession(0);
  const Entity player = MakePlayer(0);
  PlayerData data = Client().GetComponentData<PlayerData>(player);
  const Entity bot = EntitiesWorld::CreateBot(Client(), 2, data);
  // The copy is stored again after CreateBot has worked with it, so that a change made to it there
  // reaches the player's record.
  Client().SetComponentData(player, data);
  const Entity mob = EntitiesWorld::CreateMob(Client(), data.Id);
  Entities::MobData mobData;
  mobData._id = data.Id;
  Client().SetComponentData(mob, mobData);

  std::vector<std::string> events;
  // The handler looks at the world while the event is being raised, which is what makes the order
  // testable: by then the session must no longer exist and its player, bot and pawn must be gone.
  // Checks placed after DestroySession could not tell whether the event came too early.
  Lumora::EventSubscription<std::uint16_t> sub(EntitiesWorld::SessionDestroyed(), [&](std::uint16_t id) {
    events.push_back("destroyed " + std::to_string(id) +
                     (EntitiesWorld::SessionExists(id) ? " live" : " gone"));
    events.push_back(Client().Exists(player) || Client().Exists(bot) || Client().Exists(mob) ? "leftovers"
                                                                                             : "clean");
  });
  EntitiesWorld::DestroySession(0);
  EXPECT_EQ(events, (std::vector<std::string>{"destroyed 0 gone", "clean"}));
  EXPECT_TRUE(EntitiesWorld::GetPlayerFromId(data.Id).IsNull());
  EXPECT_TRUE(EntitiesWorld::GetMobFromId(data.Id).IsNull());
}

// Pawns that die and respawn take whatever row is free, so a session's records drift apart; the sort puts
// players, bots and pawns back in id order, and every id still finds its own records.
TEST_F(BattleWorldTest, PawnRecordSortPutsPlayersBotsAndPawnsInIdOrder) {
  auto& store = Server();
  std::vector<PlayerId> ids;
  // Sessions go up and slots are taken lowest first, so ids is already ascending: raw 32 … 35 for
  // session 1, 48 … 51 for session 2 and 64 … 67 for session 3. It serves as the expected order
  // later.
  for (std::uint16_t session = 1; session <= 3; ++session) {
    MakeSession(session);
    for (int seat = 0; seat < 4; ++seat) {
      const Entity player = MakePlayer(session, 0);
      PlayerData data = store.GetComponentData<PlayerData>(player);
      EntitiesWorld::CreateBot(store, static_cast<std::uint8_t>(seat), data);
      store.SetComponentData(player, data);
      ids.push_back(data.Id);
    }
  }
  // Pawns created in reverse, then two of them die and respawn: rows far from id order.
  const auto spawn = [&store](PlayerId id) {
    Entities::MobData mob;
    mob._id = id;
    store.SetComponentData(EntitiesWorld::CreateMob(store, id), mob);
  };
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) spawn(*it);
  // ids[5] is (2:1) and ids[0] is (1:0), so the gaps open in the middle and at one end of the rows
  // rather than side by side.
  for (const PlayerId id : {ids[5], ids[0]}) {
    EntitiesWorld::DestroyMob(store, id);
    spawn(id);
  }

  EntitiesWorld::SortPawnRecords(store);

  std::vector<std::uint16_t> expected;
  for (const PlayerId id : ids) expected.push_back(id._data);
  EXPECT_EQ(WalkOrder<Entities::MobData>(store, [](auto& mob) { return mob.Id()._data; }), expected);
  EXPECT_EQ(WalkOrder<PlayerData>(store, [](auto& player) { return player.Id._data; }), expected);
  EXPECT_EQ(WalkOrder<AI::BotData>(store, [](auto& bot) { return bot.Owner._data; }), expected);
  // Sorting moves rows under existing entities. The lookups by id must still reach the right
  // record afterwards, which the order checks above would not reveal.
  for (const PlayerId id : ids) {
    EXPECT_EQ(store.GetComponentData<Entities::MobData>(EntitiesWorld::GetMobFromId(id)).Id(), id);
    EXPECT_EQ(store.GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(id)).Id, id);
  }
}

// The leaver walks read only the sessions listed with a count above 0, so every way a uid comes or goes
// must move the count and the list.
TEST_F(BattleWorldTest, RealGamersAreCountedThroughCreationSeatingAndDestruction) {
  const auto listed = [] {
    const auto sessions = EntitiesWorld::SessionsWithRealGamers();
    return std::vector<std::uint16_t>(sessions.begin(), sessions.end());
  };
  MakeSession(2);
  MakeSession(3);
  MakeSession(5);
  // Session 5 gets its gamer before session 2 does. A list kept in order of arrival would read 5,
  // 2, so the expected {2, 5} proves that it is kept ascending.
  MakePlayer(5, 55);
  const Entity human = MakePlayer(2, 77);
  const Entity bot = MakePlayer(2, 0);
  MakePlayer(3, 0);
  EXPECT_EQ(EntitiesWorld::RealGamers(2), 1);
  EXPECT_EQ(EntitiesWorld::RealGamers(3), 0) << "a bot seat is not counted";
  EXPECT_EQ(listed(), (std::vector<std::uint16_t>{2, 5})) << "ascending, bot-only sessions left out";

  // Rewrites the whole record through SeatPlayer, as a joiner's arrival would. Level changes each
  // time to show that only a uid going from 0 to nonzero or back moves the count.
  const auto seat = [&](Entity player, std::uint64_t uid) {
    PlayerData data = Server().GetComponentData<PlayerData>(player);
    data.Uid = uid;
    data.Level = static_cast<std::uint8_t>(data.Level + 1);  // other fields change freely
    EntitiesWorld::SeatPlayer(Server(), player, data);
  };
  // The steps build on each other and must run in this order. Starting from one gamer, 0 to 5005
  // adds one, 5005 to 5005 and 77 to 78 add nothing, 78 to 0 takes one off, and 0 to 0 leaves 1.
  const struct {
    const char* step;
    Entity player;
    std::uint64_t uid;
    int expected;
  } steps[] = {
      {"a joiner takes the bot's seat", bot, 5005, 2}, {"a real gamer's record rewritten", bot, 5005, 2},
      {"a uid replaced by another", human, 78, 2},     {"a seat handed back to a bot", human, 0, 1},
      {"a bot's record rewritten", human, 0, 1},
  };
  for (const auto& s : steps) {
    seat(s.player, s.uid);
    EXPECT_EQ(EntitiesWorld::RealGamers(2), s.expected) << s.step;
    EXPECT_EQ(listed(), (std::vector<std::uint16_t>{2, 5})) << s.step;
  }
  EXPECT_EQ(Server().GetComponentData<PlayerData>(bot).Uid, 5005u) << "the record is written";

  // The names no longer match the seats: the entity called bot now carries uid 5005 and human
  // carries 0. Destroying the first takes the count from 1 to 0; destroying the second must not
  // push it below.
  EntitiesWorld::DestroyPlayer(Server(), bot);
  EXPECT_EQ(EntitiesWorld::RealGamers(2), 0);
  EXPECT_EQ(listed(), (std::vector<std::uint16_t>{5})) << "the last gamer gone";
  EntitiesWorld::DestroyPlayer(Server(), human);
  EXPECT_EQ(EntitiesWorld::RealGamers(2), 0) << "a bot's destruction takes nothing off";

  // Two gamers are still seated when the session goes, so teardown has to take off both and not
  // just one.
  MakePlayer(2, 9);
  MakePlayer(2, 10);
  EntitiesWorld::DestroySession(2);
  EXPECT_EQ(EntitiesWorld::RealGamers(2), 0) << "teardown";
  EntitiesWorld::DestroySession(5);
  EXPECT_TRUE(listed().empty()) << "teardown";
  EXPECT_EQ(EntitiesWorld::RealGamers(PlayerId::SessionsCapacity), 0) << "outside the id space";
}

TEST_F(BattleWorldTest, BotDataStartsDeadWithItsLevelClamped) {
  const auto bot = AI::BotData::CreateNew(3, PlayerId(1, 2), 0);
  EXPECT_EQ(bot.Level, 1);
  EXPECT_EQ(bot.AI.BotIndex, 3);
  // NaN marks a state with no end time yet. It compares unequal even to itself, so an equality
  // check could not test for it.
  EXPECT_TRUE(std::isnan(bot.AI.StateEndTime));
  EXPECT_EQ(AI::BotData::CreateNew(0, PlayerId(1, 2), 200).Level, 100);
}

// The refused call must leave no trace: the first entity stays registered and no second creation
// event is raised. Once the session is destroyed, its id can be used again.
TEST_F(BattleWorldTest, CreatingASessionOverALiveOneIsRefused) {
  int created = 0;
  Lumora::EventSubscription<std::uint16_t> sub(EntitiesWorld::SessionCreated(),
                                               [&](std::uint16_t) { ++created; });
  const Entity first = MakeSession(5);
  MakePlayer(5);
  EXPECT_THROW(MakeSession(5), Lumora::InvalidOperationException);
  EXPECT_EQ(EntitiesWorld::GetGameSessionEntity(5), first);
  EXPECT_EQ(created, 1);
  EntitiesWorld::DestroySession(5);
  EXPECT_NO_THROW(MakeSession(5));
}

TEST_F(BattleWorldTest, SessionsRouteToTheirWorldAndAnAbsentWorldAnswersAbsent) {
  // Session 0 belongs to the client world; ids from 1 to 4092 belong to the server world.
  EXPECT_EQ(EntitiesWorld::GetEntityManager(0), &Client());
  for (std::uint16_t id : {1, 5, 4092}) EXPECT_EQ(EntitiesWorld::GetEntityManager(id), &Server()) << id;
  MakeSession(7);
  // The server world goes while session 7 is still alive. From then on its lookups, its
  // enumeration and even a late DestroySession must cope with a null entity manager without
  // throwing.
  EntitiesWorld::DestroyBattleWorld(server);
  EXPECT_EQ(EntitiesWorld::GetEntityManager(7), nullptr);
  EXPECT_FALSE(EntitiesWorld::SessionExists(7));
  GameModeData record;
  EXPECT_FALSE(EntitiesWorld::TryGetGameSession(7, record));
  EXPECT_NO_THROW(EntitiesWorld::DestroySession(7));
  EXPECT_EQ(Count(EntitiesWorld::EnumerateMobs(7)), 0);
  EXPECT_EQ(CountLog("[EntitiesWorld] - DestroyBattleWorld: Destroy world BattleServer"), 1u);
}

TEST_F(BattleWorldTest, EnumerationsListLiveSlotsInOrderAndAllocateNothing) {
  MakeSession(2);
  MakeSession(9);
  for (int i = 0; i < 16; ++i) MakePlayer(2);
  for (int slot : {1, 4, 15}) {
    const Entity mob = EntitiesWorld::CreateMob(Server(), PlayerId(2, slot));
    (void)mob;
  }
  // A mob handle whose entity lacks MoveData is not a pawn for the walk.
  const Entity stray = Server().CreateEntity<Entities::MobData>();
  (void)stray;
  std::vector<PlayerId> mobs;
  for (Entity mob : EntitiesWorld::EnumerateMobs(2))
    mobs.push_back(Server().GetComponentData<Entities::MobData>(mob)._id);
  EXPECT_EQ(mobs.size(), 3u);
  // The span is indexed by player number, so slots[4] belongs to (2:4), and a player without a
  // pawn shows a null Mob.
  const auto slots = EntitiesWorld::SessionSlots(2);
  ASSERT_EQ(slots.size(), 16u);
  EXPECT_EQ(slots[4].Mob, EntitiesWorld::GetMobFromId(PlayerId(2, 4)));
  EXPECT_TRUE(slots[5].Mob.IsNull());
  EXPECT_TRUE(EntitiesWorld::SessionSlots(3).empty()) << "no session, no slots";

  int players = 0, pawns = 0;
  ::Testing::AllocationCounter counter;
  // Plain integer sums keep assertions out of the measured loop, so the counter sees the walks
  // alone. A hundred rounds give 16 * 100 = 1600 players and 3 * 100 = 300 pawns; session 9 is
  // empty and adds nothing.
  for (int frame = 0; frame < 100; ++frame) {
    for (Entity p : EntitiesWorld::EnumeratePlayers(2)) players += p.IsNull() ? 0 : 1;
    for (Entity m : EntitiesWorld::EnumerateMobs(2)) pawns += m.IsNull() ? 0 : 1;
    for (Entity p : EntitiesWorld::EnumeratePlayers(9)) players += p.IsNull() ? 0 : 1;
  }
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(players, 1600);
  EXPECT_EQ(pawns, 300);
  const auto sessions = EntitiesWorld::EnumerateSessions(false);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].second._sessionId, 2);
}

// A client knows its session as 0 while the host knows it by another number. GetHostId bridges the
// two through the client record, turning (0:3) into (42:3), yet SessionId() on that same record
// still answers 0.
TEST_F(BattleWorldTest, HostIdOfAClientIdUsesTheClientRecordsServerSession) {
  GameModeData clientCopy;
  clientCopy._sessionId = 42;  // the host's id, kept in the client copy
  EntitiesWorld::CreateSession(Client(), clientCopy);
  EXPECT_EQ(PlayerId::GetHostId(PlayerId(0, 3)), PlayerId(42, 3));
  EXPECT_EQ(EntitiesWorld::GetGameSession(0).SessionId(), 0);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
