// The channel layers' own messages (connect, echo, session not ready, server errors): the MessageType of a
// header whose system bit is set. Plain values; any thread.
#pragma once

#include <cstdint>

namespace Korvane::Common::Core {

enum class ESystemMessage : std::uint8_t {
  Connect = 0,          // client: connect request; server: connect accepted
  Echo = 1,             // passed up unchanged
  SessionNotReady = 2,  // server: try again shortly
  ApiError = 100,
  TokenError = 101,
  BattleError = 102,
  EncodingUnsupported = 103,
  EncodingNotAllowed = 104,
  VersionMismatch = 106,
  ProtocolVersionMismatch = 107,
  ServerFail = 108,
  GdInfoVersionMismatch = 109,
  MessageOutdated = 110,
  MessageDublicate = 111,
};

namespace ESystemMessageExtensions {

// Error messages (100 and up, named or not) are handed up through ReceiveError, all others through Receive.
constexpr bool IsError(ESystemMessage message) {
  return static_cast<std::uint8_t>(message) >= 100;
}

}  // namespace ESystemMessageExtensions

}  // namespace Korvane::Common::Core
