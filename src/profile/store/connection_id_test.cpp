// Tests of the login identity: construction checks, text form, decoder and stored layout.
#include "profile/store/connection_id.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/errors.h"
#include "messaging/binary_serializer.h"
#include "messaging/json_serializer.h"

namespace Korvane::Profile::Store {
namespace {

// Each key must end in the catch block, where both the message and the parameter name are
// compared; EXPECT_THROW alone would check just the type. The three keys are an absent one, an
// empty one, and a space with a tab.
TEST(ConnectionId, ConstructorRefusesMissingOrBlankKey) {
  for (const std::optional<std::string_view> key :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
        std::optional<std::string_view>{" \t"}}) {
    try {
      ConnectionId id(ETypeConnection::Facebook, key);
      // Reached only when the constructor returns normally, and the loop still goes on to the next
      // key.
      ADD_FAILURE() << "accepted a blank key";
    } catch (const Lumora::ArgumentException& error) {
      EXPECT_STREQ(error.what(), "Value cannot be null or whitespace.");
      EXPECT_EQ(error.ParamName(), "key");
    }
  }
}

// The value 42 has no member, so it takes the decimal form on the way out and the number form on
// the way back.
TEST(ConnectionId, EncodesMemberNameOrNumberAndDecodesBack) {
  EXPECT_EQ(ConnectionId(ETypeConnection::Facebook, "abc").EncodeToString(), "Facebook:abc");
  EXPECT_EQ(ConnectionId(static_cast<ETypeConnection>(42), "k").EncodeToString(), "42:k");
  for (const auto& id :
       {ConnectionId(ETypeConnection::Facebook, "abc"), ConnectionId(ETypeConnection::PublicId, "p-1"),
        ConnectionId(static_cast<ETypeConnection>(42), "k")}) {
    // The decoder answers an optional, and an empty optional never equals an id, so a refused text
    // shows up as a failed comparison.
    EXPECT_EQ(ConnectionId::TryDecodeFromString(id.EncodeToString()), id);
  }
}

TEST(ConnectionId, DecoderTable) {
  struct Case {
    std::optional<std::string_view> Input;
    std::optional<ConnectionId> Expected;
  };
  // The rows cover both ways to name a type, the dropping of empty parts and the inputs that
  // answer none; 256 and -1 lie just outside the byte that holds the type, while 200 lies inside
  // it.
  const std::vector<Case> cases = {
      {"facebook:abc", ConnectionId(ETypeConnection::Facebook, "abc")},  // letter case ignored
      {"1:abc", ConnectionId(ETypeConnection::Facebook, "abc")},         // number form
      {"7::dev", ConnectionId(ETypeConnection::DeviceId, "dev")},        // empty middle part dropped
      {":Apple:key:", ConnectionId(ETypeConnection::Apple, "key")},      // empty outer parts dropped
      {"200:x", ConnectionId(static_cast<ETypeConnection>(200), "x")},   // number without a member
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"Facebook", std::nullopt},
      {"Facebook:a:b", std::nullopt},  // three non-empty parts
      {"Twitter:a", std::nullopt},
      {"256:a", std::nullopt},
      {"-1:a", std::nullopt},
  };
  for (const auto& c : cases) {
    // An absent input has no text to print, so the failure message shows a placeholder for it.
    EXPECT_EQ(ConnectionId::TryDecodeFromString(c.Input), c.Expected) << c.Input.value_or("<none>");
  }
  // The single space counts as a non-empty part, so two parts remain and the constructor is the
  // one to refuse the key.
  EXPECT_THROW(ConnectionId::TryDecodeFromString("Facebook: "), Lumora::ArgumentException);
}

TEST(ConnectionId, RoundTripsThroughJsonAndBinary) {
  // The colon in the key matters: as text this id would be GameCenter:G:1, three parts, which the
  // decoder refuses. Save keeps type and key as separate values, so the id survives here.
  const ConnectionId id(ETypeConnection::GameCenter, "G:1");
  Lumora::AsyncApi::JsonSerializer json;
  id.Save(json);
  EXPECT_EQ(json.ToString(), R"({"Type":4,"Key":"G:1"})");
  Lumora::AsyncApi::JsonSerializer reader(json.Data());
  EXPECT_EQ(ConnectionId::Load(reader), id);

  std::vector<std::uint8_t> buffer(64);
  Lumora::AsyncApi::BinarySerializer binary;
  binary.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  id.Save(binary);
  const std::int32_t size = binary.WriteEnd(buffer.data(), true);
  // The same serializer object turns from writing to reading, and the size from WriteEnd tells it
  // how much of the 64-byte buffer is message.
  binary.Read(buffer.data(), size);
  EXPECT_EQ(ConnectionId::Load(binary), id);
}

TEST(ConnectionId, LoadWithoutKeyThrowsArgumentError) {
  Lumora::AsyncApi::JsonSerializer reader(Lumora::AsyncApi::JsonSerializer::Json::parse(R"({"Type":1})"));
  EXPECT_THROW(ConnectionId::Load(reader), Lumora::ArgumentException);
}

}  // namespace
}  // namespace Korvane::Profile::Store
