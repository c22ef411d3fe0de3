// One UDP battle connection: sends through the library, hands received messages up. Main thread only.
#include "messaging/udp/udp_peer.h"

#include <enet/enet.h>

#include <algorithm>
#include <memory>

#include "framework/errors.h"
#include "framework/logger.h"
#include "messaging/udp/udp_hooks.h"
#include "messaging/udp/udp_protocol.h"

namespace Korvane::Network::Stack {

using Lumora::Utils::Logger::Debug;

namespace {

// Sends messages into an ENet connection and hands received ones to the receiver above. Send
// throws on an impossible byte count, but a missing connection or a failed send is logged and
// still completes as Ok. Receive sorts what the receiver throws: a refused body goes to
// MalformedMessage, where the protocol decides whether the connection closes, and other errors are
// just logged. Disconnect and Detach both leave the peer Disconnected with no connection, and the
// object can live on in that condition.
struct PacketDeleter {
  void operator()(ENetPacket* packet) const {
    // A count above 0 means ENet still refers to the packet and will free it itself, so destroying
    // it here would free it twice.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
  }
};

std::string EndPointText(const ENetAddress& address) {
  char ip[64] = {};
  if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return "?:" + std::to_string(address.port);
  return std::string(ip) + ":" + std::to_string(address.port);
}

// Gives, for example, "msg 3, 24 bytes, channel Reliable".
std::string MessageText(const MessageHeader& header, std::int32_t size, EChannel channel) {
  return "msg " + std::to_string(header.MessageType) + ", " + std::to_string(size) + " bytes, channel " +
         ToString(channel);
}

}  // namespace

const char* ToString(ETransceiverState state) {
  switch (state) {
    case ETransceiverState::Disconnected:
      return "Disconnected";
    case ETransceiverState::Connecting:
      return "Connecting";
    case ETransceiverState::Connected:
      return "Connected";
  }
  // Reached for a number cast to the enum that matches no enumerator.
  return "?";
}

const char* ToString(EChannel channel) {
  switch (channel) {
    case EChannel::Reliable:
      return "Reliable";
    case EChannel::Unreliable:
      return "Unreliable";
  }
  return "?";
}

// The connection must not be null: its address is read here, while the slot still belongs to this
// player.
UdpPeer::UdpPeer(UdpProtocol& protocol, _ENetPeer* connection)
    : _protocol(&protocol),
      _connection(connection),
      _remoteEndPoint(EndPointText(connection->address)),
      _remoteAddress(connection->address.host) {}

void UdpPeer::SetConnected() {
  _state = ETransceiverState::Connected;
  // Qualified because the member ToString hides the free functions of the same name.
  Debug::LogNetwork("[UdpPeer] - SetConnected: " + _remoteEndPoint + " " +
                    ::Korvane::Network::Stack::ToString(_state));
}

ApiTask UdpPeer::Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
                      std::int32_t bytesToSend) {
  // Fewer than 8 bytes is no message: the other side would drop it, so it must not complete as sent.
  if (bytesToSend < MessageHeader::SizeHeader || static_cast<std::size_t>(bytesToSend) > buffer.size()) {
    // A negative count already fails the first comparison, before the cast could turn it into a
    // huge size.
    throw Lumora::ArgumentOutOfRangeException(
        "bytesToSend", "[UdpPeer] - Send: msg " + std::to_string(header.MessageType) +
                           " refused: " + std::to_string(bytesToSend) + " bytes to send from a buffer of " +
                           std::to_string(buffer.size()) + " bytes");
  }
  if (bytesToSend > MaxRecommendedMessageSize) {
    Debug::LogError("[UdpPeer] - Send: message too large, make it smaller than " +
                    std::to_string(MaxRecommendedMessageSize) +
                    " bytes: " + MessageText(header, bytesToSend, channel));
  }
  // Asks ENet for its own state, which can leave connected before the protocol has handled the
  // disconnect event and updated _state.
  if (_connection == nullptr || _connection->state != ENET_PEER_STATE_CONNECTED) {
    Debug::LogError("[UdpPeer] - Send: NotConnected, " + MessageText(header, bytesToSend, channel) + ", " +
                    _remoteEndPoint);
    return Lumora::AsyncApi::CompletedApiTask();
  }
  // Unreliable messages longer than the MTU go as unreliable fragments: the library would otherwise
  // turn them into reliable ones.
  const enet_uint32 flags =
      channel == EChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
  // ENet copies the bytes with these flags, so the caller may reuse its buffer as soon as Send
  // returns.
  std::unique_ptr<ENetPacket, PacketDeleter> packet(
      enet_packet_create(buffer.data(), static_cast<std::size_t>(bytesToSend), flags));
  if (packet == nullptr || enet_peer_send(_connection, static_cast<enet_uint8>(channel), packet.get()) != 0) {
    Debug::LogError("[UdpPeer] - Send: Dropped, " + MessageText(header, bytesToSend, channel) + ", " +
                    _remoteEndPoint);
    // Counts failed sends; messages refused above for want of a connection are not included.
    UdpHooks::IncrementMetric("droppedUdpMsg", 1);
    return Lumora::AsyncApi::CompletedApiTask();
  }
  packet.release();  // the library owns it now
  return Lumora::AsyncApi::CompletedApiTask();
}

void UdpPeer::Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) {
  if (_receiver == nullptr) return DeliverUp(_receiver, header, buffer, bodyOffset, "UdpPeer");
  CurrentScope current(this);
  try {
    _receiver->Receive(header, buffer, bodyOffset);
  } catch (const Lumora::FormatException& error) {
    MalformedMessage("msg " + std::to_string(header.MessageType) + ": " + error.what());
  } catch (const Lumora::ArgumentOutOfRangeException& error) {
    MalformedMessage("msg " + std::to_string(header.MessageType) + ": " + error.what());
  } catch (const std::exception& error) {
    // Not the message's fault: the host's own failure is logged in full, and the sender is not blamed.
    Debug::LogError("[UdpPeer] - Receive: msg " + std::to_string(header.MessageType) + " failed");
    Debug::LogException(error);
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

void UdpPeer::MalformedMessage(std::string_view what) {
  ++_malformed;
  // MalformedFrom comes first in the condition so that the message counts against the address even
  // when this peer is already closed.
  if (_protocol != nullptr && _protocol->MalformedFrom(*this, what) &&
      _state != ETransceiverState::Disconnected)
    Disconnect();
}

// A token bucket: it starts with 600, gains 600 a second and never holds more. An empty one gains
// 30 in 0.05 s, enough for 30 messages.
bool UdpPeer::TakeMessageBudget(double now) {
  // The first call just starts the clock; the bucket is already full.
  if (_lastRefill < 0) _lastRefill = now;
  if (now > _lastRefill) {
    _messageTokens =
        std::min(MaxMessagesPerSecond, _messageTokens + (now - _lastRefill) * MaxMessagesPerSecond);
    _lastRefill = now;
  }
  if (_messageTokens < 1.0) return false;
  _messageTokens -= 1.0;
  return true;
}

// The state changes first, so a nested call returns at once. DisconnectPeer drops the table's
// reference, so the caller must hold its own shared_ptr.
void UdpPeer::Disconnect() {
  if (_state == ETransceiverState::Disconnected) return;
  _state = ETransceiverState::Disconnected;
  if (_connection != nullptr) _protocol->DisconnectPeer(*this, _connection);
}

std::string UdpPeer::ToString() const {
  return "UdpPeer " + _remoteEndPoint + " " + ::Korvane::Network::Stack::ToString(_state);
}

// Tells ENet nothing. Send takes its NotConnected path from here on.
void UdpPeer::Detach() {
  _state = ETransceiverState::Disconnected;
  _connection = nullptr;
}

}  // namespace Korvane::Network::Stack
