// Log names of the channel layers' system messages. Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "messaging/system_message.h"

namespace Korvane::Network::Stack {

// The member name, or the decimal value for a type without a name.
std::string SystemMessageName(std::uint8_t type);
inline std::string SystemMessageName(Common::Core::ESystemMessage type) {
  return SystemMessageName(static_cast<std::uint8_t>(type));
}

}  // namespace Korvane::Network::Stack
