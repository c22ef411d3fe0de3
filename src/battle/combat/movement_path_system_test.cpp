// Tests of path search, the per-world path cache, MoveTo, free points and per-frame path movement over a
// small authored scene.
#include "battle/combat/movement_path_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/combat/movement_test_support_test.h"
#include "battle/world/path_cache.h"
#include "battle/world/player_data.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using Movement::MoveData;
using Movement::Movement_PathSystem;
using Movement::PathCache;
using Movement::ShootPointId;

// Lists the segments in travel order, so a test can compare a whole route in one expectation.
std::vector<std::string> SegmentNames(const PathCache& cache, std::uint16_t index) {
  std::vector<std::string> names;
  for (int i = 0; i < cache.GetPathSegmentsCount(index); ++i)
    names.push_back(cache.GetPathSegment(index, i).Segment->name());
  return names;
}

TEST_F(MovementTest, SegmentsRegisterOnlyAtTheEndsTheyMayBeLeftFrom) {
  auto* oneWay = Find<WaySegment>("S_W1_W2");
  ASSERT_NE(oneWay, nullptr);
  EXPECT_EQ(Find("W1")->ConnectedSegments().size(), 4u);  // P10-W1, W1-W2, W1-WH, P11-W1
  EXPECT_EQ(Find("WX")->ConnectedSegments().size(), 1u);

  // A one-way segment made by hand lists only at its departure end.
  auto* a = Platform::GameObject::Create("A")->AddComponent<WayPoint>();
  auto* b = Platform::GameObject::Create("B")->AddComponent<WayPoint>();
  auto* s = Platform::GameObject::Create("A-B")->AddComponent<WaySegment>();
  s->_direction = static_cast<std::int32_t>(WaySegment::EDirection::OneWay1To2);
  // The direction and both ends are set before Initialize, because that call enters the segment at
  // its ends and must know which of them it may be left from.
  s->SetEnds(a->transform(), b->transform());
  s->Initialize();
  EXPECT_EQ(a->ConnectedSegments().size(), 1u);
  EXPECT_TRUE(b->ConnectedSegments().empty());
  // Two segments to one destination: the earlier one is found.
  auto* s2 = Platform::GameObject::Create("A-B 2")->AddComponent<WaySegment>();
  // No direction is set on this one, and the last expectation below shows that it can be walked
  // both ways.
  s2->SetEnds(a->transform(), b->transform());
  s2->Initialize();
  EXPECT_EQ(a->FindSegment(*b).Segment, s);
  EXPECT_FALSE(a->FindSegment(*b).Reversed);
  // From b only the second segment is listed, since the one-way one is not, so the way back to a
  // runs along it in reverse.
  EXPECT_TRUE(b->FindSegment(*a).Reversed);
}

TEST_F(MovementTest, SpawnedMobStandsOnItsPointAtTheDesignSpeed) {
  const MoveData spawned(Point(1, 2));
  EXPECT_EQ(spawned.ShootPointId, Point(1, 2));
  // A mob that hasn't moved has itself as its previous point, so the two ids never disagree before
  // the first move.
  EXPECT_EQ(spawned.PrevShootPointId, Point(1, 2));
  EXPECT_FALSE(spawned.IsMoving());
  EXPECT_EQ(spawned.Speed, MoveData::DesignSpeed());
  EXPECT_GT(MoveData::DesignSpeed(), 0.0f);
}

TEST_F(MovementTest, CurveStepsAtConstantSpeedAndStaysFiniteOnDegenerateSegments) {
  auto* segment = Find<WaySegment>("S_W1_W2");  // straight, 10 long
  float t = 0.25f;
  const glm::vec3 at = segment->GetSegmentPoint(t, false);
  // A zero distance must change neither the position nor t, or a mover would drift in frames
  // without elapsed time.
  EXPECT_EQ(segment->GetSegmentPointAtConstantSpeed(t, 0, false), at);
  EXPECT_EQ(t, 0.25f);
  t = 0;
  const glm::vec3 beyond = segment->GetSegmentPointAtConstantSpeed(t, 30, false);
  // Thirty units on a segment of ten must push t past 1 instead of stopping it just below:
  // StepAlong recognises the end of a segment by t no longer being less than 1.
  EXPECT_GT(t, 1.0f);
  EXPECT_EQ(beyond, segment->GetSegmentPoint(t, false));  // on the curve's extension past the end
  t = 0;
  // A frame's step (a quarter metre) covers about that arc length.
  const glm::vec3 stepped = segment->GetSegmentPointAtConstantSpeed(t, 0.25f, false);
  // The step is approximately constant in arc length, hence the tolerance of 0.03 on 0.25.
  EXPECT_NEAR(glm::length(stepped - segment->Point1()), 0.25f, 0.03f);
  EXPECT_NEAR(segment->GetLength(), 10.0f, 0.01f);

  // Coincident ends: the point is that end whatever t, the tangents stay zero, steps stay finite.
  auto* a = Platform::GameObject::Create("Same")->AddComponent<WayPoint>();
  auto* s = Platform::GameObject::Create("Same-Same")->AddComponent<WaySegment>();
  a->transform()->SetPosition(glm::vec3(1, 2, 3));
  // Both ends are the same transform, which gives a segment of zero length.
  s->SetEnds(a->transform(), a->transform());
  s->Initialize();
  // The two control points lie far from the ends, so a plain curve evaluation would leave the
  // shared end; the result must not.
  EXPECT_EQ(
      WaySegment::GetBezierPoint(0.7f, {glm::vec3(1, 2, 3), glm::vec3(1, 2, 3), glm::vec3(5), glm::vec3(-5)}),
      glm::vec3(1, 2, 3));
  EXPECT_EQ(s->Tangent1, glm::vec3(0));
  t = 0;
  const glm::vec3 p = s->GetSegmentPointAtConstantSpeed(t, 1e-3f, false);
  // StepAlong keeps t in SegmentLerp between frames, so a value that isn't finite would spread
  // from one step into the following ones.
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_EQ(CountLog("Same-Same has bad tangents"), 4u);
}

TEST_F(MovementTest, SearchStopsAtFirstContactAndNeverPassesThroughShootPoints) {
  PathCache& cache = PathCache::Of(Server());
  // W1 reaches W2 directly (3) before the hidden detour (2) is settled: the first contact wins.
  const auto direct = cache.GetPath(Find("W1"), Find("W2"));
  EXPECT_EQ(SegmentNames(cache, direct), std::vector<std::string>{"S_W1_W2"});
  // From a shoot point across the graph, the cheaper hidden detour is found once it is open first.
  const auto across = cache.GetPath(Find("P1_0"), Find("P2_0"));
  EXPECT_EQ(SegmentNames(cache, across),
            (std::vector<std::string>{"S_P10_W1", "S_W1_WH", "S_WH_W2", "S_W2_P20"}));
  // Both indices count from the start of the path; the names tell from which side the search runs.
  // Here segments 1 and 2 are hidden, so the first hidden one is 1 and the last is 2, although it
  // is second from the end.
  EXPECT_EQ(cache.GetHiddenSegmentIndexFromStart(across), 1);
  EXPECT_EQ(cache.GetHiddenSegmentIndexFromEnd(across), 2);
  EXPECT_EQ(cache.GetPathEndPoint(across), glm::vec3(0, 0, 30));
  // WX hangs off the shoot point P1_1 only: no path may pass through it.
  EXPECT_EQ(cache.GetPath(Find("W1"), Find("WX")), PathCache::ErrorPath);
  // Cached: the same index, no new entry.
  const std::size_t count = cache.Count();
  EXPECT_EQ(cache.GetPath(Find("P1_0"), Find("P2_0")), across);
  EXPECT_EQ(cache.Count(), count);
  // Exactly one hit: the earlier searches had to be computed, and just the repeated one came from
  // the cache.
  EXPECT_EQ(CountLog("from cache, index"), 1u);
}

TEST_F(MovementTest, EachWorldKeepsItsOwnCache) {
  PathCache& serverCache = PathCache::Of(Server());
  PathCache& clientCache = PathCache::Of(Client());
  // An assertion, because the rest would prove nothing if both names referred to one cache.
  ASSERT_NE(&serverCache, &clientCache);
  const auto index = clientCache.GetPath(Find("P1_0"), Find("P2_0"));
  serverCache.GetPath(Find("W1"), Find("W2"));
  serverCache.Clear();
  // Clearing the server's cache must leave the client's four segments in place, since a client mob
  // may still hold that index in its PathIndex.
  EXPECT_EQ(clientCache.GetPathSegmentsCount(index), 4);
}

TEST_F(MovementTest, MoveToTheSamePointOrAnUnknownPointLeavesTheMobStanding) {
  const auto mob = MakeMob(1, Point(1, 0));
  MoveData move = Server().GetComponentData<MoveData>(mob);
  const MoveData before = move;
  move.MoveTo(Server(), mob, Point(1, 0), 3, false);
  // Compares the whole component byte by byte, so a move to the mob's own point must not touch a
  // single field, not even the cooldown passed as 3.
  EXPECT_EQ(std::memcmp(&move, &before, sizeof move), 0);
  // The undefined id, a group the scene doesn't have, and an index missing from a group it does
  // have.
  for (ShootPointId bad : {ShootPointId::Undefined(), Point(40, 0), Point(2, 3)}) {
    move.MoveTo(Server(), mob, bad, 3, false);
    EXPECT_FALSE(move.IsMoving());
    // The mob must go on naming the point it stands on, otherwise the occupancy queries would
    // block the wrong one.
    EXPECT_EQ(move.ShootPointId, Point(1, 0));
    EXPECT_EQ(move.PathIndex, MoveData::ErrorPath);
  }
  // One line for each of the three bad ids, and none for the move to the same point.
  EXPECT_EQ(CountLog("Path not found for"), 3u);
}

TEST_F(MovementTest, ServerAndClientWalkTheSameSegmentsToTheSamePoint) {
  const auto serverMob = MakeMob(1, Point(1, 0));
  const auto clientMob = MakeMob(0, Point(1, 0));
  for (auto [manager, mob] : {std::pair{&Server(), serverMob}, std::pair{&Client(), clientMob}}) {
    MoveData move = manager->GetComponentData<MoveData>(mob);
    move.MoveTo(*manager, mob, Point(2, 0), 3, false);
    ASSERT_TRUE(move.IsMoving());
    // MoveTo changed a local copy of the move data, so it has to be written back before the system
    // can see it.
    manager->SetComponentData(mob, move);
  }
  int frames = 0;
  bool sawHidden = false;
  // The frame limit ends the loop if the mob never arrives; 500 frames of 0.05 s are 25 s of
  // walking.
  while (Server().GetComponentData<MoveData>(serverMob).IsMoving() && frames < 500) {
    Step(0.05f);
    ++frames;
    const auto s = Server().GetComponentData<Entities::MobData>(serverMob);
    const auto c = Client().GetComponentData<Entities::MobData>(clientMob);
    // Compared exactly and after every frame: both worlds apply the same steps to the same
    // segments, so there is no rounding difference to allow for.
    EXPECT_EQ(s.Position, c.Position);
    ASSERT_TRUE(std::isfinite(s.Position.x) && std::isfinite(s.BodyAngle));
    sawHidden |= !Server().GetComponentData<MoveData>(serverMob).IsVisible();
  }
  // Proves that the route went through the hidden detour, so the comparison covered both branches
  // of StepAlong.
  EXPECT_TRUE(sawHidden);
  const auto s = Server().GetComponentData<Entities::MobData>(serverMob);
  EXPECT_EQ(s.Position, glm::vec3(0, 0, 30));
  // The yaw of the end point, which Arrive sets in place of the walking direction.
  EXPECT_NEAR(s.BodyAngle, 180.0f, 1e-3f);
  EXPECT_EQ(s.States.MobState(), Entities::Mob::EState::Idle);
  EXPECT_FALSE(Client().GetComponentData<MoveData>(clientMob).IsMoving());
  // One line from each world.
  EXPECT_EQ(CountLog("finished movement at (P2_0, type CoverLow)"), 2u);
}

TEST_F(MovementTest, MoveWaitsLongerFromCover) {
  for (bool fromCover : {false, true}) {
    // The ids differ because the mob of the first round still exists in the second.
    const auto mob = MakeMob(1, Point(1, 0), fromCover ? 2 : 1);
    MoveData move = Server().GetComponentData<MoveData>(mob);
    move.MoveTo(Server(), mob, Point(2, 0), 0, fromCover);
    Server().SetComponentData(mob, move);
    const glm::vec3 start = Server().GetComponentData<Entities::MobData>(mob).Position;
    float waited = 0;
    while (Server().GetComponentData<Entities::MobData>(mob).Position == start && waited < 2) {
      Step(0.05f);
      waited += 0.05f;
    }
    // Waiting ends in whole frames of 0.05 s: 0.67 is passed in the 14th, at 0.70, and 0.1 is
    // reached in the second. The tolerance is about half a frame, so being one frame off fails.
    EXPECT_NEAR(waited, fromCover ? 0.7f : 0.1f, 0.026f) << "from cover " << fromCover;
  }
}

TEST_F(MovementTest, HiddenRunIsCrossedInOneFrameAndAHiddenLastSegmentInTheNext) {
  const auto mob = MakeMob(1, Point(1, 0));
  MoveData move = Server().GetComponentData<MoveData>(mob);
  move.MoveTo(Server(), mob, Point(2, 1), 0, false);  // P10-W1 visible, then W1-WH, WH-W2, W2-P21 hidden
  Server().SetComponentData(mob, move);
  int frames = 0;
  // Walks the visible first segment; the index turns to 1 in the frame that completes it.
  while (Server().GetComponentData<MoveData>(mob).SegmentIndex == 0 && frames < 200) {
    Step(0.05f);
    ++frames;
  }
  EXPECT_EQ(Server().GetComponentData<MoveData>(mob).SegmentIndex, 1);
  Step(0.05f);
  // From index 1 the run covers segments 1 and 2 and then moves on to 3. The last segment is
  // hidden too, but it is left for the next frame.
  EXPECT_EQ(Server().GetComponentData<MoveData>(mob).SegmentIndex, 3);
  EXPECT_EQ(Server().GetComponentData<Entities::MobData>(mob).Position, glm::vec3(0, 0, 20));
  // Still hidden, as the visibility comes from the segment just crossed.
  EXPECT_FALSE(Server().GetComponentData<MoveData>(mob).IsVisible());
  Step(0.05f);
  EXPECT_FALSE(Server().GetComponentData<MoveData>(mob).IsMoving());
  EXPECT_EQ(Server().GetComponentData<Entities::MobData>(mob).Position, glm::vec3(10, 0, 30));
  // The last segment was hidden, so it is arrival that makes the mob visible again.
  EXPECT_TRUE(Server().GetComponentData<MoveData>(mob).IsVisible());
}

TEST_F(MovementTest, MoveWhosePathIsGoneEndsAtItsDestination) {
  const auto mob = MakeMob(1, Point(1, 0));
  MoveData move = Server().GetComponentData<MoveData>(mob);
  move.MoveTo(Server(), mob, Point(2, 0), 0, false);
  // Overwritten after MoveTo, so the mob is moving and has a valid destination but an index the
  // cache can't resolve.
  move.PathIndex = 4000;
  Server().SetComponentData(mob, move);
  // One frame is enough, because the missing path is noticed before the start delay is applied.
  Step(0.05f);
  EXPECT_FALSE(Server().GetComponentData<MoveData>(mob).IsMoving());
  EXPECT_EQ(Server().GetComponentData<Entities::MobData>(mob).Position, glm::vec3(0, 0, 30));
  // A single line shows that the move really ended and the error isn't repeated.
  EXPECT_EQ(CountLog("has no path 4000"), 1u);
}

TEST_F(MovementTest, FreePointsJumpOccupiedNeighbours) {
  MakeMob(1, Point(1, 0), 1);
  MakeMob(1, Point(1, 1), 2);
  MakeMob(1, Point(1, 2), 3);
  // Indices 1 and 2 are taken, so the search goes on to 3.
  EXPECT_EQ(Movement_PathSystem::GetFreePointRight(Point(1, 0), 1, 0), Point(1, 3));
  EXPECT_EQ(Movement_PathSystem::GetFreePointLeft(Point(1, 0), 1, 0), ShootPointId::Undefined());
  EXPECT_EQ(Movement_PathSystem::GetFreePointRight(Point(1, 3), 1, 0), ShootPointId::Undefined());
  // The search runs through 2, 1 and 0 and finds all of them occupied.
  EXPECT_EQ(Movement_PathSystem::GetFreePointLeft(Point(1, 3), 1, 0), ShootPointId::Undefined());
  // With one free point left the random draw has a single outcome, so the result can be compared
  // exactly.
  EXPECT_EQ(Movement_PathSystem::GetFreePoint(Movement::ShootGroupId(1), 1, 0), Point(1, 3));
  MakeMob(1, Point(1, 3), 4);
  EXPECT_EQ(Movement_PathSystem::GetFreePoint(Movement::ShootGroupId(1), 1, 0), ShootPointId::Undefined());
}

TEST_F(MovementTest, MoverStillHoldsItsPreviousPointForThreeSeconds) {
  const auto mob = MakeMob(1, Point(1, 0));
  MoveData move = Server().GetComponentData<MoveData>(mob);
  move.MoveTo(Server(), mob, Point(1, 1), 0, false);
  Server().SetComponentData(mob, move);
  std::vector<ShootPointId> occupied;
  // No frame has been stepped, so MoveTime is still below the holding time. The mob is listed at
  // its destination first and then at the point it is leaving.
  Movement_PathSystem::GetOccupiedPoints(0, 1, false, occupied);
  EXPECT_EQ(occupied, (std::vector<ShootPointId>{Point(1, 1), Point(1, 0)}));
}

TEST_F(MovementTest, SwitchRequestMovesAServerMobAndBattleRageShortensTheCooldown) {
  const auto mob = MakeMob(1, Point(1, 0));
  auto mobData = Server().GetComponentData<Entities::MobData>(mob);
  mobData.Stats.SetActivePerk(GDI::Perks::BuffKind::Active_BattleRage);
  Server().SetComponentData(mob, mobData);
  auto input = Server().GetComponentData<Entities::InputData>(mob);
  input.SetGoRight(true);
  Server().SetComponentData(mob, input);
  // One short frame has to pick up the request and set the mob moving. The 0.01 s are well inside
  // the start delay, so it hasn't left its place yet.
  Step(0.01f);
  MoveData move = Server().GetComponentData<MoveData>(mob);
  EXPECT_TRUE(move.IsMoving());
  EXPECT_EQ(move.ShootPointId, Point(1, 1));
  // A 3 s cooldown runs 100 times faster under Battle Rage.
  move.MoveCooldownTimer = 3;
  Server().SetComponentData(mob, move);
  // 0.03 s times 100 is the full 3 s. The mob is still waiting to start, so it is moving and no
  // second switch can begin in this frame.
  Step(0.03f);
  EXPECT_EQ(Server().GetComponentData<MoveData>(mob).MoveCooldownTimer, 0.0f);
  const Platform::Entity player = EntitiesWorld::GetPlayerFromId(mobData.Id());
  // The move is also recorded on the player, beside the mob's own data.
  EXPECT_EQ(Server().GetComponentData<PlayerData>(player).LastShootPoint, Point(1, 1));
}

TEST_F(MovementTest, SteadyFramesOfMovingMobsAllocateNothing) {
  std::vector<Platform::Entity> mobs;
  for (int i = 0; i < 8; ++i) {
    // Ids start at 1, and the eight mobs share one route, so they have the same cached path.
    const auto mob = MakeMob(1, Point(1, 0), static_cast<std::uint64_t>(i + 1));
    MoveData move = Server().GetComponentData<MoveData>(mob);
    move.MoveTo(Server(), mob, Point(2, 0), 0, false);
    Server().SetComponentData(mob, move);
    mobs.push_back(mob);
  }
  // The start work and its log lines belong to the first frame, and the two frames together reach
  // the 0.1 s delay, so the counted frames contain real steps.
  Step(0.05f);  // first frame: start lines
  Step(0.05f);
  std::size_t baseline = 0;
  {
    ::Testing::AllocationCounter idle;
    // A frame with no elapsed time serves as a comparison value. It appears in the failure message
    // and is not subtracted from the count.
    Step(0.0f);
    baseline = idle.Stop();
  }
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) Step(0.01f);
  EXPECT_EQ(counter.Stop(), 0u) << "idle frame: " << baseline;
  // Makes sure that the counted frames were spent walking; had the mobs already arrived, a count
  // of zero would say nothing.
  EXPECT_TRUE(Server().GetComponentData<MoveData>(mobs[0]).IsMoving());
}

}  // namespace
}  // namespace Korvane::Battle::Testing
