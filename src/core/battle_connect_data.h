// How a client joins its battle: host, port, match, session and battle key. Carried by the match maker's
// connect message and handed by the loading state manager to the battle scene. Plain value; main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/config/guid.h"
#include "gamedata/game_modes.h"
#include "messaging/serializer.h"

namespace Korvane::Common::Core {

struct BattleConnectData {
  // Battle server host or address; "Offline" for an offline battle; none in a battle server's start data.
  std::optional<std::string> Host;
  std::uint16_t Port = 0;  // UDP
  std::uint16_t MatchId = 0;
  std::uint32_t SessionId = 0;
  std::uint64_t Uid = 0;  // not stored
  GDI::EGameMode Mode{};  // 0: no mode
  Lumora::Guid BattleKey{};

  // The shared all-zero record a battle-server start passes when no lobby connection describes the battle.
  static const BattleConnectData HostStartData;

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  // Leaves Uid 0.
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static BattleConnectData CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);
  bool operator==(const BattleConnectData&) const = default;
};

}  // namespace Korvane::Common::Core
