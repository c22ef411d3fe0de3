// The client world's copy of the battle, built from the host's messages: the local session record and
// the mirrored players at Welcome, the player mirror, per-player counters, the latency measure, and the
// snapshot buffers (300 each, reserved at creation) that the per-frame application reads. Behaviour group
// of the client world; main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "battle/host/battle_client_distributor.h"
#include "core/lumora_component_system.h"
#include "framework/circular_buffer.h"

namespace Korvane::Battle {

// Takes in what the host sends through the ILocalSessionSystem overrides and hands it to readers
// through const accessors. Mobs, targets and shots each have a ring whose entries are stamped with
// the time passed beside them, while the game mode keeps one latest record and no history. Welcome
// has to come first, because it sets the local slot and server session that a second Welcome, the
// counters and the latency echo are checked against. SyncPlayer and Welcome fill the player
// mirror.
class ClientUpdateSystem final : public ECS::LumoraComponentSystem, public ILocalSessionSystem {
 public:
  static constexpr int HistoryCapacity = 300;
  static constexpr int MaxTargets = 20;

  struct MobSnapshot {
    float Time = 0;
    std::array<Api::NetMobData, 16> Mobs{};
    std::uint8_t Count = 0;
  };
  struct TargetSnapshot {
    float Time = 0;
    std::array<Api::NetTargetData, MaxTargets> Targets{};
    std::uint8_t Count = 0;
  };
  struct ShotSnapshot {
    float Time = 0;
    Api::NetShotData Shot;
  };

  ClientUpdateSystem();

  PlayerId LocalPlayerId() const { return _playerId; }
  Entity Player() const { return _player; }
  std::uint8_t PlayerTeam() const { return _playerTeam; }
  float NetLatency() const { return _netLatency; }
  // Returned by value, so changing the result does not change the session entity.
  GameModeData GetLocalGame() const;
  Entity SpawnClientSession(std::uint16_t battleSession, const Lumora::Guid& battleKey, std::uint8_t level,
                            std::uint8_t tier, const GameModes::BattleMatchSetting& variant, glm::vec3 wind);
  // Gives the live ring rather than a copy, so later intake changes what a holder of this
  // reference sees.
  const Lumora::Utils::CircularBuffer<MobSnapshot>& MobHistory() const { return _history; }
  const Lumora::Utils::CircularBuffer<ShotSnapshot>& ShotHistory() const { return _shotsHistory; }

  // [SECTION] ILocalSessionSystem
  void Welcome(std::uint32_t matchSession, std::uint16_t serverSession, const Lumora::Guid& battleKey,
               std::uint8_t level, std::uint8_t tier, const GameModes::BattleMatchSetting& matchSetting,
               glm::vec3 wind, std::uint8_t myId, std::span<const Api::NetPlayerData> allPlayers) override;
  // Raises the death on the client and also sets the victim's HP to 0 in the mob snapshots already
  // stored, so that replaying an older one does not show the victim alive.
  void SyncMobDeathEvent(const Entities::MobDeathEvent& deathEvent, std::uint16_t sender) override;
  void TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks, std::uint16_t bodyScore,
                       std::uint8_t killSeries, std::uint16_t sender) override;
  void TakeContractCounters(PlayerId player, const Api::ContractCounters& counters,
                            std::uint16_t sender) override;
  void TakeEventCounters(PlayerId player, const Api::EventCounters& counters, std::uint16_t sender) override;
  void SyncPlayer(const Api::NetPlayerData& player) override { (void)MirrorPlayer(player); }
  void SyncMobs(std::span<const Api::NetMobData> mobs, float time) override;
  void SyncTargets(std::span<const Api::NetTargetData> targets, float time) override;
  void SyncGameMode(const Api::NetGameModeData& mode) override;
  void SyncShot(const Api::NetShotData& shot, float time) override;
  // Latency is the time since timeOfInput less one frame, and at least one frame: an echo 0.120 s
  // old in frames of 0.016 s gives 0.104.
  void SyncInputNetLatency(PlayerId player, float timeOfInput, std::uint16_t sender) override;

  // The player entity mirrored (null when nothing was done).
  Entity MirrorPlayer(const Api::NetPlayerData& player);

 protected:
  void OnDestroy() override;

 private:
  Platform::EntityManager& Store() const;
  void Reset();

  // Once 300 entries are held, a new one replaces the oldest, so 401 intakes leave 300.
  Lumora::Utils::CircularBuffer<MobSnapshot> _history{HistoryCapacity};
  Lumora::Utils::CircularBuffer<TargetSnapshot> _history2{HistoryCapacity};
  Lumora::Utils::CircularBuffer<ShotSnapshot> _shotsHistory{HistoryCapacity};
  Api::NetGameModeData _latestServerGameMode;
  std::int64_t _serverGameModeFrame = 0;
  Entity _localSession;
  PlayerId _playerId;
  Entity _player;
  std::uint8_t _playerTeam = 0;
  std::uint16_t _serverSession = 0;
  GameModes::BattleMatchSetting _matchSetting;
  float _netLatency = 0;
};

void RegisterBattleClientSystems();

}  // namespace Korvane::Battle
