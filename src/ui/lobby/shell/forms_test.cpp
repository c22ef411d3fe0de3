// Tests of the support form posting to a loopback HTTPS endpoint (empty fields, bad reply addresses and
// subjects, no connection, server failures logged without the query, a successful send clearing the form,
// one send per press) and of the user-report form on the scripted reporting service.
#include <atomic>
#include <mutex>

#include <nlohmann/json.hpp>

#include "network/network_manager.h"
#include "platform/reachability.h"
#include "platform/web_request_test_server.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/send_email_popup.h"
#include "ui/lobby/shell/user_reporting_popup.h"

namespace Korvane::Testing {
namespace {

using namespace View::UI;  // NOLINT: the classes under test

// Drives the two support forms of the lobby through their public widgets, with the far side
// replaced by something the test controls. The e-mail form sends real HTTPS requests to a server
// inside the test process, whose handler records bodies and answers with a status that the test
// sets; the report form talks to a scripted service whose creates and sends finish when the test
// says so. Both fixtures build the popup's widgets by hand, wire them into its fields and then
// show it. Each resets the process-wide state it touches at both ends, since a leftover client,
// connection state or login would change the next test. A last plain test checks the digest of a
// session.
class SupportForm : public LobbyShellTest {
 protected:
  // The order matters: the default request manager is reset before it is told to trust the
  // server's certificate, since a reset afterwards would drop that trust. The popup must exist
  // before Field is called, because each input becomes a child of its game object, and it is
  // opened once its fields are filled.
  void SetUp() override {
    LobbyShellTest::SetUp();
    Platform::WebRequestManager::ResetDefaultForTests();
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    Platform::Reachability::ResetForTests();
    // The handler runs on the server's own thread while the test body reads, so the bodies are
    // guarded by the mutex and the status is atomic. The body is recorded before the status is
    // applied, so a request answered with 500 still counts as received.
    server.Server().Post("/support", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(mutex);
      bodies.push_back(request.body);
      response.status = status;
      response.set_content("{}", "application/json");
    });
    server.Start();
    popup = Popup<SendEmailPopup>("SendEmail");
    popup->_subject = Field("Subject");
    popup->_body = Field("Body");
    popup->_emailFeedback = Field("Reply");
    // The three messages start inactive, so a test that finds one shown knows that the form showed
    // it.
    popup->_fillFields = Make("FillFields", nullptr, false);
    popup->_successSend = Make("SuccessSend", nullptr, false);
    popup->_failSend = Make("FailSend", nullptr, false);
    popup->_supportEndpoint = server.Url("/support");
    send = Button(popup, "SendEmail");
    profile->InfoMut().Name = "Pilot";
    profile->InfoMut().Uid = 4242;
    popup->Open();
    Frame();
  }
  // The client goes before the server, and the base fixture comes last because the popup and the
  // profile come from it.
  void TearDown() override {
    Platform::WebRequestManager::ResetDefaultForTests();
    server.Stop();
    Platform::Reachability::ResetForTests();
    LobbyShellTest::TearDown();
  }
  Platform::TextInput* Field(const std::string& name) {
    return Make(name, popup->gameObject())->AddComponent<Platform::TextInput>();
  }
  void Fill(const std::string& subject, const std::string& body, const std::string& reply) {
    popup->_subject->SetText(subject);
    popup->_body->SetText(body);
    popup->_emailFeedback->SetText(reply);
  }
  // Pumps the network and the frame loop in turn, since the reply arrives through the poll and the
  // form moves on with the frames. The 200 rounds bound the wait: a send that hangs fails here
  // instead of blocking the run. A fatal assertion leaves this helper alone, so the calling test
  // still goes on to its next line.
  void AwaitSend() {
    for (int i = 0; i < 200 && popup->IsSending(); ++i) {
      Platform::WebRequestManager::Default().WaitAndPoll(50);
      Frame();
    }
    ASSERT_FALSE(popup->IsSending());
  }
  // Returns a copy taken under the lock, so the caller can inspect it while the server thread is
  // still able to append.
  std::vector<std::string> Received() {
    const std::lock_guard lock(mutex);
    return bodies;
  }
  bool Shown(const Platform::ObjectRef<Platform::GameObject>& message) const { return message->activeSelf(); }

  Platform::Testing::TestHttpsServer server;
  std::mutex mutex;
  std::vector<std::string> bodies;
  std::atomic<int> status = 200;
  SendEmailPopup* popup = nullptr;
  Platform::Button* send = nullptr;
};

TEST_F(SupportForm, ASuccessfulSendPostsTheReportOnceThenEmptiesTheFormAndCloses) {
  Fill("Crash", "It froze", "player@example.com");
  send->Press();
  send->Press();  // still on its way: not sent again
  // The blackout is checked a frame after the press and again a frame after the end, because it
  // follows the form's state with the frame step.
  Frame();
  EXPECT_TRUE(Blackout());
  AwaitSend();
  const std::vector<std::string> received = Received();
  ASSERT_EQ(received.size(), 1u);
  const nlohmann::json report = nlohmann::json::parse(received[0]);
  EXPECT_EQ(report["subject"], "Crash");
  EXPECT_EQ(report["replyTo"], "player@example.com");
  EXPECT_EQ(report["nickname"], "Pilot");
  EXPECT_EQ(report["uid"], 4242);
  const std::string text = report["text"];
  // The text has three parts in a fixed order: the build line, the line with nickname and id, then
  // the typed message. The next check cuts at the first line break and compares that piece with
  // the separate build field, so the two cannot drift apart.
  EXPECT_NE(text.find("\nNickname: Pilot, UserId 4242\nMessage: It froze"), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, text.find('\n')), report["build"]);
  EXPECT_TRUE(popup->_subject->text().empty());
  EXPECT_TRUE(popup->_body->text().empty());
  EXPECT_TRUE(popup->_emailFeedback->text().empty());
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(popup->_successSend));
  EXPECT_FALSE(Shown(popup->_failSend));
  Frame();
  EXPECT_FALSE(Blackout());
}

// One empty field out of three is enough to stop the send. There is no AwaitSend here, because the
// refusal has to happen within the press itself.
TEST_F(SupportForm, AnEmptyFieldAsksToFillAndSendsNothing) {
  Fill("Crash", "It froze", "");
  send->Press();
  EXPECT_TRUE(Shown(popup->_fillFields));
  EXPECT_FALSE(popup->IsSending());
  EXPECT_TRUE(Received().empty());
}

// Each case spoils one value and leaves the others good, so a failure points at one rule. The line
// breaks matter because an address or a subject ends up in mail headers, where a new line would
// start another header.
TEST_F(SupportForm, BadInputFailsTheSendWithALogLineAndKeepsTheForm) {
  struct Case {
    const char* name;
    std::string subject;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"not an address", "Crash", "player"},
      {"no domain dot", "Crash", "player@localhost"},
      {"two addresses", "Crash", "a@example.com,b@example.com"},
      {"header injection in the address", "Crash", "a@example.com\r\nBcc: b@example.com"},
      {"line break in the subject", "Crash\r\nBcc: b@example.com", "a@example.com"},
      {"subject too long", std::string(201, 's'), "a@example.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hidden again for each case; otherwise the message left by the case before would satisfy the
    // check.
    popup->_failSend->SetActive(false);
    Fill(c.subject, "It froze", c.reply);
    send->Press();
    AwaitSend();
    EXPECT_TRUE(Shown(popup->_failSend));
    EXPECT_EQ(popup->_emailFeedback->text(), c.reply);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
  }
  // Checked once after the loop: across all the cases not one request reached the server, so the
  // refusals happen on the client.
  EXPECT_TRUE(Received().empty());
  EXPECT_TRUE(_log.Contains("[SendEmailPopup] - SendEmailAsync: "));
}

// Three failures in a row on the same filled form, from the earliest to the latest point: before
// anything is tried, before a request can be built, and after the server has answered.
TEST_F(SupportForm, NoConnectionNoEndpointOrAServerFailureShowTheFailure) {
  Fill("Crash", "It froze", "a@example.com");
  Platform::Reachability::Set(Platform::NetworkReachability::NotReachable);
  send->Press();
  EXPECT_TRUE(Shown(popup->_failSend));
  EXPECT_FALSE(popup->IsSending()) << "no connection: nothing is tried";
  Platform::Reachability::ResetForTests();

  popup->_failSend->SetActive(false);
  popup->_supportEndpoint.clear();
  send->Press();
  AwaitSend();
  EXPECT_TRUE(Shown(popup->_failSend));
  EXPECT_TRUE(_log.Contains("no support endpoint is configured"));

  popup->_failSend->SetActive(false);
  popup->_supportEndpoint = server.Url("/support?key=secret-token");
  status = 500;
  send->Press();
  AwaitSend();
  EXPECT_TRUE(Shown(popup->_failSend));
  // The server's list covers the whole test, so a count of one shows that the first two attempts
  // sent nothing and that the failed third was not repeated.
  EXPECT_EQ(Received().size(), 1u);
  EXPECT_TRUE(_log.Contains("500"));
  EXPECT_FALSE(_log.Contains("secret-token")) << "the endpoint's query stays out of the log";
  EXPECT_EQ(popup->_body->text(), "It froze");
}

// [SECTION] User reports

class UserReportForm : public LobbyShellTest {
 protected:
  // The reporting service is a single shared instance and the authorised id is static, so both are
  // put back before and after each test. The project identifier is set after the reset, which
  // would otherwise undo it.
  void SetUp() override {
    LobbyShellTest::SetUp();
    service().ResetForTests();
    service().ProjectIdentifier = "korvane";
    Network::NetworkManager::UserAuthorizedId.reset();
  }
  void TearDown() override {
    service().ResetForTests();
    Network::NetworkManager::UserAuthorizedId.reset();
    LobbyShellTest::TearDown();
  }
  static Platform::UserReportingService& service() { return Platform::UserReportingService::Instance(); }
  // Builds the form with or without its optional inputs. The inputs are assigned before the object
  // is activated, so the form starts with its final set of fields. The dropdown stands on index 1,
  // so a report made with it carries "Cheater" and not the first option, "Bug".
  UserReportingPopup* MakeForm(bool withCategory, bool withDescription) {
    auto* form = Popup<UserReportingPopup>("UserReport");
    form->_summaryInput = Make("Summary", form->gameObject())->AddComponent<Platform::TextInput>();
    if (withDescription)
      form->_descriptionInput = Make("Description", form->gameObject())->AddComponent<Platform::TextInput>();
    if (withCategory) {
      auto* dropdown = Make("Category", form->gameObject())->AddComponent<Platform::Dropdown>();
      dropdown->options = {{"Bug"}, {"Cheater"}};
      dropdown->value = 1;
      form->_categoryDropdown = dropdown;
    }
    form->gameObject()->SetActive(true);
    Frame();
    return form;
  }
  static std::string Value(const std::vector<Platform::UserReportNamedValue>& list, const std::string& name) {
    for (const auto& entry : list)
      if (entry.Name == name) return entry.Value;
    return "<none>";
  }
};

// The form asks for the async transport while the service says it is not available, so the default
// one has to be configured. All settings are made before activation, because the set-up and the
// ping belong to the form's start.
TEST_F(UserReportForm, StartConfiguresTheTransportAndPingsTheProject) {
  service().SetAsyncTransportAvailable(false);
  auto* form = Popup<UserReportingPopup>("UserReport");
  form->_userReportingPlatform = UserReportingPopup::UserReportingPlatformType::Async;
  form->_isSelfReporting = true;
  form->gameObject()->SetActive(true);
  Frame();
  EXPECT_EQ(service().ConfiguredTransport(), Platform::UserReportingService::Transport::Default)
      << "async asked for but not available";
  ASSERT_EQ(service().Pings().size(), 1u);
  // The quotes are part of the body: it is declared as JSON, where a bare word would not be a
  // valid value.
  EXPECT_EQ(service().Pings()[0].Body, "\"Ping\"");
  EXPECT_EQ(service().Pings()[0].ContentType, "application/json");
  EXPECT_EQ(service().Pings()[0].ProjectIdentifier, "korvane");
  EXPECT_TRUE(service().CurrentClient().IsSelfReporting);
  EXPECT_GT(service().UpdateCount(), 0);
}

// Walks one form through its states: Idle, CreatingUserReport, ShowingForm, SubmittingForm and
// back to Idle, first with a failed send and then with a good one. Create and submit are each
// called twice to show that a repeated press within a state adds nothing.
TEST_F(UserReportForm, AReportIsCreatedOnceSubmittedWithProgressAndClearsTheFormOnlyAfterSuccess) {
  using S = UserReportingPopup::UserReportingState;
  UserReportingPopup* form = MakeForm(true, true);
  Network::NetworkManager::UserAuthorizedId =
      Profile::Store::ConnectionId(Profile::Store::ETypeConnection::Facebook, "fb-login-key");
  int submitting = 0;
  form->UserReportSubmitting.Subscribe([&] { ++submitting; });
  form->SubmitUserReport();  // no report yet
  EXPECT_TRUE(service().Sends().empty());

  form->CreateUserReport();
  form->CreateUserReport();
  EXPECT_EQ(form->State(), S::CreatingUserReport);
  EXPECT_EQ(service().PendingCreates(), 1u);
  service().CompleteCreate();
  EXPECT_EQ(form->State(), S::ShowingForm);
  ASSERT_EQ(form->CurrentUserReport->Attachments.size(), 1u);
  EXPECT_EQ(form->CurrentUserReport->Attachments[0].FileName, "SampleAttachment.txt");
  EXPECT_EQ(Value(form->CurrentUserReport->Dimensions, "Platform.Version"), "Linux.1.0.5");

  form->_summaryInput->SetText("Stuck");
  form->_descriptionInput->SetText("Fell through the map");
  form->SubmitUserReport();
  form->SubmitUserReport();
  EXPECT_EQ(submitting, 1);
  ASSERT_EQ(service().Sends().size(), 1u);
  const Platform::UserReport& sent = *service().Sends()[0].Report;
  EXPECT_EQ(sent.Summary, "Stuck");
  EXPECT_EQ(Value(sent.Dimensions, "Category"), "Cheater");
  EXPECT_EQ(Value(sent.Fields, "Category"), "Cheater");
  const std::string description = Value(sent.Fields, "Description");
  // Only the type of the connection goes into the description. The id was built with a login key,
  // and the next check makes sure that key is absent.
  EXPECT_NE(description.find(" Suid: _Facebook\nFell through the map"), std::string::npos) << description;
  EXPECT_EQ(description.find("fb-login-key"), std::string::npos) << "no login key leaves the client";
  EXPECT_EQ(form->State(), S::SubmittingForm);

  // One of the two parts is complete and the other has not begun, so the total is (1.0 + 0.0) / 2,
  // shown as 50.
  service().ProgressSend(1.0f, 0.0f);
  EXPECT_EQ(form->SubmittingProgress(), 50);
  std::vector<std::string> notices;
  // The listener captures a local list by reference, so it is removed right after the send has
  // ended and before the list can go out of scope.
  const Lumora::EventToken token = Common::Engine::Game::AddGameLog(
      [&](Common::Engine::GameNotificationType, const std::string& text) { notices.push_back(text); });
  service().CompleteSend(false);
  Common::Engine::Game::RemoveGameLog(token);
  EXPECT_EQ(notices, (std::vector<std::string>{"Common/Dict/FeedBack"}));
  EXPECT_EQ(form->State(), S::Idle);
  EXPECT_EQ(form->_summaryInput->text(), "Stuck") << "a failed report keeps the typed form";

  // After a failure the form is Idle and needs a new report, but the typed text is still there, so
  // this second round sends it without filling the inputs again.
  form->CreateUserReport();
  service().CompleteCreate();
  form->SubmitUserReport();
  service().CompleteSend(true);
  EXPECT_TRUE(form->_summaryInput->text().empty());
  EXPECT_TRUE(form->_descriptionInput->text().empty());
}

// Optional widgets add no empty entries: without them the fields stay empty and the platform
// version is the sole dimension. With the device metadata cleared that version falls back to
// "Unknown.0.0". A missing project identifier is logged but does not stop the report.
TEST_F(UserReportForm, AFormWithoutCategoryOrDescriptionSendsItsSummaryOnly) {
  UserReportingPopup* form = MakeForm(false, false);
  service().ProjectIdentifier.clear();
  service().DeviceMetadataForTests.clear();
  form->CreateUserReport();
  service().CompleteCreate();
  EXPECT_TRUE(_log.Contains("project identifier is not configured"));
  form->_summaryInput->SetText("Short");
  form->SubmitUserReport();
  ASSERT_EQ(service().Sends().size(), 1u);
  const Platform::UserReport& sent = *service().Sends()[0].Report;
  EXPECT_EQ(sent.Summary, "Short");
  EXPECT_TRUE(sent.Fields.empty());
  EXPECT_EQ(sent.Dimensions,
            (std::vector<Platform::UserReportNamedValue>{{"Platform.Version", "Unknown.0.0"}}));
  EXPECT_EQ(sent.Attachments.size(), 1u);

  // Cancelling drops the report and empties the form as well, unlike a failed send, which keeps
  // the text.
  form->CancelUserReport();
  EXPECT_EQ(form->CurrentUserReport, nullptr);
  EXPECT_TRUE(form->_summaryInput->text().empty());
}

// The digest must be repeatable, so that lines of one session can be matched, and must change when
// the session changes by a single character. Its length is 16 whatever the input, except that an
// empty session gives an empty digest.
TEST(SessionDigest, IsStableShortAndHidesTheSession) {
  const std::string session = "0f8c2a9e-session-secret";
  EXPECT_EQ(SessionDigest(session), SessionDigest(session));
  EXPECT_EQ(SessionDigest(session).size(), 16u);
  EXPECT_EQ(SessionDigest(session).find("secret"), std::string::npos);
  EXPECT_NE(SessionDigest(session), SessionDigest(session + "x"));
  EXPECT_TRUE(SessionDigest("").empty());
}

}  // namespace
}  // namespace Korvane::Testing
