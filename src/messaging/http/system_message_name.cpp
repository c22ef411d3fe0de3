// Log names of the system messages. Any thread.
#include "messaging/http/system_message_name.h"

namespace Korvane::Network::Stack {

std::string SystemMessageName(std::uint8_t type) {
  using Common::Core::ESystemMessage;
  switch (static_cast<ESystemMessage>(type)) {
    case ESystemMessage::Connect:
      return "Connect";
    case ESystemMessage::Echo:
      return "Echo";
    case ESystemMessage::SessionNotReady:
      return "SessionNotReady";
    case ESystemMessage::ApiError:
      return "ApiError";
    case ESystemMessage::TokenError:
      return "TokenError";
    case ESystemMessage::BattleError:
      return "BattleError";
    case ESystemMessage::EncodingUnsupported:
      return "EncodingUnsupported";
    case ESystemMessage::EncodingNotAllowed:
      return "EncodingNotAllowed";
    case ESystemMessage::VersionMismatch:
      return "VersionMismatch";
    case ESystemMessage::ProtocolVersionMismatch:
      return "ProtocolVersionMismatch";
    case ESystemMessage::ServerFail:
      return "ServerFail";
    case ESystemMessage::GdInfoVersionMismatch:
      return "GdInfoVersionMismatch";
    case ESystemMessage::MessageOutdated:
      return "MessageOutdated";
    case ESystemMessage::MessageDublicate:
      return "MessageDublicate";
  }
  return std::to_string(type);
}

}  // namespace Korvane::Network::Stack
