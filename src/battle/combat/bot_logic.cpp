// The bot brain's per-frame steps, action choice and sight checks.
#include "battle/combat/bot_logic.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "battle/world/battle_map.h"
#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "framework/prefetch.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/bot_settings.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/physics.h"

namespace Korvane::Battle::AI {

using Buffs::BuffState;
using Entities::InputData;
using Entities::Mob;
using Entities::MobData;
using Lumora::Utils::MathUtils;
using Lumora::Utils::RandomManager;
using Lumora::Utils::Logger::Debug;
using Platform::Entity;
using Shooting::BodyParts;
using EState = BotData::EState;
using Action = BotData::Action;

namespace {

// Held in StateEndTime, it means the timer of the current state is not set. It equals nothing,
// itself included, so it is tested with isnan, and a comparison such as _now > StateEndTime is
// false while it stands.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr int PrefetchAhead = 2;       // bots ahead whose pawn record is requested
constexpr float AngleEpsilon = 1e-3f;  // degrees: an aim this close counts as reached

float Uniform(float min, float max) {
  return min + RandomManager::NextFloat() * (max - min);
}
bool Chance(float probability) {
  // The strict comparison makes a probability of 0 fail even when the draw is exactly 0.
  return RandomManager::NextFloat() < probability;
}
BodyParts DrawPart(const GDI::AI::BotInfo& info) {
  return Chance(info.HeadshotChance) ? BodyParts::Head : BodyParts::Chest;
}
// Brings an angle into -180 to 180, both ends included: 270 becomes -90, -190 becomes 170 and 540
// becomes 180. fmod keeps the sign of its input, hence a correction on either side.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped > 180.0f) wrapped -= 360.0f;
  if (wrapped < -180.0f) wrapped += 360.0f;
  return wrapped;
}
const GDI::AI::BrainSettings& Brain(const GDI::AI::BotInfo& info) {
  // The throw ends in the catch of OnUpdateProfiled, so a type without brain settings costs its
  // own bot the step and no other.
  if (info.Brain == nullptr)
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("[Bot_Logic] bot type {0} has no brain settings", info.Name()));
  return *info.Brain;
}
// Counter difference over 16 bits taken as signed: a wrap gives the true small count, a reset a negative.
int CounterDelta(std::uint16_t now, std::uint16_t then) {
  // A count that went from 65534 to 3 gives 5, and one reset from 10 to 0 gives -10. The result
  // holds as long as the counter moved by less than 32768.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(now - then));
}
// Cover-piercing ammo runs from its start to its finish.
bool IsActive(const Buffs::TemporaryBuff& buff) {
  return buff.State == BuffState::Start || buff.State == BuffState::Active || buff.State == BuffState::Finish;
}

}  // namespace

// The frame's view of one bot: its record, design entry, pawn copy (written back after the step), and
// the entities of its pawn and player.
struct Bot_Logic::Context {
  BotData& bot;
  const GDI::AI::BotInfo& info;
  // Either the stored record itself or a copy of it, as Step decides by whether the design entry
  // has brain settings. Code using the context must not assume that a write can be undone.
  MobData& mob;
  Entity mobEntity;
  Entity player;
};

// [SECTION] Angles

float Bot_Logic::DeltaAngle(float from, float to) {
  // Both wrapped first: a huge angle minus a small one would lose the small one to rounding.
  return WrapDegrees(WrapDegrees(to) - WrapDegrees(from));
}

// Turns by at most maxDelta along the shorter way round: from 170 towards -170 with a step of 5
// the difference is 20, so the result is 175. Within reach the goal itself is returned, so the
// callers' comparison with it can succeed. The result may pass 180, which is harmless to
// DeltaAngle because it wraps its inputs. A goal that is not finite keeps the current angle, and a
// current angle that is not finite jumps to the goal.
float Bot_Logic::MoveTowardsAngle(float current, float goal, float maxDelta) {
  if (!std::isfinite(goal)) return current;
  if (!std::isfinite(current)) return goal;
  const float delta = DeltaAngle(current, goal);
  if (std::fabs(delta) <= maxDelta) return goal;
  return WrapDegrees(current) + std::copysign(std::max(maxDelta, 0.0f), delta);
}

// Yaw is 0 along +z and 90 along +x; pitch grows downwards, so the direction (0, -1, 1) gives 45.
// For a direction of almost no length or one that is not finite it returns false and leaves both
// outputs as they were, which AimStep and SearchStep rely on.
bool Bot_Logic::LookAngles(glm::vec3 direction, float& yaw, float& pitch) {
  const float length = glm::length(direction);
  if (!std::isfinite(length) || length < 1e-6f) return false;
  yaw = glm::degrees(std::atan2(direction.x, direction.z));
  pitch = glm::degrees(std::atan2(-direction.y, std::hypot(direction.x, direction.z)));
  return true;
}

// [SECTION] Frame

void Bot_Logic::OnCreate() {
  // The query is fetched once and walked in every update, so this has to run before the first one.
  _bots = &GetEntityQuery<BotData>();
}

void Bot_Logic::OnUpdateProfiled() {
  const Platform::Clock& clock = Platform::Clock::Default();
  // State deadlines are set and compared in unscaled clock time, while turning uses the world's
  // own time step.
  _now = static_cast<float>(clock.UnscaledTime());
  _dt = GetWorld().Time().DeltaTime;
  // Decision frames fall on the same frame for all bots. SearchStep limits its action choice to
  // them; AimedStep chooses on its own timer instead.
  _decisionFrame = clock.FrameCount() % DecisionPeriod == 0;
  _bots->ForEachChunk([this](Platform::ArchetypeChunk chunk) {
    BotData* const bots = chunk.GetComponentArray<BotData>().data();
    const int count = chunk.Count();
    for (int i = 0; i < count; ++i) {
      // The bots ahead are known: start loading the entity records of their player, pawn and target, and
      // a step later the pawn record, which each step copies whole.
      if (i + 2 * PrefetchAhead < count) PrefetchEntities(bots[i + 2 * PrefetchAhead]);
      // With PrefetchAhead at 2, the pass at bot 0 requests the entity records of bot 4 and the
      // pawn of bot 2. Two bots later the pawn of bot 4 is requested through the entity records
      // asked for earlier.
      if (i + PrefetchAhead < count) PrefetchPawn(bots[i + PrefetchAhead]);
      BotData& stored = bots[i];
      // Each bot's step is isolated: a bad design entry for one bot must not stop the others.
      BotData bot = stored;
      try {
        Step(bot);
        // Reached only when the step did not throw. After a failure the stored record keeps its
        // old state, and the bot tries the same step again next frame.
        stored = bot;
      } catch (const std::exception& error) {
        if (stored.FailureLogged) continue;
        // Set on the stored record, since the working copy is dropped. Without it a bot that fails
        // each frame would log each frame; later failures of the same bot stay silent, whatever
        // their cause.
        stored.FailureLogged = true;
        Debug::LogError(Lumora::Utils::Logger::Modules::AI,
                        Lumora::StringFormat("[Bot_Logic] - OnUpdate: bot {0} failed: {1}",
                                             stored.Owner.ToString(), error.what()));
      }
    }
  });
}

void Bot_Logic::PrefetchEntities(const BotData& bot) const {
  const Platform::EntityManager& manager = GetEntityManager();
  manager.PrefetchRecord(EntitiesWorld::GetPlayerFromId(bot.Owner));
  manager.PrefetchRecord(EntitiesWorld::GetMobFromId(bot.Owner));
  if (bot.AI.HasTarget()) manager.PrefetchRecord(bot.AI.Target());
}

void Bot_Logic::PrefetchPawn(const BotData& bot) const {
  const Entity mobEntity = EntitiesWorld::GetMobFromId(bot.Owner);
  // Nothing has been checked for a bot this far ahead, so a missing pawn or component is skipped
  // here and left for Step to deal with.
  const auto* mob = mobEntity.IsNull() ? nullptr : GetEntityManager().GetComponentPtr<MobData>(mobEntity);
  if (mob != nullptr) Lumora::Utils::PrefetchRecord(mob);
}

void Bot_Logic::Step(BotData& bot) {
  Platform::EntityManager& manager = GetEntityManager();
  // The checks run from cheap to specific. An Off bot or one without a player is left untouched,
  // while a bot whose pawn is gone is marked Dead and takes up the search again once a pawn
  // exists.
  if (bot.AI.State() == EState::Off) return;
  const Entity player = EntitiesWorld::GetPlayerFromId(bot.Owner);
  if (player.IsNull() || !manager.Exists(player)) return;
  const Entity mobEntity = EntitiesWorld::GetMobFromId(bot.Owner);
  if (mobEntity.IsNull() || !manager.Exists(mobEntity) || !manager.HasComponent<MobData>(mobEntity)) {
    bot.AI.SetStateTo_Dead();
    return;
  }
  if (bot.AI.HasTarget()) {
    const Entity target = bot.AI.Target();
    const MobData* targetMob =
        !target.IsNull() && manager.Exists(target) ? manager.GetComponentPtr<MobData>(target) : nullptr;
    // Checked in whatever state holds a target, so the state steps start from one that exists, has
    // health left and can be seen. Losing it uses up this frame, and the search starts with the
    // next.
    if (targetMob == nullptr || targetMob->Health() == 0 || targetMob->IsInvisible()) {
      bot.AI.SetStateTo_SearchTarget();
      return;
    }
  }
  const GDI::AI::BotInfo* info = bot.Info();
  if (info == nullptr)
    throw Lumora::KeyNotFoundException(
        Lumora::StringFormat("[Bot_Logic] no bot design entry at index {0}", bot.AI.BotIndex));

  // The pawn's record is stepped in place: a copy out and back would read and dirty all of its lines for
  // every bot every frame, and on a big host they come from memory. Only a design entry
  // without brain settings makes a step fail (its decisions read them), so that bot alone steps on a copy,
  // which a failed step leaves unstored. Nothing a step does moves the pawn's row.
  MobData& stored = *manager.GetComponentPtr<MobData>(mobEntity);
  if (info->Brain != nullptr) {
    Context c{bot, *info, stored, mobEntity, player};
    StepState(c);
    return;
  }
  MobData mob = stored;
  Context c{bot, *info, mob, mobEntity, player};
  StepState(c);
  manager.SetComponentData(mobEntity, mob);
}

void Bot_Logic::StepState(Context& c) {
  switch (c.bot.AI.State()) {
    case EState::Dead:
      // Step gets this far only when the pawn exists, so a Dead bot seen here has its pawn again.
      c.bot.AI.SetStateTo_SearchTarget();
      break;
    case EState::SearchTarget:
      SearchStep(c);
      break;
    case EState::AimTarget:
      AimStep(c);
      break;
    case EState::Aimed:
      AimedStep(c);
      break;
    case EState::Shoot:
      ShootStep(c);
      break;
    case EState::Run:
      RunStep(c);
      break;
    case EState::Off:
      return;
    default:
      throw Lumora::ArgumentOutOfRangeException("state");
  }
}

// [SECTION] States

void Bot_Logic::SearchStep(Context& c) {
  Platform::EntityManager& manager = GetEntityManager();
  BotData::AIState& ai = c.bot.AI;
  // A quicker reaction shortens the look: with limits of 1 and 3 seconds, a reaction of 0.75 gives
  // a blend of 0.25 and so 1.5 seconds. The turning speed below blends with the reaction directly
  // and grows with it.
  const float searchTime =
      MathUtils::Lerp(c.info.SearchTimeMinMax.x, c.info.SearchTimeMinMax.y, 1.0f - c.info.Reaction);
  BotData::SearchState search = ai.Search();
  // An unset timer asks for a new look: a random heading within the view range of the point, held
  // until the timer runs out at the end of this step.
  if (std::isnan(ai.StateEndTime)) {
    // A pawn without a defined point (or without a map) has no look range: the set-up waits.
    const auto* move = manager.GetComponentPtr<Movement::MoveData>(c.mobEntity);
    const Map* map = Map::Current();
    const ShootPoint* point =
        move != nullptr && map != nullptr ? map->GetShootPointComponent(move->ShootPointId) : nullptr;
    if (point != nullptr) {
      search.SetPointY(point->YRotation());
      search.SetViewAngles(point->MaxLeftAngle(), point->MaxRightAngle());
      // The left limit is a positive size that is subtracted. With the point facing 90, 30 to the
      // left and 60 to the right, the heading falls between 60 and 150.
      search.SetTargetY(search.PointY() + Uniform(-search.MaxLeftViewAngle(), search.MaxRightViewAngle()));
      c.mob.States.SetIsSeekingCover(false);
      c.mob.HeadAngle = 0;
      // The health at the start of the look is the mark against which a hit is noticed below.
      search.SetLastMobHealth(c.mob.HitPoints());
      ai.StateEndTime = _now + searchTime;
      // The search state was read as a copy, so the new heading and health mark are lost unless it
      // is stored back.
      ai.SetSearch(search);
    }
  }
  // Without a look the range and the health mark have no defined values, so turning and the
  // reaction to hits are skipped. The action choice on decision frames still runs.
  const bool lookSet = !std::isnan(ai.StateEndTime);

  if (lookSet && !c.mob.IsDead() && c.mob.HitPoints() < search.LastMobHealth()) {
    const Entity hitter = EntitiesWorld::GetMobFromId(c.mob.LastHitterRoomId);
    const MobData* hitterMob =
        !hitter.IsNull() && manager.Exists(hitter) ? manager.GetComponentPtr<MobData>(hitter) : nullptr;
    if (hitterMob != nullptr) {
      glm::vec3 towards = hitterMob->Position - c.mob.Position;
      towards.y = 0;
      float yaw = 0, pitch = 0;
      if (LookAngles(towards, yaw, pitch)) {  // a hitter straight above keeps the look direction
        const float left = search.MaxLeftViewAngle(), right = search.MaxRightViewAngle();
        // The signed offset from the point's own heading is held to the view range. With 30 to the
        // left, a hitter at -50 makes the bot look at -30, the nearest edge it may face.
        const float offset = DeltaAngle(search.PointY(), yaw);
        if (offset < -left) {
          yaw = search.PointY() - left;
        } else if (offset > right) {
          yaw = search.PointY() + right;
        }
        search.SetTargetY(yaw);
      }
      // Looking towards a hitter lasts three times as long as a normal look. Taking the new health
      // as the mark makes one hit count once; if the hitter's pawn is gone the mark stays, and the
      // test repeats on later frames.
      ai.StateEndTime = _now + 3.0f * searchTime;
      search.SetLastMobHealth(c.mob.HitPoints());
      ai.SetSearch(search);
    }
  }

  if (lookSet) {
    const float speed =
        MathUtils::Lerp(c.info.SearchSpeedMinMax.x, c.info.SearchSpeedMinMax.y, c.info.Reaction);
    c.mob.BodyAngle = MoveTowardsAngle(c.mob.BodyAngle, search.TargetY(), speed * _dt);
  }

  if (_decisionFrame) {
    ChooseAndRun(c, false);
    // When the choice has left the search, StateEndTime belongs to the new state and must not be
    // cleared by the line below.
    if (ai.State() != EState::SearchTarget) return;
  }
  // Clearing the timer makes the next step draw a new heading.
  if (_now > ai.StateEndTime) ai.StateEndTime = NaN;
}

void Bot_Logic::AimStep(Context& c) {
  Platform::EntityManager& manager = GetEntityManager();
  BotData::AIState& ai = c.bot.AI;
  const Entity target = ai.Target();
  if (target.IsNull()) {
    ai.SetStateTo_SearchTarget();
    return;
  }
  BotData::ShootState shoot = ai.Shoot();
  // The player's totals at the start of an attack are the base from which ShootStep counts misses.
  // The flag is cleared so that aiming again within the same attack keeps that base and the misses
  // add up.
  if (shoot.IsStartAttackSequence) {
    if (const auto* owner = manager.GetComponentPtr<PlayerData>(c.player)) {
      shoot.TotalShootsCounter = owner->TotalShoots;
      shoot.HitShootsCounter = owner->TotalHits;
    }
    shoot.IsStartAttackSequence = false;
    ai.SetShoot(shoot);
  }
  glm::vec3 aim{0};
  if (!AimPoint(target, shoot.TargetPart, aim)) {
    ai.SetStateTo_SearchTarget();
    return;
  }
  const glm::vec3 eye = c.mob.Position + glm::vec3(0, EyeHeight, 0);
  // Starting from the current angles matters when LookAngles fails because the aim point lies on
  // the eye: the differences below are then 0, and the bot counts as aimed instead of turning to a
  // made-up direction.
  float yaw = c.mob.BodyAngle, pitch = c.mob.HeadAngle;
  if (LookAngles(aim - eye, yaw, pitch)) {
    // The speed is in degrees per second, so 90 with a time step of 0.1 allows 9 degrees in this
    // frame. Yaw turns the body and pitch the head, each by up to this step.
    const float step =
        MathUtils::Lerp(c.info.AimSpeedMinMax.x, c.info.AimSpeedMinMax.y, c.info.Reaction) * _dt;
    c.mob.BodyAngle = MoveTowardsAngle(c.mob.BodyAngle, yaw, step);
    c.mob.HeadAngle = MoveTowardsAngle(c.mob.HeadAngle, pitch, step);
  }
  // The aim point is taken anew each frame, so a target that moves faster than the bot turns keeps
  // it in this state.
  if (std::fabs(DeltaAngle(c.mob.BodyAngle, yaw)) < AngleEpsilon &&
      std::fabs(DeltaAngle(c.mob.HeadAngle, pitch)) < AngleEpsilon) {
    ai.SetStateTo_Aimed();
  }
}

void Bot_Logic::AimedStep(Context& c) {
  Platform::EntityManager& manager = GetEntityManager();
  BotData::AIState& ai = c.bot.AI;
  // Between 0.5 seconds at a reaction of 1 and 1.5 seconds at a reaction of 0.
  const float wait = 1.0f - c.info.Reaction + 0.5f;
  // The first step in this state only starts the wait, so the bot holds its aim for that time
  // before it can choose to attack.
  if (std::isnan(ai.StateEndTime)) {
    ai.StateEndTime = _now + wait;
    return;
  }
  if (!(_now > ai.StateEndTime)) return;
  const Entity target = ai.Target();
  const MobData* targetMob =
      !target.IsNull() && manager.Exists(target) ? manager.GetComponentPtr<MobData>(target) : nullptr;
  if (targetMob == nullptr || targetMob->Health() == 0) {
    ai.SetStateTo_SearchTarget();
  } else if (ai.Aim().IsTargetMoved(target)) {
    // The old angles no longer fit a target that moved, so the bot aims again, with the body part
    // drawn afresh.
    ai.SetStateTo_Aim(target, DrawPart(c.info));
  } else {
    // Set before the choice, so that a change of state made there has the last word on the timer.
    // If the bot stays Aimed, the next choice comes after another full wait.
    ai.StateEndTime = _now + wait;
    ChooseAndRun(c, true);
  }
}

// Runs in two stages. Prepare repeats until the pawn is out of cover and its cover cooldown is
// over, then writes the input for one shot and moves on to Recoil. Once the timer has run out, the
// misses of the attack decide whether the bot goes on with this target or searches again.
void Bot_Logic::ShootStep(Context& c) {
  Platform::EntityManager& manager = GetEntityManager();
  BotData::AIState& ai = c.bot.AI;
  const float reaction = c.info.Reaction;
  if (ai.Shoot().Stage == BotData::ShootStage::Prepare) {
    if (c.mob.States.IsInCover()) {
      c.mob.States.SetIsSeekingCover(false);  // leave cover first
    } else if (!(c.mob.CoverCooldownTimer > 0)) {
      const Entity target = ai.Target();
      if (target.IsNull()) {
        ai.SetStateTo_SearchTarget();
        return;
      }
      const BodyParts part = ai.Shoot().TargetPart;
      glm::vec3 aim{0};
      if (!AimPoint(target, part, aim)) {
        ai.SetStateTo_SearchTarget();
        return;
      }
      InputData* stored = manager.GetComponentPtr<InputData>(c.mobEntity);
      // The changes are collected in a copy and written once further down. A pawn without input
      // data still goes through the stage, and its copy is dropped.
      InputData input = stored != nullptr ? *stored : InputData{};
      // Read in place: the aim point above found the target's record.
      const MobData& targetMob = *manager.GetComponentPtr<MobData>(target);
      const auto* owner = manager.GetComponentPtr<PlayerData>(c.player);
      const auto* consumables = manager.GetComponentPtr<Buffs::ConsumablesData>(c.player);
      // The consumable is requested when its state does not fit the target: not running against a
      // target in cover, or running against one in the open. Bots with a quicker reaction do so
      // more often.
      if (owner != nullptr && !owner->IsRealGamer() && consumables != nullptr) {
        const bool piercing = IsActive(consumables->CoverPiercingState);
        const bool inCover = targetMob.States.IsInCover();
        if (!piercing && inCover) {
          if (Chance(reaction)) input.SetUseConsumable1(true);
        } else if (piercing && !inCover) {
          if (Chance(reaction)) input.SetUseConsumable1(true);
        }
      }

      const glm::vec3 eye = c.mob.Position + glm::vec3(0, EyeHeight, 0);
      const glm::vec3 direction = aim - eye;
      // A HitChance of 0.7 makes three shots in ten planned misses. The aim point is then moved
      // sideways, by a smaller distance for the head than for the chest, and a chest shot also
      // gets a random height between the target's position and the chest.
      if (Chance(1.0f - c.info.HitChance)) {
        float length = 0;
        if (part == BodyParts::Chest) {
          aim.y = Uniform(targetMob.Position.y, aim.y);
          length = Uniform(0.1f, 0.4f);
        } else {
          length = Uniform(0.1f, 0.2f);
        }
        // The cross product with the vertical axis is level and at right angles to the line of
        // sight; the sign of the axis picks left or right. It is divided by its length below, so
        // the offset does not grow with the distance to the target.
        const glm::vec3 side = glm::cross(direction, Chance(0.5f) ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0));
        const float sideLength = glm::length(side);
        // Aiming straight up or down has no side to miss to: the shot stays a planned miss all the same.
        if (std::isfinite(sideLength) && sideLength > 1e-6f) aim += side / sideLength * length;
        input.SetFakeShot(true);
      }
      float yaw = 0, pitch = 0;
      if (LookAngles(aim - eye, yaw, pitch)) {
        // The angles are set at once, without the turning speed of AimStep, because the shot input
        // written below belongs to this exact direction.
        c.mob.BodyAngle = yaw;
        c.mob.HeadAngle = pitch;
      }
      // No shot is requested at a running target, yet the stage and the timer advance as they do
      // after a shot.
      if (targetMob.States.MobState() != Mob::EState::Run) input.SetUseState(true);
      if (stored != nullptr) manager.SetComponentData(c.mobEntity, input);
      // A reaction of 1 gives 1 second, 0.5 gives 2 and 0 gives 3.
      ai.StateEndTime = _now + (1.0f - reaction) * 2.0f + 1.0f;
      BotData::ShootState shoot = ai.Shoot();
      // Leaving Prepare keeps the following steps from requesting another shot while the timer
      // runs.
      shoot.Stage = BotData::ShootStage::Recoil;
      ai.SetShoot(shoot);
    }
  }

  if (_now > ai.StateEndTime) {
    const BotData::ShootState shoot = ai.Shoot();
    int missed = 0;
    if (const auto* owner = manager.GetComponentPtr<PlayerData>(c.player)) {
      // Shots fired less shots that hit since the start of the attack. From a base of 10 shots and
      // 4 hits, totals of 13 and 5 give 3 - 1 = 2 misses. Without player data the count stays 0,
      // so the target is kept.
      missed = CounterDelta(owner->TotalShoots, shoot.TotalShootsCounter) -
               CounterDelta(owner->TotalHits, shoot.HitShootsCounter);
    }
    const Entity target = ai.Target();
    if (missed < BotData::GetMissedShootsForChangeTarget(c.info) && !target.IsNull()) {
      const BodyParts part = DrawPart(c.info);
      // The bot already faces the part it last shot at, so drawing the same one skips the turning
      // and goes straight to the wait in Aimed. A different part has to be aimed at first.
      if (part == shoot.TargetPart) {
        ai.SetStateTo_Aimed();
      } else {
        ai.SetStateTo_Aim(target, part);
      }
    } else {
      ai.SetStateTo_SearchTarget();
    }
  }
}

// The first step requests a move to a random side and sets the timer, which serves here as the
// mark that the request was made. Later steps wait until the pawn is Idle, then start a new
// search.
void Bot_Logic::RunStep(Context& c) {
  Platform::EntityManager& manager = GetEntityManager();
  BotData::AIState& ai = c.bot.AI;
  if (std::isnan(ai.StateEndTime)) {
    const bool left = Chance(0.5f);
    if (auto* stored = manager.GetComponentPtr<InputData>(c.mobEntity)) {
      InputData input = *stored;
      if (left) {
        input.SetGoLeft(true);
      } else {
        input.SetGoRight(true);
      }
      manager.SetComponentData(c.mobEntity, input);
    }
    // The Idle test is left to later steps, since the pawn may still be Idle in the frame that
    // makes the request.
    ai.StateEndTime = _now + 1.0f;
  } else if (c.mob.States.MobState() == Mob::EState::Idle) {
    ai.ResetSetTargetTime();
    ai.SetStateTo_SearchTarget();
  }
}

// [SECTION] Action choice

void Bot_Logic::ChooseAndRun(Context& c, bool canShoot) {
  Platform::EntityManager& manager = GetEntityManager();
  BotData& bot = c.bot;
  BotData::AIState& ai = bot.AI;

  float seen = 0;
  const Entity enemy = MostVisibleEnemy(c, seen);
  // The Debug fields hold the inputs of the decision, so they are filled before the weights are
  // computed further down.
  bot.DebugSeeEnemy = seen;
  const auto* enemyMob = enemy.IsNull() ? nullptr : manager.GetComponentPtr<MobData>(enemy);
  // The attacker counts as seen only when it is also the most visible enemy; if another enemy
  // scores higher, this is 0.
  bot.DebugSeeAttacker = enemyMob != nullptr && enemyMob->Id() == c.mob.LastHitterRoomId ? seen : 0.0f;
  const float maxHealth = c.mob.Stats.MaxHealth();
  bot.DebugHpRatio = maxHealth > 0 ? static_cast<float>(c.mob.Health()) / maxHealth : 0.0f;
  bot.DebugInReload = c.mob.States.UseState() == Mob::EUseState::Reload;
  bot.DebugHasTarget = ai.HasTarget();
  bot.DebugNoTargetTime = ai.State() == EState::SearchTarget ? _now - ai.SetTargetTime() : 0.0f;
  bot.DebugTargetInCover = false;
  bot.DebugTargetRunTime = 0;
  if (ai.HasTarget()) {
    const Entity target = ai.Target();
    if (const auto* targetMob = manager.GetComponentPtr<MobData>(target))
      bot.DebugTargetInCover = targetMob->States.IsInCover();
    if (const auto* targetMove = manager.GetComponentPtr<Movement::MoveData>(target))
      bot.DebugTargetRunTime = targetMove->MoveTime;
  }
  if (const auto* use = manager.GetComponentPtr<Entities::UseClassData>(c.mobEntity))
    bot.DebugTimeSinceAttack = _now - use->UseClassActionDoneTime;
  auto* consumables = manager.GetComponentPtr<Buffs::ConsumablesData>(c.player);
  const bool medkit = consumables != nullptr && consumables->MedikitState == BuffState::Ready &&
                      consumables->MedikitCount != 0;

  for (int i = 0; i < BotData::ActionsCount; ++i) {
    const auto action = static_cast<Action>(i);
    BotData::ActionState state = bot.GetAction(action);
    // An action on cooldown gets a weight of 0 without its weight being worked out.
    state.Weight = state.IsReady(_now) ? bot.GetWeight(action, c.info, canShoot, medkit) : 0.0f;
    bot.SetAction(action, state);
  }
  const Action best = bot.GetMostImportantAction();
  bot.DebugMostImportantAction = best;
  BotData::ActionState chosen = bot.GetAction(best);
  // The best action is returned even when no action has any weight, so it may be one that is still
  // on cooldown and must not run.
  if (!chosen.IsReady(_now)) return;

  switch (best) {
    case Action::GotoCover:
      if (!c.mob.States.IsSeekingCover() && !(c.mob.CoverCooldownTimer > 0)) {
        c.mob.States.SetIsSeekingCover(true);
        // The cooldown starts only when cover was really requested, and the longer of the pawn's
        // and the brain's own time counts.
        chosen.CooldownEndTime = _now + std::max(static_cast<float>(c.mob.Stats.CoverCooldown()),
                                                 Brain(c.info).GotoCover_Cooldown);
      }
      break;
    case Action::ChangePosition:
      ai.SetStateTo_Run();
      chosen.CooldownEndTime = _now + static_cast<float>(c.mob.Stats.MoveCooldown());
      break;
    case Action::UseMedikit:
      if (auto* stored = manager.GetComponentPtr<InputData>(c.mobEntity)) {
        InputData input = *stored;
        input.SetUseConsumable2(true);
        manager.SetComponentData(c.mobEntity, input);
      }
      break;
    case Action::SetTarget:
      // The same scan as the decision inputs above, in the same frame: its result stands.
      if (seen > 0 && !enemy.IsNull()) {
        ai.SetStateTo_Aim(enemy, DrawPart(c.info));
      } else {
        ai.SetStateTo_SearchTarget();
      }
      // Starts whether or not an enemy was found, so a search without result does not pick this
      // action again at once.
      chosen.CooldownEndTime = _now + Brain(c.info).SetTarget_Cooldown;
      break;
    case Action::Idle:
      if (c.mob.States.IsSeekingCover()) c.mob.States.SetIsSeekingCover(false);
      break;
    case Action::Attack:
      if (canShoot) {
        // UseTime is in milliseconds and the deadlines are in seconds: 250 becomes 0.25.
        chosen.CooldownEndTime = _now + static_cast<float>(c.mob.Stats.UseTime()) / 1000.0f;
        // Stored here because this branch returns before the common store at the end. Without it
        // the attack would have no cooldown.
        bot.SetAction(best, chosen);
        ai.SetStateTo_Shoot();
        return;
      }
      break;
  }
  bot.SetAction(best, chosen);
}

// [SECTION] Sight

Entity Bot_Logic::MostVisibleEnemy(const Context& c, float& visibility) {
  Platform::EntityManager& manager = GetEntityManager();
  visibility = 0;
  Entity found = Entity::Null();
  // The view angle is measured from the look direction to the edge of the view, so it is half of
  // the full cone.
  const float threshold = std::cos(glm::radians(c.info.SearchViewAngle));
  const float range = 1.0f - threshold;
  if (!(range > 0)) return found;  // a view angle of 0 sees nothing (and divides by nothing)
  const Map* map = Map::Current();
  if (map == nullptr) return found;
  const glm::vec3 look = c.mob.HeadForward();
  const glm::vec3 eye = c.mob.Position + glm::vec3(0, EyeHeight, 0);
  for (const EntitiesWorld::PlayerEntity& slot : EntitiesWorld::SessionSlots(c.mob.Id().SessionId())) {
    const Entity other = slot.Mob;
    if (other.IsNull() || other == c.mobEntity) continue;
    const MobData* enemy = manager.GetComponentPtr<MobData>(other);  // null as well when the pawn is gone
    if (enemy == nullptr || enemy->TeamId == c.mob.TeamId || enemy->IsInvisible()) continue;
    const glm::vec3 towards = enemy->Position - c.mob.Position;
    const float distance = glm::length(towards);
    if (!(distance > 0) || !std::isfinite(distance)) continue;  // on the bot's own spot: no direction
    // Scales the cosine to 1 straight ahead and 0 at the edge of the view. At a view angle of 60
    // the threshold is 0.5, so an enemy 30 degrees off scores (0.866 - 0.5) / 0.5, about 0.73, or
    // about 0.37 in cover. Outside the view the score is negative and fails the comparison with
    // the best so far.
    float seen = (glm::dot(towards / distance, look) - threshold) / range;
    if (enemy->States.IsInCover()) seen *= 0.5f;
    // Only a strictly better enemy can replace the one kept, so the casts of the others are skipped.
    if (!(seen > visibility)) continue;
    SimpleCast::HeroActor* actor = map->HitWorld().Find(enemy->Id());
    if (actor == nullptr) continue;
    actor->Update();
    // One open line, to the head or the chest, is enough to see the enemy. The chest is cast at
    // only when the head is blocked.
    if (IsBlocked(eye, actor->Head().Position()) && IsBlocked(eye, actor->Chest().Position())) continue;
    // Raised only after the casts, so an enemy hidden behind a wall cannot keep out a visible one
    // with a lower score.
    visibility = seen;
    found = other;
  }
  return found;
}

// Gives the present position of the target's head or chest without testing the line of sight. It
// returns false and leaves the point alone when the map, the target's record or its hit actor is
// missing; ShootStep reads the target's record unchecked on the strength of a true result.
bool Bot_Logic::AimPoint(Entity target, BodyParts part, glm::vec3& point) const {
  const Map* map = Map::Current();
  const auto* targetMob = GetEntityManager().GetComponentPtr<MobData>(target);
  if (map == nullptr || targetMob == nullptr) return false;
  SimpleCast::HeroActor* actor = map->HitWorld().Find(targetMob->Id());
  if (actor == nullptr) return false;
  actor->Update();
  point = part == BodyParts::Head ? actor->Head().Position() : actor->Chest().Position();
  return true;
}

bool Bot_Logic::IsBlocked(glm::vec3 from, glm::vec3 to) {
  if (_castLog != nullptr) {
    // Casts beyond the capacity are counted but not stored, so Count can exceed the number of
    // entries that may be read.
    if (_castLog->Count < CastLog::Capacity)
      _castLog->Casts[static_cast<std::size_t>(_castLog->Count)] = {from, to};
    ++_castLog->Count;
  }
  Platform::RaycastHit hit;
  return Platform::Physics::Linecast(from, to, hit, SightMask);
}

}  // namespace Korvane::Battle::AI
