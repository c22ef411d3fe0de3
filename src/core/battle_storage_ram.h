// Battle storage in process memory: one pair of process-wide tables shared by every instance, for a match
// maker and a battle host in the same process. Main thread only.
#pragma once

#include <unordered_map>

#include "core/battle_storage.h"

namespace Korvane::Common::Core {

class BattleStorageRam final : public IBattleStorage {
 public:
  // Same as SetMatchData, without an instance (offline and custom-map starts).
  static void SetMatch(const BattleData& data);

  void SetMatchData(const BattleData& data) override;
  // Memory answers at once: Store is SetMatchData and Remove drops the entry, whatever the version.
  bool WriteMatchData(const BattleData& data, EMatchWrite write, std::uint64_t version) override;
  bool GetMatchData(std::uint32_t sessionId, BattleData& data) override;
  void GetAllBattleServers(BattleServerTable& servers) override;
  bool GetOneBattleServer(const std::string& serverKey, std::shared_ptr<BattleServerStat>& stat) override;
  Platform::Task<bool> SetOneBattleServer(const std::string& serverKey,
                                          std::shared_ptr<BattleServerStat> stat) override;

  // Empties both process-wide tables (tests).
  static void ResetForTests();

 private:
  static std::unordered_map<std::uint32_t, BattleData>& _matchDataStore();
  static BattleServerTable& _registeredBattles();
};

}  // namespace Korvane::Common::Core
