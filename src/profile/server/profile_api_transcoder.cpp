// Log lines and the awaiting helpers of the request transcoders.
#include "profile/server/profile_api_transcoder.h"

namespace Korvane::Profile::Api::Detail {

// The switch is tested first, so no text is built while tracing is off.
void LogSend(EProfileApiMessage type) {
  if (!Wire::TraceLogOn()) return;
  Lumora::Utils::Logger::Debug::Log("[ProfileApiTranscoder] - Send: " + ToString(type));
}

void LogUnsupportedEncoding(std::string_view transcoder, Lumora::AsyncApi::ENetworkEncoding encoding) {
  Lumora::Utils::Logger::Debug::LogError(std::string(transcoder) + " - ReceiveAsync: Enconding unsupported " +
                                         std::string(Wire::EncodingName(encoding)));
}

// Nothing thrown by the task gets past this point. The response itself is dropped, so a status
// other than Ok is not logged.
Platform::Task<void> LogIfFails(ApiTask task) {
  try {
    (void)co_await task;
  } catch (...) {
    Lumora::Utils::Logger::Debug::LogException(std::current_exception());
  }
}

// Both parameters are taken by value so that they live in the coroutine while it waits.
ApiTask AwaitTimed(ApiTask task, Integrations::Agent::TimerToken timer) {
  const Lumora::AsyncApi::ApiResponse response = co_await task;
  timer.Dispose();
  co_return response;
}

}  // namespace Korvane::Profile::Api::Detail
