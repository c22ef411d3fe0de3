// Tests of the login flows, the attribution events and the tracker start, over the scripted SDK stand-ins.
#include <gtest/gtest.h>

#include "telemetry/analytics/analytics_fixture_test.h"
#include "social/attribution.h"
#include "social/auth.h"
#include "social/login_sdks.h"
#include "platform/log_output.h"

namespace Korvane::Integrations {
namespace {

class SocialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::path(KORVANE_TEST_TMP) /
           ("social_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(_dir);
    ::Platform::Preferences::SetFilePath((_dir / "prefs.json").string());
    Reset();
    Analytics::SetGameDataProvider(&_provider);
    AppsFlyerIntegration::SetEnabled(true);  // attribution reports are visible
  }
  void TearDown() override {
    ::Platform::SceneManager::ResetMainForTests();
    Reset();
    ::Platform::Preferences::ResetForTests();
    std::filesystem::remove_all(_dir);
  }
  static void Reset() {
    ::Platform::TaskScheduler::Main().Reset();
    PulsegridIntegration::Internal::ResetForTests();
    AppsFlyerIntegration::Internal::ResetForTests();
    FacebookSdk::ResetForTests();
    AppleAuthSdk::ResetForTests();
    PlayGamesSdk::ResetForTests();
    TrackerSdk::ResetForTests();
    SocialIntegration::DoGoogleSilentLogin.reset();
    SocialSettings::Current() = {};
    ::Platform::Clock::ResetDefault();
  }
  // An Auth with its three providers, created and started.
  Auth* MakeAuth() {
    auto* object = ::Platform::GameObject::Create("Auth", &::Platform::SceneManager::Main().ActiveScene());
    auto* auth = object->AddComponent<Auth>();
    auth->_fb = object->AddComponent<FBIntegration>();
    auth->_appleAuth = object->AddComponent<AppleAuthIntegration>();
    auth->_social = object->AddComponent<SocialIntegration>();
    Frames(1);
    return auth;
  }
  static void Frames(int count, double seconds = 0.02) {
    for (int i = 0; i < count; ++i) ::Platform::FrameLoop::Main().StepFrame(seconds);
  }
  std::vector<std::string> Registrations() const {
    std::vector<std::string> platforms;
    for (const auto& e : AttributionSdk::Current().Events) {
      if (e.Name == "af_complete_registration ") platforms.push_back(e.Values->at("af_platform"));
    }
    return platforms;
  }
  // Set by the login events, which need the provider: shows that analytics heard the login.
  static bool AnalyticsReported() { return ::Platform::Preferences::GetInt("Pulsegrid/LoggedIn") == 1; }

  std::filesystem::path _dir;
  Testing::FakeProvider _provider;
  std::vector<LoginResult> _results;
  LoginCallback Collect() {
    return [this](const LoginResult& r) { _results.push_back(r); };
  }
};

TEST_F(SocialTest, SecondAuthDestroysItself) {
  Auth* first = MakeAuth();
  ::Platform::LogCapture log;
  auto* object = ::Platform::GameObject::Create("Auth2", &::Platform::SceneManager::Main().ActiveScene());
  object->AddComponent<Auth>();
  EXPECT_EQ(Auth::Ref(), first);
  EXPECT_TRUE(log.Contains("[Auth] - Awake: Already initialized"));
}

TEST_F(SocialTest, FacebookCancelGivesUserDeclinedAndReportsNothing) {
  MakeAuth();
  FacebookSdk::Current().Script = {{true, "", {}}};
  [[maybe_unused]] auto task = Auth::LoginFB(Collect());
  Frames(3);
  ASSERT_EQ(_results.size(), 1u);
  EXPECT_EQ(_results[0].Error, "user_declined");
  EXPECT_EQ(FacebookSdk::Current().LastPermissions, (std::vector<std::string>{"public_profile"}));
  EXPECT_TRUE(Registrations().empty());
  EXPECT_FALSE(AnalyticsReported());
}

TEST_F(SocialTest, FacebookProfileFailureKeepsTheLoginAndIsStillReported) {
  MakeAuth();
  FacebookSdk::Current().Script = {{false, "", {{"access_token", "tok"}, {"user_id", "u1"}}},
                                   {false, "graph failed", {}}};
  [[maybe_unused]] auto task = Auth::LoginFB(Collect());
  Frames(3);
  ASSERT_EQ(_results.size(), 1u);
  EXPECT_EQ(_results[0].Error, "graph failed");
  EXPECT_EQ(_results[0].AccessToken, "tok");
  EXPECT_EQ(_results[0].UserId, "u1");
  EXPECT_EQ(_results[0].Proof, "tok") << "the proof goes to the caller";
  EXPECT_EQ(FacebookSdk::Current().Queries,
            (std::vector<std::string>{"me?fields=first_name,last_name,name,middle_name,short_name"}));
  EXPECT_EQ(Registrations(), (std::vector<std::string>{"FB"}));
}

TEST_F(SocialTest, FacebookRefusesASecondLoginAndAnUnansweredOneTimesOut) {
  MakeAuth();
  SocialSettings::Current().LoginWaitSeconds = 10;
  ::Platform::LogCapture log;
  [[maybe_unused]] auto first = Auth::LoginFB(Collect());
  [[maybe_unused]] auto second = Auth::LoginFB(Collect());
  EXPECT_TRUE(log.Contains("[FBIntegration] - Login: previous call is not complete yet"));
  Frames(2, 11.0);
  ASSERT_EQ(_results.size(), 1u);
  EXPECT_EQ(_results[0].Error, "timeout");
  FacebookSdk::Current().Deliver({false, "", {{"user_id", "late"}}});  // a late answer changes nothing
  FacebookSdk::Current().Script = {{true, "", {}}};
  [[maybe_unused]] auto third = Auth::LoginFB(Collect());
  Frames(2);
  ASSERT_EQ(_results.size(), 2u) << "the busy flag was released";
  EXPECT_EQ(_results[1].Error, "user_declined");
}

TEST_F(SocialTest, PlayGamesRetriesFourTimesThenCallsBackOnce) {
  MakeAuth();
  PlayGamesSdk::Current().Script.assign(4, PlayGamesAnswer{false, "", "", "no network", "", false});
  ::Platform::LogCapture log;
  [[maybe_unused]] auto task = Auth::LoginPlatform(Collect());
  Frames(10);
  ASSERT_EQ(_results.size(), 1u);
  EXPECT_EQ(_results[0].Error, "error");
  EXPECT_EQ(_results[0].ErrorDescription, "no network");
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(log.Contains("[SocialIntegration] - Login: Login attempt " + std::to_string(i)));
    EXPECT_TRUE(log.Contains("[SocialIntegration] - Login: Fail attempt " + std::to_string(i) +
                             ": error; no network"));
  }
  EXPECT_EQ(PlayGamesSdk::Current().Authentications, 4);
  EXPECT_EQ(Registrations(), (std::vector<std::string>{"PlayServices"}));
  EXPECT_FALSE(AnalyticsReported()) << "a failed login is no login event";
}

TEST_F(SocialTest, PlayGamesSuccessAndSilentLoginFollowsTheInitData) {
  MakeAuth();
  PlayGamesSdk::Current().Script = {{true, "g1", "Ann", "", "code", true}};
  [[maybe_unused]] auto task = Auth::LoginPlatform(Collect());
  Frames(2);
  ASSERT_EQ(_results.size(), 1u);
  EXPECT_EQ(_results[0].UserId, "g1");
  EXPECT_EQ(_results[0].Nickname, "Ann");
  EXPECT_EQ(_results[0].Underage, true);
  EXPECT_EQ(_results[0].Proof, "code");
  EXPECT_TRUE(AnalyticsReported());
  Frames(5);
  EXPECT_TRUE(PlayGamesSdk::Current().Activated);
  SocialIntegration::DoGoogleSilentLogin = false;
  Frames(3);
  EXPECT_EQ(PlayGamesSdk::Current().SilentAuthentications, 0);
}

TEST_F(SocialTest, AppleWithoutNamesAndItsBusyGuard) {
  AppleAuthSdk::Current().Supported = true;
  AppleAuthSdk::Current().NextCredential =
      AppleCredential{"apple-user", {}, {}, {}, {}, {}, {}, "", "id-token"};
  MakeAuth();
  ::Platform::LogCapture log;
  [[maybe_unused]] auto task = Auth::LoginApple(Collect());
  [[maybe_unused]] auto again = Auth::LoginApple(Collect());
  EXPECT_TRUE(log.Contains("[AppleAuthIntegration] - Login: previous call is not complete yet"));
  Frames(4);
  ASSERT_EQ(_results.size(), 1u);
  EXPECT_EQ(_results[0].UserId, "apple-user");
  EXPECT_EQ(_results[0].Name, "");
  EXPECT_EQ(_results[0].FirstName, "");
  EXPECT_EQ(AppleAuthSdk::Current().LastOptions, 3);
  EXPECT_EQ(Registrations(), (std::vector<std::string>{"SignInWithApple"}));
}

TEST_F(SocialTest, WithoutAuthTheCallerGetsAnError) {
  [[maybe_unused]] auto task = Auth::LoginFB(Collect());
  ASSERT_EQ(_results.size(), 1u);
  EXPECT_EQ(_results[0].Error, "auth_unavailable");
}

TEST_F(SocialTest, AttributionEventsAndTheirValues) {
  AppsFlyerIntegration::LevelAchieved(7, 120, 3500);
  AppsFlyerIntegration::CompleteRegistration("PlayServices");
  AppsFlyerIntegration::EnableUnistallHandling("push-token");
  const auto& events = AttributionSdk::Current().Events;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Name, "af_level_7_achieved");
  EXPECT_EQ(*events[0].Values,
            (std::map<std::string, std::string>{{"af_hard_money", "120"}, {"af_soft_money", "3500"}}));
  EXPECT_EQ(events[1].Name, "af_complete_registration ");
  EXPECT_EQ(AttributionSdk::Current().UninstallTokens, (std::vector<std::string>{"push-token"}));
  AttributionSdk::Current().FailSends = true;
  ::Platform::LogCapture log;
  EXPECT_NO_THROW(AppsFlyerIntegration::TutorialSkip());
  // The failed send is reported once, as an error, and no event was recorded for it.
  std::vector<std::string> reported;
  for (const auto& entry : log.Entries())
    if (entry.IsException) reported.push_back(entry.Message);
  ASSERT_EQ(reported.size(), 1u) << ::testing::PrintToString(log.Messages());
  EXPECT_NE(reported[0].find("attribution SDK: event send failed"), std::string::npos) << reported[0];
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(SocialTest, AttributionStartsAfterPreload100AndSendsUserCreateOncePerInstall) {
  AppsFlyerIntegration::Internal::ResetForTests();
  EngineDevice::SetDeviceUniqueIdentifier("device-id");
  auto start = [&] {
    auto* object = ::Platform::GameObject::Create("AF", &::Platform::SceneManager::Main().ActiveScene());
    object->AddComponent<AppsFlyerIntegration>();
  };
  start();
  Frames(3);
  AppsFlyerIntegration::TutorialStart();
  EXPECT_TRUE(AttributionSdk::Current().Events.empty()) << "dropped before the SDK starts";
  EXPECT_EQ(AppsFlyerIntegration::GetDeviceId(), "device-id");
  Analytics::Preload(100);
  Frames(3, 0.3);
  Frames(5, 0.3);
  EXPECT_TRUE(AppsFlyerIntegration::Enabled());
  EXPECT_EQ(AppsFlyerIntegration::GetDeviceId(), AttributionSdk::Current().AttributionId);
  const auto& events = AttributionSdk::Current().Events;
  ASSERT_GE(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "af_user_create");
  EXPECT_EQ(events.back().Name, "af_tutorial_start");

  // Next start of the app: no second user_create.
  ::Platform::SceneManager::ResetMainForTests();
  ::Platform::TaskScheduler::Main().Reset();
  AppsFlyerIntegration::Internal::ResetForTests();
  start();
  Frames(8, 0.3);
  for (const auto& e : AttributionSdk::Current().Events) EXPECT_NE(e.Name, "af_user_create");
}

TEST_F(SocialTest, TrackerStartsWithTheAndroidKeyAndTheAdapterForwards) {
  auto* object = ::Platform::GameObject::Create("Tracker", &::Platform::SceneManager::Main().ActiveScene());
  object->AddComponent<MyTrackerIntegration>();
  object->AddComponent<Ads>();
  object->AddComponent<IronSourceIntegration>();
  Frames(1);
  EXPECT_TRUE(TrackerSdk::Current().Initialized);
  EXPECT_EQ(TrackerSdk::Current().Key, "50312967430158627093");
  NotificationIntegrations adapter;
  adapter.SetDynamicLink("korvane://x?MediaSource=m");
  EXPECT_EQ(Analytics::DynamicLink(), "korvane://x?MediaSource=m");
  adapter.OpenFromPushNotification("msg-1");
  EXPECT_EQ(AttributionSdk::Current().Events.back().Values->at("af_notification_id"), "msg-1");
}

}  // namespace
}  // namespace Korvane::Integrations
