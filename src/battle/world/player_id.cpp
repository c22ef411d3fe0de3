// Battle participant ids. Any thread.
#include "battle/world/player_id.h"

#include "battle/world/entities_world.h"
#include "framework/errors.h"
#include "framework/string_format.h"

namespace Korvane::Battle::Entities {

// Holds the out-of-line parts of the id: the throwing helpers, the change between client and host
// ids, and the text form.
void PlayerId::ThrowOutOfRange(const char* parameter) {
  throw Lumora::ArgumentOutOfRangeException(parameter);
}

void PlayerId::ThrowNull() {
  throw Lumora::InvalidOperationException("id is null");
}

// Only the session changes. A null id throws in SessionId before the lookup.
PlayerId PlayerId::GetHostId(PlayerId id) {
  const auto session = EntitiesWorld::GetGameSession(id.SessionId());
  return PlayerId(session.ServerSessionId(), id.Player());
}

PlayerId PlayerId::GetClientId(PlayerId id) {
  return PlayerId(ClientSessionId, id.Player());
}

std::string PlayerId::ToString() const {
  if (IsNull()) return "Null";
  // Must come before the last line, because SessionId throws for raw values such as 5.
  if (!IsValid()) return Lumora::StringFormat("Invalid({0})", _data);
  return Lumora::StringFormat("({0}:{1})", SessionId(), Player());
}

}  // namespace Korvane::Battle::Entities
