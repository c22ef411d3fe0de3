// Tests of the battle-server environment document and of the storage settings derived from it.
#include "core/battle_server_environment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/game_storage_settings.h"
#include "framework/errors.h"
#include "platform/folders.h"
#include "platform/log_output.h"

namespace Korvane::Common::Core {
namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Environment::ResetForTests();
    GameStorageSettings::ResetForTests();
  }
  void TearDown() override {
    Environment::ResetForTests();
    GameStorageSettings::ResetForTests();
  }
};

TEST_F(EnvironmentTest, FieldsAreEmptyBeforeAnyDocument) {
  EXPECT_FALSE(Environment::ProfileStorageType.has_value());
  EXPECT_FALSE(Environment::BattleStorageType.has_value());
  EXPECT_FALSE(Environment::ServiceCountries.has_value());
  EXPECT_FALSE(Environment::TokenSecret.has_value());
  EXPECT_FALSE(Environment::AllowTestConnections);
  EXPECT_EQ(Environment::BattlePortOne(), "");
}

TEST_F(EnvironmentTest, AppliesDefaultsForAbsentVariables) {
  Environment::ReadEnvFromJson(R"({"HOSTNAME":"bs-1"})");
  EXPECT_EQ(Environment::HostName, "bs-1");
  EXPECT_EQ(Environment::ServiceCountries, "default");
  EXPECT_EQ(Environment::BattleSessionsLimit, "10");
  EXPECT_EQ(Environment::BattleMinutesLimit, "15");
  EXPECT_EQ(Environment::BattleHost, std::string(Environment::DefaultBattleHost));
  EXPECT_EQ(Environment::ProfileStorageType, EStorageType::DB);
  EXPECT_EQ(Environment::BattleStorageType, EStorageType::DB);
  // No built-in secret.
  EXPECT_FALSE(Environment::TokenSecret.has_value());
  EXPECT_FALSE(Environment::BattleStoragePass.has_value());
  EXPECT_FALSE(Environment::AllowTestConnections);
  EXPECT_FALSE(Environment::DisableLogs);
  EXPECT_FALSE(Environment::BattleMap.has_value());
  EXPECT_EQ(Environment::GetEnv("BATTLE_MAP"), std::nullopt);
}

TEST_F(EnvironmentTest, StorageTypesAreComparedExactly) {
  struct Case {
    const char* document;
    EStorageType profile;
    EStorageType battle;
  };
  const Case cases[] = {
      {R"({"BATTLE_STORAGE_TYPE":"ram"})", EStorageType::DB, EStorageType::Ram},
      {R"({"BATTLE_STORAGE_TYPE":"RAM"})", EStorageType::DB, EStorageType::DB},
      {R"({"PROFILE_STORAGE_TYPE":"disk","BATTLE_STORAGE_TYPE":"db"})", EStorageType::Disk, EStorageType::DB},
      {R"({"PROFILE_STORAGE_TYPE":" ram","BATTLE_STORAGE_TYPE":"mongo"})", EStorageType::DB,
       EStorageType::DB},
  };
  for (const auto& c : cases) {
    Environment::ResetForTests();
    Environment::ReadEnvFromJson(c.document);
    EXPECT_EQ(Environment::ProfileStorageType, c.profile) << c.document;
    EXPECT_EQ(Environment::BattleStorageType, c.battle) << c.document;
  }
}

TEST_F(EnvironmentTest, BooleansAreStrict) {
  struct Case {
    const char* value;
    bool expected;
  };
  // "false" must not open the host to test users.
  const Case cases[] = {{R"("true")", true}, {R"("TRUE")", true},   {R"(" True ")", true},
                        {"true", true},      {R"("false")", false}, {R"("")", false},
                        {R"("1")", false},   {R"("yes")", false},   {"false", false},
                        {"null", false}};
  for (const auto& c : cases) {
    Environment::ResetForTests();
    Environment::ReadEnvFromJson(std::string(R"({"ALLOW_TEST_CONNECTIONS":)") + c.value +
                                 R"(,"DISABLE_LOGS":)" + c.value + "}");
    EXPECT_EQ(Environment::AllowTestConnections, c.expected) << c.value;
    EXPECT_EQ(Environment::DisableLogs, c.expected) << c.value;
  }
}

TEST_F(EnvironmentTest, PortListsGiveTheirFirstEntry) {
  struct Case {
    const char* document;
    const char* first;
  };
  const Case cases[] = {
      {R"({"BATTLE_PORTS":"[9010, 9011]"})", "9010"},
      {R"({"BATTLE_PORTS":[9004,9005]})", "9004"},
      {R"({"BATTLE_PORTS":" [ 7777 ] \r\n"})", "7777"},
      {R"({"BATTLE_PORTS":""})", ""},
      {R"({})", ""},
  };
  for (const auto& c : cases) {
    Environment::ResetForTests();
    Environment::ReadEnvFromJson(c.document);
    EXPECT_EQ(Environment::BattlePortOne(), c.first) << c.document;
  }
  Environment::ReadEnvFromJson(R"({"EXTERNAL_PORTS":"[30001,30002]"})");
  EXPECT_EQ(Environment::ExternalBattlePortOne(), "30001");
}

TEST_F(EnvironmentTest, LaterDocumentsAddAndReplaceVariables) {
  Environment::ReadEnvFromJson(R"({"HOSTNAME":"a","BATTLE_MAP":"Cuba","BATTLE_SESSIONS_LIMIT":25})");
  Environment::ReadEnvFromJson(R"({"HOSTNAME":"b"})");
  EXPECT_EQ(Environment::HostName, "b");
  EXPECT_EQ(Environment::BattleMap, "Cuba");
  EXPECT_EQ(Environment::BattleSessionsLimit, "25");  // numbers are kept as their text
}

TEST_F(EnvironmentTest, NonObjectDocumentFailsAfterSettingOnlyTheStorageTypes) {
  Environment::ReadEnvFromJson(R"({"HOSTNAME":"kept","BATTLE_STORAGE_TYPE":"ram"})");
  for (const char* bad : {"[1,2]", "\"text\"", "{not json", ""}) {
    EXPECT_THROW(Environment::ReadEnvFromJson(bad), Lumora::FormatException) << bad;
    EXPECT_EQ(Environment::BattleStorageType, EStorageType::DB) << bad;
    EXPECT_EQ(Environment::HostName, "kept") << bad;
  }
}

// The scaling service's document is outside data: a value nested 100,000 levels deep is refused before
// anything walks it (the log copy and the value texts are recursive), like any document that is no object;
// a value at the nesting limit is still read.
TEST_F(EnvironmentTest, DeeplyNestedDocumentsAreRefusedWithinTheNestingLimit) {
  Environment::ReadEnvFromJson(R"({"HOSTNAME":"kept"})");
  const auto nested = [](std::size_t levels) {
    return R"({"HOSTNAME":"deep","BATTLE_MAP":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  for (const std::size_t levels : {std::size_t{128}, std::size_t{100'000}}) {
    Platform::LogCapture capture;
    try {
      Environment::ReadEnvFromJson(nested(levels));
      ADD_FAILURE() << "a document nested " << levels + 1 << " levels deep was accepted";
    } catch (const Lumora::FormatException& e) {
      EXPECT_NE(std::string(e.what()).find("nested deeper than 128 levels"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Environment::HostName, "kept");
    EXPECT_EQ(Environment::BattleStorageType, EStorageType::DB);
    for (const auto& line : capture.Messages()) EXPECT_LT(line.size(), 1000u);
  }
  Environment::ReadEnvFromJson(nested(127));  // 128 levels with the document itself
  EXPECT_EQ(Environment::HostName, "deep");
  EXPECT_EQ(Environment::BattleMap, std::string(127, '[') + std::string(127, ']'));
}

TEST_F(EnvironmentTest, SecretsNeverReachTheLog) {
  Platform::LogCapture capture;
  Environment::ReadEnvFromJson(R"({"TOKEN_SECRET":"tok3nSecretValue","BATTLE_STORAGE_PASS":"pa55Value",)"
                               R"("BATTLE_STORAGE_LOCATION":"redis://admin:l0cPass@10.0.0.5:6379",)"
                               R"("BATTLE_RESULTS_KEY":"r3sultsKey","HOSTNAME":"visible-host"})");
  EXPECT_EQ(Environment::TokenSecret, "tok3nSecretValue");
  EXPECT_EQ(Environment::BattleResultsKey, "r3sultsKey");
  EXPECT_EQ(Environment::BattleStoragePass, "pa55Value");
  GameStorageSettings::Init();
  // A malformed document is not echoed either, neither in the log nor in the error: a raw line break
  // ends the reader inside the secret, whose text the reader's own message would quote.
  for (const std::string& bad : {std::string(R"({"TOKEN_SECRET":"tok3nSecretValue")"),
                                 std::string("{\"TOKEN_SECRET\":\"tok3nSecretValue\n\"}")}) {
    try {
      Environment::ReadEnvFromJson(bad);
      ADD_FAILURE() << "a malformed document was accepted";
    } catch (const Lumora::FormatException& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.find("tok3nSecretValue"), std::string::npos) << what;
      EXPECT_NE(what.find("syntax error at byte "), std::string::npos) << what;
    }
  }

  EXPECT_TRUE(capture.Contains("visible-host"));
  EXPECT_TRUE(capture.Contains("[Environment] - GetEnv: TOKEN_SECRET"));
  EXPECT_TRUE(
      capture.Contains("[GameStorageSettings] - SetStorageLocations: Battle: redis://***@10.0.0.5:6379"));
  for (const auto& line : capture.Messages()) {
    EXPECT_EQ(line.find("tok3nSecretValue"), std::string::npos) << line;
    EXPECT_EQ(line.find("pa55Value"), std::string::npos) << line;
    EXPECT_EQ(line.find("l0cPass"), std::string::npos) << line;
    EXPECT_EQ(line.find("r3sultsKey"), std::string::npos) << line;
  }
}

TEST(IsSecretEnvKey, NamesWithASecretPartAreSecret) {
  for (const char* key : {"TOKEN_SECRET", "BATTLE_STORAGE_PASS", "BATTLE_RESULTS_KEY", "API_KEY",
                          "REDIS_PASSWORD", "AUTH_TOKEN", "CLIENT_SECRET_2"})
    EXPECT_TRUE(IsSecretEnvKey(key)) << key;
  for (const char* key : {"HOSTNAME", "BATTLE_STORAGE_LOCATION", "SCALER", "token_secret"})
    EXPECT_FALSE(IsSecretEnvKey(key)) << key;
}

TEST_F(EnvironmentTest, ADeploymentSecretOutsideTheKnownNamesStaysOutOfTheLog) {
  Platform::LogCapture capture;
  Environment::ReadEnvFromJson(R"({"REDIS_PASSWORD":"hunter2x","HOSTNAME":"visible-host"})");
  EXPECT_TRUE(capture.Contains("visible-host"));
  EXPECT_TRUE(capture.Contains("[Environment] - ReadEnvFromJson: key->value   REDIS_PASSWORD"));
  for (const auto& line : capture.Messages()) EXPECT_EQ(line.find("hunter2x"), std::string::npos) << line;
}

TEST_F(EnvironmentTest, TheProcessEnvironmentGivesOnlyKnownVariablesAndKeepsTheStorageTypes) {
  const std::map<std::string, std::string> process = {
      {"BATTLE_MAP", "Map_Hotel"}, {"BATTLE_PORTS", "[9100]"}, {"PATH", "/usr/bin"}, {"HOME", "/root"}};
  Environment::ReadProcessEnvironment([&](const char* name) -> const char* {
    const auto found = process.find(name);
    return found == process.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(Environment::BattleMap, "Map_Hotel");
  EXPECT_EQ(Environment::BattlePortOne(), "9100");
  EXPECT_EQ(Environment::BattleSessionsLimit, "10");
  EXPECT_FALSE(Environment::GetEnv("PATH").has_value());
  EXPECT_FALSE(Environment::GetEnv("HOME").has_value());
  // Not a fetched document: the storage types stay unset unless the process names them.
  EXPECT_FALSE(Environment::BattleStorageType.has_value());
  EXPECT_FALSE(Environment::ProfileStorageType.has_value());

  Environment::ReadProcessEnvironment([](const char* name) -> const char* {
    return std::string_view(name) == "BATTLE_STORAGE_TYPE" ? "db" : nullptr;
  });
  EXPECT_EQ(Environment::BattleStorageType, EStorageType::DB);
  EXPECT_EQ(Environment::BattleMap, "Map_Hotel") << "earlier values stay";
}

TEST(LocationForLog, MasksCredentialsOnly) {
  EXPECT_EQ(LocationForLog("127.0.0.1:6379:3"), "127.0.0.1:6379:3");
  EXPECT_EQ(LocationForLog("mongodb://user:pw@db:27017/x"), "mongodb://***@db:27017/x");
  EXPECT_EQ(LocationForLog("user:pw@db:6379"), "***@db:6379");
  EXPECT_EQ(LocationForLog(""), "");
  EXPECT_EQ(LocationForLog("https://user:pa55@scaler.test:8443/GetEnv/a"),
            "https://***@scaler.test:8443/GetEnv/a");
}

TEST_F(EnvironmentTest, CredentialsInAServiceAddressStayOutOfTheLog) {
  Platform::LogCapture capture;
  Environment::ReadEnvFromJson(
      R"({"SCALER":"https://ops:sc4lerPw@scaler.test","TRACEGRID_URL":"https://a:tr4cePw@t.test"})");
  EXPECT_EQ(Environment::ScalerUrl, "https://ops:sc4lerPw@scaler.test");
  EXPECT_TRUE(capture.Contains("https://***@scaler.test"));
  for (const auto& line : capture.Messages()) {
    EXPECT_EQ(line.find("sc4lerPw"), std::string::npos) << line;
    EXPECT_EQ(line.find("tr4cePw"), std::string::npos) << line;
  }
}

TEST_F(EnvironmentTest, StorageSettingsWithoutEnvironmentAreDiskUnderTheSaveFolder) {
  GameStorageSettings::SetSaveFolder("/save");
  GameStorageSettings::Init();
  EXPECT_EQ(GameStorageSettings::ProfileStorage().Type, EStorageType::Disk);
  EXPECT_EQ(GameStorageSettings::ProfileStorage().Location(), "/save/Users/");
  EXPECT_EQ(GameStorageSettings::BattleStorage().Type, EStorageType::Disk);
  EXPECT_EQ(GameStorageSettings::BattleStorage().Location(), "/save/Battle/");
  EXPECT_EQ(GameStorageSettings::BattleStorage().DbIndex(), 0);
}

TEST_F(EnvironmentTest, DiskLocationsBeforeTheCoreStartsLieUnderThePersistentDataFolder) {
  Platform::Folders::SetPersistentDataPath("/data/app");
  GameStorageSettings::Init();
  EXPECT_EQ(GameStorageSettings::ProfileStorage().Location(), "/data/app/Users/");
  EXPECT_EQ(GameStorageSettings::BattleStorage().Location(), "/data/app/Battle/");
  Platform::Folders::ResetForTests();
}

TEST_F(EnvironmentTest, StorageSettingsTakeTheEnvironment) {
  Environment::ReadEnvFromJson(R"({"BATTLE_STORAGE_TYPE":"ram"})");
  GameStorageSettings::Init();
  EXPECT_EQ(GameStorageSettings::ProfileStorage().Type, EStorageType::DB);
  EXPECT_EQ(GameStorageSettings::ProfileStorage().Location(), GameStorageSettings::DefaultProfileDbLocation);
  EXPECT_EQ(GameStorageSettings::BattleStorage().Type, EStorageType::Ram);
  EXPECT_EQ(GameStorageSettings::BattleStorage().Location(), "");

  Environment::ReadEnvFromJson(R"({"BATTLE_STORAGE_TYPE":"db","BATTLE_STORAGE_LOCATION":"10.1.2.3:6380:3"})");
  GameStorageSettings::Init();  // a second Init replaces the first
  EXPECT_EQ(GameStorageSettings::BattleStorage().Type, EStorageType::DB);
  EXPECT_EQ(GameStorageSettings::BattleStorage().Location(), "10.1.2.3:6380:3");

  Environment::ReadEnvFromJson(R"({"BATTLE_STORAGE_LOCATION":""})");
  GameStorageSettings::Init();
  EXPECT_EQ(GameStorageSettings::BattleStorage().Location(), GameStorageSettings::DefaultBattleDbLocation);
}

}  // namespace
}  // namespace Korvane::Common::Core
