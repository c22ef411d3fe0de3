// Tests of the pose history: rewinds between, at, after and before the records, ring overflow, cover
// poses from the map, and a session's records cleared when the session goes.
#include "battle/world/museum.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "framework/errors.h"

namespace Korvane::Battle::Testing {
namespace {

using namespace Entities;

class OnePointMap : public IBattleMapQueries {
 public:
  std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const override {
    if (id != Point) return std::nullopt;
    ShootPointPose pose;
    pose.Position = {5, 0, 7};
    pose.YRotation = 90;
    return pose;
  }
  glm::vec3 GetRandomWindDirection() const override { return {1, 0, 0}; }
  Movement::ShootPointId Point{Movement::ShootGroupId(3), 1};
};

class AllActors : public IHitTestActorWorld {
 public:
  std::optional<ActorPose> UpdateActor(PlayerId id) override {
    if (id == Missing) return std::nullopt;
    ActorPose pose;
    pose.Pose = Movement::ShootPoint::EType::Knee;
    pose.Bounds = {Corner, Corner + glm::vec3(1, 2, 1)};
    return pose;
  }
  PlayerId Missing;
  glm::vec3 Corner{0};  // where the next stored pose's box starts
};

class MuseumTest : public BattleWorldTest {
 protected:
  MobData Mob(PlayerId id, float x) {
    MobData mob;
    mob._id = id;
    mob.Position = {x, 0, 0};
    mob.BodyAngle = 10;
    return mob;
  }
  OnePointMap map;
  AllActors actors;
  Museum museum{map, actors};
  Movement::MoveData move;
};

TEST_F(MuseumTest, ReturnsTheNewestRecordNotNewerThanTheTime) {
  const PlayerId id(2, 3);
  for (float t : {1.0f, 2.0f, 3.0f}) museum.StoreMob(Mob(id, t), move, t);
  struct Case {
    float time, expected;
  };
  for (const Case c : {Case{2.5f, 2.0f}, Case{3.0f, 3.0f}, Case{9.0f, 3.0f}, Case{0.5f, 1.0f}})
    EXPECT_EQ(museum.GetHistory(id, c.time).Time, c.expected) << c.time;
  EXPECT_EQ(museum.GetHistory(id, 2.0f).Pose, Movement::ShootPoint::EType::Knee);
}

TEST_F(MuseumTest, KeepsTheLast300Records) {
  const PlayerId id(1, 0);
  for (int i = 0; i < 301; ++i) museum.StoreMob(Mob(id, 0), move, static_cast<float>(i));
  EXPECT_EQ(museum.GetHistory(id, -1.0f).Time, 1.0f);
}

// The ring wraps many times over and is cleared part way round; every rewind must answer as a plain list
// of the kept records, newest first, would: the newest not newer than the time, else the oldest kept.
TEST_F(MuseumTest, RewindsAcrossTheRingsWrapMatchAPlainListOfTheKeptRecords) {
  MakeSession(7);
  const PlayerId id(7, 3);
  std::vector<float> kept;  // newest first
  const auto store = [&](int count, float& time) {
    for (int i = 0; i < count; ++i, time += 0.5f) {
      museum.StoreMob(Mob(id, time), move, time);
      kept.insert(kept.begin(), time);
      if (kept.size() > static_cast<std::size_t>(Museum::HistoryCapacity)) kept.pop_back();
    }
  };
  const auto check = [&](const char* when) {
    for (const float time : {-1.0f, kept.back(), kept.back() + 0.25f, kept[kept.size() / 2], kept.front(),
                             kept.front() + 9.0f}) {
      float expected = kept.back();
      for (const float t : kept) {
        if (t <= time) {
          expected = t;
          break;
        }
      }
      const ActorHistory record = museum.GetHistory(id, time);
      EXPECT_EQ(record.Time, expected) << when << " at " << time;
      EXPECT_EQ(record.Position.x, expected) << when << " at " << time;
    }
  };
  float time = 0;
  store(7, time);
  check("before the first wrap");
  store(Museum::HistoryCapacity * 2 + 13, time);
  check("after wrapping twice");
  EntitiesWorld::DestroySession(7);
  kept.clear();
  EXPECT_FALSE([&] {
    ActorHistory record;
    return museum.TryGetHistory(id, time, record);
  }());
  store(Museum::HistoryCapacity + 5, time);
  check("after a clear and another wrap");
}

TEST_F(MuseumTest, APawnInCoverIsRecordedOnItsShootPoint) {
  MobData mob = Mob(PlayerId(1, 0), 99);
  mob.States.SetIsInCover(true);
  move.ShootPointId = map.Point;
  museum.StoreMob(mob, move, 1.0f);
  const ActorHistory record = museum.GetHistory(PlayerId(1, 0), 1.0f);
  EXPECT_EQ(record.Position, glm::vec3(5, 0, 7));
  EXPECT_EQ(record.Rotation, 90.0f);
}

TEST_F(MuseumTest, UnknownSlotsAndMissingActorsAreErrors) {
  try {
    museum.GetHistory(PlayerId(4, 4), 0);
    ADD_FAILURE();
  } catch (const Lumora::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "There is no records for mob (4:4)");
  }
  actors.Missing = PlayerId(1, 1);
  EXPECT_THROW(museum.StoreMob(Mob(PlayerId(1, 1), 0), move, 0), Lumora::InvalidOperationException);
}

// Regression: a session reusing the ids of a finished one rewound into the previous match.
TEST_F(MuseumTest, ADestroyedSessionLeavesNoPosesForTheNextOne) {
  MakeSession(6);
  const PlayerId id(6, 0);
  museum.StoreMob(Mob(id, 1), move, 50.0f);
  EntitiesWorld::DestroySession(6);
  EXPECT_THROW(museum.GetHistory(id, 1.0f), Lumora::ArgumentException);
  museum.StoreMob(Mob(id, 2), move, 3.0f);
  EXPECT_EQ(museum.GetHistory(id, 1.0f).Position.x, 2.0f);
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

TEST_F(MuseumTest, TheRecentBoxAnswersOnlyForTheRecentWindow) {
  const PlayerId id(2, 1);
  EXPECT_EQ(museum.RecentBounds(id, 0), nullptr);
  for (int i = 0; i < 30; ++i) museum.StoreMob(Mob(id, 0), move, i * 0.1f);
  EXPECT_NE(museum.RecentBounds(id, 2.9f), nullptr);
  EXPECT_NE(museum.RecentBounds(id, 1.7f), nullptr);
  EXPECT_EQ(museum.RecentBounds(id, 1.0f), nullptr) << "older than the window: look the record up";
  // With few records the box holds all of them and answers for any time.
  const PlayerId fresh(2, 2);
  museum.StoreMob(Mob(fresh, 0), move, 5.0f);
  EXPECT_NE(museum.RecentBounds(fresh, -100.0f), nullptr);
  museum.ClearSession(2);
  EXPECT_EQ(museum.RecentBounds(fresh, 5.0f), nullptr);
}

// The box is a cull: a step it rejects is never tested against the record. So for every time it answers
// for, the record a rewind to that time finds lies inside it; and it answers for the recent window.
TEST_F(MuseumTest, TheRecentBoxHoldsEveryRecordItAnswersForAtAnyFrameRate) {
  const struct {
    const char* name;
    float step;
  } rates[] = {{"15 fps", 1.0f / 15}, {"5 fps", 0.2f}, {"60 fps", 1.0f / 60}, {"2 fps", 0.5f}};
  std::uint8_t slot = 0;
  for (const auto& rate : rates) {
    const PlayerId id(3, slot++);
    float now = 0;
    for (int i = 0; i < 200; ++i, now += rate.step) {
      // A walk that turns back now and then, so old records lie outside the newest ones' box.
      actors.Corner = {static_cast<float>((i * 7) % 23), 0, static_cast<float>((i * 3) % 5)};
      museum.StoreMob(Mob(id, 0), move, now);
      for (float back = 0; back <= 3.0f; back += 0.05f) {
        const float t = now - back;
        const Bounds* box = museum.RecentBounds(id, t);
        if (back <= 1.25f) {
          ASSERT_NE(box, nullptr) << rate.name << " record " << i << " back " << back;
        }
        if (box == nullptr) continue;
        ActorHistory record;
        ASSERT_TRUE(museum.TryGetHistory(id, t, record));
        const bool inside = glm::all(glm::lessThanEqual(box->Min, record.Bounds.Min)) &&
                            glm::all(glm::lessThanEqual(record.Bounds.Max, box->Max));
        ASSERT_TRUE(inside) << rate.name << " record " << i << " back " << back;
      }
      if (now > 3.0f) {
        EXPECT_EQ(museum.RecentBounds(id, now - 2.5f - rate.step - 0.01f), nullptr) << rate.name;
      }
    }
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
