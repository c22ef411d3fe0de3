// Picks the battle storage a process uses from its battle storage setting: the shared Redis store, the
// process-wide tables, or the tables with an error line for the unsupported disk kind. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/battle_storage.h"
#include "core/game_storage_settings.h"

namespace Korvane::Common::Core {

// DB: BattleStorageRedis (with the password given, none when empty); Ram: BattleStorageRam; Disk: logs
// "[GameWorld] - Awake: EStorageType.Disk is unsupported for battle. Using ram instead" and gives
// BattleStorageRam; any other value throws Lumora::ArgumentOutOfRangeException "{type} unsupported".
// Store errors of the Redis kind (RedisException) reach the caller.
std::unique_ptr<IBattleStorage> CreateBattleStorage(const GameStorageSettings::StorageSetting& setting,
                                                    std::optional<std::string> password);
// Over GameStorageSettings::BattleStorage() and the environment's battle storage password.
std::unique_ptr<IBattleStorage> CreateBattleStorage();

}  // namespace Korvane::Common::Core
