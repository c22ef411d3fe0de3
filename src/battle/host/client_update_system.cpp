// Client state application: welcome, player mirror, counters, latency, snapshot intake. Main thread only.
#include "battle/host/client_update_system.h"

#include <algorithm>
#include <cmath>

#include "battle/host/battle_api_receiver.h"
#include "battle/world/entities_world.h"
#include "core/lumora_system_registry.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "platform/clock.h"

namespace Korvane::Battle {

using Lumora::Utils::Logger::Debug;

ClientUpdateSystem::ClientUpdateSystem() = default;

Platform::EntityManager& ClientUpdateSystem::Store() const {
  return GetEntityManager();
}

GameModeData ClientUpdateSystem::GetLocalGame() const {
  const auto* record =
      _localSession.IsNull() ? nullptr : Store().GetComponentPtr<GameModeData>(_localSession);
  return record != nullptr ? *record : GameModeData();
}

Entity ClientUpdateSystem::SpawnClientSession(std::uint16_t battleSession, const Lumora::Guid& battleKey,
                                              std::uint8_t level, std::uint8_t tier,
                                              const GameModes::BattleMatchSetting& variant, glm::vec3 wind) {
  GameModeData record(variant, 0, false, battleSession, level, tier, battleKey, Lumora::Guid(), wind);
  record.SetState(GameModes::GameMode::EState::GameLoop);
  return EntitiesWorld::CreateSession(Store(), record);
}

void ClientUpdateSystem::Welcome(std::uint32_t, std::uint16_t serverSession, const Lumora::Guid& battleKey,
                                 std::uint8_t level, std::uint8_t tier,
                                 const GameModes::BattleMatchSetting& matchSetting, glm::vec3 wind,
                                 std::uint8_t myId, std::span<const Api::NetPlayerData> allPlayers) {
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
  if (myId > PlayerId::PlayerMaxIndex) return;
  _localSession = SpawnClientSession(serverSession, battleKey, level, tier, matchSetting, wind);
  _serverSession = GetLocalGame().ServerSessionId();
  _playerId = PlayerId(0, myId);
  _matchSetting = matchSetting;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[ClientUpdateSystem] - Welcome: creating players, count {0} ...",
                                  allPlayers.size()));
  for (const Api::NetPlayerData& p : allPlayers) {
    const Entity e = MirrorPlayer(p);
    if (p.Id == _playerId) {
      _player = e;
      _playerTeam = p.TeamId;
    }
  }
  if (_player.IsNull())
    Debug::LogError(Lumora::StringFormat("[ClientUpdateSystem] - Local player 0:{0} is not created!", myId));
}

Entity ClientUpdateSystem::MirrorPlayer(const Api::NetPlayerData& net) {
  if (!_playerId.IsValid() || !net.Id.IsValid()) return Entity::Null();
  auto& store = Store();
  const bool isLocal = net.Id == _playerId;
  const Entity existing = EntitiesWorld::GetPlayerFromId(net.Id);
  const float distance = _matchSetting.MatchId() != GDI::EntityType::None
                             ? _matchSetting.GetMatchSetting().DistanceModifier
                             : 1.0f;
  auto prepare = [&] {
    return BattleApiReceiver::PreparePlayer(net.Uid, net.Id, net.TeamId, net.Name.View(), net.Health,
                                            net.HardMoney, net.SoftMoney, net.Skin, net.CharacterData,
                                            net.ConsumablesPlayer, net.Level, distance);
  };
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
  if (stored == nullptr) return existing;
  if (stored->Uid == net.Uid) {
    PlayerData data = *stored;
    data.Consumables = net.ConsumablesPlayer;
    data.SetHardMoney(net.HardMoney);
    data.SetSoftMoney(net.SoftMoney);
    if (data.Uid == 0 && data.Level != net.Level) data.CharacterData = net.CharacterData;
    if (!(data.Skin == net.Skin)) {
      data.Skin = net.Skin;
      data.Init(existing, &store);
    }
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
  auto [data, perks, consumables] = prepare();
  data.Rank = net.Rank;
  data.SetIsConnected(true);
  data.SetIsLocal(isLocal);
  if (net.Uid == 0) data.Stats.BaseStats.Armor = net.Armor;
  store.SetComponentData(existing, data);
  consumables.SetFromConsumables(net.Consumables);
  store.AddComponentData(existing, consumables);
  if (isLocal) store.AddComponentData(existing, perks);
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[{0}] - {1}: Replace Player {2} : {3}, hp {4}", "ClientUpdateSystem",
                                  "SyncPlayer", net.Id.ToString(), net.Name.ToString(), hp(data)));
  return existing;
}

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

void ClientUpdateSystem::SyncInputNetLatency(PlayerId player, float timeOfInput, std::uint16_t) {
  if (!_playerId.IsValid()) return;
  const auto* data = Store().GetComponentPtr<PlayerData>(EntitiesWorld::GetPlayerFromId(player));
  if (data == nullptr || !data->IsLocal()) return;
  const auto& clock = Platform::Clock::Default();
  const float frame = clock.UnscaledDeltaTime();
  _netLatency = std::max(frame, static_cast<float>(clock.RealtimeSinceStartup()) - timeOfInput - frame);
}

// [SECTION] Snapshot intake

void ClientUpdateSystem::SyncMobs(std::span<const Api::NetMobData> mobs, float time) {
  // A time that is not finite would make every later "newer than" test false and freeze the battle.
  if (!_playerId.IsValid() || !std::isfinite(time)) return;
  MobSnapshot snapshot;
  snapshot.Time = time;
  for (const auto& m : mobs) {
    if (!m.Id.IsValid() || snapshot.Count == snapshot.Mobs.size()) continue;
    snapshot.Mobs[snapshot.Count++] = m;
  }
  _history.PushFront(snapshot);
}

void ClientUpdateSystem::SyncTargets(std::span<const Api::NetTargetData> targets, float time) {
  if (!_playerId.IsValid() || !std::isfinite(time)) return;
  TargetSnapshot snapshot;
  snapshot.Time = time;
  for (const auto& t : targets) {
    if (snapshot.Count == MaxTargets) break;
    snapshot.Targets[snapshot.Count++] = t;
  }
  _history2.PushFront(snapshot);
}

void ClientUpdateSystem::SyncShot(const Api::NetShotData& shot, float time) {
  if (!_playerId.IsValid() || !std::isfinite(time)) return;
  _shotsHistory.PushFront({time, shot});
}

void ClientUpdateSystem::SyncGameMode(const Api::NetGameModeData& mode) {
  if (!_playerId.IsValid() || !std::isfinite(mode.PlayTime)) return;
  _latestServerGameMode = mode;
  _serverGameModeFrame = Platform::Clock::Default().FrameCount();
}

void ClientUpdateSystem::SyncMobDeathEvent(const Entities::MobDeathEvent&, std::uint16_t) {
  // Applied by the per-frame step of the snapshot buffers (not part of this system yet).
}

void ClientUpdateSystem::Reset() {
  _playerId = PlayerId::Null();
  _player = Entity::Null();
  _localSession = Entity::Null();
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
