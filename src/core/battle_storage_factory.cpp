// Choice of the battle storage from the battle storage setting. Main thread only.
#include "core/battle_storage_factory.h"

#include "core/battle_server_environment.h"
#include "core/battle_storage_ram.h"
#include "core/battle_storage_redis.h"
#include "framework/errors.h"
#include "framework/logger.h"

namespace Korvane::Common::Core {

using Lumora::Utils::Logger::Debug;

// Turns the kind in a storage setting into a new storage object that the caller owns. The overload
// without arguments passes the configured setting and password to the full one, which uses the
// password for the Redis storage only.
std::unique_ptr<IBattleStorage> CreateBattleStorage(const GameStorageSettings::StorageSetting& setting,
                                                    std::optional<std::string> password) {
  switch (setting.Type) {
    case EStorageType::DB:
      return std::make_unique<BattleStorageRedis>(setting, std::move(password));
    case EStorageType::Ram:
      return std::make_unique<BattleStorageRam>();
    case EStorageType::Disk:
      Debug::LogError("[GameWorld] - Awake: EStorageType.Disk is unsupported for battle. Using ram instead");
      return std::make_unique<BattleStorageRam>();
  }
  // Reached by a kind that has no case above. There is no default label, so a newly added kind
  // throws here until it gets its own case.
  throw Lumora::ArgumentOutOfRangeException("Type", ToString(setting.Type) + " unsupported");
}

std::unique_ptr<IBattleStorage> CreateBattleStorage() {
  return CreateBattleStorage(GameStorageSettings::BattleStorage(), Environment::BattleStoragePass);
}

}  // namespace Korvane::Common::Core
