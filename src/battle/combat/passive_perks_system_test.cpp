/*
 * These tests run a server world frame by frame and check how passive perks change pawns' health.
 * The fixture puts its own design data root, holding two percent perks, in place of the current
 * one and restores the old root afterwards. Each test makes pawns through MakePawn, moves the
 * clock and the world together with Run, then reads the pawn's component back. An account id of 0
 * makes a bot, which the tests expect to stay without perks.
 */
#include "battle/combat/passive_perks_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/combat/combat_test_support_test.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/perks_section.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using GDI::Perks::BuffKind;
using GDI::Perks::BuffLevel;

// Design data with percent perks, current while the fixture lives; the previous root comes back after.
class PassivePerksSystemTest : public CombatWorldTest {
 protected:
  void SetUp() override {
    CombatWorldTest::SetUp();
    _previous = GDI::GDInfo::Internal::InfoRef;
    (void)GDI::DesignDataCatalogue();
    _root->_perks = std::make_unique<GDI::Perks::PerksGdInfoSection>();
    // MakePawn names this perk as element 1 and the next one as element 2.
    AddPercentPerk(0x7001, BuffKind::Pass_HPRegen, 6);
    AddPercentPerk(0x7002, BuffKind::Pass_HealthBoost, 20);
    _root->Init();
  }
  void TearDown() override {
    // The world goes down first, while the fixture's root is still current. The old pointer must
    // be back before _root is destroyed with the fixture, or it would dangle.
    CombatWorldTest::TearDown();
    GDI::GDInfo::Internal::InfoRef = _previous;
  }
  void AddPercentPerk(std::uint16_t id, BuffKind kind, std::uint8_t base) {
    auto perk = std::make_unique<GDI::Perks::Passive::PercentPerkSettings>();
    perk->_id = GDI::EntityType(id);
    perk->Kind = kind;
    perk->BaseLevel = base;
    _root->_perks->_types.push_back(std::move(perk));
  }
  // A player with the perk elements at base level and a pawn of 100 maximum health at the given health.
  Entity MakePawn(std::initializer_list<std::uint8_t> elements, std::uint16_t health, std::uint64_t uid = 1,
                  std::uint16_t session = 1) {
    const Entity player = MakePlayer(session, uid);
    PlayerData data = Server().GetComponentData<PlayerData>(player);
    Common::Core::AllBuffs buffs;
    for (std::uint8_t e : elements) buffs.AddBuff(e, BuffLevel::BaseLevel);
    data.CharacterData.SetCharacterBuffs(buffs);
    data.Stats.BaseStats.Health = 100;
    Server().SetComponentData(player, data);
    const Entity mob = EntitiesWorld::CreateMob(Server(), data.Id);
    Entities::MobData m;
    m._id = data.Id;
    m.Stats._stats.Health = 100;
    m.SetHealth(health);
    Server().SetComponentData(mob, m);
    return mob;
  }
  void Run(float seconds, float dt) {
    // The half-step margin absorbs float rounding in t: Run(1.0, 0.1) stops at t < 0.95 and so
    // makes ten frames, not eleven.
    for (float t = 0; t < seconds - dt / 2; t += dt) {
      // The clock moves before the world, so the systems see this frame's dt.
      Platform::Clock::Default().StepFrame(dt);
      server->Update(dt);
    }
  }
  std::uint16_t Health(Entity mob) { return Server().GetComponentData<Entities::MobData>(mob).Health(); }

  GDI::GDInfo* _previous = nullptr;
  std::unique_ptr<GDI::GDInfo> _root = std::make_unique<GDI::GDInfo>();
};

TEST_F(PassivePerksSystemTest, EachRegeneratingPawnHealsOnItsOwnClock) {
  // 6 % of 100 per minute: one hit point every 10 s for each pawn, none borrowed from the other
  const Entity a = MakePawn({1}, 50, 1);
  const Entity b = MakePawn({1}, 50, 2);
  // 0.1 points per second over 9.5 s makes 0.95, still short of a whole point. A counter shared by
  // both pawns would have reached 1 after 5 s.
  Run(9.5f, 0.1f);
  EXPECT_EQ(Health(a), 50);
  EXPECT_EQ(Health(b), 50);
  Run(1.0f, 0.1f);
  EXPECT_EQ(Health(a), 51);
  EXPECT_EQ(Health(b), 51);
  Run(10.0f, 0.1f);
  EXPECT_EQ(Health(a), 52);
  EXPECT_EQ(Health(b), 52);
}

TEST_F(PassivePerksSystemTest, HealthBoostFillsThePawnToTheBoostedMaximumOnceAndBotsGetNothing) {
  const Entity human = MakePawn({2}, 40, 1);
  // Same perk and health as the human; only the id of 0 differs.
  const Entity bot = MakePawn({2}, 40, 0);
  Run(0.1f, 0.1f);
  const auto mob = Server().GetComponentData<Entities::MobData>(human);
  EXPECT_EQ(mob.Stats.MaxHealth(), 120);
  EXPECT_EQ(mob.HitPoints(), 120);
  EXPECT_TRUE(mob.IsPerksInited());
  // Ten more frames would push the maximum past 120 if the boost were applied per frame.
  Run(1.0f, 0.1f);
  EXPECT_EQ(Server().GetComponentData<Entities::MobData>(human).Stats.MaxHealth(), 120);  // not again
  EXPECT_EQ(Health(bot), 40);
  EXPECT_FALSE(Server().GetComponentData<Entities::MobData>(bot).IsPerksInited());
}

TEST_F(PassivePerksSystemTest, AWalkOverManyChunksReachesEveryPawnOnceHumansOnly) {
  // Twelve full sessions span several chunks, each walked with the players of the pawns ahead requested
  // (none past a chunk's end): every human's pawn is boosted once, no bot's at all.
  std::vector<Entity> humans, bots;
  for (std::uint16_t session = 2; session <= 12; ++session) MakeSession(session);
  for (std::uint16_t session = 1; session <= 12; ++session) {
    for (int seat = 0; seat < PlayerId::PlayersCapacity; ++seat) {
      const bool human = seat % 2 == 0;
      // Human ids are distinct and never 0: session 3, seat 4 gives 3005.
      const std::uint64_t uid = human ? 1000u * session + static_cast<std::uint64_t>(seat) + 1 : 0;
      (human ? humans : bots).push_back(MakePawn({2}, 40, uid, session));
    }
  }
  std::vector<Platform::ArchetypeChunk> chunks;
  Server().CreateEntityQuery<Entities::MobData>().GetChunks(chunks);
  // Guards the premise: with few chunks the walk across chunk borders would not be tested.
  ASSERT_GT(chunks.size(), 6u);
  Run(0.1f, 0.1f);
  for (const Entity mob : humans) {
    const auto data = Server().GetComponentData<Entities::MobData>(mob);
    EXPECT_EQ(data.Stats.MaxHealth(), 120) << data.Id().ToString();  // boosted exactly once
    EXPECT_EQ(data.HitPoints(), 120) << data.Id().ToString();
  }
  for (const Entity mob : bots) {
    const auto data = Server().GetComponentData<Entities::MobData>(mob);
    EXPECT_EQ(data.Health(), 40) << data.Id().ToString();
    EXPECT_FALSE(data.IsPerksInited()) << data.Id().ToString();
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
