// Tests of the mob and target lifecycle: spawning, cover and aim, target lifetimes, deaths, hit-record decay
// and removal.
#include "battle/modes/lifecycle_systems.h"

#include <gtest/gtest.h>

#include <limits>

#include "battle/modes/game_mode_test_support_test.h"
#include "battle/modes/scoring_systems.h"
#include "gamedata/mob_info.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Battle::Testing {
namespace {

using GameModes::GM_SpawnMob;
using EState = Entities::Mob::EState;
using EUseState = Entities::Mob::EUseState;

constexpr std::uint16_t DM = 0xC001;
constexpr std::uint16_t Range = 0xC102;

class LifecycleTest : public GameModeTest {
 protected:
  // Starts session 1 in the given match and runs ten frames, enough for at least one pawn to
  // spawn. A failed assert returns from this helper only, and the calling test still goes on.
  void Ready(std::uint16_t match = DM) {
    Spawn(1, match);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_GE(MobCount(1), 1);
  }
  Entity MobEntity(int slot) { return EntitiesWorld::GetMobFromId(PlayerId(1, slot)); }
  // Returns a copy: a change to it reaches the world only through SetComponentData, as the
  // hit-record test does.
  Entities::MobData Mob(int slot) { return Server().GetComponentData<Entities::MobData>(MobEntity(slot)); }
};

TEST(LifecycleRules, TheMoveCooldownOfASpawnIsWhatIsLeftOfTheMatchStart) {
  // At 2 s into the match 5 - 2 = 3 s of the start cooldown are left. At 10 s nothing is left of
  // it, so the pawn's own 7 s count.
  EXPECT_EQ(GM_SpawnMob::SpawnMoveCooldown(2, 5, 7), 3.0f);
  EXPECT_EQ(GM_SpawnMob::SpawnMoveCooldown(10, 5, 7), 7.0f);
  EXPECT_EQ(GM_SpawnMob::SpawnMoveCooldown(5, 5, 7), 7.0f) << "at the end of the start cooldown: its own";
  // 1.5 s * 0.05 per second * 200 hit points = 15. The next call would give far more than 16 bits
  // hold and must stop at 65535 instead of wrapping round.
  EXPECT_EQ(GameModes::GM_MobHitRecordsSystem::ForgetAmount(1.5f, 0.05f, 200), 15);
  EXPECT_EQ(GameModes::GM_MobHitRecordsSystem::ForgetAmount(1e6f, 1.0f, 65535), 65535) << "saturates";
}

TEST_F(LifecycleTest, ASpawnedPawnSeeksCoverAndASecondSpawnChangesNothing) {
  Ready();
  const auto mob = Mob(0);
  EXPECT_TRUE(mob.States.IsSeekingCover()) << "a crouched spawn seeks cover";
  EXPECT_FALSE(mob.States.IsWantsAim());
  EXPECT_EQ(mob.HitPoints(), mob.Stats.MaxHitPoints());
  const auto use = Server().GetComponentData<Entities::UseClassData>(MobEntity(0));
  // The use class on the mob has to match the item in its hand. The cast result is used unchecked,
  // so the spawned pawn must hold a usable item.
  EXPECT_EQ(use.Kind, dynamic_cast<const GDI::UsableTypeInfo*>(mob.ItemInHand.Type().Info())->UseClass);
  EXPECT_EQ(Player(1, 0).LastShootPoint,
            Server().GetComponentData<Movement::MoveData>(MobEntity(0)).ShootPointId);

  // The second event asks for the same player at a distant point. The entity must stay the same
  // and must not be moved there, so a spawn for a player with a living mob has no effect.
  const Entity before = MobEntity(0);
  GameModes::GameMode::SpawnPoint far{glm::vec3(99, 0, 99), 0, Movement::ShootPointId()};
  PlayerData p = Player(1, 0);
  EntitiesWorld::CreateMobSpawnEvent(Server(), p.Id, p.TeamId, p.Skin, p.CurrentWeapon(), far,
                                     p.Stats.GetUpgradedStats(), false, true, false);
  Frame();
  EXPECT_EQ(MobEntity(0), before);
  EXPECT_NE(Mob(0).Position, glm::vec3(99, 0, 99));
}

TEST_F(LifecycleTest, AFailedSpawnLetsThePlayerWaitForTheNextRespawn) {
  Ready();
  // Slot 5 must be empty beforehand, otherwise a null mob after the frame would not show that the
  // spawn failed.
  ASSERT_TRUE(MobEntity(5).IsNull());
  PlayerData p = Player(1, 5);
  p.SpawnWaitStartTime = std::numeric_limits<float>::infinity();  // as set when the spawn was asked
  SetPlayer(p);
  GameModes::GameMode::SpawnPoint point{glm::vec3(0), 0, Movement::ShootPointId()};
  // The event differs from the one in the test above in its weapon: a default-made item takes the
  // place of CurrentWeapon(). The spawn is expected to fail on it, and the wait time must go from
  // infinity back to the session's play time.
  EntitiesWorld::CreateMobSpawnEvent(Server(), p.Id, p.TeamId, p.Skin, GDI::WeaponItem(), point,
                                     p.Stats.GetUpgradedStats(), false, true, false);
  Frame();
  EXPECT_TRUE(MobEntity(5).IsNull());
  EXPECT_EQ(Player(1, 5).SpawnWaitStartTime, Record(1).PlayTimeSynced()) << "waits again from now";
}

TEST_F(LifecycleTest, CoverAndAimFollowTheInput) {
  Ready();
  // UpdateMob is called directly on local data, so each case runs exactly one step from a known
  // state and no other system touches the result.
  auto& system = System<GameModes::GM_UpdateMobStateSystem>("GM_UpdateMobStateSystem");
  const GDI::Item weapon = Mob(0).ItemInHand;
  // UpdateMob gets the weapon only through the mob's ItemInHand, so the cases switch the magazine
  // flag in the weapon's own info, which is otherwise const.
  auto* info = const_cast<GDI::ShootTypeInfo*>(weapon.Type().TypedInfo<GDI::ShootTypeInfo>());
  ASSERT_NE(info, nullptr);
  struct Case {
    const char* name;
    bool inCover, seeking, reloading, swappable, toggle, aimIn;
    float cooldown;
    EState state;
    bool expectCover, expectSeeking, expectAim, expectReload;
  };
  // The first two cases differ only in the magazine flag, and the last two only in Run against
  // Idle, so each pair pins its outcome on one condition. In the third the 2 s cooldown outlasts
  // the single 0.1 s step, so the toggle has no effect.
  const Case cases[] = {
      {"reload in cover with a swappable magazine keeps cover", true, false, true, true, false, false, 0,
       EState::Idle, true, false, false, true},
      {"reload in cover without one loses cover and the reload", true, false, true, false, false, false, 0,
       EState::Idle, false, false, false, false},
      {"a toggle in the cooldown is ignored", false, false, false, true, true, false, 2, EState::Idle, false,
       false, false, false},
      {"a toggle after it starts seeking cover", true, false, false, true, true, false, 0, EState::Idle, true,
       true, false, false},
      {"aim-in while running does not aim", false, false, false, true, false, true, 0, EState::Run, false,
       false, false, false},
      {"aim-in standing aims", false, false, false, true, false, true, 0, EState::Idle, false, false, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    info->IsSwappableMagazin = c.swappable;
    Entities::MobData mob = Mob(0);
    // Drops the flags the spawn left, such as seeking cover, so that only the case's own flags
    // count.
    mob.States = {};
    mob.States.SetIsInCover(c.inCover);
    mob.States.SetIsSeekingCover(c.seeking);
    mob.States.SetMobState(c.state);
    mob.States.SetUseState(c.reloading ? EUseState::Reload : EUseState::None);
    mob.CoverCooldownTimer = c.cooldown;
    Movement::MoveData move;
    move.SetTargetType(Movement::ShootPoint::EType::CoverLeft);
    Entities::InputData input;
    input.SetToggleCover(c.toggle);
    input.SetInAim(c.aimIn);
    Entities::UseClassData use;
    // Set beforehand so that the check below can tell a stopped reload, which clears it, from one
    // that was left alone.
    use.SetInit(true);
    const auto counted = system.UpdateMob(mob, move, input, use, 0.1f);
    EXPECT_EQ(mob.States.IsInCover(), c.expectCover);
    EXPECT_EQ(mob.States.IsSeekingCover(), c.expectSeeking);
    EXPECT_EQ(mob.States.IsAim(), c.expectAim);
    EXPECT_EQ(mob.States.UseState() == EUseState::Reload, c.expectReload);
    // CoverJoin counts a change in either direction: the second case leaves cover and still adds
    // 1, while the first stays in cover and adds 0.
    EXPECT_EQ(counted.CoverJoin, c.inCover != c.expectCover ? 1 : 0);
    EXPECT_EQ(counted.AimUsed, c.expectAim ? 1 : 0);
    if (!c.expectReload && c.reloading) {
      EXPECT_FALSE(use.Init()) << "the stopped reload clears the use class";
    }
  }
  // An aiming pawn that starts to move drops its aim.
  Entities::MobData mob = Mob(0);
  mob.States = {};
  mob.States.Internal_SetIsAim(true);
  mob.States.SetIsWantsAim(true);
  mob.States.SetMobState(EState::Walk);
  Entities::UseClassData use;
  // Dropping the aim counts as well: it was on before the step and off after it, so AimUsed is 1
  // although the input never asked to aim.
  EXPECT_EQ(system.UpdateMob(mob, {}, {}, use, 0.1f).AimUsed, 1);
  EXPECT_FALSE(mob.States.IsAim());
}

TEST_F(LifecycleTest, TargetsSpawnExpireAndDieOnceEach) {
  Ready(Range);
  const Entity session = EntitiesWorld::GetGameSessionEntity(1);
  // Reads the component anew on each call, because the frames in between change the target list
  // and a kept copy would be stale.
  auto range = [&] { return Server().GetComponentData<GameModes::PveShootTargetsGameModeData>(session); };
  // Take the mode's own requests out of the picture.
  auto quiet = range();
  // RequestTarget goes on only when the play time is above LastSpawnTime plus the delay. No time
  // is above infinity, so the targets below come from this test alone.
  quiet.LastSpawnTime = std::numeric_limits<float>::infinity();
  Server().SetComponentData(session, quiet);
  const GDI::EntityType type(0x6800);
  const auto* info = type.TypedInfo<GDI::Entities::TargetInfo>();
  ASSERT_NE(info, nullptr);
  const auto point = map->GetTeamPoints(GDI::EShootingLine::R00, true)[0]->GetPointId(0);
  // Both events fall into one frame, with lifetimes of 0.1 s and 100 s. The later 0.2 s frame
  // therefore ends the first target and leaves the second.
  EntitiesWorld::CreateTargetSpawnEvent(Server(), session, point, 50, 0.1f, type, true, 255);
  EntitiesWorld::CreateTargetSpawnEvent(Server(), session, point, 50, 100.0f, type, true, 255);
  Frame();
  ASSERT_EQ(range().Targets.Count(), 2) << "written back at once: both spawns of the frame are kept";
  // The handles are taken while both targets are listed; once the first is removed, index 1 no
  // longer leads to the second.
  const Entity shortLived = range().Targets[0], shot = range().Targets[1];
  EXPECT_EQ(Server().GetComponentData<Entities::TargetData>(shot).Id, 1);
  EXPECT_EQ(CountLog("[GM_SpawnMob] - ExecuteSpawnTarget: is 0, session 1"), 1u);

  Frame(0.2f);  // the first one's lifetime runs out: removed that frame, nobody scores
  EXPECT_FALSE(Server().Exists(shortLived));
  EXPECT_EQ(range().Targets.Count(), 1);
  EXPECT_EQ(CountLog("lifetime is over"), 1u);
  EXPECT_EQ(Record(1).Score.Table.GetMaxScore(), 0);

  // Combat makes a death for every hit that leaves no health: one score and one removal.
  for (int i = 0; i < 2; ++i) {
    const Entity e = Server().CreateEntity(EntitiesWorld::TargetDeathEventArchetype(Server()));
    Server().SetComponentData(e, Entities::TargetDeathEvent{PlayerId(1, 0), shot, Entities::BodyParts::Head});
  }
  Frame();
  EXPECT_FALSE(Server().Exists(shot));
  EXPECT_EQ(range().Targets.Count(), 0);
  // The value of exactly one critical hit: if both death events scored, the table would hold twice
  // as much.
  EXPECT_EQ(Record(1).Score.Table[0].Score,
            GameModes::GM_DistributeDamageScoresOfMob::TargetValue(info->Score, info->CriticalMult, true));
  // The second death event names a target that is already dealt with, and that must not be logged
  // as an error.
  EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(LifecycleTest, ADeathMarksTheMobTellsTheClientsAndHitRecordsFadeOnTheRealClock) {
  Platform::Clock::Default().AdvanceRealTime(100);  // the host world started long after the process
  Ready();
  auto mob = Mob(0);
  // The hit comes from slot 1, and its record is read back at index 1 of the storage below.
  mob.HitRecords.Add(100, PlayerId(1, 1));
  Server().SetComponentData(MobEntity(0), mob);
  // 4 * 2 = 8 real seconds, which is past the default 5 s start time, so some of the 100 damage
  // has to be gone.
  for (int i = 0; i < 4; ++i) Frame(2.0f);  // real seconds; game time is capped per frame
  const std::uint16_t left = Mob(0).HitRecords._storage[1].Damage;
  EXPECT_LT(left, 100) << "forgotten once the start time passed on the clock the hits are stamped with";

  // Remembers how many client calls there were before the death, so that only later ones are
  // searched.
  const std::size_t deaths = modeWorld.client.Calls.size();
  const Entity e = Server().CreateEntity(EntitiesWorld::MobDeathEventArchetype(Server()));
  Entities::MobDeathEvent death;
  death.Victim = PlayerId(1, 0);
  death.Killer = PlayerId(1, 1);
  Server().SetComponentData(e, death);
  Frame();
  EXPECT_EQ(Player(1, 0).TotalDeaths, 1);
  EXPECT_EQ(Player(1, 0).CurrentKillSeries(), 0);
  EXPECT_EQ(Player(1, 0).SpawnWaitStartTime, Player(1, 0).DeathTime);
  // The mob is already gone after this one frame: marking it dead, telling the clients and
  // removing it all take place within the frame.
  EXPECT_TRUE(MobEntity(0).IsNull());
  int sent = 0;
  // rfind with start position 0 matches only at the beginning of the string, so this counts the
  // calls that start with the victim's death message.
  for (std::size_t i = deaths; i < modeWorld.client.Calls.size(); ++i)
    sent += modeWorld.client.Calls[i].rfind("MobDeath " + PlayerId(1, 0).ToString(), 0) == 0 ? 1 : 0;
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(CountLog("[GM_MobDeathHandler] - OnExecute: " + PlayerId(1, 0).ToString() + " killed by"), 1u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
