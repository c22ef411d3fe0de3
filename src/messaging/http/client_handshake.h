// Layer of the profile-server channel that opens the server session: holds API messages back until the
// server has accepted a connect message carrying the client's identity, then releases them in order;
// reacts to the server's system errors by reconnecting, waiting, passing them up or reporting them to the
// network manager. Sits between the resend window (above) and the connect repeater (below). Owned by the
// network manager's channel stack; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/errors.h"
#include "framework/logger.h"
#include "integrations/analytics_ids.h"
#include "messaging/http/network_manager_services.h"
#include "messaging/http/system_message_name.h"
#include "messaging/log_redaction.h"
#include "messaging/serializer.h"
#include "messaging/system_message.h"
#include "messaging/transceiver.h"

namespace Korvane::Network::Stack {

namespace LogRedaction = ::Lumora::AsyncApi::LogRedaction;

using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::ETransceiverState;
using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::ISender;
using Lumora::AsyncApi::ITransceiver;
using Lumora::AsyncApi::MessageHeader;

// TSerializer: a serializer (ISerializer) made without arguments; the system uses the JSON serializer.
template <typename TSerializer>
class AClientHandshake : public ITransceiver {
 public:
  static constexpr std::int32_t BufferSize = 2048;  // header and connect body together

  // A message held back while the session is not open: an owned copy of its header and body.
  struct Message {
    EChannel ChannelKind = EChannel::Reliable;
    MessageHeader Header;
    std::vector<std::uint8_t> Data;
  };

  // peer is the layer below (null until SetSender); network gives the login id and takes the version
  // errors (null: no login id, errors only logged). Both borrowed.
  explicit AClientHandshake(ITransceiver* peer = nullptr, INetworkManagerServices* network = nullptr)
      : _peer(peer), _network(network) {}
  virtual ~AClientHandshake() = default;
  AClientHandshake(const AClientHandshake&) = delete;
  AClientHandshake& operator=(const AClientHandshake&) = delete;

  void SetSender(ISender* sender) override { _peer = dynamic_cast<ITransceiver*>(sender); }
  void SetReceiver(IReceiver* receiver) override { _receiver = receiver; }
  void SetNetworkManager(INetworkManagerServices* network) { _network = network; }

  // Never more than the peer: a peer that dropped below this state takes the handshake to Disconnected.
  ETransceiverState State() const override {
    if (PeerState() < _state) _state = ETransceiverState::Disconnected;
    return _state;
  }
  // Connecting sends a connect first; Disconnected only changes the state.
  void SetState(ETransceiverState value) override {
    if (value == _state) return;
    if (value == ETransceiverState::Connecting) Connect();
    _state = value;
  }

  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override {
    if (!Lumora::AsyncApi::IsSendableCount(bytesToSend, buffer.size()))
      return Lumora::AsyncApi::RefusedSend("[AClientHandshake]", header, bytesToSend, buffer.size());
    if (State() == ETransceiverState::Connected && PeerState() == ETransceiverState::Disconnected) {
      SetState(ETransceiverState::Disconnected);
    }
    switch (_state) {
      case ETransceiverState::Disconnected:
        Hold(channel, header, buffer, bytesToSend);
        Connect();
        break;
      case ETransceiverState::Connecting:
        Hold(channel, header, buffer, bytesToSend);
        break;
      case ETransceiverState::Connected:
        header.Write(buffer);
        if (_peer != nullptr) static_cast<void>(_peer->Send(channel, header, buffer, bytesToSend));
        break;
    }
    return Lumora::AsyncApi::CompletedApiTask();
  }

  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    using Lumora::Utils::Logger::Debug;
    if (header.IsSystemMessage()) {
      Debug::LogNetwork("[AClientHandshake] - Receive System msg: " + SystemMessageName(header.MessageType));
      if (header.MessageType == static_cast<std::uint8_t>(Common::Core::ESystemMessage::Connect)) {
        _state = ETransceiverState::Connected;
        if (_peer != nullptr) _peer->SetState(ETransceiverState::Connected);
        Debug::LogNetwork("[AClientHandshake] - Receive connect");
        FlushMessages();
        return;
      }
    }
    if (_receiver == nullptr) {
      throw Lumora::InvalidOperationException("[AClientHandshake] - Receive: no receiver set");
    }
    _receiver->Receive(header, buffer, bodyOffset);
  }

  void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override {
    using Common::Core::ESystemMessage;
    Lumora::Utils::Logger::Debug::LogError("[AClientHandshake] - ReceiveError: " +
                                           SystemMessageName(header.MessageType));
    switch (static_cast<ESystemMessage>(header.MessageType)) {
      case ESystemMessage::ApiError:
        MoveTo(ETransceiverState::Connecting);
        Connect();
        break;
      case ESystemMessage::TokenError:
        MoveTo(ETransceiverState::Connecting);
        break;
      case ESystemMessage::BattleError:
      case ESystemMessage::EncodingUnsupported:
      case ESystemMessage::EncodingNotAllowed:
        if (_receiver != nullptr) _receiver->ReceiveError(header, buffer, bodyOffset);
        break;
      case ESystemMessage::VersionMismatch:
      case ESystemMessage::GdInfoVersionMismatch:
        MoveTo(ETransceiverState::Disconnected);
        if (_network != nullptr) _network->RaiseNetworkError(header, buffer, bodyOffset);
        break;
      default:
        break;
    }
  }

  std::size_t HeldCount() const { return _messageBuffer.size(); }

 protected:
  // Hook: may append fields to the connect body after the identity fields; the base adds nothing.
  virtual void WriteConnect(TSerializer& serializer) { static_cast<void>(serializer); }

 private:
  ETransceiverState PeerState() const {
    return _peer != nullptr ? _peer->State() : ETransceiverState::Disconnected;
  }

  void MoveTo(ETransceiverState state) {
    _state = state;
    if (_peer != nullptr) _peer->SetState(state);
  }

  void Hold(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
            std::int32_t bytesToSend) {
    _messageBuffer.push_back(Message{channel, header, {buffer.begin(), buffer.begin() + bytesToSend}});
  }

  void Connect() {
    using Integrations::Analytics;
    MoveTo(ETransceiverState::Connecting);
    MessageHeader header;
    header.SetIsSystemMessage(true);
    header.SetEncoding(_serializer.Encoding());
    header.MessageType = static_cast<std::uint8_t>(Common::Core::ESystemMessage::Connect);

    std::uint8_t* body = _buffer.data() + MessageHeader::SizeHeader;
    const std::string loginId = _network != nullptr ? _network->UserAuthorizedIdText().value_or("") : "";
    _serializer.StartMessage(body, BufferSize - MessageHeader::SizeHeader);
    _serializer.SetString("connectionId", loginId);
    _serializer.SetString("appVersion", Analytics::AppVersion());
    _serializer.SetString("sessionKey", Analytics::SessionKey());
    _serializer.SetString("installId", Analytics::InstallId());
    _serializer.SetString("advertisingId", Analytics::AdvertisingId());
    _serializer.SetString("deviceId", Integrations::EngineDevice::DeviceUniqueIdentifier());
    _serializer.SetString("idfv", Analytics::Idfv());
    _serializer.SetString("appKey", Analytics::AppKey());
    _serializer.SetByte("protocolVersion", Analytics::ProtocolVersion());
    WriteConnect(_serializer);
    header.BodySize = static_cast<std::uint16_t>(_serializer.WriteEnd(body, true));

    header.Write(_buffer);
    Lumora::Utils::Logger::Debug::LogNetwork("[AClientHandshake] - Connect: Send connection id " +
                                             LogRedaction::DescribeLoginId(loginId));
    if (_peer == nullptr) {
      Lumora::Utils::Logger::Debug::LogError("[AClientHandshake] - Connect: no peer set, connect not sent");
      return;
    }
    static_cast<void>(_peer->Send(EChannel::Reliable, header, _buffer, header.SizeWithHeader()));
  }

  void FlushMessages() {
    // Taken out first: a send below that re-enters this layer sees an empty queue, and a failing send
    // loses only its own message.
    std::vector<Message> held = std::move(_messageBuffer);
    _messageBuffer.clear();
    for (Message& message : held) {
      try {
        message.Header.Write(message.Data);
        if (_peer != nullptr) {
          static_cast<void>(_peer->Send(message.ChannelKind, message.Header, message.Data,
                                        static_cast<std::int32_t>(message.Data.size())));
        }
      } catch (const std::exception& error) {
        Lumora::Utils::Logger::Debug::LogException(error);
      }
    }
  }

  mutable ETransceiverState _state = ETransceiverState::Disconnected;
  ITransceiver* _peer = nullptr;      // the connect repeater; borrowed
  IReceiver* _receiver = nullptr;     // the resend window; borrowed
  INetworkManagerServices* _network;  // borrowed
  std::array<std::uint8_t, BufferSize> _buffer{};
  TSerializer _serializer;
  std::vector<Message> _messageBuffer;
};

}  // namespace Korvane::Network::Stack
