// Tests of the message header's bytes, bits and JSON text form, and of status pass-through.
#include "messaging/message_header.h"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "framework/errors.h"
#include "framework/store_ptr.h"

namespace Lumora::AsyncApi {
namespace {

using Core::ApiResponse;
using Core::EMessageStatus;

// Checks that a header survives its byte form and its JSON form, and that malformed input is
// refused with the expected exception type. Sample supplies the header used by the byte,
// short-buffer and text tests: its encoding bit gives SystemData 1, and its body size of 16 shows
// what the text form drops. The last test covers statuses instead, with and without names.
MessageHeader Sample() {
  MessageHeader h;
  h.ApiData = 5;
  h.SetEncoding(ENetworkEncoding::Binary);
  h.MessageType = 100;
  h.BodySize = 16;
  return h;
}

TEST(MessageHeader, BytesAndSizes) {
  const MessageHeader h = Sample();
  // Twelve bytes leave room for a second header written at offset 4.
  std::array<std::uint8_t, 12> buffer{};
  h.Write(buffer);
  // The int32 5 comes low byte first, then the encoding bit, 0x64 for type 100, and 0x0010 for the
  // 16 body bytes.
  const std::vector<std::uint8_t> expected = {0x05, 0x00, 0x00, 0x00, 0x01, 0x64, 0x10, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 8), expected);
  EXPECT_EQ(h.SizeWithHeader(), 24);
  EXPECT_EQ(MessageHeader::FromBuffer(buffer, 0), h);

  // Through a cursor, at an offset, as consecutive messages in one buffer are.
  Utils::StorePtr ptr(buffer.data() + 4);
  h.Write(ptr);
  // The count is taken from the buffer's start, so it is the offset of 4 plus the 8 bytes written.
  EXPECT_EQ(ptr.GetWritenBytesCount(buffer.data()), 12);
  EXPECT_EQ(MessageHeader::FromBuffer(buffer, 4), h);

  MessageHeader negative;
  negative.ApiData = -2;
  // Above MaxBodySize on purpose: Write stores the field as it is, and SizeWithHeader would wrap
  // to 7 for this value.
  negative.BodySize = 0xFFFF;
  negative.Write(buffer);
  EXPECT_EQ(MessageHeader::FromBuffer(buffer, 0), negative);
  EXPECT_EQ(MessageHeader::Empty, MessageHeader{});
}

TEST(MessageHeader, ShortBuffersAreRefused) {
  const std::array<std::uint8_t, 10> buffer{};
  // In 10 bytes a header can start at 0, 1 or 2. Offset 3 leaves 7 bytes, 10 leaves none, 11 is
  // past the end and -1 is before the start.
  for (int offset : {-1, 3, 10, 11}) {
    EXPECT_THROW(MessageHeader::FromBuffer(buffer, offset), ArgumentOutOfRangeException) << offset;
  }
  // With 7 bytes the size must be tested before 8 is subtracted from it, or the unsigned result
  // would wrap to a huge limit.
  EXPECT_THROW(MessageHeader::FromBuffer(std::span<const std::uint8_t>(buffer.data(), 7), 0),
               ArgumentOutOfRangeException);
  EXPECT_NO_THROW(MessageHeader::FromBuffer(buffer, 2));
  std::array<std::uint8_t, 7> tooSmall{};
  EXPECT_THROW(Sample().Write(tooSmall), ArgumentException);
}

TEST(MessageHeader, SystemAndEncodingBitsChangeOnlyThemselves) {
  MessageHeader h;
  h.SystemData = 1;
  // Bit 2 is worth 4, so 1 becomes 5 and goes back to 1 when cleared; clearing the encoding bit of
  // 5 below leaves 4.
  h.SetIsSystemMessage(true);
  EXPECT_EQ(h.SystemData, 5);
  EXPECT_TRUE(h.IsSystemMessage());
  h.SetIsSystemMessage(false);
  EXPECT_EQ(h.SystemData, 1);
  h.SystemData = 5;
  h.SetEncoding(ENetworkEncoding::Json);
  EXPECT_EQ(h.SystemData, 4);
  EXPECT_EQ(h.Encoding(), ENetworkEncoding::Json);
  h.SetEncoding(ENetworkEncoding::Binary);
  EXPECT_EQ(h.SystemData, 5);
  EXPECT_EQ(h.Encoding(), ENetworkEncoding::Binary);

  // The same 32 bits are seen as unsigned and as signed, so the largest id is stored as -1 and
  // comes back intact.
  h.SetProfileMsgSid(0xFFFFFFFFu);
  EXPECT_EQ(h.ApiData, -1);
  EXPECT_EQ(h.ProfileMsgSid(), 0xFFFFFFFFu);
}

TEST(MessageHeader, TextFormAndFromJson) {
  const MessageHeader h = Sample();
  EXPECT_EQ(h.ToString(), "{\t\"ApiData\": 5,\t\"SystemData\": 1,\t\"MessageType\": 100}");

  MessageHeader back = MessageHeader::FromJson(nlohmann::ordered_json::parse(h.ToString()));
  EXPECT_EQ(back.ApiData, 5);
  EXPECT_EQ(back.SystemData, 1);
  EXPECT_EQ(back.MessageType, 100);
  // The 16 body bytes of the sample are not in the text, which is why the fields are compared one
  // by one.
  EXPECT_EQ(back.BodySize, 0);

  // Parsed as plain json to cover the second overload.
  const MessageHeader system =
      MessageHeader::FromJson(nlohmann::json::parse(R"({"ApiData": 7, "SystemData": 4, "MessageType": 2})"));
  EXPECT_TRUE(system.IsSystemMessage());
  EXPECT_EQ(system.MessageType, 2);
  EXPECT_EQ(system.ApiData, 7);
  EXPECT_EQ(system.BodySize, 0);
}

TEST(MessageHeader, FromJsonRefusesWhatIsNotAHeader) {
  // All nine texts are valid JSON, so the exception comes from FromJson and not from the parser.
  // The out-of-range ones sit just past their limits: 2147483648 for an int32, 256 and -1 for a
  // byte.
  for (const char* text : {
           R"([1,2,3])",
           R"("header")",
           R"({"SystemData": 4, "MessageType": 2})",
           R"({"ApiData": "7", "SystemData": 4, "MessageType": 2})",
           R"({"ApiData": 7.5, "SystemData": 4, "MessageType": 2})",
           R"({"ApiData": 2147483648, "SystemData": 4, "MessageType": 2})",
           R"({"ApiData": 7, "SystemData": 256, "MessageType": 2})",
           R"({"ApiData": 7, "SystemData": 4, "MessageType": -1})",
           R"({"ApiData": 7, "SystemData": null, "MessageType": 2})",
       }) {
    EXPECT_THROW(MessageHeader::FromJson(nlohmann::ordered_json::parse(text)), FormatException) << text;
  }
}

TEST(EMessageStatus, UnnamedValuesPassThroughUnchanged) {
  // 1, 9, 200 and 255 have no enumerator. The enum has a fixed one-byte underlying type, so
  // holding them is well defined.
  for (int value : {0, 1, 9, 23, 41, 200, 255}) {
    const ApiResponse response = static_cast<EMessageStatus>(value);
    EXPECT_EQ(static_cast<int>(response.Status), value);
  }
  EXPECT_EQ(Core::ToString(EMessageStatus::TimeOut), "TimeOut");
  EXPECT_EQ(Core::ToString(static_cast<EMessageStatus>(9)), "9");
  EXPECT_EQ(ApiResponse().Status, EMessageStatus::Ok);
  EXPECT_EQ(static_cast<int>(EChannel::Unreliable), 1);
}

}  // namespace
}  // namespace Lumora::AsyncApi
