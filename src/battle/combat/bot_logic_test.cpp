// Tests of the bot brain on a shipped map with the shipped design data, a seeded random source and the
// manual clock: its place in the host world, the fight of two bots through the ordinary systems, the turn
// toward an attacker, the medkit, switching off, an isolated failing bot, the shot itself, degenerate
// geometry and allocation-free frames. The fixture plays the game modes' part after each frame.
#include "battle/combat/bot_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "battle/combat/movement_test_support_test.h"
#include "battle/world/buff_records.h"
#include "battle/world/player_data.h"
#include "battle/world/projectile_factory.h"
#include "core/content_loader.h"
#include "core/shipped_design_data_test.h"
#include "framework/random_manager.h"
#include "gamedata/bot_settings.h"
#include "gamedata/weapon_info.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using AI::Bot_Logic;
using AI::BotData;
using State = BotData::EState;

class BotBrainTest : public BattleWorldTest {
 protected:
  static constexpr GDI::EntityType WeaponType{0x1101};

  static void SetUpTestSuite() {
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<AliveTestMap>();
    RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());
  }
  void SetUp() override {
    BattleWorldTest::SetUp();
    Lumora::Utils::RandomManager::SeedForTests(20261226);
    const auto& info = Common::Core::Testing::UseShippedDesignData();
    rookie =
        const_cast<GDI::AI::BotInfo*>(dynamic_cast<const GDI::AI::BotInfo*>(info.Bots()->Types()[0].get()));
    ASSERT_NE(rookie, nullptr);
    saved = {rookie->HitChance, rookie->SearchViewAngle};
    World::Factories::ProjectileFactory::Install(&factory);
    MakeSession(1);
    GameModeData record = EntitiesWorld::GetGameSession(1);
    record._state = GameModes::GameMode::EState::GameLoop;
    EntitiesWorld::SetGameSession(record);
    std::ifstream file(Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    json.replace(json.find("Korvane.Battle.Map"), 18, "Tests.AliveTestMap");
    scenes.LoadSceneFromJson("Map_Cuba", json);
    scenes.Update();
    map = Map::Current();
    ASSERT_NE(map, nullptr);
  }
  void TearDown() override {
    rookie->HitChance = saved.first;
    rookie->SearchViewAngle = saved.second;
    World::Factories::ProjectileFactory::Install(nullptr);
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
  }

  struct SeatPlan {
    int group = 1, index = 2;
    std::uint8_t team = 0;
    bool bot = true;
    std::uint8_t botIndex = 0;
    std::uint16_t health = 100;
    std::uint16_t medkits = 2;
    bool actor = true;
  };
  // A player with a standing pawn on a shoot point of the map, facing the point's way, holding the test
  // weapon; its hit-test actor is added as the game modes do at spawn, and a bot record when asked.
  Entity Seat(const SeatPlan& plan) {
    const Movement::ShootPointId pointId(Movement::ShootGroupId(static_cast<std::uint8_t>(plan.group)),
                                         static_cast<std::uint8_t>(plan.index));
    const ShootPoint* point = map->GetShootPointComponent(pointId);
    EXPECT_NE(point, nullptr);
    const Entity player = EntitiesWorld::CreatePlayer(Server(), 1, [&](PlayerId id) {
      PlayerData data;
      data.Id = id;
      data.TeamId = plan.team;
      return data;
    });
    const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, Server());
    const Entity mob = EntitiesWorld::CreateMob(Server(), id);
    Entities::MobData data;
    data._id = id;
    data.TeamId = plan.team;
    data.HitRecords.Init(1);
    data.Position = point->ShootPosition();
    data.BodyAngle = point->YRotation();
    data._headOffset = {0, 1.6f, 0};
    data.SetIsBot(plan.bot);
    auto& stats = data.Stats;
    stats._stats.Health = 100;
    stats._stats.Armor = 100;
    stats._stats.Damage = 40;
    stats._stats.BulletSpeed = 500;
    stats._stats.UseTime = 100;
    stats._stats.ReloadTime = 1000;
    stats._stats.BoltTime = 500;
    stats._stats.MagazineCapacity = 30;
    stats._weaponOptimalRange = 100;
    stats._weaponMaxRange = 300;
    stats._distanceModifier = 1;
    stats.SetKillerShotPerkMult(Lumora::Utils::ByteMult::One);
    data.SetHealth(plan.health);
    GDI::WeaponItem weapon(WeaponType, false);
    weapon.SetMagazine(30);
    data.ItemInHand = weapon._innerItem;
    Server().SetComponentData(mob, data);
    Server().SetComponentData(mob, Movement::MoveData(pointId, 5));
    Entities::UseClassData use;
    use.Kind = GDI::UseClassKind::ShootHit;
    Server().SetComponentData(mob, use);
    Server().SetComponentData(player, Buffs::ConsumablesData(0, nullptr, plan.medkits, nullptr, 0, nullptr));
    if (plan.bot) {
      PlayerData owner = Server().GetComponentData<PlayerData>(player);
      EntitiesWorld::CreateBot(Server(), plan.botIndex, owner);
      Server().SetComponentData(player, owner);
    }
    if (plan.actor) map->HitWorld().Add(id, mob, "");
    mobs.push_back(mob);
    return mob;
  }

  Entities::MobData Mob(Entity mob) { return Server().GetComponentData<Entities::MobData>(mob); }
  void SetMob(Entity mob, const Entities::MobData& data) { Server().SetComponentData(mob, data); }
  Entities::InputData Input(Entity mob) { return Server().GetComponentData<Entities::InputData>(mob); }
  Entity PlayerOf(Entity mob) { return EntitiesWorld::GetPlayerFromId(Mob(mob).Id()); }
  PlayerData Player(Entity mob) { return Server().GetComponentData<PlayerData>(PlayerOf(mob)); }
  Entity BotOf(Entity mob) { return Player(mob).BotEntity; }
  BotData Bot(Entity mob) { return Server().GetComponentData<BotData>(BotOf(mob)); }
  void SetBot(Entity mob, const BotData& bot) { Server().SetComponentData(BotOf(mob), bot); }
  Bot_Logic& Brain() { return *server->GetExistingSystem<Bot_Logic>(); }
  // One frame of the brain alone, with the world's frame time it turns by.
  void BrainFrame(float dt = 1.0f / 15) {
    Platform::Clock::Default().StepFrame(dt);
    server->SetTime({server->Time().ElapsedTime + dt, dt});
    Brain().Update();
  }

  // One host frame of dt real seconds, then what the game modes do after it: play time and pose history,
  // and the end-of-frame clean-up of events, combat flags and one-shot input requests. `seen` gets the
  // inputs as the frame left them, before the clean-up.
  void Frame(float dt = 1.0f / 15, std::vector<Entities::InputData>* seen = nullptr) {
    Platform::Clock::Default().StepFrame(dt);
    server->Update(dt);
    GameModeData record = EntitiesWorld::GetGameSession(1);
    record.UpdatePlayTime(dt);
    EntitiesWorld::SetGameSession(record);
    for (const Entity mob : mobs) {
      if (!Server().Exists(mob)) continue;
      map->Museum()->StoreMob(Mob(mob), Server().GetComponentData<Movement::MoveData>(mob),
                              EntitiesWorld::GetGameSession(1).PlayTimeSynced());
      if (seen != nullptr) seen->push_back(Input(mob));
    }
    auto& events = Server().CreateEntityQuery(Platform::EntityQueryDesc::With<Entities::EventTag>());
    for (const Entity e : events.ToEntityArray()) Server().DestroyEntity(e);
    for (const Entity mob : mobs) {
      if (!Server().Exists(mob)) continue;
      auto data = Mob(mob);
      data.ResetCombatEvents();
      SetMob(mob, data);
      auto input = Input(mob);
      input.FireDirection = glm::vec3(0);
      input.SetFlagSet1(static_cast<std::uint8_t>(input.FlagSet1() & 0x02));  // keeps OpenModeScores
      input.SetFlagSet2(static_cast<std::uint8_t>(input.FlagSet2() & 0x80));  // keeps ServerReloading
      input.SetFlagSet3(0);
      Server().SetComponentData(mob, input);
    }
  }

  World::Factories::ProjectileFactory factory;
  Platform::SceneManager scenes;
  Map* map = nullptr;
  GDI::AI::BotInfo* rookie = nullptr;
  std::pair<float, float> saved;
  std::vector<Entity> mobs;
};

TEST_F(BotBrainTest, TheBrainRunsInTheHostWorldsBehaviourGroupOnly) {
  auto* group = dynamic_cast<Platform::ComponentSystemGroup*>(server->GetExistingSystem("BehaviourGroup"));
  ASSERT_NE(group, nullptr);
  bool found = false;
  for (auto* s : group->Systems()) found |= s->Name() == "Bot_Logic";
  EXPECT_TRUE(found);
  EXPECT_EQ(server->Name(), "BattleServer");
  EXPECT_EQ(client->Name(), "BattleClient");
  EXPECT_EQ(client->GetExistingSystem("Bot_Logic"), nullptr);
}

// Two bots of opposite teams on the map's middle points: they find each other, aim and fire through the
// ordinary systems until a shot hurts or a planned miss flies; switched off, they are driven no more.
TEST_F(BotBrainTest, TwoBotsFindEachOtherAimAndFireThenStayOff) {
  const Entity red = Seat({.group = 1, .index = 2, .team = 0});
  const Entity blue = Seat({.group = 3, .index = 2, .team = 1});
  bool aimed = false, fired = false, hurt = false, plannedMiss = false;
  std::vector<Entities::InputData> seen;
  for (int frame = 0; frame < 1500 && !(fired && (hurt || plannedMiss)); ++frame) {
    seen.clear();
    Frame(1.0f / 15, &seen);
    for (const Entity mob : {red, blue}) aimed |= Bot(mob).AI.State() == State::Aimed;
    for (const auto& input : seen) {
      fired |= input.UseState();
      plannedMiss |= input.UseState() && input.FakeShot();
    }
    hurt |= Mob(red).Health() < 100 || Mob(blue).Health() < 100;
  }
  EXPECT_TRUE(aimed);
  EXPECT_TRUE(fired);
  EXPECT_GT(Player(red).TotalShoots + Player(blue).TotalShoots, 0) << "the use class fired a bullet";
  EXPECT_TRUE(hurt || plannedMiss);

  for (const Entity mob : {red, blue}) {
    BotData bot = Bot(mob);
    bot.AI.SetStateTo_Off();
    SetBot(mob, bot);
  }
  const auto before = std::make_pair(Mob(red), Mob(blue));
  for (int i = 0; i < 60; ++i) {
    seen.clear();
    Frame(1.0f / 15, &seen);
    for (const auto& input : seen) {
      EXPECT_EQ(input.FlagSet1(), 0);
      EXPECT_EQ(input.FlagSet2() & ~0x84, 0) << "only what the host itself sets";
      EXPECT_EQ(input.FlagSet3(), 0);
    }
  }
  for (const auto& [mob, old] : {std::pair{red, before.first}, std::pair{blue, before.second}}) {
    EXPECT_EQ(Bot(mob).AI.State(), State::Off);
    EXPECT_EQ(Mob(mob).BodyAngle, old.BodyAngle);
    EXPECT_EQ(Mob(mob).HeadAngle, old.HeadAngle);
    EXPECT_EQ(Mob(mob).States.IsSeekingCover(), old.States.IsSeekingCover());
  }
}

// The blue point P6_0 faces -z (yaw 180) and may turn 90 degrees left and 60 right. Hit from behind and
// to the right (yaw 350), the bot turns only to its right limit, 240 degrees = -120, and searches 3 times
// longer.
TEST_F(BotBrainTest, ABotHitFromBehindTurnsWithinItsPointsLimits) {
  const Entity bot = Seat({.group = 6, .index = 0, .team = 1});
  const Entity hitter = Seat({.group = 3, .index = 0, .team = 0, .bot = false});
  auto h = Mob(hitter);
  h.Position = Mob(bot).Position + glm::vec3(-1.7365f, 0, 9.848f);
  SetMob(hitter, h);
  Frame();
  ASSERT_EQ(Bot(bot).AI.State(), State::SearchTarget);
  Frame();
  ASSERT_FALSE(std::isnan(Bot(bot).AI.StateEndTime)) << "the look direction is set up";
  EXPECT_EQ(Bot(bot).AI.Search().PointY(), 180.0f);

  auto m = Mob(bot);
  m.SetHealth(60);
  m.LastHitterRoomId = Mob(hitter).Id();
  SetMob(bot, m);
  Frame();
  const BotData after = Bot(bot);
  ASSERT_EQ(after.AI.State(), State::SearchTarget);
  EXPECT_NEAR(after.AI.Search().TargetY(), -120.0f, 0.01f);
  const float searchTime = 3 + (5 - 3) * (1 - rookie->Reaction);
  EXPECT_NEAR(after.AI.StateEndTime, Platform::Clock::Default().UnscaledTime() + 3 * searchTime, 1e-3f);
  EXPECT_EQ(after.AI.Search().LastMobHealth(), 56) << "recorded again: 60 / 8 × 8";
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_NEAR(Bot_Logic::DeltaAngle(Mob(bot).BodyAngle, -120.0f), 0.0f, 0.01f) << Mob(bot).BodyAngle;
}

// With every other action cooling down, a healthy bot's weights are all 0: GotoCover is the most important
// and, cooling too, does nothing. Short of health, the medkit's weight wins and the bot asks for it.
TEST_F(BotBrainTest, ABotShortOfHealthUsesAMedkitWhenItsWeightSaysSo) {
  for (const std::uint16_t health : {std::uint16_t{100}, std::uint16_t{40}}) {
    SCOPED_TRACE(health);
    mobs.clear();
    const Entity bot = Seat({.group = health == 100 ? 1 : 2, .index = 0, .health = health});
    Frame();  // Dead to SearchTarget
    BotData data = Bot(bot);
    for (auto* state : {&data.GotoCover, &data.ChangePosition, &data.SetTarget, &data.Attack, &data.Idle})
      state->CooldownEndTime = 1e6f;
    SetBot(bot, data);
    std::vector<Entities::InputData> seen;
    bool asked = false;
    for (int i = 0; i < 10; ++i) {
      seen.clear();
      Frame(1.0f / 15, &seen);
      for (const auto& input : seen) asked |= input.UseConsumable2();
    }
    const auto consumables = Server().GetComponentData<Buffs::ConsumablesData>(PlayerOf(bot));
    if (health == 100) {
      EXPECT_EQ(Bot(bot).DebugMostImportantAction, BotData::Action::GotoCover);
      EXPECT_FALSE(asked);
      EXPECT_EQ(consumables.MedikitCount, 2);
      EXPECT_FALSE(Mob(bot).States.IsSeekingCover());
    } else {
      EXPECT_EQ(Bot(bot).DebugMostImportantAction, BotData::Action::UseMedikit);
      EXPECT_TRUE(asked);
      EXPECT_LT(consumables.MedikitCount, 2) << "the consumable system started a medkit";
    }
  }
}

TEST_F(BotBrainTest, OneFailingBotIsLoggedOnceAndTheOthersRun) {
  const Entity broken = Seat({.group = 1, .index = 0, .botIndex = 200});
  const Entity healthy = Seat({.group = 1, .index = 1});
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Bot(broken).AI.State(), State::Dead) << "its steps fail";
  EXPECT_NE(Bot(healthy).AI.State(), State::Dead);
  EXPECT_EQ(CountLog("[Bot_Logic] - OnUpdate: bot " + Mob(broken).Id().ToString() + " failed"), 1u);
  EXPECT_EQ(CountLog("[Bot_Logic]"), 1u);
}

// A design entry without brain settings fails each decision the bot makes. Its other frames still turn
// the pawn; a failed frame keeps nothing of the pawn's record, though healthy bots step it in place.
TEST_F(BotBrainTest, ABotWithoutBrainSettingsKeepsNothingOfItsFailedFrames) {
  auto brain = std::move(rookie->Brain);
  const Entity broken = Seat({.group = 1, .index = 0});
  int failed = 0, turned = 0;
  for (int i = 0; i < 12; ++i) {
    const Entities::MobData before = Mob(broken);
    BrainFrame();
    const Entities::MobData after = Mob(broken);
    if (Platform::Clock::Default().FrameCount() % Bot_Logic::DecisionPeriod == 0) {
      ++failed;
      EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0) << "frame " << i;
    } else if (after.BodyAngle != before.BodyAngle) {
      ++turned;
    }
  }
  rookie->Brain = std::move(brain);
  EXPECT_GE(failed, 2);
  EXPECT_GT(turned, 0) << "the search turns the pawn between decisions";
  EXPECT_EQ(CountLog("[Bot_Logic] - OnUpdate: bot " + Mob(broken).Id().ToString() + " failed"), 1u);
}

// One shot from the Shoot step on a target in plain sight: a planned miss fires with FakeShot; a running
// target is aimed at but not fired on. The aim stays finite either way.
TEST_F(BotBrainTest, TheShootStepPlansMissesAndHoldsFireOnARunningTarget) {
  struct Case {
    const char* name;
    float hitChance;
    bool targetRuns;
    bool fire, fake;
  };
  int lane = 0;  // each case on its own pair of facing points
  for (const Case c : {Case{"PlannedMiss", 0, false, true, true}, Case{"Hit", 1, false, true, false},
                       Case{"RunningTarget", 1, true, false, false}}) {
    SCOPED_TRACE(c.name);
    rookie->HitChance = c.hitChance;
    const Entity shooter = Seat({.group = 1, .index = lane, .team = 0});
    const Entity target = Seat({.group = 3, .index = lane, .team = 1, .bot = false});
    ++lane;
    if (c.targetRuns) {
      auto t = Mob(target);
      t.States.SetMobState(Entities::Mob::EState::Run);
      SetMob(target, t);
    }
    BotData bot = Bot(shooter);
    bot.AI.SetStateTo_Aim(target, Shooting::BodyParts::Chest);
    bot.AI.SetStateTo_Shoot();
    SetBot(shooter, bot);
    BrainFrame();
    const auto input = Input(shooter);
    EXPECT_EQ(input.UseState(), c.fire);
    EXPECT_EQ(input.FakeShot(), c.fake);
    EXPECT_EQ(Bot(shooter).AI.Shoot().Stage, BotData::ShootStage::Recoil);
    EXPECT_TRUE(std::isfinite(Mob(shooter).BodyAngle) && std::isfinite(Mob(shooter).HeadAngle));
    EXPECT_NEAR(Bot_Logic::DeltaAngle(Mob(shooter).BodyAngle, 0), 0, c.fake ? 1.0f : 0.1f) << "facing +z";
  }
}

// A target without a hit-test actor sends the bot back to search; a pawn on no defined point skips the
// search set-up; an enemy on the bot's own spot is never seen; angles never become NaN.
TEST_F(BotBrainTest, MissingActorsPointsAndZeroVectorsBreakNothing) {
  const Entity bot = Seat({.group = 1, .index = 2, .team = 0});
  const Entity target = Seat({.group = 3, .index = 2, .team = 1, .bot = false, .actor = false});
  const Entity stray = Seat({.group = 3, .index = 3, .team = 1, .bot = false});
  auto s = Mob(stray);
  s.Position = Mob(bot).Position;
  SetMob(stray, s);
  BotData data = Bot(bot);
  data.AI.SetStateTo_Aim(target, Shooting::BodyParts::Head);
  SetBot(bot, data);
  BrainFrame();
  EXPECT_EQ(Bot(bot).AI.State(), State::SearchTarget);

  auto move = Server().GetComponentData<Movement::MoveData>(bot);
  move.ShootPointId = Movement::ShootPointId();
  Server().SetComponentData(bot, move);
  for (int i = 0; i < 10; ++i) {
    BrainFrame();
  }
  EXPECT_EQ(Bot(bot).AI.State(), State::SearchTarget);
  EXPECT_TRUE(std::isnan(Bot(bot).AI.StateEndTime)) << "no point: no look set-up";
  EXPECT_EQ(Bot(bot).DebugSeeEnemy, 0.0f) << "the enemy on the bot's spot has no direction";
  EXPECT_TRUE(std::isfinite(Mob(bot).BodyAngle) && std::isfinite(Mob(bot).HeadAngle));

  float yaw = 7, pitch = 8;
  EXPECT_FALSE(Bot_Logic::LookAngles(glm::vec3(0), yaw, pitch));
  EXPECT_FALSE(Bot_Logic::LookAngles(glm::vec3(std::numeric_limits<float>::infinity(), 0, 0), yaw, pitch));
  EXPECT_EQ(yaw, 7);
  EXPECT_EQ(pitch, 8);
  EXPECT_TRUE(Bot_Logic::LookAngles(glm::vec3(0, 1, 0), yaw, pitch));
  EXPECT_NEAR(pitch, -90, 1e-4f) << "straight up";
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Bot_Logic::MoveTowardsAngle(inf, 30, 5), 30);
  EXPECT_EQ(Bot_Logic::MoveTowardsAngle(10, inf, 5), 10);
  EXPECT_NEAR(Bot_Logic::MoveTowardsAngle(1e9f, -80, 5), -80, 1e-3f) << "1e9 is -80 modulo 360";
  EXPECT_NEAR(Bot_Logic::MoveTowardsAngle(170, -170, 5), 175, 1e-4f) << "the short way round";
  EXPECT_NEAR(Bot_Logic::MoveTowardsAngle(170, -170, 30), -170, 1e-4f);
}

// Bots that see each other search, aim, wait and shoot with the brain alone: after warm-up no frame
// allocates, decision frames and their casts included.
TEST_F(BotBrainTest, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 4; ++i) {
    Seat({.group = 1, .index = i % 3, .team = 0});
    Seat({.group = 3, .index = i, .team = 1});
  }
  rookie->SearchViewAngle = 170;  // everyone in sight, so every decision frame casts
  Bot_Logic::CastLog casts;
  Brain().SetCastLog(&casts);
  const auto step = [this] { BrainFrame(); };
  for (int i = 0; i < 30; ++i) step();
  const int warm = casts.Count;
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 300; ++i) step();
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_GT(casts.Count, warm) << "the measured frames cast";
  Brain().SetCastLog(nullptr);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
