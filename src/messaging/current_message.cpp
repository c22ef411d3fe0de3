// Storage of the current-message marker. Main thread only.
#include "messaging/current_message.h"

namespace Lumora::AsyncApi::CurrentMessage {

namespace {
std::uint8_t g_currentMessage = None;
}

std::uint8_t Get() {
  return g_currentMessage;
}
void Set(std::uint8_t requestType) {
  g_currentMessage = requestType;
}

}  // namespace Lumora::AsyncApi::CurrentMessage
