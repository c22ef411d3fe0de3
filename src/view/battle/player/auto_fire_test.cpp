// Tests of auto fire: which character each variant aims at, the direction written into the pawn's input
// with the fire request, and the frames in which nothing is fired (no pawn, no line of fire, a vertical
// fire ray, a candidate whose record is gone).
#include "view/battle/player/auto_fire.h"

#include <gtest/gtest.h>

#include "gamedata/weapon_info.h"
#include "view/battle/player/player_test_support_test.h"

namespace Korvane::View::Spectator::Testing {
namespace {

using Battle::Shooting::Ray;

// The line test answers as told and records the ray it was given.
template <class Base>
class ProbedFire final : public Base {
 public:
  bool lineOfFire = true;
  int probes = 0;
  Ray probed;

 protected:
  bool LineTest(const Ray& ray) override {
    ++probes;
    probed = ray;
    return lineOfFire;
  }
};

class AutoFireTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ChangeMob([](MobData& m) {
      m.Position = {0, 0, 0};
      m.BodyAngle = 0;  // fire line along +z from the origin
      m.HeadAngle = 0;
    });
  }
  // Another client character standing at the position, with its view.
  Platform::Entity MakeTarget(glm::vec3 at, std::uint8_t team = 0) {
    const Platform::Entity other = EntitiesWorld::CreatePlayer(Manager(), 0, [](PlayerId pid) {
      Battle::PlayerData data;
      data.Id = pid;
      return data;
    });
    const Platform::Entity mob = MakeMob(EntitiesWorld::GetIdFromPlayer(other, Manager()), Point(1, 2));
    ChangeMobOf(mob, [&](MobData& m) {
      m.Position = at;
      m.TeamId = team;
    });
    MakeView(mob, ViewVariant::Default, true)->transform()->SetPosition(at);
    return mob;
  }
  template <class F>
  void ChangeMobOf(Platform::Entity mob, F&& change) {
    MobData data = Get<MobData>(mob);
    change(data);
    Set(mob, data);
  }
  template <class T>
  ProbedFire<T>* Add() {
    auto* object = Platform::GameObject::Create("AutoFire");
    views.push_back(object);
    object->SetActive(false);  // stepped by hand
    auto* fire = object->AddComponent<ProbedFire<T>>();
    fire->_playerController = controller;
    return fire;
  }
  static glm::vec3 AimAt(glm::vec3 feet) {
    return glm::normalize(feet + glm::vec3(0, PawnViewAccess::EyeHeight - 0.25f, 0));
  }
};

TEST_F(AutoFireTest, AimsAtTheCharacterNearestTheFireLineWhateverItsTeam) {
  MakeTarget({3.0f, 0, 10.0f});
  const Platform::Entity near = MakeTarget({0.1f, 0, 20.0f}, Get<MobData>(pawn).TeamId);
  (void)near;
  auto* fire = Add<AutoFire>();
  ASSERT_TRUE(fire->Step());
  const InputData input = Get<InputData>(pawn);
  EXPECT_TRUE(input.UseState());
  const glm::vec3 expected = AimAt({0.1f, 0, 20.0f});
  EXPECT_NEAR(glm::distance(input.FireDirection, expected), 0.0f, 1e-5f);
  EXPECT_EQ(fire->probed.Direction, input.FireDirection) << "the tested ray is the one fired";
}

TEST_F(AutoFireTest, BeyondTheSnapDistanceOnlyTheVerticalAimFollows) {
  const glm::vec3 at{3.0f, 0, 10.0f};
  MakeTarget(at);
  auto* fire = Add<AutoFire>();
  ASSERT_TRUE(fire->Step());
  const glm::vec3 v = AimAt(at);
  const glm::vec3 sent = Get<InputData>(pawn).FireDirection;
  EXPECT_FLOAT_EQ(sent.x, 0.0f) << "the fire ray's own horizontal direction";
  EXPECT_FLOAT_EQ(sent.z, 1.0f);
  EXPECT_FLOAT_EQ(sent.y, v.y) << "the target's height, not renormalised";
}

TEST_F(AutoFireTest, FramesThatFireNothing) {
  auto* fire = Add<AutoFire>();
  EXPECT_FALSE(fire->Step()) << "no candidate";
  const Platform::Entity gone = MakeTarget({0, 0, 5.0f});
  EntitiesWorld::DestroyMob(Manager(), gone);  // its view lingers, bound to the old entity
  EXPECT_FALSE(fire->Step()) << "a candidate without a record is skipped";
  EXPECT_EQ(fire->probes, 0);
  MakeTarget({0, 0, 30.0f});
  fire->lineOfFire = false;
  EXPECT_FALSE(fire->Step()) << "nothing in the line of fire";
  EXPECT_FALSE(Get<InputData>(pawn).UseState());
  fire->lineOfFire = true;
  ChangeMob([](MobData& m) { m.HeadAngle = -90.0f; });  // straight up: no horizontal line
  const int probes = fire->probes;
  EXPECT_FALSE(fire->Step());
  EXPECT_EQ(fire->probes, probes);
  EntitiesWorld::DestroyMob(Manager(), pawn);
  EXPECT_FALSE(fire->Step()) << "no pawn";
}

TEST_F(AutoFireTest, RangeVariantAimsOnlyWithinTheWeaponsConeAndRange) {
  const auto* info = dynamic_cast<const GDI::ShootTypeInfo*>(Get<MobData>(pawn).ItemInHand.Info());
  ASSERT_NE(info, nullptr);
  const float nearRange = info->ShootRangeNear;
  const float farRange = info->ShootRangeFar;
  const float halfAngle = glm::radians(info->ShootRangeAngle / 2.0f);
  const float mid = (nearRange + farRange) / 2.0f;
  MakeTarget({0, 0, nearRange * 0.5f});  // nearer than the near range
  MakeTarget({0, 0, farRange + 1.0f});   // beyond the far range
  MakeTarget({0, 0, -mid});              // behind
  MakeTarget({std::sin(halfAngle * 1.5f) * mid, 0, std::cos(halfAngle * 1.5f) * mid});  // outside the cone
  const glm::vec3 inside{std::sin(halfAngle * 0.5f) * mid, 0, std::cos(halfAngle * 0.5f) * mid};
  MakeTarget(inside);
  auto* fire = Add<AutoFireRange>();
  ASSERT_TRUE(fire->Step());
  EXPECT_NEAR(glm::distance(Get<InputData>(pawn).FireDirection, AimAt(inside)), 0.0f, 1e-5f);

  ChangeMob([](MobData& m) { m.ItemInHand = GDI::Item::None; });
  ChangeInput([](InputData& i) { i.SetUseState(false); });
  EXPECT_FALSE(fire->Step()) << "nothing in hand";
}

}  // namespace
}  // namespace Korvane::View::Spectator::Testing
