// Tests of the hit-test actors and world: the built-in hierarchies, boxes by pose, nearest-hit answers
// over heroes and targets, lag-compensated casts through the pose history, slot bounds, and casts that
// allocate nothing.
#include "battle/world/simple_cast_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "framework/errors.h"
#include "platform/log_output.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using namespace SimpleCast;
using Entities::ActorHistory;
using Entities::MobData;
using Movement::MoveData;

// Absolute slack for values that went through a quaternion product; places that are only added are
// compared exactly.
constexpr float Tol = 1e-4f;

// Takes the debug lines of history hits without storing them, as the shipped sink does.
class NoLines final : public Platform::ILogSink {
 public:
  void Log(Platform::LogType, std::string_view, const void*) override {}
  void LogException(std::string_view, const void*) override {}
  void DrawLine(const std::array<float, 3>&, const std::array<float, 3>&, const std::array<float, 4>&,
                float) override {}
};

// Positive yaw turns +z towards +x: YawDeg(90) takes (0, 0, 1) to (1, 0, 0) and (1, 0, 0) to (0,
// 0, -1).
glm::quat YawDeg(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// One cover point of each kind at known places; installed as the current map.
class CoverMap : public IBattleMapQueries {
 public:
  // The index alone picks the pose, whatever the group: 0 is cover right, 1 cover left, 2 cover
  // low. The three points share one place and one facing, so changing the index changes the pose
  // and nothing else.
  std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const override {
    if (id.IsUndefined() || id.Index() > 2) return std::nullopt;
    static constexpr PoseType Types[] = {PoseType::CoverRight, PoseType::CoverLeft, PoseType::CoverLow};
    ShootPointPose pose;
    pose.Position = {0, 0, 10};
    pose.YRotation = 90;
    pose.Rotation = YawDeg(90);
    pose.Type = Types[id.Index()];
    return pose;
  }
  glm::vec3 GetRandomWindDirection() const override { return {1, 0, 0}; }
};

class SimpleCastPhysicsTest : public BattleWorldTest {
 protected:
  // The map becomes the global current one, and the museum is handed to the world because a cast
  // with a time needs a history to look in.
  void SetUp() override {
    BattleWorldTest::SetUp();
    MakeSession(1);
    BattleMapAccess::SetCurrent(&map);
    world.SetHistory(&museum);
  }
  // The current map is a global pointer to a member of this fixture. It is cleared while the
  // member is still alive, so a later test does not find it dangling.
  void TearDown() override {
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
  }

  // A standing pawn of session 1 facing +z at (x, 0, z).
  HeroActor& Hero(int slot, glm::vec3 position, Entity* out = nullptr) {
    const Entity e = Server().CreateEntity(Server().CreateArchetype<MobData, MoveData>());
    MobData mob;
    mob._id = PlayerId(1, slot);
    mob.Position = position;
    mob.Stats._stats.Health = 100;
    mob.SetHealth(100);
    Server().SetComponentData(e, mob);
    Server().SetComponentData(e, MoveData{});
    if (out != nullptr) *out = e;
    return world.Add(PlayerId(1, slot), e, "");
  }
  // Copies both components out, changes the copies and writes them back. The parameter is a plain
  // function pointer, so the lambda cannot capture and has to hold its values itself. The actor is
  // not touched here: call Update or cast afterwards.
  void Edit(Entity e, void (*change)(MobData&, MoveData&)) {
    MobData mob = Server().GetComponentData<MobData>(e);
    MoveData move = Server().GetComponentData<MoveData>(e);
    change(mob, move);
    Server().SetComponentData(e, mob);
    Server().SetComponentData(e, move);
  }
  // Records the components as they are now under a time the test picks, so Edit must come before
  // Store for the record to show the change.
  void Store(Entity e, float time) {
    museum.StoreMob(Server().GetComponentData<MobData>(e), Server().GetComponentData<MoveData>(e), time);
  }
  // The default height of 1.2 m runs through the chest, whose node sits at 1.175 m in the idle
  // template, and the 40 m reach covers the pawns at z 10 and z 20.
  static Segment AlongZ(float x = 0, float y = 1.2f, float from = 0, float to = 40) {
    return Segment({x, y, from}, {x, y, to});
  }

  CoverMap map;
  Physics world;
  // Built from map and world, so it is declared after them: members are constructed in declaration
  // order and destroyed in reverse.
  Entities::Museum museum{map, world};
  Physics::Hit hit;
};

TEST_F(SimpleCastPhysicsTest, BuiltInHierarchiesHoldTheirNodes) {
  struct Expect {
    const char* name;
    int tag;
    int shape;   // 0 box, 1 capsule, 2 sphere
    float size;  // capsule height or sphere radius
  };
  for (PoseType pose : {PoseType::Stand, PoseType::CoverRight, PoseType::CoverLeft, PoseType::CoverLow}) {
    SCOPED_TRACE(static_cast<int>(pose));
    const Transform& root = HeroActor::PoseTemplate(pose);
    EXPECT_EQ(root.Name(), "Idle");
    EXPECT_EQ(root.Collider(), nullptr);
    ASSERT_EQ(root.ChildCount(), 1u);
    const Transform& body = *root.Child(0);
    EXPECT_EQ(body.Name(), "Body");
    EXPECT_EQ(body.Tag, 1);
    // dynamic_cast yields null for a shape of another kind, so the ASSERT checks the kind and also
    // stops before the pointer is used.
    const auto* box = dynamic_cast<const BoxCollider*>(body.Collider());
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->Size().z, 0.29f, Tol);
    const float leg = pose == PoseType::CoverLow ? 0.5f : 0.8f;
    // Rows follow the child order, which CopyPose depends on as well, since it pairs children by
    // index.
    const Expect expected[] = {{"LArm", 5, 1, 0.4f},
                               {"RArm", 6, 1, 0.4f},
                               {"LLeg", 3, 1, leg},
                               {"RLeg", 4, 1, leg},
                               {"Head", 0, 2, 0.12f}};
    ASSERT_EQ(body.ChildCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      const Transform& node = *body.Child(i);
      EXPECT_EQ(node.Name(), expected[i].name);
      EXPECT_EQ(node.Tag, expected[i].tag);
      if (expected[i].shape == 1) {
        const auto* c = dynamic_cast<const CapsuleCollider*>(node.Collider());
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->Height, expected[i].size);
      } else {
        const auto* s = dynamic_cast<const SphereCollider*>(node.Collider());
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->Radius, expected[i].size);
      }
    }
  }
  EXPECT_NEAR(HeroActor::IdlePose().Child(0)->LocalPosition().y, 1.175f, Tol);
  EXPECT_NEAR(HeroActor::CoverSitPose().Child(0)->Child(4)->LocalPosition().z, 0.105f, Tol);

  const Transform& target = TargetActor::IdlePose();
  EXPECT_EQ(target.Name(), "Bones");
  ASSERT_EQ(target.ChildCount(), 1u);
  EXPECT_EQ(target.Child(0)->Tag, 2);
  ASSERT_EQ(target.Child(0)->ChildCount(), 1u);
  EXPECT_EQ(target.Child(0)->Child(0)->Name(), "Head");
  EXPECT_NEAR(target.Child(0)->Child(0)->LocalPosition().y, 1.04f, Tol);

  HeroActor& hero = Hero(0, {0, 0, 0});
  EXPECT_EQ(hero.Head().Name(), "Head");
  EXPECT_EQ(hero.Chest().Name(), "Body");
}

TEST_F(SimpleCastPhysicsTest, BoxesFollowThePose) {
  const glm::vec3 p(3, 0, 4);
  for (PoseType pose : {PoseType::Stand, PoseType::Knee, PoseType::Lay}) {
    // These three poses share one box that is moved but not turned: at yaw 90 the corners are
    // still p plus the idle corners.
    const auto box = HeroActor::GetAABB(p, YawDeg(90), pose);
    EXPECT_EQ(box.Min, p + HeroActor::IdleBoundingBox.Min);
    EXPECT_EQ(box.Max, p + HeroActor::IdleBoundingBox.Max);
  }
  const auto right = HeroActor::GetAABB(p, YawDeg(90), PoseType::CoverRight);
  // In cover the box's offset is turned by the yaw before it is added, while the box itself stays
  // axis-aligned.
  const glm::vec3 centre = p + YawDeg(90) * HeroActor::CoverRightBoundingBoxOffset;
  EXPECT_NEAR(right.Min.x, centre.x - 0.4f, Tol);
  EXPECT_NEAR(right.Max.y, centre.y + 0.855f, Tol);
  const auto target = TargetActor::GetAABB(p, YawDeg(33));
  EXPECT_EQ(target.Max, p + glm::vec3(0.5f, 2.0f, 0.5f));
}

// Regression: the lowest slot won, so a bullet hit a far pawn through a near one.
TEST_F(SimpleCastPhysicsTest, TheNearestActorIsHitWhateverItsSlot) {
  // The far pawn has the lower slot, so a search that stopped at the first slot with a hit would
  // return the one at z 20.
  Hero(0, {0, 0, 20});
  HeroActor& nearer = Hero(1, {0, 0, 10});
  ASSERT_TRUE(world.Linecast(AlongZ(), nullptr, 1, hit));
  EXPECT_EQ(hit.actor, &nearer);
  EXPECT_EQ(hit.result.Collider->Parent().Tag, 1);  // the chest box at 1.2 m
  EXPECT_LT(hit.result.HitPoint.z, 10.0f);

  // A target nearer than both wins over the heroes.
  const Entity t = Server().CreateEntity(Server().CreateArchetype<Entities::TransformData>());
  // At z 5 the target stands before the pawns at 10 and 20, so heroes and targets must compete by
  // distance within one cast.
  Entities::TransformData transform;
  transform.Position = {0, 0, 5};
  Server().SetComponentData(t, transform);
  TargetActor& target = world.AddTarget(1, t, "target.session1");
  ASSERT_TRUE(world.Linecast(AlongZ(), nullptr, 1, hit));
  EXPECT_EQ(hit.actor, &target);
  world.RemoveTarget(1, t);
  EXPECT_THROW(world.RemoveTarget(1, t), Lumora::ArgumentOutOfRangeException);
  world.RemoveTarget(9, t);  // a session without targets is left alone
}

TEST_F(SimpleCastPhysicsTest, TheShooterAndVanishedPawnsAreSkipped) {
  HeroActor& shooter = Hero(0, {0, 0, 0});
  Entity gone;
  Hero(1, {0, 0, 10}, &gone);
  HeroActor& behind = Hero(2, {0, 0, 20});
  // The actor stays in slot 1 while its entity is gone. The cast has to pass over it at z 10 and
  // go on to the pawn at z 20.
  Server().DestroyEntity(gone);
  // Starts inside the shooter's own box.
  ASSERT_TRUE(world.Linecast(AlongZ(0, 1.2f, 0.0f), &shooter, 1, hit));
  EXPECT_EQ(hit.actor, &behind);
  // The same cast with a time: no record was stored, so the skipping has to work on the history
  // path too.
  ASSERT_TRUE(world.Linecast(AlongZ(0, 1.2f, 0.0f), &shooter, 1, 5.0f, hit));
  EXPECT_EQ(hit.actor, &behind);
  // At x 3 the line misses the pawns. The earlier answer must be wiped, so that a caller who reads
  // hit after a miss finds no stale actor.
  EXPECT_FALSE(world.Linecast(AlongZ(3), &shooter, 1, hit));
  EXPECT_EQ(hit.actor, nullptr);
  EXPECT_TRUE(hit.result.IsNone());
}

TEST_F(SimpleCastPhysicsTest, HistoryCastsPoseHeroesAtTheShotTime) {
  Entity e;
  HeroActor& hero = Hero(0, {0, 0, 10}, &e);
  Store(e, 1.0f);
  // Later the pawn moves 5 m aside and dies: the shot at time 1 still sees it where it stood, alive.
  Edit(e, [](MobData& m, MoveData&) { m.Position = {5, 0, 10}; });
  // A shot time between two records is answered by the earlier one, without blending: 1.5 finds
  // the pawn at x 0, and 2.5 finds it at x 5, off the line.
  Store(e, 2.0f);
  log.Clear();
  ASSERT_TRUE(world.Linecast(AlongZ(), nullptr, 1, 1.5f, hit));
  EXPECT_EQ(hit.actor, &hero);
  EXPECT_EQ(log.Lines().size(), 12u) << "the record's box, drawn for 3 s";
  EXPECT_EQ(log.Lines()[0].Duration, 3.0f);
  EXPECT_FALSE(world.Linecast(AlongZ(), nullptr, 1, 2.5f, hit));
  EXPECT_FALSE(world.Linecast(AlongZ(), nullptr, 1, hit));  // now it stands elsewhere

  // Put back on the line at x 0, so that the miss can come from the zero health alone.
  Edit(e, [](MobData& m, MoveData&) {
    m.Position = {0, 0, 10};
    m.SetHealth(0);
  });
  Store(e, 3.0f);
  EXPECT_FALSE(world.Linecast(AlongZ(), nullptr, 1, 3.5f, hit)) << "a dead record is not hit";

  // Session 0 has no history: the time is ignored.
  const Entity c = Client().CreateEntity(Client().CreateArchetype<MobData, MoveData>());
  MobData local;
  local._id = PlayerId(0, 2);
  local.Position = {0, 0, 10};
  Client().SetComponentData(c, local);
  HeroActor& clientHero = world.Add(PlayerId(0, 2), c, "");
  ASSERT_TRUE(world.Linecast(AlongZ(), nullptr, 0, 123.0f, hit));
  EXPECT_EQ(hit.actor, &clientHero);
}

// Regression: a pawn without records threw and voided every bullet of its session.
TEST_F(SimpleCastPhysicsTest, AHeroWithoutHistoryIsTestedWhereItStands) {
  HeroActor& fresh = Hero(3, {0, 0, 10});
  ASSERT_TRUE(world.Linecast(AlongZ(), nullptr, 1, 7.0f, hit));
  EXPECT_EQ(hit.actor, &fresh);
}

TEST_F(SimpleCastPhysicsTest, CoverPosesChooseBoxesAndHierarchies) {
  Entity e;
  HeroActor& hero = Hero(0, {0, 0, 0}, &e);
  Edit(e, [](MobData& m, MoveData& move) {
    m.States.SetIsInCover(true);
    move.ShootPointId = Movement::ShootPointId(Movement::ShootGroupId(1), 0);  // cover right
  });
  // The pawn's own position is still the origin while the cover point is at (0, 0, 10), so from
  // here on the box and the nodes must come from the point. Update brings both in line with the
  // edited components.
  hero.Update();
  EXPECT_EQ(hero.Pose(), PoseType::CoverRight);
  const glm::vec3 centre = glm::vec3(0, 0, 10) + YawDeg(90) * HeroActor::CoverRightBoundingBoxOffset;
  EXPECT_NEAR((hero.Bounds().Min.x + hero.Bounds().Max.x) / 2, centre.x, Tol);
  EXPECT_NEAR((hero.Bounds().Min.z + hero.Bounds().Max.z) / 2, centre.z, Tol);
  // The chest now sits where the cover-right template puts it under the point's rotation.
  const glm::vec3 chest =
      glm::vec3(0, 0, 10) + YawDeg(90) * HeroActor::CoverRightPose().Child(0)->LocalPosition();
  EXPECT_NEAR(glm::distance(hero.Chest().Position(), chest), 0.0f, Tol);
  ASSERT_TRUE(
      world.Linecast(Segment(chest - glm::vec3(10, 0, 0), chest + glm::vec3(10, 0, 0)), nullptr, 1, hit));
  EXPECT_EQ(hit.actor, &hero);

  // Recorded in cover, then stepped out: a shot at the recorded time tests the cover pose.
  Store(e, 1.0f);
  // Moved 20 m off and out of cover, so the current pose cannot answer the next cast; the hit has
  // to come from the record at time 1.
  Edit(e, [](MobData& m, MoveData&) {
    m.States.SetIsInCover(false);
    m.Position = {-20, 0, 0};
  });
  ASSERT_TRUE(world.Linecast(Segment(chest - glm::vec3(10, 0, 0), chest + glm::vec3(10, 0, 0)), nullptr, 1,
                             1.0f, hit));
  EXPECT_EQ(hit.actor, &hero);
  // After the history cast the current-pose update restores the standing layout.
  hero.Update();
  EXPECT_EQ(hero.Pose(), PoseType::Stand);
  EXPECT_NEAR(glm::distance(hero.Chest().Position(),
                            glm::vec3(-20, 0, 0) + HeroActor::IdlePose().Child(0)->LocalPosition()),
              0.0f, Tol);
  // The record's pose is laid over the nodes by hand. The components have not changed since the
  // last Update, so UpdatePose() must still notice that the nodes show another pose and restore
  // the current one.
  const ActorHistory record(1, {0, 0, 10}, 90,
                            HeroActor::GetAABB({0, 0, 10}, YawDeg(90), PoseType::CoverRight),
                            PoseType::CoverRight, 0, 100);
  hero.UpdatePose(record);
  hero.UpdateBoundingBox();
  hero.UpdatePose();
  EXPECT_NEAR(glm::distance(hero.Chest().Position(),
                            glm::vec3(-20, 0, 0) + HeroActor::IdlePose().Child(0)->LocalPosition()),
              0.0f, Tol);

  // A dead pawn has an empty box at the origin.
  Edit(e, [](MobData& m, MoveData&) { m.States.SetMobState(Entities::Mob::EState::Dead); });
  hero.Update();
  EXPECT_EQ(hero.Bounds().Max, glm::vec3(0));
}

TEST_F(SimpleCastPhysicsTest, SlotsAreBoundsChecked) {
  EXPECT_EQ(world.Find(PlayerId::Null()), nullptr);
  EXPECT_EQ(world.Find(PlayerId(1, 5)), nullptr);
  EXPECT_EQ(world.Find(PlayerId(std::uint16_t{65535})), nullptr);
  EXPECT_EQ(world.Find(PlayerId(std::uint16_t{3})), nullptr);
  const Entity e = Server().CreateEntity(Server().CreateArchetype<MobData, MoveData>());
  EXPECT_THROW(world.Add(PlayerId(std::uint16_t{65535}), e, ""), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(world.Add(PlayerId::Null(), e, ""), Lumora::InvalidOperationException);
  EXPECT_THROW(world.Add(PlayerId(1, 1), Entity::Null(), ""), Lumora::ArgumentNullException);
  // A refused Add keeps the slot's actor; an accepted one replaces it and leaves its neighbours.
  HeroActor& first = world.Add(PlayerId(1, 1), e, "first");
  // Looked up again after slot 1 is replaced, to show that the neighbour's address has not moved.
  HeroActor& neighbour = world.Add(PlayerId(1, 2), e, "neighbour");
  EXPECT_THROW(world.Add(PlayerId(1, 1), Entity::Null(), "refused"), Lumora::ArgumentNullException);
  EXPECT_EQ(world.Find(PlayerId(1, 1)), &first);
  EXPECT_EQ(first.Name(), "first");
  EXPECT_EQ(world.Add(PlayerId(1, 1), e, "second").Name(), "second");
  EXPECT_EQ(world.Find(PlayerId(1, 1))->Name(), "second");
  EXPECT_EQ(world.Find(PlayerId(1, 2)), &neighbour);
  // Sessions 4092 and 4093 lie on the two sides of the limit: a hero in slot 15 of 4092 is
  // accepted and found, a target in 4093 is refused, and a cast in 4093 simply misses.
  EXPECT_THROW(world.AddTarget(4093, e, ""), Lumora::ArgumentOutOfRangeException);
  HeroActor& a = world.Add(PlayerId(4092, 15), e, "");
  EXPECT_EQ(world.Find(PlayerId(4092, 15)), &a);
  EXPECT_FALSE(world.Linecast(AlongZ(), nullptr, 4093, 1.0f, hit));
}

TEST_F(SimpleCastPhysicsTest, QueryTimesKeepTheLastHundred) {
  // The world is empty, so these are misses, and misses are timed too. The 250 casts overrun the
  // store, whose last valid index stays 99.
  for (int i = 0; i < 250; ++i) world.Linecast(AlongZ(), nullptr, 1, hit);
  EXPECT_EQ(world.QueryTimeCount(), Physics::QueryTimeCapacity);
  EXPECT_GE(world.QueryTime(99), 0);
  EXPECT_THROW(world.QueryTime(100), Lumora::ArgumentOutOfRangeException);
}

TEST_F(SimpleCastPhysicsTest, CastsAllocateNothing) {
  Entity e;
  for (int slot = 0; slot < 16; ++slot) {
    // Sixteen pawns 2 m apart, from x -16 for slot 0 to x 14 for slot 15. The entity is
    // overwritten in each turn and ends as the pawn of slot 15, the one edited and stored below.
    Hero(slot, {slot * 2.0f - 16, 0, 10}, &e);
    Store(e, 1.0f);
  }
  Edit(e, [](MobData& m, MoveData& move) {
    m.States.SetIsInCover(true);
    move.ShootPointId = Movement::ShootPointId(Movement::ShootGroupId(1), 2);
  });
  Store(e, 2.0f);
  world.Linecast(AlongZ(), nullptr, 1, 1.5f, hit);  // warm-up: metric names, pose templates
  world.Linecast(AlongZ(), nullptr, 1, hit);
  NoLines sink;
  // Swapped in before the counting starts: the fixture's log keeps the drawn lines, and storing
  // them would count against the casts.
  Platform::LogOutput::SetSink(&sink);
  ::Testing::AllocationCounter counter;
  int hits = 0;
  for (int i = 0; i < 200; ++i) {
    // Sweeps from -20 to 19 in whole metres, five times over; i = 4 gives -16, in line with slot
    // 0.
    const float x = static_cast<float>(i % 40) - 20;
    // Odd turns ask for time 1.5, before slot 15 took cover, and even turns for 2.5, after it.
    hits += world.Linecast(AlongZ(x), nullptr, 1, i % 2 ? 1.5f : 2.5f, hit);
    hits += world.Linecast(AlongZ(x), nullptr, 1, hit);
    // Recording goes on between the casts, at times 3 to 202, so the count covers Store as well.
    Store(e, 3.0f + static_cast<float>(i));
  }
  // Counting stops before a failure message could allocate. EXPECT, unlike ASSERT, does not leave
  // the test, so the local sink is unhooked below even when the count is wrong.
  EXPECT_EQ(counter.Stop(), 0u);
  Platform::LogOutput::SetSink(&log);
  // Gives the zero above its meaning: it was reached with real hits among the casts.
  EXPECT_GT(hits, 0);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
