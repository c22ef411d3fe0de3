// Battle participant ids. Any thread.
#include "battle/world/player_id.h"

#include "battle/world/entities_world.h"
#include "framework/errors.h"
#include "framework/string_format.h"

namespace Korvane::Battle::Entities {

PlayerId::PlayerId(std::int32_t session, std::int32_t player) {
  if (static_cast<std::uint32_t>(session) > SessionsCapacity - 1u)
    throw Lumora::ArgumentOutOfRangeException("session");
  if (static_cast<std::uint32_t>(player) > static_cast<std::uint32_t>(PlayerMaxIndex))
    throw Lumora::ArgumentOutOfRangeException("player");
  _data = static_cast<std::uint16_t>((session * 16 + 16) | (player & 15));
}

std::uint16_t PlayerId::SessionId() const {
  if (_data < MinRaw) throw Lumora::InvalidOperationException("id is null");
  return static_cast<std::uint16_t>(_data / 16 - 1);
}

std::uint8_t PlayerId::Player() const {
  if (_data < MinRaw) throw Lumora::InvalidOperationException("id is null");
  return static_cast<std::uint8_t>(_data & 15);
}

std::uint16_t PlayerId::RawIndex() const {
  if (_data < MinRaw) throw Lumora::InvalidOperationException("id is null");
  return static_cast<std::uint16_t>(_data - 16);
}

PlayerId PlayerId::GetHostId(PlayerId id) {
  const auto session = EntitiesWorld::GetGameSession(id.SessionId());
  return PlayerId(session.ServerSessionId(), id.Player());
}

PlayerId PlayerId::GetClientId(PlayerId id) {
  return PlayerId(ClientSessionId, id.Player());
}

std::string PlayerId::ToString() const {
  if (IsNull()) return "Null";
  if (!IsValid()) return Lumora::StringFormat("Invalid({0})", _data);
  return Lumora::StringFormat("({0}:{1})", SessionId(), Player());
}

}  // namespace Korvane::Battle::Entities
