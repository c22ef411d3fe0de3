// The host's per-frame broadcaster: for every hosted session it sends the pawns, the training targets (in
// the shooting-target mode) and the game-mode record each frame, each new shot once, and about once a
// second each player's kill streaks and contract and event counters. Send group of the host world; reuses
// fixed scratch lists, so a steady frame allocates nothing. Main thread only.
#pragma once

#include <array>
#include <cstddef>

#include "battle/world/battle_wire_records.h"
#include "core/lumora_component_system.h"
#include "platform/ecs_entity.h"

namespace Platform {
class FrameLoop;
}

namespace Korvane::Battle {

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
  void SendMobs(const GameModes::GameModeData& record, std::uint16_t sender);
  void SendTargets(Platform::Entity session, const GameModes::GameModeData& record, std::uint16_t sender);
  void SendSession(const GameModes::GameModeData& record, std::uint16_t sender);
  bool IsAchievementFrame() const;

  Platform::FrameLoop* _loop = nullptr;
  std::array<Api::NetMobData, ListCapacity> _mobs{};
  std::array<Api::NetTargetData, ListCapacity> _targets{};
};

// Installs the host systems' classes in the program's system registry (idempotent).
void RegisterBattleHostSystems();

}  // namespace Korvane::Battle
