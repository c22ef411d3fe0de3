// What the lobby channel layers (HTTP transport, client handshake) read of and report to the network
// manager, which sits above the profile store and the game core. The network manager implements it and
// hands it to the layers it builds; borrowed, it outlives them. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "messaging/message_header.h"

namespace Korvane::Network::Stack {

class INetworkManagerServices {
 public:
  virtual ~INetworkManagerServices() = default;

  // The authorised login id in its text form (type and key joined by a colon); none before
  // authorisation.
  virtual std::optional<std::string> UserAuthorizedIdText() const = 0;
  // Version of the loaded design data.
  virtual std::uint16_t GdInfoVersion() const = 0;
  // Players online as the profile server reports it.
  virtual void SetOnlineCount(std::int32_t count) = 0;
  // The game settings' frame-rate collection switch, as the server asks for it.
  virtual void SetCollectFps(bool value) = 0;
  // A version or design-data mismatch the server reported through the handshake; the body is the
  // server's message.
  virtual void RaiseNetworkError(Lumora::AsyncApi::MessageHeader header, std::span<const std::uint8_t> buffer,
                                 std::int32_t bodyOffset) = 0;
};

}  // namespace Korvane::Network::Stack
