// Guarded delivery of a peer: Current set for exactly one message. Main thread only.
#include "messaging/peer.h"

#include <string>

#include "framework/logger.h"

namespace Lumora::Network {

using Utils::Logger::Debug;

// Makes this peer Current, then passes the message to the receiver; whatever the receiver throws
// ends in the log, so the caller can go on to its next message.
void Peer::DeliverUp(IReceiver* receiver, MessageHeader header, std::span<const std::uint8_t> buffer,
                     std::int32_t bodyOffset, std::string_view owner) {
  // Set outside the try block, so Current is still this peer while the catch blocks log.
  CurrentScope current(this);
  if (receiver == nullptr) {
    Debug::LogError("[" + std::string(owner) + "] - Receive: no receiver set, msg " +
                    std::to_string(header.MessageType) + " dropped");
    return;
  }
  try {
    receiver->Receive(header, buffer, bodyOffset);
  } catch (const std::exception& error) {
    Debug::LogError("[" + std::string(owner) + "] - Receive: msg " + std::to_string(header.MessageType) +
                    " failed");
    Debug::LogException(error);
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

}  // namespace Lumora::Network
