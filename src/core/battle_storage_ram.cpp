// Battle storage in process memory. Main thread only.
#include "core/battle_storage_ram.h"

#include "framework/logger.h"
#include "framework/string_format.h"

namespace Korvane::Common::Core {

namespace {
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
}  // namespace

// Keeps matches by session id and server records by key in two function-local static tables, which
// the instances and the static SetMatch share. A record written through one object is therefore
// visible through another, and it outlasts both. Matches are copied in and out, while server
// records travel as shared pointers. Entries have no expiry here: they stay until replaced,
// removed or reset.
std::unordered_map<std::uint32_t, BattleData>& BattleStorageRam::_matchDataStore() {
  static std::unordered_map<std::uint32_t, BattleData> table;
  return table;
}

BattleServerTable& BattleStorageRam::_registeredBattles() {
  static BattleServerTable table;
  return table;
}

void BattleStorageRam::SetMatch(const BattleData& data) {
  Debug::Log(Modules::Battle, Lumora::StringFormat("[BattleStorageRam] - SetMatch: {0}", data.SessionId));
  _matchDataStore()[data.SessionId] = data;
}

void BattleStorageRam::SetMatchData(const BattleData& data) {
  SetMatch(data);
}

bool BattleStorageRam::WriteMatchData(const BattleData& data, EMatchWrite write, std::uint64_t) {
  if (write == EMatchWrite::Store) {
    SetMatch(data);
  } else {
    // Erasing a session that has no entry does nothing, so a repeated Remove also returns true.
    _matchDataStore().erase(data.SessionId);
  }
  return true;
}

bool BattleStorageRam::GetMatchData(std::uint32_t sessionId, BattleData& data) {
  Debug::Log(Modules::Battle, Lumora::StringFormat("[BattleStorageRam] - GetMatchData: {0}", sessionId));
  const auto& table = _matchDataStore();
  const auto found = table.find(sessionId);
  if (found == table.end()) {
    data = BattleData{};
    return false;
  }
  data = found->second;
  return true;
}

void BattleStorageRam::GetAllBattleServers(BattleServerTable& servers) {
  servers.clear();
  // Copies the map but not the records: the caller's pointers refer to the registered objects, so
  // a change made through one shows in the table.
  servers = _registeredBattles();
}

bool BattleStorageRam::GetOneBattleServer(const std::string& serverKey,
                                          std::shared_ptr<BattleServerStat>& stat) {
  const auto& table = _registeredBattles();
  const auto found = table.find(serverKey);
  // On a miss stat keeps what the caller had in it, unlike GetMatchData, which resets its output.
  if (found == table.end()) return false;
  stat = found->second;
  return true;
}

Platform::Task<bool> BattleStorageRam::SetOneBattleServer(const std::string& serverKey,
                                                          std::shared_ptr<BattleServerStat> stat) {
  _registeredBattles()[serverKey] = std::move(stat);
  return Platform::Task<bool>::FromResult(true);
}

void BattleStorageRam::ResetForTests() {
  _matchDataStore().clear();
  _registeredBattles().clear();
}

}  // namespace Korvane::Common::Core
