// Client state application: welcome, player mirror, counters, latency, snapshot intake. Main thread only.
#include "battle/host/client_update_system.h"

#include <algorithm>
#include <cmath>

#include "battle/host/battle_api_receiver.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/projectile_data.h"
#include "core/lumora_system_registry.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/match_info.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"

namespace Korvane::Battle {

using GameModes::GameMode;
using Lumora::Utils::Logger::Debug;

namespace {

// The record's use state (bits 4-7 of its state) is Reload.
bool HostReportsReload(const Api::NetMobData& net) {
  // Only the second nibble counts: a State of 0x53 shifts down to 5 and the mask drops anything
  // above bit 7, so the low four bits can change without affecting the result.
  return ((net.State >> 4) & 0xF) == static_cast<unsigned>(Entities::Mob::EUseState::Reload);
}

// A client world holds its local session; a few more leave room for a session being replaced.
constexpr std::size_t SessionScratch = 8;
}  // namespace

ClientUpdateSystem::ClientUpdateSystem() {
  // OnUpdateProfiled uses this capacity as its upper limit and never grows the vector, so without
  // the reserve no session would be collected and no update would run.
  _sessions.reserve(SessionScratch);
}

Platform::EntityManager& ClientUpdateSystem::Store() const {
  return GetEntityManager();
}

// Returns a copy, so changing the result does not change the stored record. With no session, or a
// session without the component, callers get a default record and need no null check.
GameModeData ClientUpdateSystem::GetLocalGame() const {
  const auto* record =
      _localSession.IsNull() ? nullptr : Store().GetComponentPtr<GameModeData>(_localSession);
  return record != nullptr ? *record : GameModeData();
}

// Builds the client's own copy of a battle from the values in the welcome. The caller keeps the
// returned entity, and GetLocalGame later reads the record back through it.
Entity ClientUpdateSystem::SpawnClientSession(std::uint16_t battleSession, const Lumora::Guid& battleKey,
                                              std::uint8_t level, std::uint8_t tier,
                                              const GameModes::BattleMatchSetting& variant, glm::vec3 wind) {
  GameModeData record(variant, 0, false, battleSession, level, tier, battleKey, Lumora::Guid(), wind);
  // UpdateClient stops early in any state but GameLoop. Starting here lets the first snapshots be
  // applied even when no game mode message has set a state yet.
  record.SetState(GameModes::GameMode::EState::GameLoop);
  const Entity session = EntitiesWorld::CreateSession(Store(), record);
  // The targets the host syncs are spawned into the copy's own shooting-range record; without it the
  // client would make no target and show nothing to shoot at.
  if (variant.Mode() == GDI::EGameMode::PveShootTargets) {
    // UpdateTargets looks up this component on the session and returns at once when it is absent.
    // It is therefore added even if the match lookup below fails, in which case the two goals keep
    // their default values.
    GameModes::PveShootTargetsGameModeData range;
    range.SessionId = record.SessionId();
    if (const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(variant.MatchId().Info()))
      if (const auto* ext = dynamic_cast<const GDI::Matches::MatchInfoExtPvE*>(match->Ext())) {
        range.ScoreToWin = ext->ScoreToWin;
        range.TotalTargetsToFinish = ext->TotalTargetsToFinish;
      }
    Store().AddComponentData(session, range);
  }
  return session;
}

// Enters a battle once. The session, player id and match setting are stored before any player is
// mirrored, because MirrorPlayer reads all three. Until _playerId is valid, the Sync and Take
// methods drop their input.
void ClientUpdateSystem::Welcome(std::uint32_t, std::uint16_t serverSession, const Lumora::Guid& battleKey,
                                 std::uint8_t level, std::uint8_t tier,
                                 const GameModes::BattleMatchSetting& matchSetting, glm::vec3 wind,
                                 std::uint8_t myId, std::span<const Api::NetPlayerData> allPlayers) {
  // While session 0 exists, a welcome leaves the session, the ids and the players as they are.
  if (EntitiesWorld::SessionExists(0)) {
    const GameModeData current = EntitiesWorld::GetGameSession(0);
    if (current.ServerSessionId() != serverSession || (_playerId.IsValid() && _playerId.Player() != myId)) {
      Debug::LogError(Lumora::StringFormat(
          "[ClientUpdateSystem] - Welcome: another slot or session ({0}:{1}) while in ({2}:{3}), ignored",
          serverSession, myId, current.ServerSessionId(), _playerId.IsValid() ? _playerId.Player() : 0));
    }
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               "[ClientUpdateSystem] - Welcome: Returned to session, continue play");
    return;
  }
  // Checked before anything is created, so an out-of-range slot leaves no half-built session
  // behind.
  if (myId > PlayerId::PlayerMaxIndex) return;
  _localSession = SpawnClientSession(serverSession, battleKey, level, tier, matchSetting, wind);
  // The counter messages (TakeKillStreaks and the two methods after it) compare their sender with
  // this value and drop anything from another session.
  _serverSession = GetLocalGame().ServerSessionId();
  _playerId = PlayerId(0, myId);
  _matchSetting = matchSetting;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[ClientUpdateSystem] - Welcome: creating players, count {0} ...",
                                  allPlayers.size()));
  for (const Api::NetPlayerData& p : allPlayers) {
    const Entity e = MirrorPlayer(p);
    // The local player's entity is kept because IsSlowReplay reads the active perk from it. If the
    // list lacks the local id, _player stays null and slow replay never starts.
    if (p.Id == _playerId) {
      _player = e;
      _playerTeam = p.TeamId;
    }
  }
  if (_player.IsNull())
    Debug::LogError(Lumora::StringFormat("[ClientUpdateSystem] - Local player 0:{0} is not created!", myId));
}

// Brings one slot in line with the host's record, in one of three ways: an empty slot gets a new
// player, the same Uid is updated in place, and a different Uid overwrites the slot's data while
// keeping its entity. Returns null when either id is invalid, which includes any call before
// Welcome has set the local id.
Entity ClientUpdateSystem::MirrorPlayer(const Api::NetPlayerData& net) {
  if (!_playerId.IsValid() || !net.Id.IsValid()) return Entity::Null();
  auto& store = Store();
  const bool isLocal = net.Id == _playerId;
  const Entity existing = EntitiesWorld::GetPlayerFromId(net.Id);
  // A setting without a match id has no match data to read a modifier from, so the neutral factor
  // 1.0 is used.
  const float distance = _matchSetting.MatchId() != GDI::EntityType::None
                             ? _matchSetting.GetMatchSetting().DistanceModifier
                             : 1.0f;
  // Kept as a lambda because only the create and replace paths need a full rebuild; the same-Uid
  // path changes single fields instead.
  auto prepare = [&] {
    return BattleApiReceiver::PreparePlayer(net.Uid, net.Id, net.TeamId, net.Name.View(), net.Health,
                                            net.HardMoney, net.SoftMoney, net.Skin, net.CharacterData,
                                            net.ConsumablesPlayer, net.Level, distance);
  };
  // Used only for the log lines: upgraded health cut to a whole number plus armor, so 100.7 health
  // and 25 armor print as 125.
  auto hp = [](const PlayerData& d) {
    const auto s = d.Stats.GetUpgradedStats();
    return static_cast<int>(s.Health) + s.Armor;
  };
  if (existing.IsNull()) {
    auto [data, perks, consumables] = prepare();
    data.Rank = net.Rank;
    data.SetIsConnected(true);
    data.SetIsLocal(isLocal);
    data.MatchAppearance = GetLocalGame().Appearance();
    // PreparePlayer is given the health but not the armor, so for Uid 0 the armor is filled in
    // here. It has to happen before CreatePlayer receives the data.
    if (net.Uid == 0) data.Stats.BaseStats.Armor = net.Armor;
    const Entity e = EntitiesWorld::CreatePlayer(store, net.Id, data);
    consumables.SetFromConsumables(net.Consumables);
    store.SetComponentData(e, consumables);
    // Remote players carry no perks on the client.
    if (!isLocal)
      store.RemoveComponent<Buffs::ActivePerksData>(e);
    else
      store.SetComponentData(e, perks);
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[{0}] - {1}: New Player {2} : {3} : local={4}, hp {5}",
                                    "ClientUpdateSystem", "SyncPlayer", net.Id.ToString(),
                                    net.Name.ToString(), isLocal ? "True" : "False", hp(data)));
    return e;
  }
  auto* stored = store.GetComponentPtr<PlayerData>(existing);
  // The slot has an entity but no player record to compare or update, so it is returned untouched.
  if (stored == nullptr) return existing;
  if (stored->Uid == net.Uid) {
    // Edited as a copy and written back once at the end. Init below is handed the store, so the
    // stored pointer is not used again after that call.
    PlayerData data = *stored;
    data.Consumables = net.ConsumablesPlayer;
    data.SetHardMoney(net.HardMoney);
    data.SetSoftMoney(net.SoftMoney);
    if (data.Uid == 0 && data.Level != net.Level) data.CharacterData = net.CharacterData;
    // Init runs only on a real skin change, and after the new skin is in place, so a routine
    // resend of the same player does not initialise it again.
    if (!(data.Skin == net.Skin)) {
      data.Skin = net.Skin;
      data.Init(existing, &store);
    }
    // For Uid 0 the base health and armor follow the host on each update. For other players this
    // path leaves their base stats alone.
    if (net.Uid == 0) {
      data.Stats.BaseStats.Health = net.Health;
      data.Stats.BaseStats.Armor = net.Armor;
    }
    store.SetComponentData(existing, data);
    if (auto* c = store.GetComponentPtr<Buffs::ConsumablesData>(existing))
      c->SetFromConsumables(net.Consumables);
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[{0}] - {1}: Update Player {2} : {3}, hp {4}", "ClientUpdateSystem",
                                    "SyncPlayer", net.Id.ToString(), net.Name.ToString(), hp(data)));
    return existing;
  }
  // The slot now belongs to someone else, so everything is prepared from the new record and
  // nothing of the former player's data is carried over. The entity stays the same, so references
  // such as _player remain valid.
  auto [data, perks, consumables] = prepare();
  data.Rank = net.Rank;
  data.SetIsConnected(true);
  data.SetIsLocal(isLocal);
  if (net.Uid == 0) data.Stats.BaseStats.Armor = net.Armor;
  store.SetComponentData(existing, data);
  consumables.SetFromConsumables(net.Consumables);
  store.AddComponentData(existing, consumables);
  // As in the create path, perks are given to the local player only.
  if (isLocal) store.AddComponentData(existing, perks);
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[{0}] - {1}: Replace Player {2} : {3}, hp {4}", "ClientUpdateSystem",
                                  "SyncPlayer", net.Id.ToString(), net.Name.ToString(), hp(data)));
  return existing;
}

// The values replace the stored ones rather than adding to them, so receiving the same message
// twice does no harm. Messages from another session, or for a player without a record, are
// dropped.
void ClientUpdateSystem::TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks,
                                         std::uint16_t bodyScore, std::uint8_t killSeries,
                                         std::uint16_t sender) {
  if (!_playerId.IsValid() || sender != _serverSession) return;
  auto* data = Store().GetComponentPtr<PlayerData>(EntitiesWorld::GetPlayerFromId(player));
  if (data == nullptr) return;
  data->SetKillStreaks(killStreaks.Value);
  data->SetLastDamageScore(bodyScore);
  data->SetCurrentKillSeries(killSeries);
}

// Follows the same rule as TakeKillStreaks: a valid local id, a matching sender and an existing
// player record, otherwise nothing happens.
void ClientUpdateSystem::TakeContractCounters(PlayerId player, const Api::ContractCounters& counters,
                                              std::uint16_t sender) {
  if (!_playerId.IsValid() || sender != _serverSession) return;
  if (auto* data = Store().GetComponentPtr<PlayerData>(EntitiesWorld::GetPlayerFromId(player)))
    data->SyncQuestConditionCounters(counters);
}

void ClientUpdateSystem::TakeEventCounters(PlayerId player, const Api::EventCounters& counters,
                                           std::uint16_t sender) {
  if (!_playerId.IsValid() || sender != _serverSession) return;
  if (auto* data = Store().GetComponentPtr<PlayerData>(EntitiesWorld::GetPlayerFromId(player)))
    data->SyncMatchConditionCounters(counters);
}

// Measures the trip of the local player's own input from the time stamped on it; inputs of other
// players are ignored.
void ClientUpdateSystem::SyncInputNetLatency(PlayerId player, float timeOfInput, std::uint16_t) {
  if (!_playerId.IsValid()) return;
  const auto* data = Store().GetComponentPtr<PlayerData>(EntitiesWorld::GetPlayerFromId(player));
  if (data == nullptr || !data->IsLocal()) return;
  const auto& clock = Platform::Clock::Default();
  const float now = static_cast<float>(clock.RealtimeSinceStartup());
  // An input without its time (0) or from the future measures nothing: kept out, it would show the time
  // since start-up, or a negative trip, as the latency.
  if (!(timeOfInput > 0.0f) || timeOfInput > now) return;
  // One frame is taken off the trip, and the result never falls below one frame. With now 12.50,
  // input time 12.40 and a 0.016 frame the latency is 0.084; with input time 12.48 the remainder
  // is 0.004, so 0.016 is stored.
  const float frame = clock.UnscaledDeltaTime();
  _netLatency = std::max(frame, now - timeOfInput - frame);
}

// [SECTION] Snapshot intake

void ClientUpdateSystem::SyncMobs(std::span<const Api::NetMobData> mobs, float time) {
  // A time that is not finite would make every later "newer than" test false and freeze the battle.
  if (!_playerId.IsValid() || !std::isfinite(time)) return;
  // The ring keeps its 300 arrays; a full ring hands its oldest back, which is overwritten whole here.
  MobSnapshot snapshot;
  snapshot.Time = time;
  // Each slot carries its own id even when the message has no record for it. UpdateClient walks
  // the whole array, so an unset id would not lead UpdateMob to the right pawn.
  for (std::size_t i = 0; i < snapshot.Mobs.size(); ++i)
    snapshot.Mobs[i].Id = PlayerId(0, static_cast<std::uint8_t>(i));
  for (const auto& m : mobs) {
    // Placed by slot, and only a client-space slot below 16.
    if (!m.Id.IsValid() || !m.Id.IsClientId() || m.Id.Player() >= snapshot.Mobs.size()) continue;
    // If a message holds two records for one slot, the later one wins.
    snapshot.Mobs[m.Id.Player()] = m;
  }
  _history.PushFront(snapshot);
  const double now = ElapsedTime();
  // Measured between two arrivals, not from snapshot times. The flag stays set until UpdateClient
  // runs to its end, and makes UpdateLocalMob place the pawn directly instead of moving it there.
  if (now - _lastSyncMobsTime > DisconnectGap) _wasDisconnect = true;
  _lastSyncMobsTime = now;
}

void ClientUpdateSystem::SyncTargets(std::span<const Api::NetTargetData> targets, float time) {
  if (!_playerId.IsValid() || !std::isfinite(time)) return;
  TargetSnapshot snapshot;
  snapshot.Time = time;
  for (const auto& t : targets) {
    if (snapshot.Count == MaxTargets) break;  // a session has at most 20 targets
    snapshot.Targets[snapshot.Count++] = t;
  }
  // An empty list is stored too: a snapshot with Count 0 tells UpdateTargets that the host has no
  // targets left, and the client's remaining ones then die.
  _history2.PushFront(snapshot);
}

void ClientUpdateSystem::SyncShot(const Api::NetShotData& shot, float time) {
  if (!_playerId.IsValid() || !std::isfinite(time)) return;
  // New shots go in at the front and UpdateClient takes them from the back, so they are played in
  // the order they arrived.
  _shotsHistory.PushFront({time, shot});
}

void ClientUpdateSystem::SyncGameMode(const Api::NetGameModeData& mode) {
  if (!_playerId.IsValid() || !std::isfinite(mode.PlayTime)) return;
  // Only the latest message is kept, together with the frame it came in. UpdateClient applies it
  // only when it runs in that same frame; in other frames the play time advances locally.
  _latestServerGameMode = mode;
  _serverGameModeFrame = Platform::Clock::Default().FrameCount();
}

void ClientUpdateSystem::SyncMobDeathEvent(const Entities::MobDeathEvent& deathEvent, std::uint16_t) {
  // Without a pawn in the slot there is nothing to kill, so no event is made and the history is
  // left alone.
  if (!_playerId.IsValid() || EntitiesWorld::GetMobFromId(deathEvent.Victim).IsNull()) return;
  auto& store = Store();
  const Entity e = store.CreateEntity(EntitiesWorld::MobDeathEventArchetype(store));
  store.SetComponentData(e, deathEvent);
  // No stored snapshot may bring the pawn back in a slowed replay.
  const std::uint8_t slot = deathEvent.Victim.Player();
  if (slot >= 16) return;
  // Zero HP makes UpdateMob return early when the slot has no pawn, so an older snapshot replayed
  // later cannot spawn it again.
  for (std::int32_t i = 0; i < _history.Size(); ++i) _history[i].Mobs[slot].HP = 0;
}

// [SECTION] Frame step

void ClientUpdateSystem::OnUpdateProfiled() {
  _sessions.clear();
  GetEntityQuery<GameModeData>().ForEachWithEntity<GameModeData>([this](Entity session, GameModeData&) {
    // Sessions beyond the reserved capacity are left out of this frame rather than making the
    // vector grow.
    if (_sessions.size() < _sessions.capacity()) _sessions.push_back(session);
  });
  // Applied outside the walk: the step creates event entities.
  auto& store = Store();
  for (const Entity session : _sessions) {
    auto* stored = store.GetComponentPtr<GameModeData>(session);
    if (stored == nullptr) continue;
    // UpdateClient can create entities, which may move component memory. It therefore works on a
    // copy, and the pointer is fetched again before writing back. The whole record is overwritten,
    // so anything else written to the stored one during the step is lost.
    GameModeData record = *stored;
    UpdateClient(session, record);
    if (auto* again = store.GetComponentPtr<GameModeData>(session)) *again = record;
  }
}

// True while the local player's Active_Concentration perk is in its Start, Active or Finish state.
// UpdateClient then shows other pawns from stored snapshots that lag behind the newest one.
bool ClientUpdateSystem::IsSlowReplay() const {
  const auto* perks = _player.IsNull() ? nullptr : Store().GetComponentPtr<Buffs::ActivePerksData>(_player);
  Buffs::ActivePerkData perk;
  if (perks == nullptr || !perks->TryGetActivePerk(perk)) return false;
  using GDI::Perks::Conditional::BuffState;
  return perk.Kind == GDI::Perks::BuffKind::Active_Concentration &&
         (perk.Buff.State == BuffState::Start || perk.Buff.State == BuffState::Active ||
          perk.Buff.State == BuffState::Finish);
}

// Advances one session by a frame: first play time and state, then snapshots and shots. Normal
// play applies the newest data at once; slow replay holds other pawns and shots back until the
// play time has passed them.
void ClientUpdateSystem::UpdateClient(Entity session, GameModeData& record) {
  if (!_playerId.IsValid() || record.IsHost || (_history.IsEmpty() && _history2.IsEmpty())) return;
  const bool slow = IsSlowReplay();
  const float delta = GetWorld().Time().DeltaTime;
  // During slow replay the host's play time is not taken over, even if a message came this frame,
  // because it would jump the slowed clock forward.
  if (!slow && _serverGameModeFrame == Platform::Clock::Default().FrameCount()) {
    record._playTimeSynced = _latestServerGameMode.PlayTime;
    record.SetState(_latestServerGameMode.PlayerStates[_playerId.Player()]);
    record.Score = _latestServerGameMode.Score;
  } else {
    record.UpdatePlayTime(delta);
  }
  // The local session's new state is still only in the record copy and has not been written back,
  // so reading it through GetLocalGame would give the previous frame's state.
  const GameMode::EState localState = session == _localSession ? record.State() : GetLocalGame().State();
  if (localState != GameMode::EState::GameLoop) return;

  if (!slow) {
    // Only the front snapshot is used, and only once. If times 5.0 and 5.1 both arrive between two
    // frames, 5.1 is applied and 5.0 is skipped; on the next frame 5.1 is no longer newer and
    // nothing repeats.
    if (!_history.IsEmpty() && _history.Front().Time > _latestSnapshotTime)
      for (const auto& mob : _history.Front().Mobs) UpdateMob(record, mob);
    if (!_history2.IsEmpty() && _history2.Front().Time > _latestSnapshotTime)
      UpdateTargets(session, _history2.Front());
    // Unlike snapshots, shots are never skipped: each one is a separate event, so the queue is
    // drained completely. The entry is copied out before PopBack removes it.
    while (!_shotsHistory.IsEmpty()) {
      const ShotSnapshot shot = _shotsHistory.Back();
      _shotsHistory.PopBack();
      UpdateShot(record, shot);
    }
    // Moved on only after both tests above, since mobs and targets compare against the same time.
    if (!_history.IsEmpty()) _latestSnapshotTime = _history.Front().Time;
  } else if (!_history.IsEmpty()) {
    const float playTime = record.PlayTimeSynced();
    // The ring runs from newest to oldest, so the first entry below the play time is the one to
    // show. With times 10.3, 10.2 and 10.1 and a play time of 10.25, 10.2 is applied and the loop
    // ends. It is applied once, until the play time passes a later snapshot.
    for (const auto& snapshot : _history) {
      if (snapshot.Time >= playTime) continue;
      if (snapshot.Time > _latestSnapshotSlowTime)
        for (const auto& mob : snapshot.Mobs)
          if (mob.Id != _playerId) UpdateMob(record, mob);
      _latestSnapshotSlowTime = snapshot.Time;
      break;
    }
    const MobSnapshot& newest = _history.Front();
    // The local pawn is not delayed: it follows the newest snapshot even in slow replay, which is
    // why the loop above leaves it out.
    if (newest.Time > _latestSnapshotTime) UpdateMob(record, newest.Mobs[_playerId.Player()]);
    _latestSnapshotTime = newest.Time;
    // Later shots wait for the slowed play time to reach them.
    while (!_shotsHistory.IsEmpty() && playTime > _shotsHistory.Back().Time) {
      const ShotSnapshot shot = _shotsHistory.Back();
      _shotsHistory.PopBack();
      UpdateShot(record, shot);
    }
  }
  // Cleared only after a full step, so a frame that returned early above keeps the request to
  // place the local pawn directly.
  _wasDisconnect = false;
}

// Applies one host record to its pawn. Without a pawn, a living record asks for a spawn; with one,
// zero HP leads to death, and anything else goes to the local or remote update before the shared
// fields are set.
void ClientUpdateSystem::UpdateMob(const GameModeData& record, const Api::NetMobData& net) {
  if (static_cast<std::uint8_t>(record.State()) > static_cast<std::uint8_t>(GameMode::EState::GameLoop))
    return;
  auto& store = Store();
  const Entity pawn = EntitiesWorld::GetMobFromId(net.Id);
  const auto point = Movement::ShootPointId::FromRawData(net.ShootPointIndex);
  const glm::vec2 rotation = net.Rotation();  // (pitch, yaw)
  if (pawn.IsNull()) {
    if (net.HP == 0) return;
    const Entity player = EntitiesWorld::GetPlayerFromId(net.Id);
    const auto* data = store.GetComponentPtr<PlayerData>(player);
    // A pawn is placed on a point of this map only; the next snapshot tries again.
    if (data == nullptr || !BattleMapAccess::GetShootPointPose(point)) return;
    const auto stats = data->Stats.GetUpgradedStats();
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[{0}] - {1}: Spawn synced mob {2} at {3} for {4}, hp {5}/{6}",
                                    "ClientUpdateSystem", "UpdateMob", net.Id.ToString(), point.ToString(),
                                    data->Nickname(), net.HP, static_cast<int>(stats.Health) + stats.Armor));
    // This only creates a spawn event. The record's other fields are not applied now; later
    // snapshots do that once the pawn exists.
    EntitiesWorld::CreateMobSpawnEvent(store, net.Id, data->TeamId, data->Skin, data->CurrentWeapon(),
                                       {net.Position, rotation.y, point}, stats, data->IsLocal(),
                                       data->Uid == 0, false);
    return;
  }
  auto* mob = store.GetComponentPtr<Entities::MobData>(pawn);
  if (net.HP == 0) {
    if (mob == nullptr || store.HasComponent<Entities::MobDeathEvent>(pawn)) return;
    // A value near 0 means no death time has been noted yet. The first zero-HP record stores the
    // play time, and a later one raises the death event once ClientDeathDelay has passed. This
    // covers a pawn whose death event has not come from the host.
    if (mob->DiedAt < 0.001f) {
      mob->DiedAt = record.PlayTimeSynced();
    } else if (record.PlayTimeSynced() - mob->DiedAt >= ClientDeathDelay) {
      const Entity e = store.CreateEntity(EntitiesWorld::MobDeathEventArchetype(store));
      Entities::MobDeathEvent death;
      death.Victim = net.Id;
      store.SetComponentData(e, death);
    }
    return;
  }
  auto* move = store.GetComponentPtr<Movement::MoveData>(pawn);
  auto* input = store.GetComponentPtr<Entities::InputData>(pawn);
  if (mob == nullptr || move == nullptr || input == nullptr) return;
  if (net.Id == _playerId) {
    UpdateLocalMob(net, *mob, *move, *input, pawn);
  } else {
    // A remote pawn's reload needs the host's flag too: without it the client's use class would cancel
    // the reload the record just reported, and no one would see a remote pawn reload.
    input->SetServerReloading(HostReportsReload(net));
    UpdateRemoteMob(net, *mob, *move, pawn);
  }
  // The combat hooks may have restructured the store: read the pawn's records again.
  mob = store.GetComponentPtr<Entities::MobData>(pawn);
  move = store.GetComponentPtr<Movement::MoveData>(pawn);
  if (mob == nullptr || move == nullptr) return;
  // Hit points are set last and for both kinds of pawn, so the local pawn's health also follows
  // the host rather than any local result.
  mob->SetHitPoints(net.HP);
  mob->SetIsMarkedByDrone(net.MarkedByDrone());
  mob->DroneTargets.Value = net.DroneTargets;
  move->MoveCooldownTimer = net.MoveCooldownTimer();
}

// The player already steers this pawn, so the record corrects it instead of replacing it: single
// state flags are set, and position is touched only after a connection gap or when the shoot point
// differs.
void ClientUpdateSystem::UpdateLocalMob(const Api::NetMobData& net, Entities::MobData& mob,
                                        Movement::MoveData& move, Entities::InputData& input, Entity pawn) {
  const auto point = Movement::ShootPointId::FromRawData(net.ShootPointIndex);
  const auto pose = BattleMapAccess::GetShootPointPose(point);
  input.SetServerReloading(HostReportsReload(net));
  // Ammo is taken only when IsActual accepts the record's input tick, while the flags below are
  // taken from each record.
  if (mob.IsActual(net.InputTick)) {
    mob.UpdateTick(net.InputTick);
    mob.ItemInHand.SetValueByteLo(net.Ammo);
  }
  mob.States.SetIsWantsAim(net.ServerWantsAim());
  mob.States.Internal_SetIsAim(net.ServerAim());
  mob.States.SetIsSeekingCover(net.ServerSeekCover());
  mob.States.Internal_SetIsInCover(net.ServerCover(), mob);
  move.SetIsServerMoving(net.ServerMoving());
  // A point this map lacks leaves the pawn where it stands.
  if (!pose) return;
  // After a gap the pawn is put straight on the host's point, using the map's pose for the
  // position and the record for the angles. Otherwise a different point goes through MoveTo as a
  // normal move.
  if (_wasDisconnect) {
    const glm::vec2 rotation = net.Rotation();
    move.ShootPointId = point;
    mob.Position = pose->Position;
    mob.BodyAngle = rotation.y;
    mob.HeadAngle = rotation.x;
  } else if (point != move.ShootPointId) {
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[{0}] - {1}: Moving client mob to {2}", "ClientUpdateSystem",
                                    "UpdateMob", point.ToString()));
    if (_combat != nullptr)
      _combat->MoveTo(pawn, move, point, mob.States.IsInCover(),
                      static_cast<float>(mob.Stats.MoveCooldown()));
  }
}

// Nobody steers this pawn on the client, so the record overwrites position, angles, state, ammo
// and tick directly. A point the map lacks skips only the placement; the rest is still applied.
void ClientUpdateSystem::UpdateRemoteMob(const Api::NetMobData& net, Entities::MobData& mob,
                                         Movement::MoveData& move, Entity pawn) {
  const auto point = Movement::ShootPointId::FromRawData(net.ShootPointIndex);
  if (BattleMapAccess::GetShootPointPose(point)) {
    const glm::vec2 rotation = net.Rotation();
    mob.Position = net.Position;
    mob.BodyAngle = rotation.y;
    mob.HeadAngle = rotation.x;
    move.ShootPointId = point;
  }
  mob.Stats.SetActivePerk(net.ActivePerk);
  // Reacts to the change from none to Medkit. The new value is stored further down, after this
  // test, so the next record with Medkit no longer matches and the effect does not restart.
  if (mob.Stats.ActiveDefenceConsumable() == GDI::Perks::BuffKind::None &&
      net.ActiveDefenceConsumable != GDI::Perks::BuffKind::None &&
      net.ActiveDefenceConsumable == GDI::Perks::BuffKind::Medkit) {
    // The effect plays locally; the host owns the counts.
    auto& store = Store();
    if (auto* c = store.GetComponentPtr<Buffs::ConsumablesData>(EntitiesWorld::GetPlayerFromMob(pawn))) {
      c->MedikitState.State = GDI::Perks::Conditional::BuffState::Start;
      c->MedikitState.Progress = 0;
    }
  }
  mob.Stats.SetActiveDefenceConsumable(net.ActiveDefenceConsumable);
  // Read before SetValue replaces all state flags at once. Entering or leaving cover starts the
  // cooldown; a record with unchanged cover leaves the timer alone.
  const bool wasInCover = mob.States.IsInCover();
  mob.States.SetValue(net.State);
  if (mob.States.IsInCover() != wasInCover) mob.CoverCooldownTimer = mob.Stats.CoverCooldown();
  move.SetIsVisible(net.Visibility());
  mob.ItemInHand.SetValueByteLo(net.Ammo);
  mob.UpdateTick(net.InputTick);
}

// Makes the session's targets match the snapshot: unknown ids are spawned, known ones updated, and
// those missing from it get a death event.
void ClientUpdateSystem::UpdateTargets(Entity session, const TargetSnapshot& snapshot) {
  auto& store = Store();
  auto* mode = store.GetComponentPtr<GameModes::PveShootTargetsGameModeData>(session);
  if (mode == nullptr) return;
  std::array<bool, 256> seen{};
  for (std::uint8_t i = 0; i < snapshot.Count; ++i) {
    const Api::NetTargetData& t = snapshot.Targets[i];
    const Entity target = mode->FindTarget(t.Id);
    if (target.IsNull()) {
      EntitiesWorld::CreateTargetSpawnEvent(store, session, t.Point, t.Health, t.Lifetime, t.Type, false,
                                            t.Id);
      // Creating the event entity may move component memory, so the pointer is fetched again
      // before the next FindTarget.
      mode = store.GetComponentPtr<GameModes::PveShootTargetsGameModeData>(session);
      if (mode == nullptr) return;
      continue;
    }
    if (auto* data = store.GetComponentPtr<Entities::TargetData>(target)) {
      data->Health = t.Health;
      data->LifeTime = t.Lifetime;
    }
    if (t.IsMovable())
      if (auto* transform = store.GetComponentPtr<Entities::TransformData>(target)) {
        transform->Position = t.Position;
        transform->BodyRotation = t.Rotation;
      }
    seen[t.Id] = true;
  }
  // Targets the host no longer reports die on the client; copied first, the loop creates entities.
  const auto targets = mode->Targets;
  for (const Entity target : targets) {
    const auto* data = store.GetComponentPtr<Entities::TargetData>(target);
    // Ids marked in the loop above are still alive on the host. With stored ids 3, 4 and 7 and a
    // snapshot of 3 and 7, only 4 gets a death event.
    if (data == nullptr || seen[data->Id]) continue;
    const Entity e = store.CreateEntity(EntitiesWorld::TargetDeathEventArchetype(store));
    Entities::TargetDeathEvent death;
    death.Victim = target;
    store.SetComponentData(e, death);
  }
}

void ClientUpdateSystem::UpdateShot(const GameModeData& record, const ShotSnapshot& shot) {
  auto& store = Store();
  const Entity pawn = EntitiesWorld::GetMobFromId(shot.Shot.Source);
  if (pawn.IsNull()) return;
  // Creating a projectile here as well would show the local player's shot twice, so only the
  // host's confirmation is passed on to the input.
  if (shot.Shot.Source == _playerId) {
    // The local bullet was already made by the client's own weapon.
    if (auto* input = store.GetComponentPtr<Entities::InputData>(pawn)) input->SetServerMakeShoot(true);
    return;
  }
  if (const auto* mob = store.GetComponentPtr<Entities::MobData>(pawn))
    MakeRemoteClientShoot(record, pawn, *mob, shot.Shot);
}

// Builds a projectile from the ray the host reported, with no deviation added, so the bullet is
// not given a second spread. Wind and spawn time come from the session record.
void ClientUpdateSystem::MakeRemoteClientShoot(const GameModeData& record, Entity pawn,
                                               const Entities::MobData& shooter,
                                               const Api::NetShotData& shot) {
  Shooting::ProjectileSpawnEvent spawn(shooter);
  spawn.SourceRay = {shot.Position, shot.Direction};
  spawn.LerpDist = 10.0f;
  spawn.Deviation = glm::vec2(0);
  spawn.SourceEntity = pawn;
  spawn.ShootNumber = 0;
  // If the item in hand is not a shooting type, the cast gives null and the two weapon factors
  // keep the event's defaults.
  if (const auto* weapon = dynamic_cast<const GDI::ShootTypeInfo*>(shooter.ItemInHand.Info())) {
    spawn.PowerDecreasePerMeter = weapon->K_DamageDecrease;
    spawn.KWindSail = weapon->K_WindSail;
  }
  spawn.Wind = record.CurrentWind();
  spawn.IsBot = true;
  spawn.IsFakeShot = shot.IsFakeShot();
  spawn.SpawnTime = record.PlayTimeSynced();
  spawn.BulletType =
      shot.IsPiercingBullet() ? Entities::EBullet::CoverPiercingBullet : Entities::EBullet::Bullet;
  spawn.Session = _localSession;
  if ((Debug::EnabledModules() & Lumora::Utils::Logger::Modules::Combat) != Lumora::Utils::Logger::Modules{})
    Debug::LogCombat(Lumora::StringFormat("[ShootUseClass] spawn bullet from {0}", shooter.Id().ToString()));
  if (_combat != nullptr) _combat->CreateProjectile(spawn);
}

// Forgets the battle. A null player id makes the intake methods and UpdateClient return at once
// until the next Welcome. The session entity itself is not removed from the store here.
void ClientUpdateSystem::Reset() {
  _playerId = PlayerId::Null();
  _player = Entity::Null();
  _localSession = Entity::Null();
  // Back to 0 because a new battle counts from a low time: with 300 left over from the last one,
  // its snapshots would not count as newer until they passed 300.
  _latestSnapshotTime = 0;
  _latestSnapshotSlowTime = 0;
  _wasDisconnect = false;
  _history.Clear();
  _history2.Clear();
  _shotsHistory.Clear();
}

void ClientUpdateSystem::OnDestroy() {
  Reset();
}

void RegisterBattleClientSystems() {
  ECS::LumoraSystemRegistry::Default().RegisterClass<ClientUpdateSystem>("ClientUpdateSystem");
}

}  // namespace Korvane::Battle
