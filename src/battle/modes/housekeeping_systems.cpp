// Leaver replacement, session statistics and the frame-end clean-up.
#include "battle/modes/housekeeping_systems.h"

#include <cassert>

#include "battle/modes/base_game_mode_system.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/common_game.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "integrations/tracegrid.h"
#include "platform/clock.h"

namespace Korvane::Battle::GameModes {

using Support::EngineLog;

namespace {

// Keeps sessions tidy around the match rules: absent gamers get a bot, a timed pass counts
// sessions and players, and the frame's leftovers are wiped. The leaver pass gathers seats first
// and changes them afterwards. The statistics pass rebuilds its counts from the session records
// and hands them to one sink shared by the whole process. The clean-up destroys event entities and
// resets input, so systems that read either must run earlier in the frame.
void MetricsGauge(std::string_view name, float value) {
  Integrations::Tracegrid::Value(name, value);
}

// Never null, because SetGaugeSink swaps a null for the facade; Send calls it without a check.
SessionStatsSystem::GaugeSink gaugeSink = &MetricsGauge;

}  // namespace

// [SECTION] Leavers

void ReplaceLeaversSystem::OnCreate() {
  _gone.reserve(64);
  _chunks.reserve(64);
}

void ReplaceLeaversSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  // LastInputTime is stamped by the battle receiver with the engine's game time: the test reads that clock.
  const float now = static_cast<float>(Platform::Clock::Default().Time());
  // Seats are collected here and served after the walk, so no bot is created while slots and
  // record pointers are still being read.
  _gone.clear();
  // Only real gamers are replaced: only the sessions that seat one are read (a host full of bot
  // sessions would otherwise read every player record, or every session id, each frame for nothing).
  for (const std::uint16_t sessionId : EntitiesWorld::SessionsWithRealGamers()) {
    for (const auto& slot : EntitiesWorld::SessionSlots(sessionId)) {
      const auto* player = slot.Player.IsNull() ? nullptr : manager.GetComponentPtr<PlayerData>(slot.Player);
      // HasBot makes the replacement a one-time step: a seat that got its bot is passed over in
      // later frames. A finisher is left alone even if he leaves.
      if (player == nullptr || !player->IsRealGamer() || player->IsFinisher() || player->HasBot()) continue;
      // Leaving counts at once, idling after the timeout: at 100 s a last input at 59 s is 41 s
      // old and qualifies, one at 60 s does not.
      if (player->IsLeaver() || IsIdle(now, player->LastInputTime)) _gone.push_back(slot.Player);
    }
  }
#ifndef NDEBUG
  // A path that seats a real gamer past EntitiesWorld's count would leave it unwatched: caught here.
  GetEntityQuery<PlayerData>().GetChunks(_chunks);
  for (const auto& chunk : _chunks)
    for (const PlayerData& player : chunk.GetComponentArray<PlayerData>())
      assert((!player.IsRealGamer() || EntitiesWorld::RealGamers(player.Id.SessionId()) > 0) &&
             "a real gamer seated without EntitiesWorld::SeatPlayer");
#endif
  for (const Platform::Entity e : _gone) {
    Support::Guarded([&] {
      const GDI::GDInfo* info = Common::Engine::Game::Info();
      const auto* bots = info != nullptr ? info->Bots() : nullptr;
      if (bots == nullptr || bots->Types().empty())
        throw Lumora::InvalidOperationException(
            "[ReplaceLeaversSystem] - CheckPlayer: no bot types in the design data");
      // CreateBot is given a copy of the record. Without the store that follows, changes made to
      // the copy would be lost.
      PlayerData player = manager.GetComponentData<PlayerData>(e);
      // The index is eight bits wide, so the bot type list must not grow past 256 entries. The
      // check above rules out an empty list.
      const auto index = static_cast<std::uint8_t>(
          Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(bots->Types().size())));
      EntitiesWorld::CreateBot(manager, index, player);
      manager.SetComponentData(e, player);
      EngineLog(Lumora::StringFormat(
          "[ReplaceLeaversSystem] - CheckPlayer: created bot level {0} for disconnected player",
          player.Level));
    });
  }
}

// [SECTION] Statistics

void SessionStatsSystem::SetGaugeSink(GaugeSink sink) {
  // Null restores the facade, which is how a test takes its recorder out again.
  gaugeSink = sink != nullptr ? sink : &MetricsGauge;
}

void SessionStatsSystem::OnCreate() {
  _chunks.reserve(8);
  _modes.reserve(8);
}

void SessionStatsSystem::OnUpdateProfiled() {
  const double now = Platform::Clock::Default().UnscaledTime();
  // Exactly one second is not enough. With _lastPass at 0 the first pass waits until the clock is
  // past 1 s.
  if (!(now - _lastPass > PassPeriod)) return;
  // Counted from the actual pass, so a late one is not caught up: after a pass at 1.1 s the next
  // comes later than 2.1 s.
  _lastPass = now;
  _stats = ServerStats();
  _sessionsFinished = 0;
  if (!_modesFound) {
    // The mode systems are searched for once and kept. The list holds plain pointers, so they must
    // live as long as this system uses them.
    _modesFound = true;
    for (auto* system : GetWorld().Systems())
      if (const auto* mode = dynamic_cast<const BaseGameModeSystem<>*>(system)) _modes.push_back(mode);
  }
  auto& manager = GetEntityManager();
  GetEntityQuery<GameModeData>().GetChunks(_chunks);
  for (const auto& chunk : _chunks) {
    for (const GameModeData& record : chunk.GetComponentArray<GameModeData>()) {
      // Counted before the mode is looked at, so a session whose mode has no counter, such as the
      // shooting range, still shows in the total.
      ++_stats.SessionsCount;
      switch (record.Mode()) {
        case GDI::EGameMode::DeathMatch:
          ++_stats.DmCount;
          break;
        case GDI::EGameMode::TeamDeathMatch:
          ++_stats.TdmCount;
          break;
        case GDI::EGameMode::Duel:
          ++_stats.DuelCount;
          break;
        case GDI::EGameMode::ScoredDeathMatch:
          ++_stats.ScoredDmCount;
          break;
        case GDI::EGameMode::ScoredTeamDeathMatch:
          ++_stats.ScoredTdmCount;
          break;
        case GDI::EGameMode::DeathMatchLastStand:
          ++_stats.DmLastStandCount;
          break;
        default:
          break;
      }
      for (const auto& slot : EntitiesWorld::SessionSlots(record.SessionId())) {
        const auto* player =
            slot.Player.IsNull() ? nullptr : manager.GetComponentPtr<PlayerData>(slot.Player);
        if (player == nullptr) continue;
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // chosen field.
        ++(player->IsRealGamer() ? _stats.LiveplayersCount : _stats.BotsCount);
      }
      // The low five bits of the map id choose the counter: a raw id of 33 gives 1. Values above 2
      // are counted for no map.
      switch (record.Settings().MapId().RawUid() & 0x1F) {
        case 0:
          ++_stats.PoligonsCount;
          break;
        case 1:
          ++_stats.CubaCount;
          break;
        case 2:
          ++_stats.HotelCount;
          break;
        default:
          break;
      }
    }
  }
  // Summed afresh from the modes' own totals, which is why it was set to zero above; adding to the
  // old sum would count finished sessions again.
  for (const auto* mode : _modes) _sessionsFinished += mode->SessionsFinished();
  Send();
}

void SessionStatsSystem::Send() const {
  const std::pair<std::string_view, std::int32_t> gauges[] = {
      {"sessions", _stats.SessionsCount},
      {"trainings", 0},
      {"dms", _stats.DmCount},
      {"tdms", _stats.TdmCount},
      {"scored-dms", _stats.ScoredDmCount},
      {"dms-laststand", _stats.DmLastStandCount},
      {"scored-tdms", _stats.ScoredTdmCount},
      {"liveplayers", _stats.LiveplayersCount},
      {"bots", _stats.BotsCount},
      {"easysessions", 0},
      {"medsessions", 0},
      {"hardsessions", 0},
      {"poligons", _stats.PoligonsCount},
      {"cubas", _stats.CubaCount},
      {"hotels", _stats.HotelCount},
  };
  for (const auto& [name, value] : gauges) gaugeSink(name, static_cast<float>(value));
}

// [SECTION] Frame end

void CleanUpSystem::OnCreate() {
  _events.Reserve(256);
}

void CleanUpSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  // The entities are listed before the first is destroyed, since destroying them changes what the
  // query matches.
  _events.Take(GetEntityQuery<Entities::EventTag>());
  for (const Platform::Entity e : _events) manager.DestroyEntity(e);
  GetEntityQuery<Entities::MobData>().ForEach<Entities::MobData>([](Entities::MobData& mob) {
    mob.ResetCombatEvents();
    mob.DroneTargets.Value = 0;
  });
  // The host's store only: the client's holds one session, whose few records stay close anyway.
  if (&manager == EntitiesWorld::GetEntityManager(1) && ++_framesSinceSort >= SortPeriodFrames) {
    _framesSinceSort = 0;
    EntitiesWorld::SortPawnRecords(manager);
  }
}

void CleanUpInputSystem::OnUpdateProfiled() {
  GetEntityQuery<Entities::InputData>().ForEach<Entities::InputData>([](Entities::InputData& input) {
    // Fields not reset here keep their value into the next frame, among them pause, the score
    // table and the zoom. One-shot requests must be reset: a ToggleCover left set would flip the
    // mob in and out of cover again and again.
    input.FireDirection = glm::vec3(0);
    input.GoToGroupPoint = Movement::ShootGroupId::Undefined();
    input.SetGoLeft(false);
    input.SetGoRight(false);
    input.SetReload(false);
    input.SetUseState(false);
    input.SetServerMakeShoot(false);
    input.SetToggleCover(false);
    input.SetInAim(false);
    input.SetUseConsumable1(false);
    input.SetUseConsumable2(false);
    input.SetUseConsumable3(false);
    // Clears the whole third flag set in one go, so a flag added to that set becomes one-shot as
    // well.
    input.SetFlagSet3(0);
  });
}

}  // namespace Korvane::Battle::GameModes
