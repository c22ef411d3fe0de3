// The host's per-frame broadcaster: for every hosted session it sends the pawns, the training targets (in
// the shooting-target mode) and the game-mode record each frame, each new shot once, and about once a
// second each player's kill streaks and contract and event counters. Send group of the host world; reuses
// fixed scratch lists, so a steady frame allocates nothing. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/world/battle_wire_records.h"
#include "core/lumora_component_system.h"
#include "platform/ecs_entity.h"

namespace Lumora::AsyncApi {
class BinarySerializer;
}
namespace Platform {
class EntityManager;
class FrameLoop;
}  // namespace Platform

namespace Korvane::Battle {

struct PlayerData;
namespace Api {
class IBattleClientApi;
template <class TSerializer>
class BattleClientApiTranscoder;
}  // namespace Api

class SessionSyncSystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr std::size_t ListCapacity = 20;

  // The loop whose target frame rate paces the achievement pass; the main loop when not set.
  void SetFrameLoop(Platform::FrameLoop* loop) { _loop = loop; }

 protected:
  void OnUpdateProfiled() override;

 private:
  void SendState(Platform::Entity session, GameModes::GameModeData& record);
  void SendAchievements(const GameModes::GameModeData& record, std::uint16_t sender);
  // One session's pawn records, valid while the store keeps its shape: every change of the pawns or the
  // session slots is a structural change of the store. The entries past Count name records too (see
  // ResolvePawns), never to be synced.
  struct ResolvedPawns {
    std::uint64_t Version = ~std::uint64_t{0};  // the store's structural version when resolved; none yet
    std::size_t Count = 0;
    std::array<const Entities::MobData*, PlayerId::PlayersCapacity> Mobs{};
    std::array<const Movement::MoveData*, PlayerId::PlayersCapacity> Moves{};
  };
  // The session's player records by slot (null for an empty one), the same way, looked up on achievement
  // frames only (a battle with shots changes the store's shape every frame; the pawns' lookups then need
  // not pay for these). Apart from the pawns, whose lists every frame reads.
  struct ResolvedPlayers {
    std::uint64_t Version = ~std::uint64_t{0};
    std::array<PlayerData*, PlayerId::PlayersCapacity> Players{};
  };
  // Inline in SendState, both: they run for every session every frame.
  [[gnu::always_inline]] inline void SendMobs(const GameModes::GameModeData& record, std::uint16_t sender);
  // The session's resolved pawns, looked up again only when the store changed shape since.
  const ResolvedPawns& PawnsOf(std::uint16_t sessionId);
  void ResolvePawns(std::uint16_t sessionId, ResolvedPawns& into);
  // The session's player records, looked up again only when the store changed shape since.
  const ResolvedPlayers& PlayersOf(std::uint16_t sessionId);
  void GrowTo(std::uint16_t sessionId);  // both lists, to hold the session
  void SendTargets(Platform::Entity session, const GameModes::GameModeData& record, std::uint16_t sender);
  [[gnu::always_inline]] inline void SendSession(const GameModes::GameModeData& record, std::uint16_t sender);
  bool IsAchievementFrame() const;

  Platform::FrameLoop* _loop = nullptr;
  // Set at the start of each update: the client API when the host can send (else null), the store and
  // its structural version.
  bool _achievementFrame = false;
  Api::IBattleClientApi* _api = nullptr;
  // The same API when it is the binary transcoder itself (a host's): its pawn sync then takes the pawn
  // records as they are.
  Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>* _wire = nullptr;
  Platform::EntityManager* _manager = nullptr;
  std::uint64_t _version = 0;
  std::array<Api::NetMobData, ListCapacity> _mobs{};
  std::array<Api::NetTargetData, ListCapacity> _targets{};
  // By session id, grown when a higher id is first synced (then kept): a frame in which nothing was
  // created, destroyed or moved between archetypes looks no pawn up.
  std::vector<ResolvedPawns> _pawns;
  std::vector<ResolvedPlayers> _players;  // the same way
};

// Installs the host systems' classes in the program's system registry (idempotent).
void RegisterBattleHostSystems();

}  // namespace Korvane::Battle
