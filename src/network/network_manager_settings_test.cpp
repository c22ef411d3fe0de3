// Tests of the network settings and the network facade: connect mode rules, the custom-server preference of
// development builds, the single instance, the status texts and the init data path.
#include "network/network_manager_settings.h"

#include <gtest/gtest.h>

#include "battle/host/game_world.h"
#include "framework/errors.h"
#include "network/network_test_support_test.h"

namespace Korvane::Network::Testing {
namespace {

// A server-only battle root: a battle world exists while it lives.
Battle::GameWorld& MakeBattleRoot() {
  // The scene owns the object, so the returned reference is good only until a test destroys its
  // game object or the scene is reset.
  auto* object = Platform::GameObject::Create("BattleWorld", &Platform::SceneManager::Main().ActiveScene());
  return *object->AddComponent<Battle::GameWorld>();
}

// The connect mode is worked out on each call from the configured mode, the world data and whether
// a battle world exists. The test changes one of these at a time, so each expectation shows what a
// single input does.
TEST_F(NetworkTest, ConnectModeReadsForceOfflineDuringAnOfflineBattleUnlessLocalOnlineIsConfigured) {
  auto offline = state->WorldData();
  offline.StartData.Host = std::string(Common::Engine::StateManager::OfflineHostName);
  state->SetWorldData(offline);
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::Inet) << "no battle world yet";
  EXPECT_EQ(NetworkManager::StateInfo(), "online");
  EXPECT_EQ(NetworkManager::StateInfoLong(), "Status: online");

  // The world data has named the offline host since the start of the test. Only now, with a battle
  // world alive as well, do both conditions for the forced offline mode hold.
  Battle::GameWorld& battle = MakeBattleRoot();
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::ForceOffline);
  NetworkManagerSettings::SetConnectMode(EConnectMode::LocalOnline);
  // A required client update forces an Inet configuration offline. Raising it here shows that a
  // configured LocalOnline wins over that flag as well as over the offline battle.
  manager->IsNeedClientUpdateMode = true;
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::LocalOnline);
  EXPECT_EQ(NetworkManager::StateInfo(), "<color=#fff555>local online</color>");
  // Left raised, the flag would keep the mode at ForceOffline after the battle and spoil the last
  // check.
  manager->IsNeedClientUpdateMode = false;

  NetworkManagerSettings::SetConnectMode(EConnectMode::Inet);
  // Immediate destruction removes the battle world without a frame. The world data still names the
  // offline host, so the return to Inet comes from the missing battle world alone.
  Platform::DestroyImmediate(battle.gameObject());
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::Inet)
      << "the configured mode after the battle";
}

TEST_F(NetworkTest, ASecondSettingsComponentDestroysItselfAndTheFirstKeepsItsValues) {
  auto* other = Platform::GameObject::Create("Other", &Platform::SceneManager::Main().ActiveScene());
  // Kept inactive while its address is filled in, so that the component wakes with a complete set
  // of values.
  other->SetActive(false);
  auto* second = other->AddComponent<NetworkManagerSettings>();
  // An address unlike the fixture's: if the second component took over the shared values, the last
  // check would show it.
  second->_profileServerHost = "https://other.test/profile/x";
  other->SetActive(true);
  Frame();  // the deferred destroy runs at the end of the frame
  // Only the component goes; the game object that carried it stays and can still be queried.
  EXPECT_EQ(other->GetComponent<NetworkManagerSettings>(), nullptr);
  EXPECT_EQ(NetworkManagerSettings::Instance(), settings);
  EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(), server.Url("/profile/x"));
}

TEST_F(NetworkTest, ServerChoiceSetsBothAddressesAndTheInitDataPathNamesTheVersion) {
  // An endpoint holds just the scheme and host. The service path is added behind it, so this base
  // gives /profile/x for the profile server and /mm/x for the match maker.
  NetworkManagerSettings::Endpoints().Beta = "https://beta.test";
  settings->_activeServer = EServer::Beta;
  // Writing the field alone changes no address: OnValidate applies the choice and records it in
  // _lastServer.
  settings->OnValidate();
  EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(), "https://beta.test/profile/x");
  EXPECT_EQ(NetworkManagerSettings::MatchMakerServerHost(), "https://beta.test/mm/x");
  EXPECT_EQ(settings->_lastServer, EServer::Beta);
  // A value outside the enum is refused with an exception instead of falling back to some server.
  EXPECT_THROW(settings->SwitchServerAdresses(static_cast<EServer>(9)), Lumora::ArgumentOutOfRangeException);

  Platform::Application::SetVersion("1.0.5");
  EXPECT_EQ(NetworkManagerSettings::GetInitDataPath(), "android/release.1.0.5.json");
}

// The preference redirects the lobby, and with it the login, to any host: read only in development builds.
TEST_F(NetworkTest, CustomServerPreferenceRules) {
  NetworkManagerSettings::Endpoints().Beta = "https://beta.test";
  // One preference value and the two addresses it must lead to in a build that reads the
  // preference.
  struct Case {
    std::string Value;
    std::string Profile;
    std::string MatchMaker;
  };
  // The three forms of the value: a host with a port is used as given, a host without one gets
  // port 44379, and the name Dev selects the Beta endpoint.
  for (const Case& c :
       {Case{"dev.host:8080", "https://dev.host:8080/profile/x", "https://dev.host:8080/mm/x"},
        Case{"dev.host", "https://dev.host:44379/profile/x", "https://dev.host:44379/mm/x"},
        Case{"Dev", "https://beta.test/profile/x", "https://beta.test/mm/x"}}) {
    // Removes the settings component of the fixture or of the previous case. Otherwise the new one
    // would be a second instance and destroy itself.
    Platform::SceneManager::ResetMainForTests();
    NetworkManagerSettings::Internal::ResetForTests();
    NetworkManagerSettings::Endpoints().Beta = "https://beta.test";
    // Stored before the object is activated, so the preference is in place when the settings wake.
    Platform::Preferences::SetString(NetworkManagerSettings::CustomServerKey, c.Value);
    auto* object = Platform::GameObject::Create("Settings", &Platform::SceneManager::Main().ActiveScene());
    object->SetActive(false);
    auto* custom = object->AddComponent<NetworkManagerSettings>();
    // Differs from every custom and endpoint address in the table, so the result tells which
    // source was used.
    custom->_profileServerHost = "https://configured.test/profile/x";
    custom->_matchMakerServerHost = "https://configured.test/mm/x";
    object->SetActive(true);
    // Decided at compile time: a given build runs either the custom-server checks or the checks
    // that the preference is ignored.
    if constexpr (NetworkManagerSettings::CustomServerEnabled) {
      EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(), c.Profile) << c.Value;
      EXPECT_EQ(NetworkManagerSettings::MatchMakerServerHost(), c.MatchMaker) << c.Value;
      EXPECT_TRUE(NetworkManagerSettings::UsedCustomServer());
      // The init data does not replace a custom server's addresses.
      InitData data;
      data.profile_url = "https://init.test/profile/x";
      NetworkManagerSettings::ReFillFromInitData(&data);
      EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(), c.Profile) << c.Value;
    } else {
      EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(), "https://configured.test/profile/x");
      EXPECT_FALSE(NetworkManagerSettings::UsedCustomServer());
    }
  }
  manager = nullptr;  // destroyed with the scene above
}

TEST_F(NetworkTest, TheFacadeAnswersTheScenesManagerTheBattleWorldAndTheApisInUse) {
  EXPECT_EQ(Game::Network(), manager);
  EXPECT_EQ(Game::World(), nullptr);
  // No online API is in use before the lobby start, so the layer answers with its in-process pair.
  EXPECT_EQ(Game::ProfileApi(), &layer.LocalProfile);
  EXPECT_EQ(Game::MatchMakerApi(), &layer.LocalMatchMaker);
  Battle::GameWorld& battle = MakeBattleRoot();
  EXPECT_EQ(Game::World(), &battle);
  Platform::DestroyImmediate(battle.gameObject());
  Platform::DestroyImmediate(manager->gameObject());
  EXPECT_EQ(Game::Network(), nullptr) << "a destroyed manager is not answered";
  // Frame() reads the protocols through this pointer, so no frame may be run after this point.
  manager = nullptr;
}

}  // namespace
}  // namespace Korvane::Network::Testing
