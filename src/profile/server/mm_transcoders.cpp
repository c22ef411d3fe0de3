// Log lines of the match-maker transcoders.
#include "profile/server/mm_transcoders.h"

namespace Korvane::Profile::Api::Detail {

void LogMm(std::string_view text) {
  Lumora::Utils::Logger::Debug::Log(text);
}

void LogMmReceiveError(std::uint8_t messageType) {
  Lumora::Utils::Logger::Debug::LogError(
      "[MMApiTranscoder] - ReceiveError: not supported on the server end, msg " +
      std::to_string(messageType));
}

}  // namespace Korvane::Profile::Api::Detail
