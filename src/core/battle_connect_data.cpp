// How a client joins its battle: keyed layout of the connect record.
#include "core/battle_connect_data.h"

namespace Korvane::Common::Core {

// Writes the record a client needs to reach its battle and reads it back field by field in the
// same order; also defines the one shared empty record.
const BattleConnectData BattleConnectData::HostStartData{};

void BattleConnectData::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align4();
  s.SetUInt32("Session", SessionId);
  s.SetUInt16("Port", Port);
  s.SetUInt16("MatchId", MatchId);
  s.SetGuid("BattleKey", BattleKey);
  s.SetByte("Mode", static_cast<std::uint8_t>(Mode));
  s.SetString("Host", Host ? std::optional<std::string_view>(*Host) : std::nullopt);
}

void BattleConnectData::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align4();
  SessionId = s.GetUInt32("Session");
  Port = s.GetUInt16("Port");
  MatchId = s.GetUInt16("MatchId");
  BattleKey = s.GetGuid("BattleKey");
  Mode = static_cast<GDI::EGameMode>(s.GetByte("Mode"));
  Host = s.GetString("Host");
  // Uid has no stored field, so a record that is loaded a second time would otherwise keep its
  // earlier Uid beside the new session.
  Uid = 0;
}

BattleConnectData BattleConnectData::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  BattleConnectData data;
  data.Load(serializer);
  return data;
}

}  // namespace Korvane::Common::Core
