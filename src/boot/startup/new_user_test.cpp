// A new player's first lobby in process, on the stepped clock: the offline client start-up with an empty
// data folder reaches the lobby scene, the player names themself in the rename popup and taps the home
// screen's play button through the event system; the onboarding's first match is recorded in the RAM
// battle storage and loaded against the in-process host, which seats the player. Leaving the battle, the
// second lobby of the run sends no launch report and shows the window last shown. Every wait is bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "battle/host/game_world.h"
#include "battle/world/entities_world.h"
#include "battle/world/player_data.h"
#include "boot/startup/client_boot.h"
#include "boot/startup/game_loader.h"
#include "boot/startup/startup_test_support_test.h"
#include "bundles/bundle_manager.h"
#include "core/battle_data.h"
#include "core/battle_storage_ram.h"
#include "core/common_game.h"
#include "core/game_settings.h"
#include "core/state_manager.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics_fixture_test.h"
#include "telemetry/metrics/syslog_client.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/rename_popup_view.h"

namespace Korvane::Boot {
namespace {

using View::UI::Lobby;

using Testing::ResetClientProcess;

constexpr std::uint32_t OfflineSession = 2;

Platform::GameObject* ChildNamed(Platform::Component& parent, const std::string& name) {
  for (Platform::Transform* child : parent.gameObject()->transform().Children())
    if (child->gameObject()->name == name) return child->gameObject();
  return nullptr;
}

// The seat the player holds in the host's session of a match-maker session (the battle session numbers
// its seats); the null id when none.
Battle::Entities::PlayerId HostSeatOf(std::uint32_t matchSession, std::uint64_t uid) {
  for (const auto& [entity, session] : Battle::EntitiesWorld::EnumerateSessions(false)) {
    if (!session.IsHost || session.MatchMakerSession() != matchSession) continue;
    for (const Platform::Entity e : Battle::EntitiesWorld::EnumeratePlayers(session._sessionId)) {
      Battle::PlayerData data;
      if (Battle::EntitiesWorld::TryGetPlayerData(e, data, session._sessionId) && data.Uid == uid)
        return data.Id;
    }
  }
  return Battle::Entities::PlayerId::Null();
}

class NewUserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClientClasses(); }

  void SetUp() override {
    ResetClientProcess();
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / ("new_user_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    Platform::Preferences::SetFilePath((_dir / "preferences.json").string());
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    Common::Engine::InstallSettingsFactory();
  }
  void TearDown() override {
    SetBypassOnboarding(false);
    Platform::Application::SetPlaying(false);
    ResetClientProcess();
    Lumora::AssetBundles::BundleManager::UnLoadAllBundles(true);
    Lumora::AssetBundles::BundleManager::ResetForTests();
    Platform::Folders::ResetForTests();
    std::filesystem::remove_all(_dir);
  }

  static void Frame() { Testing::StepFrame(); }
  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    return Testing::StepFramesUntil(done, maxFrames);
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // The started lobby in the game view's slot, or null.
  static Lobby* StartedLobby() {
    auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
    return lobby != nullptr && lobby->StartFinished() ? lobby : nullptr;
  }
  static void SetBypassOnboarding(bool on) {
    const GDI::GDInfo* info = Common::Engine::Game::Info();
    if (info == nullptr || info->FeatureToggles() == nullptr) return;
    const_cast<GDI::FeatureTogglesGdInfoSection*>(info->FeatureToggles())->Match_BypassOnboarding = on;
  }

  std::string DumpLog() const {
    std::string out;
    for (const auto& line : log.Messages()) out += line + "\n";
    return out;
  }
  Platform::LogCapture log;

 private:
  std::filesystem::path _dir;
};

TEST_F(NewUserTest, AFreshPlayerNamedInTheLobbyStartsTheOnboardingMatchOnTheInProcessHost) {
  Integrations::Testing::TestCollector collector;
  ClientBootSettings settings;
  settings.ForceOffline = true;
  settings.AnalyticsHost = collector.Host();
  GameLoader& loader = CreateClientBootScene(settings);
  loader.QuitOnFailedStart = false;

  // A fresh profile's start-up goes to the onboarding battle; bypassing it for the start-up alone brings
  // the new player to the lobby, whose play button then starts the onboarding's first match.
  ASSERT_TRUE(FramesUntil([] { return Common::Engine::Game::Info() != nullptr; })) << "no design data";
  SetBypassOnboarding(true);
  ASSERT_TRUE(FramesUntil([] { return StartedLobby() != nullptr; }))
      << "the lobby did not start" << DumpLog();
  SetBypassOnboarding(false);
  Lobby* lobby = StartedLobby();
  Profile::Store::PlayerProfile* profile = Game::ProfileCache();
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(profile->Stats().MatchPlayed(), 0u);
  const std::uint64_t uid = profile->Info().Uid;
  ASSERT_NE(uid, 0u);
  ASSERT_TRUE(FramesUntil([] { return Lobby::LaunchGameApplied(); })) << "no launch report answered";
  EXPECT_EQ(profile->Stats().LaunchGameCount(), 1);
  // The root's log forwarder holds the lobby's digest form: no session was named offline.
  ASSERT_NE(Integrations::SyslogClient::Ref(), nullptr);
  EXPECT_EQ(Integrations::SyslogClient::Ref()->SessionUid(), "e3b0c44298fc1c14_AdvertisingId");

  // The nameless player is asked for a name and gives one.
  View::UI::RenamePopupView* rename = lobby->RenamePopup();
  ASSERT_NE(rename, nullptr);
  ASSERT_TRUE(rename->gameObject()->activeSelf());
  Platform::GameObject* input = ChildNamed(*rename, "NickNameInput");
  Platform::GameObject* confirm = ChildNamed(*rename, "ConfirmButton");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(confirm, nullptr);
  input->GetComponent<Platform::TextInput>()->TypeText("Newcomer");
  Frame();
  Platform::EventSystem::Tap(*confirm);
  ASSERT_TRUE(FramesUntil([&] { return !rename->gameObject()->activeSelf(); })) << "the popup stayed";
  EXPECT_EQ(profile->Info().Name.value_or(""), "Newcomer");

  // Play, from the home screen.
  ASSERT_NE(lobby->ControlCentre(), nullptr);
  ASSERT_TRUE(lobby->ControlCentre()->gameObject()->activeInHierarchy());
  Platform::GameObject* play = ChildNamed(*lobby->ControlCentre(), "PlayButton");
  ASSERT_NE(play, nullptr);
  Common::Core::BattleStorageRam storage;
  Common::Core::BattleData record;
  ASSERT_FALSE(storage.GetMatchData(OfflineSession, record)) << "no battle before the tap";
  Frames(5);
  Platform::EventSystem::Tap(*play);
  const Common::Engine::StateManager* state = Common::Engine::Game::StateManager();
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(FramesUntil([&] {
    return Battle::GameWorld::Current() != nullptr && !state->IsLoading() &&
           !HostSeatOf(OfflineSession, uid).IsNull();
  })) << "the onboarding match was not loaded with the player seated"
      << DumpLog();

  const GDI::Matches::MatchGroupInfo* onboarding = GDI::MatchesGdInfoSection::OnBoardingGroup();
  ASSERT_NE(onboarding, nullptr);
  ASSERT_TRUE(storage.GetMatchData(OfflineSession, record));
  EXPECT_EQ(record.SessionId, OfflineSession);
  EXPECT_EQ(record.MatchId(), (*onboarding)[0].Type());
  EXPECT_EQ(record._matchEndTime, UINT32_MAX) << "no end time";
  EXPECT_EQ(record.Players[0].UserId, uid);
  EXPECT_EQ(record.Players[1].UserId, 0u) << "the player alone, in the first slot";
  // The host's session is the one of this record.
  bool hosted = false;
  for (const auto& [entity, session] : Battle::EntitiesWorld::EnumerateSessions(false))
    hosted = hosted || (session.IsHost && session.BattleKey == record.BattleKey);
  EXPECT_TRUE(hosted);
  EXPECT_EQ(state->WorldData().StartData.Host, "Offline");
  EXPECT_EQ(state->WorldData().StartData.Port, 0);
  EXPECT_EQ(state->WorldData().StartData.SessionId, OfflineSession);
  EXPECT_EQ(GameView::Lobby(), nullptr) << "the lobby's slot is cleared with the lobby";

  // Leaving the battle: the run's second lobby reports no launch and shows the home screen again.
  Battle::GameWorld::Current()->HardQuit();
  ASSERT_TRUE(FramesUntil([] { return StartedLobby() != nullptr; })) << "no second lobby";
  Lobby* second = StartedLobby();
  Frames(60);  // past the first frames' validation and reports
  EXPECT_TRUE(Lobby::LaunchGameApplied());
  EXPECT_EQ(profile->Stats().LaunchGameCount(), 1) << "no second launch report";
  EXPECT_EQ(second->CurrentWindow(), second->ControlCentre());
}

}  // namespace
}  // namespace Korvane::Boot
