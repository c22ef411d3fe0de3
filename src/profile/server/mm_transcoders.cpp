// Log lines of the match-maker transcoders.
#include "profile/server/mm_transcoders.h"

namespace Korvane::Profile::Api::Detail {

// Passes the match-maker transcoders' log text to the debug logger, so that the templates in the
// header share these plain functions.
void LogMm(std::string_view text) {
  Lumora::Utils::Logger::Debug::Log(text);
}

void LogMmReceiveError(std::uint8_t messageType) {
  Lumora::Utils::Logger::Debug::LogError(
      "[MMApiTranscoder] - ReceiveError: not supported on the server end, msg " +
      std::to_string(messageType));
}

// Both branches of the conditional must be std::string. With nothing served, the line ends in
// "this end serves no uid".
void LogMmForeignUid(std::uint64_t uid, std::optional<std::uint64_t> served) {
  Lumora::Utils::Logger::Debug::LogError("[MMApiTranscoder] - ReceiveAsync: StartMatch for uid " +
                                         std::to_string(uid) + " refused, this end serves " +
                                         (served ? "uid " + std::to_string(*served) : std::string("no uid")));
}

}  // namespace Korvane::Profile::Api::Detail
