// Kill, damage and target scoring.
#include "battle/modes/scoring_systems.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/world/mob_data.h"
#include "core/common_game.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/mob_info.h"
#include "gamedata/quests_info.h"

namespace Korvane::Battle::GameModes {

using Entities::MobData;
using GDI::Quests::EBattleCondition;
using Lumora::Utils::Logger::Debug;

// Turns kill and death events into table scores, team scores and quest progress. Each system first
// gathers its event entities into a reused list, then handles them one by one under a guard. A
// handler copies the stored session and player records, changes the copies and writes them back,
// so a change that is not written back is lost. A kill event brings the killer's awards, a death
// event splits the damage score among the hitters, and a target death changes its killer's score.
// Award sizes for kills and damage come from the battle settings; without design data a default
// record is returned, so callers need no null check.
const GDI::BattleInfo& BattleSettings() {
  static const GDI::BattleInfo none;
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto* battle = info != nullptr ? info->BattleInfo() : nullptr;
  return battle != nullptr ? *battle : none;
}

namespace {

// The placeholders take the system name, the step name and the points. Rescue is the default
// branch, so a kind added without its own case would be logged as a rescue.
const char* AwardFormat(EKillStreak kind) {
  switch (kind) {
    case EKillStreak::FinishHim:
      return "[{0}] - {1}: FinishHim: {2}";
    case EKillStreak::Kill:
      return "[{0}] - {1}: Kill: {2}";
    case EKillStreak::ClearKill:
      return "[{0}] - {1}: ClearKill: {2}";
    case EKillStreak::Liquidation:
      return "[{0}] - {1}: Liquidation: {2}";
    case EKillStreak::Headshot:
      return "[{0}] - {1}: HeadHit: {2}";
    case EKillStreak::KillSeries:
      return "[{0}] - {1}: KillSeries: {2}";
    case EKillStreak::Revenge:
      return "[{0}] - {1}: Revenge: {2}";
    default:
      return "[{0}] - {1}: Rescue: {2}";
  }
}

// Serves the four kinds that KillKind returns, with Liquidation as the default. The values for
// headshot, series, revenge and rescue are passed to Award directly by Score.
std::uint16_t KindValue(EKillStreak kind, const GDI::BattleInfo& battle) {
  switch (kind) {
    case EKillStreak::FinishHim:
      return battle.Finish;
    case EKillStreak::Kill:
      return battle.Kill;
    case EKillStreak::ClearKill:
      return battle.ClearKill;
    default:
      return battle.Liquidation;
  }
}

// The wanted sub-category is read from ranged weapon type 0, so every weapon sharing it matches.
// The category is compared too, which keeps out other entity kinds that happen to carry the same
// sub-category.
bool IsSniperRifle(GDI::EntityType type) {
  return type.Category() == GDI::EnityKind::Weapon &&
         type.SubCategory() == (GDI::EntityTypes::GetRangedWeaponType(std::uint8_t{0}).SubCategory());
}

}  // namespace

// [SECTION] Killer scoring

EKillStreak GM_DistributeScoresOfKiller::KillKind(float damagePercent, bool headShot) {
  // The head matters only from 0.75 up: 0.8 gives Liquidation with a head hit and ClearKill
  // without, 0.6 gives Kill either way, and 0.49 gives FinishHim. A NaN share fails both
  // comparisons and also ends as FinishHim.
  if (damagePercent >= 0.75f) return headShot ? EKillStreak::Liquidation : EKillStreak::ClearKill;
  if (damagePercent >= 0.5f) return EKillStreak::Kill;
  return EKillStreak::FinishHim;
}

std::uint16_t GM_DistributeScoresOfKiller::SeriesAward(std::uint16_t killSeries, std::uint8_t series) {
  // The product is made in 32 bits, where 65535 × 255 still fits, and is cut afterwards: 20 × 3
  // gives 60, while 300 × 255 = 76500 gives 65535 instead of wrapping to a small award.
  return static_cast<std::uint16_t>(
      std::min<std::uint32_t>(static_cast<std::uint32_t>(killSeries) * series, 65535));
}

void GM_DistributeScoresOfKiller::OnCreate() {
  _events.Reserve(64);
  SetEnabled(false);  // the first session Init turns it on
}

void GM_DistributeScoresOfKiller::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  _events.Take(GetEntityQuery<Entities::MobKillEvent>());
  for (const Platform::Entity e : _events) {
    Support::Guarded([&] {
      // The list holds entities and not records, so the event is looked up at its turn, and an
      // entity that no longer carries one is passed over.
      const auto* kill = manager.GetComponentPtr<Entities::MobKillEvent>(e);
      if (kill != nullptr) Score(*kill);
    });
  }
}

// Books one award in the table, the team score, the quest progress and the streak. It works on the
// caller's copies, so nothing is kept until Score writes them back.
void GM_DistributeScoresOfKiller::Award(EKillStreak kind, std::uint16_t value, GameModeData& session,
                                        PlayerData& killer) {
  // Per kill: a trace line, its text made only when written.
  Debug::Trace(Lumora::Utils::Logger::Modules::Undefined, [&] {
    return Lumora::StringFormat(AwardFormat(kind), "GM_DistributeScoresOfKiller", "OnExecute", value);
  });
  // The last three arguments count kills, headshots and deaths. They stay 0 here because Score
  // counts the kill once, while a single kill can bring several awards.
  session.Score.Table.AddScore(killer.Id, value, session.PlayTimeSynced(), 0, 0, 0);
  session.Score.AddTeamScore(killer.TeamId, value);
  killer.CollectQuest(EBattleCondition::EarnBattleScore, value);
  killer.SetKillStreak(kind);
}

void GM_DistributeScoresOfKiller::Score(const Entities::MobKillEvent& kill) {
  auto& manager = GetEntityManager();
  const bool head = kill.BodyParts == Shooting::BodyParts::Head;
  // The death is booked before the killer is looked at, so a death without a killer still counts
  // for the victim.
  if (!kill.Victim.IsNull()) {
    GameModeData victimSession;
    if (EntitiesWorld::TryGetGameSession(kill.Victim.SessionId(), victimSession)) {
      victimSession.Score.Table.AddScore(kill.Victim, 0, victimSession.PlayTimeSynced(), 0, 0, 1);
      // Must be stored before the killer's session is read below. Both are usually the same
      // session, and a copy taken earlier would overwrite this death when it is written back.
      EntitiesWorld::SetGameSession(victimSession);
    }
  }
  if (kill.killer.IsNull()) return;
  const Platform::Entity killerEntity = EntitiesWorld::GetPlayerFromId(kill.killer);
  const auto* stored = manager.GetComponentPtr<PlayerData>(killerEntity);
  if (stored == nullptr) return;
  PlayerData killer = *stored;
  GameModeData session;
  if (!EntitiesWorld::TryGetGameSession(kill.killer.SessionId(), session)) return;
  session.Score.Table.AddScore(kill.killer, 0, session.PlayTimeSynced(), 1, head ? 1 : 0, 0);
  // Comes before the checks below, which read the kill total and the series with this kill
  // included.
  killer.AddKill();

  // Exact counts grant each goal on the kill that reaches it: kills at 10, 30 and 50 seconds grant
  // the goals for two and three, and the fourth kill grants none. At 60.0 seconds the minute is
  // over.
  if (session.PlayTimeSynced() < 60.0f) {
    if (killer.TotalKills == 5) killer.CollectQuest(EBattleCondition::Kill5_InFirstMinuteOfMatch, 1);
    if (killer.TotalKills == 3) killer.CollectQuest(EBattleCondition::Kill3_InFirstMinuteOfMatch, 1);
    if (killer.TotalKills == 2) killer.CollectQuest(EBattleCondition::Kill2_InFirstMinuteOfMatch, 1);
  }
  const Platform::Entity victimMobEntity = EntitiesWorld::GetMobFromId(kill.Victim);
  const auto* victimMob = manager.GetComponentPtr<MobData>(victimMobEntity);
  if (victimMob != nullptr) {
    // Cover is tested first, so a victim running in cover counts for the cover goal and not for
    // both.
    if (victimMob->States.IsInCover()) {
      killer.CollectQuest(EBattleCondition::Kill_InCover, 1);
    } else if (victimMob->States.MobState() == Entities::Mob::EState::Run) {
      killer.CollectQuest(EBattleCondition::KillEnemyWhenTheyRun, 1);
    }
  }
  if (IsSniperRifle(kill.Weapon.Type())) killer.CollectQuest(EBattleCondition::Kill_BySniperRifles, 1);
  // A killer whose mob is gone gets no credit here, as its aim state can no longer be read.
  if (const auto* killerMob = manager.GetComponentPtr<MobData>(EntitiesWorld::GetMobFromId(kill.killer));
      killerMob != nullptr && !killerMob->States.IsAim())
    killer.CollectQuest(EBattleCondition::Kill_WithoutScopeAim, 1);

  const GDI::BattleInfo& battle = BattleSettings();
  const EKillStreak kind = KillKind(kill.DamagePercent, head);
  Award(kind, KindValue(kind, battle), session, killer);
  // A headshot award comes on top of the kind's own: a head hit with share 0.8 pays Liquidation
  // and Headshot, one with 0.6 pays Kill and Headshot.
  if (head) {
    Award(EKillStreak::Headshot, battle.Headshot, session, killer);
    killer.CollectQuest(EBattleCondition::Kill_InHead, 1);
  }
  // The first kill of a series pays nothing extra. With a KillSeries value of 10 the second pays
  // 20 more and the third 30.
  if (killer.CurrentKillSeries() >= 2)
    Award(EKillStreak::KillSeries, SeriesAward(battle.KillSeries, killer.CurrentKillSeries()), session,
          killer);
  const Platform::Entity victimPlayer = EntitiesWorld::GetPlayerFromId(kill.Victim);
  // Revenge and rescue need a victim with a player record. They are tested separately, so one kill
  // can pay both.
  if (manager.GetComponentPtr<PlayerData>(victimPlayer) != nullptr) {
    if (victimMob != nullptr && Revenge(*victimMob, killer))
      Award(EKillStreak::Revenge, battle.Revange, session, killer);
    if (Rescue(kill.killer.SessionId(), victimMobEntity, killer))
      Award(EKillStreak::Rescue, battle.Rescue, session, killer);
  }
  // The awards reach the world here. An exception before this point drops them all for this kill,
  // while the victim's death stays counted.
  EntitiesWorld::SetGameSession(session);
  manager.SetComponentData(killerEntity, killer);
}

// True when the victim had killed someone on the killer's team, the killer included. The first
// match ends the search, so several such kills still give one award.
bool GM_DistributeScoresOfKiller::Revenge(const MobData& victimMob, const PlayerData& killer) const {
  auto& manager = GetEntityManager();
  for (const Platform::Entity victimOfVictim : victimMob.KillPlayerRecords) {
    if (victimOfVictim.IsNull()) continue;
    const auto* data = manager.GetComponentPtr<PlayerData>(victimOfVictim);
    if (data != nullptr && data->TeamId == killer.TeamId) return true;
  }
  return false;
}

bool GM_DistributeScoresOfKiller::Rescue(std::uint16_t sessionId, Platform::Entity victimMob,
                                         const PlayerData& killer) const {
  if (victimMob.IsNull()) return false;
  auto& manager = GetEntityManager();
  const Platform::Entity killerMob = EntitiesWorld::GetMobFromId(killer.Id);
  for (const auto& slot : EntitiesWorld::SessionSlots(sessionId)) {
    // The killer is left out because damage to oneself is no rescue, and the victim because it is
    // the one doing the damage.
    if (slot.Mob.IsNull() || slot.Mob == killerMob || slot.Mob == victimMob) continue;
    const auto* mate = manager.GetComponentPtr<MobData>(slot.Mob);
    if (mate == nullptr || mate->TeamId != killer.TeamId) continue;
    const double pool = static_cast<double>(mate->Stats.MaxHealth()) + mate->Stats.MaxArmor();
    if (pool <= 0) continue;  // nothing to lose: no share to rescue
    // Measured against full health plus full armor, not what the mate has left: with 100 and 50,
    // the victim must have dealt 75 to this mate. Damage is not added up across mates.
    if (mate->HitRecords.GetDamageForMobEntity(victimMob) / pool >= 0.5) return true;
  }
  return false;
}

// [SECTION] Damage and target scoring

std::int16_t GM_DistributeDamageScoresOfMob::TargetValue(std::int16_t score, float criticalMult,
                                                         bool headHit) {
  // Computed as double so the product cannot overflow before it is clamped. A score of 100 with a
  // multiplier of 1.5 gives 150, -3 gives -4 (truncated toward zero), and 30000 × 2 gives 32767.
  const double value = static_cast<double>(score) * (headHit ? static_cast<double>(criticalMult) : 1.0);
  // Must come before the clamp: an infinite product would otherwise become the largest score, and
  // converting NaN to an integer is undefined.
  if (!std::isfinite(value)) return 0;
  const double clamped = std::clamp(std::trunc(value), -32768.0, 32767.0);
  return static_cast<std::int16_t>(clamped);
}

std::uint16_t GM_DistributeDamageScoresOfMob::Share(std::uint16_t damage, std::uint32_t total,
                                                    std::uint16_t damageScore) {
  if (total == 0) return 0;
  // Widened first, since two 16-bit values would multiply as int and could overflow. Rounding down
  // can leave points over: three hitters with 50 of 150 damage and a score of 100 get 33 each, 99
  // in all.
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(damage) * damageScore / total);
}

void GM_DistributeDamageScoresOfMob::OnCreate() {
  _deaths.Reserve(64);
  _targetDeaths.Reserve(64);
  _scored.reserve(64);
  SetEnabled(false);  // the first session Init turns it on
}

void GM_DistributeDamageScoresOfMob::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  _deaths.Take(GetEntityQuery<Entities::MobDeathEvent>());
  for (const Platform::Entity e : _deaths) {
    Support::Guarded([&] {
      if (const auto* death = manager.GetComponentPtr<Entities::MobDeathEvent>(e)) ScoreDeath(*death);
    });
  }
  // Emptied each frame, so the duplicate check compares targets within one frame's events.
  _scored.clear();
  _targetDeaths.Take(GetEntityQuery<Entities::TargetDeathEvent>());
  for (const Platform::Entity e : _targetDeaths) {
    Support::Guarded([&] {
      if (const auto* death = manager.GetComponentPtr<Entities::TargetDeathEvent>(e)) ScoreTarget(*death);
    });
  }
}

void GM_DistributeDamageScoresOfMob::ScoreDeath(const Entities::MobDeathEvent& death) {
  if (death.FakeDeath) return;
  auto& manager = GetEntityManager();
  const auto* victim = manager.GetComponentPtr<MobData>(EntitiesWorld::GetMobFromId(death.Victim));
  // The hit records live on the victim's mob, so this pass has to run while that mob still exists;
  // without it there is nothing to share out.
  if (victim == nullptr) {
    Debug::LogError(Lumora::StringFormat(
        "[GM_DistributeDamageScoresOfMob] - OnExecute: no mob for victim {0}", death.Victim.ToString()));
    return;
  }
  const Entities::HitRecords records = victim->HitRecords;
  GameModeData session;
  if (!EntitiesWorld::TryGetGameSession(death.Victim.SessionId(), session)) return;
  std::uint32_t total = 0;
  for (int slot = 0; slot < Entities::HitRecords::Length; ++slot) {
    const auto entry = records.Item(static_cast<std::uint8_t>(slot));
    // Hitters who have since vanished still count toward the total. With 60 damage from a present
    // hitter, 40 from a vanished one and a score of 100, the first gets 60 and the other 40 go to
    // nobody.
    if (!entry.HitterMob.IsNull() && entry.Damage != 0) total += entry.Damage;
  }
  const Platform::Entity killerPlayer = EntitiesWorld::GetPlayerFromId(death.Killer);
  const std::uint16_t damageScore = BattleSettings().DamageScore;
  for (int slot = 0; slot < Entities::HitRecords::Length; ++slot) {
    const auto entry = records.Item(static_cast<std::uint8_t>(slot));
    if (entry.HitterMob.IsNull() || manager.GetComponentPtr<MobData>(entry.HitterMob) == nullptr) continue;
    const Platform::Entity hitterPlayer = EntitiesWorld::GetPlayerFromMob(entry.HitterMob);
    const auto* stored = manager.GetComponentPtr<PlayerData>(hitterPlayer);
    if (stored == nullptr) continue;
    // A fresh copy per hitter, stored again at the end of its turn; the session copy gathers every
    // share and is stored once after the loop.
    PlayerData hitter = *stored;
    const std::uint16_t share = Share(entry.Damage, total, damageScore);
    session.Score.Table.AddScore(hitter.Id, share, session.PlayTimeSynced(), 0, 0, 0);
    session.Score.AddTeamScore(hitter.TeamId, share);
    hitter.CollectQuest(EBattleCondition::EarnBattleScore, share);
    // The killer gets a damage share like the other hitters but is not marked as assisting. The
    // assist itself adds no points beyond the share.
    if (hitterPlayer != killerPlayer) {
      // Per kill: detail for a trace log only.
      Debug::Trace(Lumora::Utils::Logger::Modules::Battle, [&] {
        return Lumora::StringFormat("[{0}] - {1}: Assist: {2}", "GM_DistributeScoresOfKiller", "OnExecute",
                                    BattleSettings().Assist);
      });
      hitter.SetKillStreak(EKillStreak::Assist);
    }
    hitter.SetLastDamageScore(share);
    manager.SetComponentData(hitterPlayer, hitter);
  }
  EntitiesWorld::SetGameSession(session);
}

void GM_DistributeDamageScoresOfMob::ScoreTarget(const Entities::TargetDeathEvent& death) {
  if (death.Killer.IsNull() || death.Victim.IsNull()) return;
  // Several death events can name the same target in one frame; the first one that finds its
  // target and type data scores and the rest are dropped.
  if (std::find(_scored.begin(), _scored.end(), death.Victim) != _scored.end()) return;  // one death each
  auto& manager = GetEntityManager();
  const auto* target = manager.GetComponentPtr<Entities::TargetData>(death.Victim);
  const auto* type = manager.GetComponentPtr<GDI::EntityType>(death.Victim);
  if (target == nullptr || type == nullptr) return;
  _scored.push_back(death.Victim);
  const auto* info = type->TypedInfo<GDI::Entities::TargetInfo>();
  // The session comes from the target's own data, not from the killer's id as in the kill scoring.
  const auto* stored = manager.GetComponentPtr<GameModeData>(target->Session);
  if (info == nullptr || stored == nullptr) return;
  GameModeData session = *stored;
  // The value is signed, so a target with a negative score passes a deduction on. Team score and
  // quest progress are not touched here.
  session.Score.Table.ChangeScore(
      death.Killer, TargetValue(info->Score, info->CriticalMult, death.HitPart == Shooting::BodyParts::Head),
      session.PlayTimeSynced());
  EntitiesWorld::SetGameSession(session);
}

// [SECTION] Score times

void GM_HandleScoreTimes::OnUpdateProfiled() {}

}  // namespace Korvane::Battle::GameModes
