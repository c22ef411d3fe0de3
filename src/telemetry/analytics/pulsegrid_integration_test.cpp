// Tests of the analytics client and facade: single instance and start-up, the pause rule, identity,
// record JSON, common sections, and the session events as the local collector receives them.
#include <gtest/gtest.h>

#include "core/game_notifications_manager.h"
#include "telemetry/analytics/analytics_fixture_test.h"
#include "telemetry/analytics/pulsegrid_state.h"
#include "platform/log_output.h"

namespace Korvane::Integrations {
namespace {

using Testing::AnalyticsFixture;
using Testing::ReceivedEvent;

// Drives the analytics client and facade through their static calls and checks what the fixture's
// local collector receives. Tests of sent events create the client, set the game data provider,
// wait for the two start-up events, then act and wait again. The counts given to WaitForEvents are
// running totals, so indexes 0 and 1 are install_client and hardware, and a test's own events
// begin at index 2. Session, preferences, clock and platform are shared state, so the order of
// calls inside a test matters. The plain TEST cases at the top need none of this and check text
// conversions directly.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Keeps arrival order, so one comparison checks both which events came and in what sequence.
std::vector<std::string> Names(const std::vector<ReceivedEvent>& events) {
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.Name);
  return names;
}

// [SECTION] Record JSON

TEST(PulsegridJson, CompactDeclaredOrderNullsGuidsAndShortestFloats) {
  PulsegridDataModel::UI::Actions::ActionsSection record;
  // Parsed from upper case, while the expected text is lower case: the writer sets the case, not
  // the input.
  record.PlaceKey = *Lumora::Guid::TryParse("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
  record.ActionDate = -5;
  record.Action = "";
  record.XPosition = 0.1f;
  record.YPosition = 2.0f;
  // PlaceName was never set and Action was set to an empty text, so the expected string tells the
  // two apart: null against "". 2.0f comes out as 2 because the shortest form drops the fraction.
  EXPECT_EQ(
      Pulsegrid::ToJson(record),
      R"({"PlaceKey":"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9","ActionDate":-5,"PlaceName":null,"Action":"",)"
      R"("XPosition":0.1,"YPosition":2})");
  // The named constant of the Tech section is not written.
  EXPECT_EQ(Pulsegrid::ToJson(PulsegridDataModel::Common::TechSection{}),
            R"({"Version":0,"AppKey":null,"IsProfileServer":false,"EventDate":0})");
}

TEST(PulsegridJson, FloatsReadBackEqualAndNonFiniteIsWrittenAsZero) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so that literal is already 16777216 before it
  // is written. The last two values have large exponents of either sign.
  for (const float value : {0.1f, 1.0f / 3.0f, 16777217.0f, 1e-30f, -2.5e12f}) {
    PulsegridDataModel::Common::Vector3 v{value, 0, 0};
    const auto json = nlohmann::json::parse(Pulsegrid::ToJson(v));
    EXPECT_EQ(json["x"].get<float>(), value);
  }
  ::Platform::LogCapture log;
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  // NaN and infinity are both replaced, while the finite z beside them is kept. The result stays
  // valid JSON with all three fields.
  PulsegridDataModel::Common::Vector3 bad{std::numeric_limits<float>::quiet_NaN(), INFINITY, 1};
  EXPECT_EQ(Pulsegrid::ToJson(bad), R"({"x":0,"y":0,"z":1})");
  EXPECT_TRUE(log.Contains("field x is not a finite number"));
}

// [SECTION] Identity and queries

TEST(PulsegridIdentity, InstallIdFromADeviceIdentifier) {
  // Exactly 32 hexadecimal digits are kept as the id itself, put in lower case and split by dashes
  // into groups of 8, 4, 4, 4 and 12.
  const std::string id = Pulsegrid::InstallIdFrom("0123456789ABCDEF0123456789abcdef");
  EXPECT_EQ(id, "01234567-89ab-cdef-0123-456789abcdef");
  // None of these is 32 hexadecimal digits: empty, too short, 32 characters ending in 'g', and 40
  // valid digits. Each must still give a GUID, and the same one on a second call, or one device
  // would look like several installs.
  for (const std::string& odd :
       std::vector<std::string>{"", "short", "0123456789abcdef0123456789abcdeg", std::string(40, 'f')}) {
    const std::string derived = Pulsegrid::InstallIdFrom(odd);
    EXPECT_EQ(derived.size(), 36u) << odd;
    EXPECT_TRUE(Lumora::Guid::TryParse(derived).has_value()) << odd;
    EXPECT_EQ(derived, Pulsegrid::InstallIdFrom(odd)) << "stable across starts";
  }
  // A fixed fallback id would pass every check in the loop above; this line rules it out.
  EXPECT_NE(Pulsegrid::InstallIdFrom("a"), Pulsegrid::InstallIdFrom("b"));
}

TEST(PulsegridIdentity, DeviceAndPlayerNamesLoseApostrophesAndBrackets) {
  // The three characters are removed, not replaced, and the space between the words stays.
  EXPECT_EQ(PulsegridIntegration::EscapeStringForCassandra("Bob's [Phone]"), "Bobs Phone");
  EXPECT_EQ(PulsegridIntegration::EscapeStringForCassandra(""), "");
}

// Adds nothing to the fixture; it gives these tests their own suite name and lets their bodies
// reach members such as _collector and _provider.
class PulsegridClientTest : public AnalyticsFixture {};

TEST_F(PulsegridClientTest, SecondComponentDestroysItselfAndTheFirstStays) {
  PulsegridIntegration* first = CreateClient();
  const std::string session = PulsegridIntegration::SessionKey();
  ASSERT_EQ(session.size(), 36u);
  auto* object = ::Platform::GameObject::Create("Second", &::Platform::SceneManager::Main().ActiveScene());
  // Held through an ObjectRef because the component is expected to destroy itself, and a raw
  // pointer could not be asked afterwards whether it is still alive.
  const ::Platform::ObjectRef<PulsegridIntegration> second(object->AddComponent<PulsegridIntegration>());
  Frame();
  EXPECT_EQ(PulsegridIntegration::Ref(), first);
  EXPECT_FALSE(second.IsAlive());
  // A duplicate that opened a session of its own would show here as a changed key.
  EXPECT_EQ(PulsegridIntegration::SessionKey(), session);
  EXPECT_EQ(first->CachePath(), CachePath());
  EXPECT_EQ(Analytics::SessionKey(), session) << "the low identity that messaging reads";
}

TEST_F(PulsegridClientTest, FirstStartSendsInstallThenHardwareOnceTheProviderExists) {
  CreateClient();
  // Several frames run without a provider, so the zero count shows that start-up is waiting and
  // not merely that it has had no time to send.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(_collector.Count(), 0u) << "start-up waits for the provider";
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Names(_collector.Events()), (std::vector<std::string>{"install_client", "hardware"}));
  EXPECT_EQ(::Platform::Preferences::GetInt("Pulsegrid/FirstLaunch"), 1);

  const auto install = _collector.Events()[0].Main();
  // Keys reads an ordered_json, so this checks the order of the sections as well as their
  // presence.
  EXPECT_EQ(Keys(install),
            (std::vector<std::string>{"Tech", "Application", "Identifiers", "User", "UserProgress",
                                      "Hardware", "Session", "Transition", "Game", "Network"}));
  EXPECT_EQ(install["Tech"]["AppKey"], "3C5A1F92-D4B7-4E60-9F28-B1E7C034A6D9")
      << "Linux player: the Android key";
  EXPECT_EQ(install["Application"]["VersionGD"], "17");
  EXPECT_EQ(install["Game"]["Level"], 7);
  EXPECT_EQ(install["Game"]["CategoryBabyStep"], "main");
  const auto hardware = _collector.Events()[1].Main();
  // Fields are written even when they hold nothing, so this count changes only when a field is
  // added to or removed from the section.
  EXPECT_EQ(hardware["Hardware"]["Graphical"].size(), 45u);
  EXPECT_EQ(hardware["Hardware"]["OS"]["Platform"], "Android");
  EXPECT_EQ(hardware["Hardware"]["Device"]["ScreenResolution"], (nlohmann::json{{"X", 2340}, {"Y", 1080}}));
}

TEST_F(PulsegridClientTest, AdvertisingIdIsThePlatformsOrOneStoredGuid) {
  CreateClient();
  Frame();
  const std::string stored = PulsegridIntegration::AdvertisingId();
  ASSERT_TRUE(Lumora::Guid::TryParse(stored).has_value());
  // The text and GUID accessors must agree whenever the id has GUID form.
  EXPECT_EQ(PulsegridIntegration::AdvertisingIdGuid().ToString(), stored);
  // Next start over the same preferences: the same id.
  ::Platform::SceneManager::ResetMainForTests();
  ResetAll();
  Analytics::SetPulsegridAnalyticsHost(_collector.Host());
  CreateClient();
  Frame();
  EXPECT_EQ(PulsegridIntegration::AdvertisingId(), stored);

  ::Platform::SceneManager::ResetMainForTests();
  ResetAll();
  ::Platform::Application::SetAdvertisingIdAnswer({true, "ad-123", true, ""});
  // Third start: the platform now supplies an id, and it takes precedence over the GUID already
  // stored by the first start.
  CreateClient();
  Frame();
  EXPECT_EQ(PulsegridIntegration::AdvertisingId(), "ad-123");
  EXPECT_TRUE(PulsegridIntegration::AdvertisingIdGuid().IsEmpty()) << "not a GUID";
}

TEST_F(PulsegridClientTest, PauseOfExactly300SecondsKeepsTheSession301StartsOne) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  const std::string session = PulsegridIntegration::SessionKey();

  ::Platform::Application::SetPaused(true);
  ::Platform::Clock::Default().AdvanceRealTime(300.0);
  ::Platform::Application::SetPaused(false);
  EXPECT_EQ(PulsegridIntegration::SessionKey(), session);

  // Pause and focus both arrive, then both resume notifications: one new session at most.
  ::Platform::Application::SetPaused(true);
  ::Platform::Application::SetFocused(false);
  ::Platform::Clock::Default().AdvanceRealTime(301.0);
  ::Platform::Application::SetFocused(true);
  // Read between the two resume notifications. Regaining focus alone must already have opened the
  // new session, and the SetPaused(false) that follows must not open another.
  const std::string second = PulsegridIntegration::SessionKey();
  ::Platform::Application::SetPaused(false);
  EXPECT_NE(second, session);
  EXPECT_EQ(PulsegridIntegration::SessionKey(), second);
  ASSERT_TRUE(WaitForEvents(4));
  std::vector<ReceivedEvent> events;
  for (const auto& e : _collector.Events()) {
    if (e.Name != "ping") events.push_back(e);  // 301 s also made the first ping due
  }
  ASSERT_EQ(events.size(), 4u);
  // The test asks for neither event: the new session itself sends the lobby and then the progress
  // slice.
  EXPECT_EQ(events[2].Name, "lobby");
  EXPECT_EQ(events[3].Name, "user_progress_slice");
  const auto lobby = events[2].Main();
  // The lobby must carry the new key, so the key has to change before the event is built.
  EXPECT_EQ(lobby["Identifiers"]["SessionKey"], second);
  EXPECT_TRUE(lobby["Session"]["Login"].get<bool>());
}

TEST_F(PulsegridClientTest, PauseRuleUsesRealTimeNotTheWallClock) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  const std::string session = PulsegridIntegration::SessionKey();
  ::Platform::Application::SetPaused(true);
  ::Platform::Clock::Default().SetUtcNowUnixMilliseconds(::Platform::Clock::DefaultManualUtcMs + 86400000);
  ::Platform::Application::SetPaused(false);
  // The wall clock jumped by 86400000 ms, a whole day against a limit of 300 s, but real time was
  // not advanced, so the pause counts as zero seconds.
  EXPECT_EQ(PulsegridIntegration::SessionKey(), session) << "a clock change is no pause";
}

TEST_F(PulsegridClientTest, TechSectionFollowsTheRuntimePlatform) {
  // No client is created here. GetTechSection is static and looks at the platform on each call, so
  // switching the platform between calls is enough.
  struct Case {
    ::Platform::RuntimePlatform Platform;
    const char* Key;
  };
  for (const Case c :
       {Case{::Platform::RuntimePlatform::Android, "3C5A1F92-D4B7-4E60-9F28-B1E7C034A6D9"},
        Case{::Platform::RuntimePlatform::IPhonePlayer, "5D2B8E17-C4A9-4F63-B8D0-3A7E61F9C2B4"},
        Case{::Platform::RuntimePlatform::WindowsEditor, "6F3A9C2E-B7D4-4A18-9E5C-D2B8F0A7C364"}}) {
    ::Platform::Application::SetPlatform(c.Platform);
    const auto tech = PulsegridIntegration::GetTechSection();
    EXPECT_EQ(tech.AppKey, c.Key);
    EXPECT_EQ(tech.Version, 6);
    // EventDate is in seconds, hence the division by 1000. The clock is set by hand in tests, so
    // this reading equals the one taken inside the call.
    EXPECT_EQ(tech.EventDate, ::Platform::Clock::Default().UtcNowUnixMilliseconds() / 1000);
  }
  ::Platform::LogCapture log;
  ::Platform::Application::SetPlatform(::Platform::RuntimePlatform::WebGLPlayer);
  // An unsupported platform gives a section with default values and a log line instead of a
  // failure; the missing key would be written as null.
  const auto tech = PulsegridIntegration::GetTechSection();
  EXPECT_EQ(tech.Version, 0);
  EXPECT_FALSE(tech.AppKey.has_value());
  EXPECT_TRUE(log.Contains("not supported platform WebGLPlayer"));
}

TEST_F(PulsegridClientTest, DynamicLinkFillsOnlyTheNamedParameters) {
  Analytics::SetDynamicLink("korvane://open?MediaSource=a&Param2=b%20c&x=c&mediasource=z");
  // Names match whole and by case: "MediaSource=a" is taken, the later "mediasource=z" does not
  // override it, and "x" is ignored. Values are percent-decoded, so "b%20c" becomes "b c".
  auto t = PulsegridIntegration::GetTransition();
  EXPECT_EQ(t.MediaSource, "a");
  EXPECT_EQ(t.Param2, "b c");
  // Each operand tests whether the optional holds a value, not what the text is, so even an empty
  // text in one of the four would fail.
  EXPECT_FALSE(t.SourceIdentificator || t.ReflinkName || t.Param1 || t.Param3);
  // This field does not come from the link, which has no such parameter, yet it must be present.
  EXPECT_TRUE(t.AppsflyerId.has_value());

  ::Platform::LogCapture log;
  Analytics::SetDynamicLink("not a uri?MediaSource=a");
  t = PulsegridIntegration::GetTransition();
  // "MediaSource=a" is readable in the text, but a link that fails to parse fills nothing. The
  // exception ends inside GetTransition and reaches only the log.
  EXPECT_FALSE(t.MediaSource.has_value());
  EXPECT_TRUE(log.Contains("[PulsegridIntegration] - GetTransition: EXCEPTION!"));

  // Outside input: an overlong link is not parsed and its log line is capped.
  log.Clear();
  Analytics::SetDynamicLink("korvane://open?MediaSource=a&p=" + std::string(100000, 'x'));
  t = PulsegridIntegration::GetTransition();
  EXPECT_FALSE(t.MediaSource.has_value());
  // The link is over 100000 characters long, so a message that quoted it whole would break this
  // limit. The log was cleared first, so only messages from this call are measured.
  for (const auto& message : log.Messages()) EXPECT_LT(message.size(), 1000u);
}

TEST_F(PulsegridClientTest, IpIsResolvedEachCallWithIPv4AndCachedFiveMinutesWithout) {
  int calls = 0;
  // The flag is true for an IPv4 address. The resolver captures this list and the counter by
  // reference, so a later assignment changes what the next lookup returns.
  std::vector<PulsegridIntegration::Internal::Address> answer{{false, "fe80::1"}, {false, "fe80::2"}};
  PulsegridIntegration::Internal::SetAddressResolver([&] {
    ++calls;
    return answer;
  });
  EXPECT_EQ(PulsegridIntegration::GetIp(), "fe80::1");
  EXPECT_EQ(PulsegridIntegration::GetIp(), "fe80::1");
  // Without an IPv4 address the first entry is returned and cached, so two calls cost one lookup.
  EXPECT_EQ(calls, 1);
  ::Platform::Clock::Default().AdvanceRealTime(301.0);
  PulsegridIntegration::GetIp();
  EXPECT_EQ(calls, 2);
  // The IPv4 address stands second in the list and must still win over the first entry.
  answer = {{false, "fe80::1"}, {true, "10.1.2.3"}};
  ::Platform::Clock::Default().AdvanceRealTime(301.0);
  EXPECT_EQ(PulsegridIntegration::GetIp(), "10.1.2.3");
  EXPECT_EQ(PulsegridIntegration::GetIp(), "10.1.2.3");
  // Two lookups came before, and each of the last two calls adds one: an IPv4 answer is not
  // cached, even within the same second.
  EXPECT_EQ(calls, 4);
}

// [SECTION] Facade

TEST_F(PulsegridClientTest, PreloadSendsOnlyRisingSteps) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  // 0, 10 and 20 each exceed the highest step so far and are sent; the repeated 10 and the 5 are
  // dropped. With the two start-up events that makes five.
  for (const int step : {0, 10, 10, 5, 20}) Analytics::Preload(step);
  ASSERT_TRUE(WaitForEvents(5));
  // Extra frames give a step sent by mistake time to arrive before the list is read.
  for (int i = 0; i < 5; ++i) Frame();
  std::vector<int> steps;
  for (const auto& e : _collector.Events()) {
    if (e.Name == "preload") steps.push_back(e.Main()["Load"]["Step"].get<int>());
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 10, 20}));
  // Only step 100 raises the flag, so it is still false after 20. It is read right after the call,
  // without waiting for delivery.
  EXPECT_FALSE(Analytics::Preload100Raised());
  Analytics::Preload(100);
  EXPECT_TRUE(Analytics::Preload100Raised());
}

TEST_F(PulsegridClientTest, LobbyCarriesInstallLoginAndLaunchFlags) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  Analytics::UI::Lobby();
  Analytics::UI::Lobby();
  ASSERT_TRUE(WaitForEvents(4));
  const auto first = _collector.Events()[2].Main();
  const auto second = _collector.Events()[3].Main();
  EXPECT_EQ(Keys(first),
            (std::vector<std::string>{"Tech", "Application", "User", "UserProgress", "Identifiers",
                                      "Hardware", "Session", "Transition", "Network", "Connection", "Game"}));
  // The date is copied from the event itself, so the check does not depend on its value; the other
  // fields and their order are compared literally.
  EXPECT_EQ(first["Session"].dump(), R"({"SessionDate":)" + first["Session"]["SessionDate"].dump() +
                                         R"(,"IsInstall":true,"Login":true,"Launch":true})");
  // The first lobby uses up all three flags, so a second one in the same session reports them as
  // false.
  EXPECT_FALSE(second["Session"]["IsInstall"].get<bool>());
  EXPECT_FALSE(second["Session"]["Login"].get<bool>());
  EXPECT_FALSE(second["Session"]["Launch"].get<bool>());
  // Both preferences stand at 2 after the lobbies. Other tests here see 1 in FirstLaunch after the
  // install event alone, and 1 in LoggedIn after a login without a lobby.
  EXPECT_EQ(::Platform::Preferences::GetInt("Pulsegrid/FirstLaunch"), 2);
  EXPECT_EQ(::Platform::Preferences::GetInt("Pulsegrid/LoggedIn"), 2);
  EXPECT_EQ(first["User"]["AdvertisingId"], PulsegridIntegration::AdvertisingId()) << "filled in when empty";
  EXPECT_EQ(first["Connection"]["ConnectionType"], "online");
}

TEST_F(PulsegridClientTest, ProgressSliceGoesOncePerProcessWithItsSubevents) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  // The list is optional, so it has to be made present before an item can be added.
  _provider.Lootboxes.Lootboxes.emplace();
  _provider.Lootboxes.Lootboxes->push_back({});
  Analytics::UserProgressSlice();
  Analytics::UserProgressSlice();
  ASSERT_TRUE(WaitForEvents(3));
  for (int i = 0; i < 5; ++i) Frame();
  const auto events = _collector.Events();
  ASSERT_EQ(events.size(), 3u);
  const auto& slice = events[2];
  std::vector<std::string> subevents;
  // Record 0 is the main record; the sub-events follow it as pairs of a name and JSON text.
  for (std::size_t i = 1; i < slice.Records.size(); ++i) subevents.push_back(slice.Records[i].first);
  EXPECT_EQ(subevents,
            (std::vector<std::string>{"Lootboxes", "Contracts", "Weapons", "Equipments", "Perks"}));
  // An item with default values still writes all ten fields, with null for absent text and 0 for
  // numbers.
  EXPECT_EQ(slice.Records[1].second,
            R"([{"ProgressSliceKey":null,"LootboxKey":null,"SlotId":0,"Type":null,)"
            R"("EntityId":0,"EntityName":null,"State":null,"TimeLeft":0,"Currency":null,"Cost":0}])");
  // An absent list is not left out: its sub-event is sent with the text null.
  EXPECT_EQ(slice.Records[2].second, "null");
  EXPECT_EQ(slice.Main()["Resources"]["SoftMoney"], 100);
  EXPECT_EQ(slice.Main()["Identifiers"]["EventKey"].get<std::string>().size(), 36u);
}

TEST_F(PulsegridClientTest, LoginEventsEncodeUserDataAndSkipFailures) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  LoginResult failed;
  failed.Error = "user_declined";
  Analytics::LoginSocial(SocialNetwork::FB, failed);
  // A failed login must not even create the key. It sends no event either: the total of four below
  // is two start-up events plus the two successful logins.
  EXPECT_FALSE(::Platform::Preferences::HasKey("Pulsegrid/LoggedIn"));

  LoginResult ok;
  ok.UserId = "fb-1";
  ok.FirstName = "Ann";
  ok.Email = "ann@example.com";
  // One result serves both calls: its UserId goes out as SocialId for a social login and as
  // PlatformId for a platform login.
  Analytics::LoginSocial(SocialNetwork::FB, ok);
  Analytics::LoginPlatform(Platform::SignInWithApple, ok);
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(::Platform::Preferences::GetInt("Pulsegrid/LoggedIn"), 1);
  const auto social = _collector.Events()[2].Main();
  EXPECT_EQ(_collector.Events()[2].Name, "login_social");
  EXPECT_EQ(social["SocialNetwork"]["SocialNetwork"], "FB");
  EXPECT_EQ(social["User"]["SocialId"], "fb-1");
  // User data is sent in base64, so "Ann" becomes "QW5u". The LastName that was never set is an
  // empty text, not null, and this event carries no Email although the result has one.
  EXPECT_EQ(social["UserData"].dump(), R"({"FirstName":"QW5u","LastName":""})");
  const auto platform = _collector.Events()[3].Main();
  EXPECT_EQ(platform["Platform"]["Platform"], "SignInWithApple");
  EXPECT_EQ(platform["User"]["PlatformId"], "fb-1");
  EXPECT_EQ(platform["UserData"]["Email"], "YW5uQGV4YW1wbGUuY29t");
}

TEST_F(PulsegridClientTest, NotificationBeforeTheRootIsRefusedAndAfterwardsCarriesItsMessages) {
  CreateClient();
  Common::Engine::OsNotificationPackage data;
  data.Identifiers.EventKey = *Lumora::Guid::TryParse("11111111-2222-3333-4444-555555555555");
  data.Notification.Messages.push_back({});
  data.Notification.Messages[0].Message = "Come back";
  // With no provider set the package is refused, and it is not kept for later: the first event
  // after start-up is the push sent below.
  EXPECT_FALSE(Analytics::OsNotification(data));
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_TRUE(Analytics::PushNotification(data));
  ASSERT_TRUE(WaitForEvents(3));
  const auto events = _collector.Events();
  const auto& push = events[2];
  EXPECT_EQ(push.Name, "push_notification");
  // The caller's own key goes out unchanged instead of a newly made one.
  EXPECT_EQ(push.Main()["Identifiers"]["EventKey"], "11111111-2222-3333-4444-555555555555");
  ASSERT_EQ(push.Records.size(), 2u);
  EXPECT_EQ(push.Records[1].first, "Messages");
  // A sub-event holds its list as JSON text, so it needs a parse of its own.
  EXPECT_EQ(nlohmann::json::parse(push.Records[1].second)[0]["Message"], "Come back");
}

TEST_F(PulsegridClientTest, WindowOpenReportsTheVisitAndAPlace) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  Analytics::UI::WindowOpen("Arsenal");
  ::Platform::Application::SetPointerPosition({1170.0f, 540.0f});
  // The pointer is at 1170, 540 on the 2340 by 1080 screen that the hardware test expects, so both
  // positions come out as 0.5.
  PulsegridIntegration::UIAction("Buy");
  PulsegridIntegration::UIPlacesClosed();
  EXPECT_FALSE(PulsegridIntegration::UIAction("Buy")) << "no place, no action";
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(::Platform::Application::ScreenVisits(), (std::vector<std::string>{"Arsenal"}));
  const auto place = _collector.Events()[2].Main();
  const auto action = _collector.Events()[3].Main();
  EXPECT_EQ(place["Actions"]["Place"], "Arsenal");
  // The action refers to its place by the key of the place event, so that key must be kept until
  // the places are closed.
  EXPECT_EQ(action["Actions"]["PlaceKey"], place["Identifiers"]["EventKey"]);
  EXPECT_EQ(action["Actions"]["PlaceName"], "Arsenal");
  EXPECT_FLOAT_EQ(action["Actions"]["XPosition"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(action["Actions"]["YPosition"].get<float>(), 0.5f);
}

TEST_F(PulsegridClientTest, FacadeNeverFailsItsCaller) {
  // No client and no provider: every operation returns normally.
  ::Platform::LogCapture log;
  Analytics::Preload(0);
  Analytics::UI::Lobby();
  Analytics::UI::WindowOpen("Home");
  Analytics::UserProgressSlice();
  Analytics::LoginPlatform(Platform::PlayServices, LoginResult{});
  // The cast forces a raw 9 into the enum; the call must return normally and leave a log line.
  Analytics::FPS::SwitchCollector(static_cast<Analytics::FPS::FPSCollector>(9));
  EXPECT_EQ(_collector.Count(), 0u);
  EXPECT_TRUE(log.Contains("collector"));
  EXPECT_EQ(Analytics::InstallId().size(), 36u);
}

TEST_F(PulsegridClientTest, PingWaitsFiveMinutesAndForTheEndOfAPause) {
  CreateClient();
  Analytics::SetGameDataProvider(&_provider);
  ASSERT_TRUE(WaitForEvents(2));
  // 200 s before the pause and 150 s within it make 350 s, past the five minutes of the ping,
  // though neither part reaches them alone.
  Frame(200.0);
  ::Platform::Application::SetPaused(true);
  Frame(150.0);  // the ping is due; the pause is too short for a new session
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(_collector.Count(), 2u) << "a due ping waits while paused";
  ::Platform::Application::SetPaused(false);
  ASSERT_TRUE(WaitForEvents(3));
  // The held ping is delayed, not dropped, and no lobby comes ahead of it, as one could if the
  // pause had opened a new session.
  EXPECT_EQ(_collector.Events()[2].Name, "ping");
}

}  // namespace
}  // namespace Korvane::Integrations
