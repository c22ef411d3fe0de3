// Log lines of the answering routines.
#include "profile/server/await_helpers.h"

#include "profile/server/lobby_wire.h"

namespace Korvane::Profile::Detail {

// ReceiveAsync calls this once the handler has finished or thrown, so the line marks the answer,
// not the arrival.
void LogMsid(std::uint32_t msid) {
  if (!Api::Wire::TraceLogOn()) return;
  Lumora::Utils::Logger::Debug::Log("[ProfileAwaitHelper] - ReceiveAsync: msid " + std::to_string(msid));
}

// The caller returns right after this, so no status message is sent.
void LogNoClientApi(std::string_view helper) {
  Lumora::Utils::Logger::Debug::LogError(std::string(helper) +
                                         " - ReceiveAsync: no client API to answer through");
}

}  // namespace Korvane::Profile::Detail
