// Message header byte layout, its text form inside the lobby JSON envelope, and status names.
#include "messaging/message_header.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "framework/errors.h"
#include "framework/store_ptr.h"

namespace Lumora::AsyncApi::Core {

// Turns statuses into log text and moves a message header between its fields, its 8 wire bytes and
// a JSON object. The span form of Write checks the space and hands over to the cursor form, which
// fixes the byte order. Both FromJson overloads go through FromJsonImpl, where ReadMember checks a
// member's presence, type and range before it is narrowed into its field. BodySize travels in the
// bytes but not in the JSON form.
std::string ToString(EMessageStatus status) {
  switch (status) {
    case EMessageStatus::Ok:
      return "Ok";
    case EMessageStatus::SessionNotReadyYet:
      return "SessionNotReadyYet";
    case EMessageStatus::SessionEnded:
      return "SessionEnded";
    case EMessageStatus::SessionAbsent:
      return "SessionAbsent";
    case EMessageStatus::SessionPlayerAbsent:
      return "SessionPlayerAbsent";
    case EMessageStatus::SessionLeaved:
      return "SessionLeaved";
    case EMessageStatus::SessionIncorrect:
      return "SessionIncorrect";
    case EMessageStatus::NotEnoughResources:
      return "NotEnoughResources";
    case EMessageStatus::IncorrectTime:
      return "IncorrectTime";
    case EMessageStatus::IncorrectArguments:
      return "IncorrectArguments";
    case EMessageStatus::NotEnoughLevel:
      return "NotEnoughLevel";
    case EMessageStatus::Locked:
      return "Locked";
    case EMessageStatus::ValidationFail:
      return "ValidationFail";
    case EMessageStatus::OldSessionExists:
      return "OldSessionExists";
    case EMessageStatus::PlatformNotSupported:
      return "PlatformNotSupported";
    case EMessageStatus::DataNotAvailable:
      return "DataNotAvailable";
    case EMessageStatus::NetworkFail:
      return "NetworkFail";
    case EMessageStatus::ServerFail:
      return "ServerFail";
    case EMessageStatus::FailDuplicate:
      return "FailDuplicate";
    case EMessageStatus::TimeOut:
      return "TimeOut";
    case EMessageStatus::ProfileLoadFail:
      return "ProfileLoadFail";
    case EMessageStatus::WrongApi:
      return "WrongApi";
    case EMessageStatus::EventNotFound:
      return "EventNotFound";
    case EMessageStatus::MatchIsNotAavailable:
      return "MatchIsNotAavailable";
  }
  // Reached by values without an enumerator, such as 1, which gives "1". The cast is needed
  // because a scoped enum does not convert to a number by itself.
  return std::to_string(static_cast<int>(status));
}

}  // namespace Lumora::AsyncApi::Core

namespace Lumora::AsyncApi {

namespace {

// A template because nlohmann's json and ordered_json are different types. The result is 64 bits
// wide so that a value too big for its field is still seen whole and refused, instead of being cut
// to fit.
template <typename Json>
std::int64_t ReadMember(const Json& json, const char* name, std::int64_t min, std::int64_t max) {
  const auto it = json.find(name);
  if (it == json.end()) {
    throw FormatException(std::string("[MessageHeader] - FromJson: member \"") + name + "\" missing");
  }
  const std::string member = std::string("[MessageHeader] - FromJson: member \"") + name + "\"";
  std::int64_t value = 0;
  // Tested first because is_number_integer is also true for unsigned numbers. The upper bound is
  // compared before the conversion to signed, since a value above the int64 range would turn
  // negative there. For ApiData, 2147483648 already fails here.
  if (it->is_number_unsigned()) {
    const auto u = it->template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) throw FormatException(member + " out of range");
    value = static_cast<std::int64_t>(u);
  } else if (it->is_number_integer()) {
    // Negative numbers take this path; -1 for MessageType is read here and then fails the lower
    // bound of 0.
    value = it->template get<std::int64_t>();
  } else {
    // Strings, null and fractions end here: "7" and 7.5 are refused, not converted.
    throw FormatException(member + " is not an integer");
  }
  if (value < min || value > max) {
    throw FormatException(member + " out of range");
  }
  return value;
}

template <typename Json>
MessageHeader FromJsonImpl(const Json& json) {
  // Without this check an array or a string would be reported as a missing member, because find on
  // a non-object returns end.
  if (!json.is_object()) throw FormatException("[MessageHeader] - FromJson: header is not a JSON object");
  MessageHeader header;
  // Members are read in this order, so the first bad one decides the error text. Other members are
  // ignored, and BodySize keeps its default of 0.
  header.ApiData = static_cast<std::int32_t>(ReadMember(
      json, "ApiData", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  header.SystemData = static_cast<std::uint8_t>(ReadMember(json, "SystemData", 0, 255));
  header.MessageType = static_cast<std::uint8_t>(ReadMember(json, "MessageType", 0, 255));
  return header;
}

}  // namespace

void MessageHeader::Write(std::span<std::uint8_t> buffer) const {
  if (buffer.size() < static_cast<std::size_t>(SizeHeader)) {
    throw ArgumentException("[MessageHeader] - Write: buffer of " + std::to_string(buffer.size()) +
                                " bytes is shorter than the header",
                            "buffer");
  }
  // The cursor is local, so the caller's position does not move; bytes after the eighth stay as
  // they were.
  Utils::StorePtr ptr(buffer.data());
  Write(ptr);
}

void MessageHeader::Write(Utils::StorePtr& ptr) const {
  // The order and widths, 4 + 1 + 1 + 2 bytes, must match the struct's layout, because FromBuffer
  // copies the bytes straight into a header.
  ptr.WriteInt32(ApiData);
  ptr.WriteByte(SystemData);
  ptr.WriteByte(MessageType);
  ptr.WriteUInt16(BodySize);
}

// Kept out of line so that the inline FromBuffer does not carry the text building. Offset 3 of 10
// bytes ends here, since only 7 bytes remain.
void MessageHeader::ThrowNoHeader(std::int32_t offset, std::size_t size) {
  throw ArgumentOutOfRangeException("offset", "[MessageHeader] - FromBuffer: no header at offset " +
                                                  std::to_string(offset) + " of " + std::to_string(size) +
                                                  " bytes");
}

// Two overloads spare callers a conversion of the whole document from one JSON type to the other.
MessageHeader MessageHeader::FromJson(const nlohmann::ordered_json& json) {
  return FromJsonImpl(json);
}
MessageHeader MessageHeader::FromJson(const nlohmann::json& json) {
  return FromJsonImpl(json);
}

// The byte fields are promoted to int by to_string and print as digits. Tabs are JSON whitespace,
// so FromJson can read the text back, though without BodySize.
std::string MessageHeader::ToString() const {
  return "{\t\"ApiData\": " + std::to_string(ApiData) + ",\t\"SystemData\": " + std::to_string(SystemData) +
         ",\t\"MessageType\": " + std::to_string(MessageType) + "}";
}

}  // namespace Lumora::AsyncApi
