// Tests of the lobby window manager on the manual clock: the shipped lobby scene loads and shows its home
// screen, the reports and validation of a lobby's first frames, what a second lobby of the run does,
// gained loot, push keys, the launch blackout, the home screen's fast battle and timers, and what the log
// forwarder is given.
#include "ui/lobby/shell/lobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/game_settings.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/match_info.h"
#include "messaging/binary_serializer.h"
#include "messaging/http/http_test_support_test.h"
#include "network/network_manager.h"
#include "platform/debug_panel.h"
#include "platform/memory.h"
#include "platform/object_search.h"
#include "platform/preferences.h"
#include "platform/quality_settings.h"
#include "platform/ui_widgets.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage_disk.h"
#include "telemetry/metrics/syslog_client.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby_look_around.h"
#include "ui/lobby/shell/lobby_scene_test_support_test.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/window_header_view_model.h"

namespace Korvane::Testing {
namespace {

using View::UI::ControlCentreWindow;
using View::UI::Lobby;

std::string LobbySceneJson() {
  return ShippedLobbySceneWithoutHudWindows();
}

// Matches by prefix, so recorded arguments do not matter: "ApplyLaunchInGame" finds
// "ApplyLaunchInGame()". Searching backwards from position 0 can only match at the very start of
// the string.
int Count(const std::vector<std::string>& calls, const std::string& prefix) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

class LobbyTest : public LobbyShellTest {
 protected:
  // The base fixture comes first, since it builds the view, the profile and the overrides that the
  // lines below reset or replace.
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    UseShippedAssets();
    Platform::QualitySettings::ResetForTests();
    Platform::DebugConsole::ResetForTests();
    Common::Engine::GameSettings::WasDebugConsoleEnabledManually = false;
    // The first test finds 3'000'000 in the log as 3.00 MB, so the lobby counts a megabyte as
    // 1,000,000 bytes.
    Platform::Memory::SetFiguresForTests({3'000'000, 2'000'000, 1'000'000});
    // Assigning destroys the base fixture's profile, which Cache still points at, so Cache has to
    // be set again straight after.
    profile = std::make_unique<Profile::Store::PlayerProfile>(Profile::Store::PlayerProfile::CreateEmpty());
    View::UI::LobbyRoot::Internal::Cache = profile.get();
    api.Pending.clear();
  }
  void TearDown() override {
    // The scene goes first, while the profile, the API and the overrides its lobby reads are still
    // in place; the base tear-down clears the overrides.
    Unload();
    Integrations::SyslogClient::Internal::ResetForTests();
    Network::Stack::HttpPeer::Internal::ResetSessionForTests();
    // Class-wide like the HTTP session above, so a login left here would carry over into the next
    // test.
    Network::NetworkManager::UserAuthorizedId.reset();
    LobbyShellTest::TearDown();
  }

  // Loads the scene beside the test's own, runs one frame and returns the first lobby found, or
  // null. It overwrites `scene`, so call Unload before loading again, or TearDown would unload
  // only the later scene.
  Lobby* Load() {
    scene = &_scenes->LoadSceneFromJson("1.MainMenu", LobbySceneJson(), Platform::LoadSceneMode::Additive);
    Frame();
    std::vector<Lobby*> found;
    Platform::FindObjectsOfType(*_scenes, found);
    return found.empty() ? nullptr : found.front();
  }
  // Clearing the pointer lets TearDown call this again after a test has unloaded the scene itself.
  void Unload() {
    if (scene != nullptr) _scenes->UnloadScene(*scene);
    scene = nullptr;
  }
  // At the default length 12 frames make 0.2 s and 15 make 0.25 s, both past the lobby's 0.1 s
  // start.
  void Frames(int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }

  // Null while no scene from Load is held.
  Platform::Scene* scene = nullptr;
};

TEST_F(LobbyTest, TheShippedSceneLoadsSetsTheSlotAndShowsTheHomeScreen) {
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(GameView::Lobby(), lobby);
  ASSERT_NE(lobby->ControlCentre(), nullptr);
  EXPECT_TRUE(lobby->ControlCentre()->gameObject()->activeSelf());
  EXPECT_TRUE(lobby->IsOnDesktop());
  EXPECT_TRUE(Platform::QualitySettings::Main().RenderPipelineSwitched);
  EXPECT_TRUE(_log.Contains("[Lobby] - Awake: Total Reserved memory = 3.00 MB"));
  EXPECT_TRUE(_log.Contains("Reserved but not allocated = 1.00 MB"));
  // Shown: the characters' layer is on, and the nameless player is asked for a name.
  Platform::Camera* camera = Platform::Camera::main(*_scenes);
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera->cullingMask & 0x800, 0);
  ASSERT_NE(lobby->RenamePopup(), nullptr);
  EXPECT_TRUE(lobby->RenamePopup()->gameObject()->activeSelf()) << profile->Info().Name.value_or("<none>");

  Frames(12);  // past the 0.1 s start
  EXPECT_TRUE(lobby->StartFinished());
  EXPECT_TRUE(_log.Contains("[Lobby] - Awake: Logs are disabled"));
  EXPECT_FALSE(Platform::DebugConsole::LoggerEnabled());
  Frames(3);
  // Online: the first frame validates; the reports follow once its answer came.
  EXPECT_EQ(Count(api.Calls, "Validate"), 1);
  EXPECT_EQ(Count(api.Calls, "ApplyTimeInGame"), 1);
  EXPECT_EQ(Count(api.Calls, "ApplyLaunchInGame"), 1);
  EXPECT_TRUE(Lobby::LaunchGameApplied());

  // Unloading must also empty the slot, or GameView::Lobby would go on handing out a destroyed
  // lobby.
  Unload();
  EXPECT_EQ(GameView::Lobby(), nullptr);
}

// The engine is reset before Load so that Awake already finds no game. Thirty frames, half a
// second, then show that the start never finishes and no request goes out.
TEST_F(LobbyTest, WithoutALiveGameRootTheLobbyStaysInert) {
  Common::Engine::GameCoreEngine::Internal::ResetForTests();
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  Frames(30);
  EXPECT_TRUE(_log.Contains("[Lobby] - Awake. Game is not ready. Doing nothing"));
  EXPECT_EQ(GameView::Lobby(), nullptr);
  EXPECT_FALSE(lobby->StartFinished());
  EXPECT_TRUE(api.Calls.empty());
}

// Two lobbies run one after the other and share class-wide state: the first leaves its open window
// and that window's history data behind, and the second picks up both.
TEST_F(LobbyTest, ReportsWaitForAValidationThatTimesOutAndASecondLobbySendsNoLaunchReport) {
  api.Status = EMessageStatus::TimeOut;
  Lobby* lobby = Load();
  Frames(15);
  EXPECT_EQ(Count(api.Calls, "Validate"), 1);
  // A timed-out validation still ends validating: the reports go out.
  EXPECT_FALSE(lobby->Validating());
  EXPECT_EQ(Count(api.Calls, "ApplyLaunchInGame"), 1);
  EXPECT_TRUE(Lobby::LaunchGameApplied());

  // The lobby is left while the statistics window shows; the next lobby opens it again.
  lobby->OpenWindow(lobby->StatisticsWindow(), std::string("tab 2"));
  Frames(3);
  ASSERT_EQ(lobby->CurrentViewWindow(), lobby->StatisticsWindow());
  Unload();
  api.Calls.clear();
  // Lowered by hand so that the second lobby has to raise it again. The flag turning true with no
  // ApplyLaunchInGame recorded shows that it was set without a report.
  Lobby::SetLaunchGameApplied(false);

  Lobby* second = Load();
  Frames(15);
  EXPECT_TRUE(Lobby::LaunchGameApplied());
  EXPECT_EQ(Count(api.Calls, "ApplyLaunchInGame"), 0);
  EXPECT_EQ(second->CurrentWindow(), second->StatisticsWindow());
  // The pointer form of any_cast gives null for another type, so a mismatch stops the test here;
  // the value form below would throw.
  ASSERT_NE(std::any_cast<std::string>(&second->CurrentWindowHistoryData()), nullptr);
  EXPECT_EQ(std::any_cast<std::string>(second->CurrentWindowHistoryData()), "tab 2");
}

TEST_F(LobbyTest, ALeavingLobbyDropsItsStatusSubscriptionsWithoutAnError) {
  Profile::Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  Profile::ProfileClientDistributor distributor(*profile, storage);
  // Installed before Load, so that the lobby finds this distributor when it subscribes.
  View::UI::LobbyRoot::Internal::Distributor = &distributor;
  Load();
  Frames(15);
  Unload();
  EXPECT_FALSE(_log.Contains("Value cannot be null"));
  // A status after the lobby went reaches nothing of it.
  distributor.StatusMessage(Profile::Api::EProfileApiMessage::Validate, EMessageStatus::Ok);
  // There is nothing to expect after these two calls: a subscription left behind would call into
  // the destroyed lobby.
  distributor.StatusMessage(Profile::Api::EProfileApiMessage::RunCheat, EMessageStatus::Ok);
  // The distributor dies with the test body, before TearDown clears the overrides, so its pointer
  // is dropped here.
  View::UI::LobbyRoot::Internal::Distributor = nullptr;
}

// The override is switched while the lobby runs, with two frames after each switch for Update to
// notice. Only the return to online adds a validation, from one to two.
TEST_F(LobbyTest, GoingOfflineAndBackOnlineValidatesAgainAndTimeInGameRepeats) {
  Load();
  Frames(15);
  EXPECT_EQ(Count(api.Calls, "Validate"), 1);
  View::UI::LobbyRoot::Internal::Online = false;
  Frames(2);
  View::UI::LobbyRoot::Internal::Online = true;
  Frames(2);
  EXPECT_EQ(Count(api.Calls, "Validate"), 2);
  EXPECT_TRUE(_log.Contains("[Lobby] - Update: Changed offline status to True"));
  // Earlier frames have already sent reports, so the repeat is measured against this count.
  const int before = Count(api.Calls, "ApplyTimeInGame");
  // One 121 s frame is enough to bring the repeat, and it brings a single report however long the
  // frame was.
  Frame(121.0);
  Frame();
  EXPECT_EQ(Count(api.Calls, "ApplyTimeInGame"), before + 1);
}

TEST_F(LobbyTest, TheLaunchBlackoutWaitsForTheLaunchReportThenGivesWay) {
  // The launch report never answers: the transparent blackout, then the translucent one, then nothing.
  class SilentLaunch final : public Profile::Api::Testing::RecordingProfileApi {
   public:
    // Keeps each report's completion source, so the task handed to the lobby stays open until
    // Answer completes the first one.
    std::vector<Platform::TaskCompletionSource<ApiResponse>> Pending;
    ApiTask ApplyLaunchInGame() override {
      // Recorded by hand, because this override does not call the base method that would do it.
      Calls.push_back("ApplyLaunchInGame()");
      Pending.emplace_back();
      return Pending.back().Task();
    }
    void Answer(EMessageStatus status) { Pending.front().SetResult(ApiResponse(status)); }
  } silent;
  View::UI::LobbyRoot::Internal::Api = &silent;
  View::UI::LobbyRoot::Internal::Online = false;
  Load();
  Frames(8);
  EXPECT_TRUE(Blackout());
  EXPECT_EQ(view->Blackout(0).AlphaChanel, GameView::EAlphaChanel::Transparent);
  // After 1.6 s the report is still open and a blackout stays up; a further 15.1 s takes it down
  // although nothing has answered. The launch counts as applied only once a status arrives, even a
  // time-out.
  Frame(1.6);
  Frame();
  EXPECT_TRUE(Blackout());
  EXPECT_FALSE(Lobby::LaunchGameApplied());
  Frame(15.1);
  Frame();
  EXPECT_FALSE(Blackout());
  // The answer, whenever it comes, marks the launch applied.
  silent.Answer(EMessageStatus::TimeOut);
  Frame();
  EXPECT_TRUE(Lobby::LaunchGameApplied());
  // The scene is still loaded here and TearDown unloads it after `silent` is gone, so the API
  // pointer goes back to the fixture's first.
  View::UI::LobbyRoot::Internal::Api = &api;
}

// The forwarder gets a shortened hash and the name of the login type, joined by an underscore;
// neither the session name nor the login key appears in the expected values.
TEST_F(LobbyTest, TheLogForwarderHoldsADigestOfTheSessionAndTheLoginTypeSetOnChangeOnly) {
  using Network::Stack::HttpPeer;
  // The session arrives as the profile server names it in a reply.
  Network::Stack::Testing::FakeNetworkManager network;
  Network::Stack::Testing::RecordingLayer above;
  HttpPeer peer([] { return std::string("https://lobby.test/profile/x"); }, 0, &network);
  peer.SetReceiver(&above);
  // Feeds a reply body to the peer as if it had come over the network. The header must carry the
  // body's exact size, which is a 16-bit field.
  const auto nameSession = [&](std::string_view body) {
    Network::Stack::MessageHeader header;
    header.BodySize = static_cast<std::uint16_t>(body.size());
    peer.Receive(header, Network::Stack::Testing::Bytes(body), 0);
  };
  HttpPeer::Internal::ResetSessionForTests();
  nameSession(R"({"session":"S-secret-1"})");
  Network::NetworkManager::UserAuthorizedId =
      Profile::Store::ConnectionId(Profile::Store::ETypeConnection::Facebook, "fb-login-key");
  Platform::GameObject* holder = Make("LogForwarder");
  auto* forwarder = holder->AddComponent<Integrations::SyslogClient>();
  // Ref has to give this very component, or the checks below would look at a forwarder that is not
  // the one in use.
  ASSERT_EQ(Integrations::SyslogClient::Ref(), forwarder);

  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  Frames(12);
  ASSERT_TRUE(lobby->StartFinished());
  // The first 16 hex digits of SHA-256("S-secret-1"), then the login type alone.
  EXPECT_EQ(forwarder->SessionUid(), "3d0171c5a564ecde_Facebook");
  EXPECT_EQ(forwarder->Prefix(), "[Local]") << "neither value is forwarded";

  // Unchanged: the lobby does not set it again, whatever the forwarder holds meanwhile.
  forwarder->SetSessionUid("held");
  Frames(3);
  EXPECT_EQ(forwarder->SessionUid(), "held");
  // A new session, then no login: set again each time.
  nameSession(R"({"session":"S-secret-2"})");
  Frame();
  EXPECT_EQ(forwarder->SessionUid(), "ed93262f3e2b4cdc_Facebook");
  Network::NetworkManager::UserAuthorizedId.reset();
  Frame();
  EXPECT_EQ(forwarder->SessionUid(), "ed93262f3e2b4cdc_none");
}

TEST_F(LobbyTest, ATimerThatStaysPastAfterAnOkBacksOffInsteadOfAskingEveryHalfSecond) {
  // A timer box long due: the server answers Ok, yet the cache keeps it past (a device clock ahead).
  Profile::Store::LootStore::BoxStore box;
  box.Type = GDI::EntityType::FromUid(0xB001);
  // Ticks are 100 ns, so 3600 s times 10,000,000 puts the target one hour in the past. The LL
  // suffix keeps the product, 36,000,000,000, out of 32-bit range.
  box.SetTargetTime(Lumora::DateTime(Profile::Store::ProfileTime::UtcNow().Ticks - 3600LL * 10'000'000,
                                     Lumora::DateTimeKind::Utc));
  profile->LootMut().SetTimerBox(0, box);
  Load();
  for (int i = 0; i < 600; ++i) Frame(0.5);  // five minutes
  const int calls = Count(api.Calls, "CheckTimers");
  // Both bounds matter: the lobby must go on asking, yet 16 calls in 300 s is no more than one
  // every 19 s or so on average.
  EXPECT_GE(calls, 3);
  EXPECT_LE(calls, 16);  // every 500 ms would be about 300
}

// The online road over a recording match maker whose final status the test delivers.
class LaunchTest : public LobbyTest {
 protected:
  // The match maker, its cache and the handler hook are in place before the scene loads. Once the
  // start is over the recorded calls are cleared, so the tests count only the launches they make.
  void SetUp() override {
    LobbyTest::SetUp();
    View::UI::LobbyRoot::Internal::MatchMaker = &matchMaker;
    View::UI::LobbyRoot::Internal::MatchMakerCache = &cache;
    // Handlers are stored, not called, so a test chooses the status and the moment, or never
    // answers at all.
    View::UI::LobbyRoot::Internal::LastMatchMakerResult = [this](View::UI::LobbyRoot::StatusHandler handler) {
      handlers.push_back(std::move(handler));
    };
    logToken = Common::Engine::Game::AddGameLog(
        [this](Common::Engine::GameNotificationType, const std::string& text) { gameLog.push_back(text); });
    lobby = Load();
    Frames(15);
    matchMaker.Calls.clear();
  }
  void TearDown() override {
    // The callback captures this fixture, so it is removed before the fixture goes away.
    Common::Engine::Game::RemoveGameLog(logToken);
    LobbyTest::TearDown();
  }
  // Gives the first multiplayer match that does not launch offline and has settings for the
  // player's level, or None when there is no such match.
  GDI::EntityType AnyMatch() const {
    const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
    for (const GDI::Matches::MatchInfo* match : group->GetMatches())
      if (!match->LaunchOffline() && match->HaveSettingsForLevel(profile->Stats().Level()))
        return match->Type();
    return GDI::EntityType::None;
  }

  // The overrides hold plain pointers to this and to the cache. Both are members, so they outlive
  // TearDown, where those pointers are reset.
  Profile::Api::Testing::RecordingMatchMaker matchMaker;
  Profile::MatchMakerCache cache;
  std::vector<View::UI::LobbyRoot::StatusHandler> handlers;
  std::vector<std::string> gameLog;
  Lumora::EventToken logToken = 0;
  Lobby* lobby = nullptr;
};

// Both taps come before any frame runs, so the second is refused from the moment the first is
// accepted. The single stored handler confirms that one request is waiting, and its Ok ends the
// launch and the blackout.
TEST_F(LaunchTest, AnOkStartHandsOverToTheRootAndASecondTapWhileItRunsSendsNothing) {
  const GDI::EntityType match = AnyMatch();
  ASSERT_NE(match, GDI::EntityType::None);
  lobby->StartMatch(profile->Uid(), match);
  lobby->StartMatch(profile->Uid(), match);  // a second tap
  EXPECT_EQ(Count(matchMaker.Calls, "StartMatch"), 1);
  EXPECT_TRUE(_log.Contains("[Lobby] - StartMatch: a launch is already running"));
  EXPECT_EQ(cache.LastBattleVariant.MatchId(), match);
  ASSERT_EQ(handlers.size(), 1u);
  Frames(3);
  EXPECT_TRUE(Blackout());
  EXPECT_TRUE(lobby->IsLaunching());
  handlers[0](EMessageStatus::Ok);
  Frames(2);
  EXPECT_FALSE(lobby->IsLaunching());
  EXPECT_FALSE(Blackout());
  EXPECT_TRUE(_log.Contains("[ChooseMatchWindow]-[StartMatch] Match maker return result Ok"));
}

// Covers a time-out that the server reports and one that the lobby reaches by itself; both log the
// same message. The second launch also shows that the first left nothing running.
TEST_F(LaunchTest, ATimeOutOrNoAnswerWarnsAndStaysAndALateStatusChangesNothing) {
  const GDI::EntityType match = AnyMatch();
  lobby->StartMatch(profile->Uid(), match);
  handlers[0](EMessageStatus::TimeOut);
  Frames(2);
  EXPECT_FALSE(Blackout());
  EXPECT_NE(std::find(gameLog.begin(), gameLog.end(), "respond - TimeOut"), gameLog.end());
  EXPECT_EQ(GameView::Lobby(), lobby);

  // No answer at all: the wait ends with the 33 s blackout, as a time-out.
  gameLog.clear();
  lobby->StartMatch(profile->Uid(), match);
  ASSERT_EQ(handlers.size(), 2u);
  Frame(20.0);
  EXPECT_TRUE(lobby->IsLaunching());
  // 20 s plus 14 s makes 34 s, just past the 33 s limit, while the check after 20 s shows that the
  // wait does not end early.
  Frame(14.0);
  Frames(2);
  EXPECT_FALSE(lobby->IsLaunching());
  // The list was emptied before this launch, so the message cannot be the one from the first.
  EXPECT_NE(std::find(gameLog.begin(), gameLog.end(), "respond - TimeOut"), gameLog.end());
  handlers[1](EMessageStatus::Ok);  // late: the routine has ended
  Frames(2);
  // No other handler in this test was given Ok, so this line could only come from the late status.
  EXPECT_FALSE(_log.Contains("Match maker return result Ok"));
}

// Both launches are refused with a log line of their own, and the last two checks show that
// neither reached the match maker nor left a blackout up.
TEST_F(LaunchTest, OfflineRoadsLogAMatchWithoutSettingsAndAnUnknownId) {
  View::UI::LobbyRoot::Internal::Online = false;
  lobby->StartMatch(profile->Uid(), GDI::EntityType::FromUid(0xC0FF));
  EXPECT_TRUE(_log.Contains("[Lobby] - StartMatchCore: unknown match"));
  const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
  for (const GDI::Matches::MatchInfo* info : group->GetMatches()) {
    // Skips the matches the player could launch; the first one without settings for the level is
    // tried, and the loop stops there.
    if (info->HaveSettingsForLevel(profile->Stats().Level())) continue;
    lobby->StartMatch(profile->Uid(), info->Type());
    EXPECT_TRUE(_log.Contains("Incorrect match to launch."));
    break;
  }
  EXPECT_TRUE(matchMaker.Calls.empty());
  EXPECT_FALSE(Blackout());
}

}  // namespace
}  // namespace Korvane::Testing
