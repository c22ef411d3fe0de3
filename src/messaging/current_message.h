// Process-wide marker of the request whose reply batch is being handed up: the loopback and the HTTP
// transport set it before they deliver a batch; the profile reply distributor reads it while it applies
// the batch's sync messages. The game core's current-message byte is this value. Main thread only.
#pragma once

#include <cstdint>

namespace Lumora::AsyncApi::CurrentMessage {

inline constexpr std::uint8_t None = 255;  // no server reply is being handled

std::uint8_t Get();
void Set(std::uint8_t requestType);

}  // namespace Lumora::AsyncApi::CurrentMessage
