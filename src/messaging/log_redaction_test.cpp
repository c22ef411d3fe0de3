// Tests of the log forms of secrets: which member names count as credentials, and redaction at any
// depth of a body.
#include "messaging/log_redaction.h"

#include <gtest/gtest.h>

namespace Lumora::AsyncApi::LogRedaction {
namespace {

TEST(LogRedaction, MemberNamesThatLookLikeCredentialsAreSecret) {
  for (const char* name :
       {"session",  "Session",       "connectionId", "ConnectionId",  "Key",           "sessionKey",
        "appKey",   "refresh_token", "AuthToken",    "Password",      "user_passwd",   "apiSecret",
        "LOGIN-ID", "loginId",       "credentials",  "Authorization", "AdvertisingId", "advertising_id",
        "DeviceId", "FacebookId",    "AppleId",      "GameCenterId",  "PlayServiceId", "VkontakteId"}) {
    EXPECT_TRUE(IsSecretMember(name)) << name;
  }
  for (const char* name : {"msg", "status", "online", "Header", "MessageType", "level", "Version", "Id"}) {
    EXPECT_FALSE(IsSecretMember(name)) << name;
  }
}

TEST(LogRedaction, SecretValuesAreReplacedAtAnyDepthAndOthersKept) {
  const auto body = nlohmann::ordered_json::parse(
      R"({"Id":{"Type":1,"Key":"K-1"},"list":[{"token":"T-2"},[{"Password":"P-3"}]],"Session":{"a":1},"n":5})");
  const std::string text = Redact(body).dump();
  for (const char* secret : {"K-1", "T-2", "P-3", "\"a\""}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }
  EXPECT_NE(text.find("\"Type\":1"), std::string::npos);
  EXPECT_NE(text.find("\"n\":5"), std::string::npos);
  EXPECT_NE(text.find("<Key #" + ShortHash("K-1") + ">"), std::string::npos);
  // Text that does not parse (or nests too deeply) is shown by size and hash only.
  const std::string deep = "{\"Key\":" + std::string(500, '[') + std::string(500, ']') + "}";
  EXPECT_EQ(RedactText(deep), "<" + std::to_string(deep.size()) + " bytes, #" + ShortHash(deep) + ">");
}

}  // namespace
}  // namespace Lumora::AsyncApi::LogRedaction
