// The 8-byte header every message of every channel starts with, the API outcome statuses and the two
// delivery channels. Plain values; any thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>

#include "messaging/serializer.h"

namespace Lumora::Utils {
class StorePtr;
}

namespace Lumora::AsyncApi::Core {

// Carried as its byte: a value without a name (1 = "still working" on the lobby channels) passes
// through every layer unchanged.
enum class EMessageStatus : std::uint8_t {
  Ok = 0,
  SessionNotReadyYet = 2,
  SessionEnded = 3,
  SessionAbsent = 4,
  SessionPlayerAbsent = 5,
  SessionLeaved = 6,
  SessionIncorrect = 7,
  NotEnoughResources = 10,
  IncorrectTime = 11,
  IncorrectArguments = 12,
  NotEnoughLevel = 13,
  Locked = 14,
  ValidationFail = 15,
  OldSessionExists = 16,
  PlatformNotSupported = 18,
  DataNotAvailable = 19,
  NetworkFail = 20,
  ServerFail = 21,
  FailDuplicate = 22,
  TimeOut = 23,
  ProfileLoadFail = 24,
  WrongApi = 25,
  EventNotFound = 40,
  MatchIsNotAavailable = 41,
};

// The status's name, or its decimal value when it has none (for logs).
std::string ToString(EMessageStatus status);

// Outcome of every API call; expected failures travel as statuses, never as exceptions.
struct ApiResponse {
  EMessageStatus Status = EMessageStatus::Ok;

  constexpr ApiResponse() = default;
  constexpr ApiResponse(EMessageStatus status) : Status(status) {}  // NOLINT: implicit by design
  friend constexpr bool operator==(const ApiResponse&, const ApiResponse&) = default;
};

}  // namespace Lumora::AsyncApi::Core

namespace Lumora::AsyncApi {

enum class EChannel : std::uint8_t { Reliable = 0, Unreliable = 1 };

// Wire layout (little-endian): ApiData int32 @0, SystemData byte @4, MessageType byte @5, BodySize
// uint16 @6. The body follows directly; a message occupies 8 + BodySize bytes.
struct MessageHeader {
  static constexpr std::int32_t SizeHeader = 8;
  // Size of the lobby request window and of each of its halves.
  static constexpr std::int32_t MsgBufferSize = 64;
  static constexpr std::int32_t MsgBufferHalfSize = 32;
  static constexpr std::uint8_t EncodingBit = 0x01;
  static constexpr std::uint8_t SystemMessageBit = 0x04;
  static const MessageHeader Empty;  // all zero
  // Largest body whose message size still fits 16 bits; SizeWithHeader wraps above it, so every sender
  // refuses larger bodies.
  static constexpr std::int32_t MaxBodySize = 0xFFFF - SizeHeader;

  std::int32_t ApiData = 0;      // request sequence index on the lobby channels; 0 for unsolicited messages
  std::uint8_t SystemData = 0;   // bit 0 encoding, bit 2 system message, other bits 0
  std::uint8_t MessageType = 0;  // id in the API's table, or in the system table when bit 2 is set
  std::uint16_t BodySize = 0;    // body bytes, padding included, header not counted

  std::uint16_t SizeWithHeader() const { return static_cast<std::uint16_t>(BodySize + SizeHeader); }

  bool IsSystemMessage() const { return (SystemData & SystemMessageBit) != 0; }
  void SetIsSystemMessage(bool value) {
    SystemData = value ? static_cast<std::uint8_t>(SystemData | SystemMessageBit)
                       : static_cast<std::uint8_t>(SystemData & ~SystemMessageBit);
  }
  ENetworkEncoding Encoding() const { return static_cast<ENetworkEncoding>(SystemData & EncodingBit); }
  void SetEncoding(ENetworkEncoding value) {
    SystemData =
        static_cast<std::uint8_t>((SystemData & ~EncodingBit) | (static_cast<std::uint8_t>(value) & 1u));
  }
  std::uint32_t ProfileMsgSid() const { return static_cast<std::uint32_t>(ApiData); }
  void SetProfileMsgSid(std::uint32_t value) { ApiData = static_cast<std::int32_t>(value); }

  // Writes the 8 bytes at the start of the buffer; throws Lumora::ArgumentException when it is shorter.
  void Write(std::span<std::uint8_t> buffer) const;
  // Writes the 8 bytes at the cursor and advances it; the caller guarantees the space.
  void Write(Utils::StorePtr& ptr) const;
  // The header at buffer[offset]; throws Lumora::ArgumentOutOfRangeException when fewer than 8 bytes
  // are there (a short datagram is the caller's to log and drop).
  // Inline: every received datagram starts here.
  static MessageHeader FromBuffer(std::span<const std::uint8_t> buffer, std::int32_t offset) {
    if (offset < 0 || buffer.size() < static_cast<std::size_t>(SizeHeader) ||
        static_cast<std::size_t>(offset) > buffer.size() - SizeHeader) [[unlikely]]
      ThrowNoHeader(offset, buffer.size());
    MessageHeader header;
    std::memcpy(&header, buffer.data() + offset, sizeof header);  // the wire layout is the struct's
    return header;
  }

  // The header object of the lobby JSON envelope: "ApiData", "SystemData", "MessageType" (BodySize 0).
  // Throws Lumora::FormatException when the value is not an object, lacks a member, or a member is not
  // an integer in its field's range.
  static MessageHeader FromJson(const nlohmann::ordered_json& json);
  static MessageHeader FromJson(const nlohmann::json& json);

  // {\t"ApiData": 5,\t"SystemData": 1,\t"MessageType": 100} with tabs, no line breaks, no BodySize.
  std::string ToString() const;

  friend constexpr bool operator==(const MessageHeader&, const MessageHeader&) = default;

 private:
  [[noreturn]] static void ThrowNoHeader(std::int32_t offset, std::size_t size);
};

inline constexpr MessageHeader MessageHeader::Empty{};

// Read and written as the struct's own bytes: the wire is little-endian, as every target we build for.
static_assert(std::endian::native == std::endian::little &&
                  sizeof(MessageHeader) == MessageHeader::SizeHeader &&
                  offsetof(MessageHeader, SystemData) == 4 && offsetof(MessageHeader, MessageType) == 5 &&
                  offsetof(MessageHeader, BodySize) == 6,
              "the header's fields sit at their wire offsets");

}  // namespace Lumora::AsyncApi
