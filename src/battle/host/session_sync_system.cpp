// Server session sync. Main thread only.
#include "battle/host/session_sync_system.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "battle/host/battle_host_context.h"
#include "battle/world/battle_api.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/projectile_data.h"
#include "core/lumora_system_registry.h"
#include "framework/logger.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"

namespace Korvane::Battle {

using GameModes::GameModeData;
using Lumora::Utils::Logger::Debug;

void SessionSyncSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  // Once a frame rather than per session: the test divides by the frame rate, and nothing a frame's sends
  // do changes the host's readiness or the store's shape.
  _achievementFrame = IsAchievementFrame();
  _manager = &manager;
  _version = manager.StructuralVersion();
  auto* context = BattleHostContext::Current();
  _api = context != nullptr && context->ReadyToConnection() && context->IsMapLoaded() ? context->ClientApi()
                                                                                      : nullptr;
  _wire = dynamic_cast<Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>*>(_api);
  if (_api != nullptr) {
    GetEntityQuery<GameModeData>().ForEachWithEntity<GameModeData>(
        [this](Platform::Entity session, GameModeData& record) { SendState(session, record); });
  }
  GetEntityQuery<Shooting::ProjectileSpawnEvent>().ForEach<Shooting::ProjectileSpawnEvent>(
      [&manager, context](Shooting::ProjectileSpawnEvent& shot) {
        // Shots go out in every session state, without the readiness checks of the state messages.
        const auto* record = manager.GetComponentPtr<GameModeData>(shot.Session);
        if (record == nullptr || !record->IsHost || context == nullptr || context->ClientApi() == nullptr)
          return;
        context->ClientApi()->SyncShot(Api::NetShotData(shot), record->_playTimeSynced, record->SessionId());
      });
}

void SessionSyncSystem::SendState(Platform::Entity session, GameModeData& record) {
  if (!record.IsHost) return;
  const std::uint16_t sender = record.SessionId();
  // Sessions are mostly walked in id order: the next one's pawn lines are fetched now (and its pawns
  // looked up, when the store changed shape), so they arrive while this session is written.
  if (const std::size_t after = sender + 2u;
      after < PlayerId::SessionsCapacity && (after >= _pawns.size() || _pawns[after].Version != _version)) {
    // The entity records that resolving the session after next will read; none while its pawns stay
    // resolved (no structural change since), when the walk reads no entity record at all.
    for (const auto& slot : EntitiesWorld::SessionSlots(static_cast<std::uint16_t>(after)))
      _manager->PrefetchRecord(slot.Mob);
  }
  if (sender + 1 < PlayerId::SessionsCapacity) {
    const ResolvedPawns& next = PawnsOf(static_cast<std::uint16_t>(sender + 1));
    // The pawn record's synced fields share one cache line (checked beside the record). Every entry names
    // a record, so the loop has no count to test. Move records lie side by side in their chunk, about
    // three to a line: one request per line, as requests past the core's miss buffers stall it while
    // they wait on the shared cache.
    std::uintptr_t moveLine = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < PlayerId::PlayersCapacity; ++i) {
      __builtin_prefetch(&next.Mobs[i]->States);
      const std::uintptr_t line = reinterpret_cast<std::uintptr_t>(next.Moves[i]) & ~std::uintptr_t{63};
      if (line != moveLine) __builtin_prefetch(reinterpret_cast<const void*>(line));
      moveLine = line;
    }
  }
  if (record.State() == GameModes::GameMode::EState::GameLoop) {
    try {
      SendAchievements(record, sender);
    } catch (const std::exception& error) {
      Debug::LogException(error);
    }
    try {
      SendMobs(record, sender);
      if (record.Mode() == GDI::EGameMode::PveShootTargets) SendTargets(session, record, sender);
    } catch (const std::exception& error) {
      Debug::LogException(error);
    }
  }
  try {
    SendSession(record, sender);
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

bool SessionSyncSystem::IsAchievementFrame() const {
  const Platform::FrameLoop& loop = _loop != nullptr ? *_loop : Platform::FrameLoop::Main();
  const int rate = loop.TargetFrameRate();
  // An unlimited (or unset) rate sends every frame.
  if (rate <= 0) return true;
  return Platform::Clock::Default().FrameCount() % rate == 0;
}

void SessionSyncSystem::SendAchievements(const GameModeData& record, std::uint16_t sender) {
  if (!_achievementFrame) return;
  // Only the marked players can have anything to send; a session without marks reads no player record.
  const std::uint16_t sessionId = record.SessionId();
  const std::uint16_t marked = PendingAchievements::Of(sessionId);
  if (marked == 0) return;
  auto* api = _api;
  // Not fetched ahead: once a second the lines are cold either way, and asking for them a session early
  // measured slower (their misses then stall the pawn prefetches).
  const ResolvedPlayers& players = PlayersOf(sessionId);
  for (unsigned rest = marked; rest != 0; rest &= rest - 1) {
    const int slot = std::countr_zero(rest);
    PlayerData* data = players.Players[static_cast<std::size_t>(slot)];
    if (data == nullptr) {
      PendingAchievements::Unmark(sessionId, slot);
      continue;
    }
    if (data->KillStreaks() != 0) {
      api->TakeKillStreaks(data->Id, data->_killStreaks, data->_lastDamageScore, data->_currentKillSeries,
                           sender);
      data->ClearKillStreaks();
    }
    if (data->IsMadeQuestCondition()) {
      api->TakeContractCounters(data->Id, data->ConditionsCounters, sender);
      data->SetIsMadeQuestCondition(false);
    }
    if (data->IsMadeEventCondition() && data->IsRealGamer()) {
      api->TakeEventCounters(data->Id, data->MatchCounters, sender);
      data->SetIsMadeEventCondition(false);
    }
    // A bot's event counters stay set (and marked) until a player takes the seat.
    if (data->KillStreaks() == 0 && !data->IsMadeQuestCondition() && !data->IsMadeEventCondition())
      PendingAchievements::Unmark(sessionId, slot);
  }
}

void SessionSyncSystem::GrowTo(std::uint16_t sessionId) {
  // Both lists at once: the player lists are first read on an achievement frame, which may come after
  // the warm-up frames that first met the session.
  const std::size_t size = std::max(_pawns.size(), static_cast<std::size_t>(sessionId) + 1);
  _pawns.resize(size);
  _players.resize(size);
}

const SessionSyncSystem::ResolvedPawns& SessionSyncSystem::PawnsOf(std::uint16_t sessionId) {
  if (sessionId >= _pawns.size()) GrowTo(sessionId);
  ResolvedPawns& pawns = _pawns[sessionId];
  if (pawns.Version != _version) ResolvePawns(sessionId, pawns);
  return pawns;
}

const SessionSyncSystem::ResolvedPlayers& SessionSyncSystem::PlayersOf(std::uint16_t sessionId) {
  if (sessionId >= _players.size()) GrowTo(sessionId);
  ResolvedPlayers& players = _players[sessionId];
  if (players.Version == _version) return players;
  auto& manager = *_manager;
  players.Version = _version;
  players.Players.fill(nullptr);
  const auto slots = EntitiesWorld::SessionSlots(sessionId);
  for (std::size_t i = 0; i < slots.size() && i < players.Players.size(); ++i) {
    if (slots[i].Player.IsNull()) continue;
    players.Players[i] = manager.GetComponentPtr<PlayerData>(slots[i].Player);
  }
  return players;
}

void SessionSyncSystem::ResolvePawns(std::uint16_t sessionId, ResolvedPawns& into) {
  auto& manager = *_manager;
  into.Version = _version;
  into.Count = 0;
  for (const auto& slot : EntitiesWorld::SessionSlots(sessionId)) {
    if (slot.Mob.IsNull()) continue;
    const auto [data, move] = manager.GetComponentPtrs<Entities::MobData, Movement::MoveData>(slot.Mob);
    if (data == nullptr || move == nullptr) continue;
    into.Mobs[into.Count] = data;
    into.Moves[into.Count++] = move;
  }
  // The entries past the count repeat the first pawn (or name a record of none), for the fetch ahead.
  static const Entities::MobData noMob{};
  static const Movement::MoveData noMove{};
  const Entities::MobData* const mob = into.Count > 0 ? into.Mobs[0] : &noMob;
  const Movement::MoveData* const move = into.Count > 0 ? into.Moves[0] : &noMove;
  std::fill(into.Mobs.begin() + static_cast<std::ptrdiff_t>(into.Count), into.Mobs.end(), mob);
  std::fill(into.Moves.begin() + static_cast<std::ptrdiff_t>(into.Count), into.Moves.end(), move);
}

void SessionSyncSystem::SendMobs(const GameModeData& record, std::uint16_t sender) {
  // Usually resolved (and fetched) while the session before was written.
  const ResolvedPawns& pawns = PawnsOf(sender);
  const std::size_t count = pawns.Count;
  if (_wire != nullptr) {
    _wire->SyncMobsFromRecords(pawns.Mobs.data(), pawns.Moves.data(), count, _mobs.data(),
                               record._playTimeSynced, sender);
    return;
  }
  Api::NetMobData::Gather(pawns.Mobs.data(), pawns.Moves.data(), count, _mobs.data());
  _api->SyncMobs(std::span(_mobs.data(), count), record._playTimeSynced, sender);
}

void SessionSyncSystem::SendTargets(Platform::Entity session, const GameModeData& record,
                                    std::uint16_t sender) {
  auto& manager = GetEntityManager();
  const auto* mode = manager.GetComponentPtr<GameModes::PveShootTargetsGameModeData>(session);
  std::size_t count = 0;
  if (mode != nullptr) {
    for (Platform::Entity target : mode->Targets) {
      const auto* data = manager.GetComponentPtr<Entities::TargetData>(target);
      if (data == nullptr || count == ListCapacity) continue;
      Api::NetTargetData& t = _targets[count++];
      t = Api::NetTargetData();
      t.Id = data->Id;
      t.Point = data->Point;
      t.Health = data->Health;
      t.Lifetime = data->LifeTime;
      t.Flags.Value = data->Flags;
      if (const auto* type = manager.GetComponentPtr<GDI::EntityType>(target)) t.Type = *type;
      if (const auto* transform = manager.GetComponentPtr<Entities::TransformData>(target);
          transform != nullptr && data->IsMovable()) {
        t.Position = transform->Position;
        t.Rotation = transform->BodyRotation;
      }
    }
  }
  _api->SyncTargets(std::span(_targets.data(), count), record._playTimeSynced, sender);
}

void SessionSyncSystem::SendSession(const GameModeData& record, std::uint16_t sender) {
  if (_wire != nullptr) {
    _wire->SyncGameModeFromRecord(record, sender);
    return;
  }
  _api->SyncGameMode(Api::NetGameModeData(record), sender);
}

void RegisterBattleHostSystems() {
  ECS::LumoraSystemRegistry::Default().RegisterClass<SessionSyncSystem>("SessionSyncSystem");
}

}  // namespace Korvane::Battle
