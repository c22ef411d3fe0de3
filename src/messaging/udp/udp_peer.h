// One battle connection over UDP (UdpPeer): the bottom layer of a battle chain; a client has one, the host
// one per connected player. Kept in its UdpProtocol's peer table and shared with the chain above, so it
// may outlive its connection: once closed it sends nothing. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "messaging/peer.h"

struct _ENetPeer;

namespace Korvane::Network::Stack {

using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::ETransceiverState;
using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::ISender;
using Lumora::AsyncApi::MessageHeader;

class UdpProtocol;

class UdpPeer final : public Lumora::Network::Peer {
 public:
  // Messages above this many bytes (header included) are logged as errors and still sent: they exceed
  // what one datagram carries on common paths and get fragmented.
  static constexpr std::int32_t MaxRecommendedMessageSize = 1400;
  // Malformed messages (shorter than a header, a body the header does not match, a body its reader
  // refuses) one IP address may send to a host within MalformedWindowSeconds: a real client sends none.
  // At the limit the sending connection is closed; until the window ends every further malformed message
  // closes its connection and new connections from the address are refused. The allowance belongs to the
  // address, so a sender that reconnects gets no fresh one (see UdpProtocol::MalformedFrom).
  static constexpr std::uint32_t MaxMalformedMessages = 16;
  static constexpr double MalformedWindowSeconds = 60.0;  // real time, from the address's first one
  // Reports of one address's malformed messages within its window: the first few each get a line, later
  // ones at most one line per interval, which counts those not reported.
  static constexpr std::uint32_t MalformedLogBurst = 4;
  static constexpr double MalformedLogIntervalSeconds = 1.0;  // real time
  // Messages a host's connection may hand up per second (and at once). A client at 60 frames a second
  // sends about 70 (an input a frame and a few requests); past this the rest are dropped before they are
  // decoded, so that a flood costs the host's frame next to nothing beyond the library's own work.
  static constexpr double MaxMessagesPerSecond = 600.0;

  // Takes one message from the connection's budget at `now` (real seconds); false when it is spent.
  bool TakeMessageBudget(double now);

  // The connection is the library's; the peer borrows it until the protocol detaches it.
  UdpPeer(UdpProtocol& protocol, _ENetPeer* connection);

  ETransceiverState State() const override { return _state; }
  void SetState(ETransceiverState state) override { _state = state; }
  void SetConnected();

  // Reliable: reliable delivery; Unreliable: unreliable sequenced. Always completes at once with Ok;
  // failures are logged. Throws Lumora::ArgumentOutOfRangeException when bytesToSend is shorter than the
  // header or larger than the buffer; one longer than a message can be is dropped by the library.
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;
  void SetReceiver(IReceiver* receiver) override { _receiver = receiver; }

  // Hands one message up with Peer::Current() = this; a receiver error is logged and swallowed. A reader's
  // refusal of the body (Lumora::FormatException, or Lumora::ArgumentOutOfRangeException for an unknown
  // message id) counts as a malformed message.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;
  // Counts one malformed message from the other side (and against its address's allowance), reports it
  // within the log limits and, on a host, disconnects the peer once its address is over the allowance.
  void MalformedMessage(std::string_view what);
  // Malformed messages over this connection's life.
  std::uint32_t MalformedMessages() const { return _malformed; }
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void SetSender(ISender*) override {}

  // Closes only this peer's connection; a Disconnected peer ignores it.
  void Disconnect() override;

  // "UdpPeer <ip:port> <state>" for logs.
  std::string ToString() const;
  const std::string& RemoteEndPoint() const { return _remoteEndPoint; }
  // The remote IPv4 address in the library's (network) byte order: the key of its malformed allowance.
  std::uint32_t RemoteAddress() const { return _remoteAddress; }
  // nullptr once the connection closed or the protocol shut down.
  _ENetPeer* Connection() const { return _connection; }

 private:
  friend class UdpProtocol;
  // The connection is gone (closed, broken or its protocol shut down): Disconnected, and the library's
  // connection slot is no longer touched, since the library reuses it for the next player.
  void Detach();

  UdpProtocol* _protocol;
  _ENetPeer* _connection;
  IReceiver* _receiver = nullptr;
  ETransceiverState _state = ETransceiverState::Disconnected;
  std::string _remoteEndPoint;       // fixed at construction, kept for logs after Detach
  std::uint32_t _remoteAddress = 0;  // fixed at construction
  std::uint32_t _malformed = 0;      // malformed messages received over the connection's life
  double _messageTokens = MaxMessagesPerSecond;
  double _lastRefill = -1.0;  // real seconds; negative: not yet
};

const char* ToString(ETransceiverState state);
const char* ToString(EChannel channel);

}  // namespace Korvane::Network::Stack
