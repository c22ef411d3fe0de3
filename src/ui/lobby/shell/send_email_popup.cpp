// The support form; see send_email_popup.h. Main thread only.
#include "ui/lobby/shell/send_email_popup.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/common_game.h"
#include "core/game_core.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "platform/log_output.h"
#include "platform/reachability.h"
#include "platform/web_request.h"
#include "platform/web_request_task.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

namespace {

// Sends the support form as one JSON post and reports the outcome by turning on one of the message
// objects. SendEmail makes the quick checks and starts SendRoutine, which puts up the blackout,
// awaits SendEmailAsync and turns its 0 or -1 into the success or the failure message.
// SendEmailAsync makes the stricter checks on the texts and does the post; it throws on a refusal
// or a failed post, so that one catch logs them all. _sending is set before the routine starts and
// cleared after the answer, so one send runs at a time.
bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// The address without its query and fragment: what a log line may show.
std::string WithoutQuery(const std::string& url) {
  // With neither sign present the search gives npos and the whole string stays; "a/b?k=1#x" gives
  // "a/b".
  return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

// A null input reads as empty text, so SendEmail treats it as a field not filled in.
std::string SendEmailPopup::Text(const Platform::ObjectRef<Platform::TextInput>& input) {
  const Platform::TextInput* field = input.Get();
  return field != nullptr ? field->text() : std::string();
}

void SendEmailPopup::Show(const Platform::ObjectRef<Platform::GameObject>& message) {
  if (Platform::GameObject* object = message.Get()) object->SetActive(true);
}

bool SendEmailPopup::IsSingleAddress(const std::string& address) {
  if (address.empty() || address.size() > MaxAddressBytes) return false;
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string::npos || address.find('@', at + 1) != std::string::npos) return false;
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    // Compared as unsigned: a signed char would make bytes from 0x80 up negative, and the test
    // against 0x20 would refuse them.
    if (u <= 0x20 || u == 0x7F || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' || c == '(' ||
        c == ')' || c == '\\')
      return false;
  }
  const std::string domain = address.substr(at + 1);
  const std::size_t dot = domain.find('.');
  return dot != std::string::npos && dot != 0 && domain.back() != '.' &&
         domain.find("..") == std::string::npos;
}

void SendEmailPopup::Open() {
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
}

void SendEmailPopup::Close() {
  gameObject()->SetActive(false);
}

void SendEmailPopup::SendEmail() {
  if (_sending) return;
  if (Text(_subject).empty() || Text(_body).empty() || Text(_emailFeedback).empty()) {
    Show(_fillFields);
    return;
  }
  if (!Platform::Reachability::IsReachable()) {
    Show(_failSend);
    return;
  }
  // Set before the routine is called, because a send refused early, as for an empty endpoint, can
  // clear it again before the call returns.
  _sending = true;
  Platform::Task<void> routine = SendRoutine();  // runs on by itself
  (void)routine;
}

Platform::Task<void> SendEmailPopup::SendRoutine() {
  // The popup may be destroyed during the wait, so after it only the pointer taken anew from this
  // reference is used, not this.
  const Platform::ObjectRef<SendEmailPopup> self(this);
  GameView::ShowBlackout(BlackoutSeconds, _blackoutTicket, GameView::EAlphaChanel::Translucent);
  Platform::Task<std::int32_t> sending = SendEmailAsync();
  const std::int32_t result = co_await sending;
  SendEmailPopup* popup = self.Get();
  if (popup == nullptr) co_return;
  GameView::DisableBlackout(popup->_blackoutTicket);
  popup->_sending = false;
  if (result == 0) {
    // The texts are cleared on success only; after a failure they stay, and the player can send
    // again without retyping.
    for (const auto* input : {&popup->_subject, &popup->_body, &popup->_emailFeedback})
      if (Platform::TextInput* field = input->Get()) field->SetText("");
    popup->Close();
    Show(popup->_successSend);
  } else {
    Show(popup->_failSend);
  }
}

Platform::Task<std::int32_t> SendEmailPopup::SendEmailAsync() {
  // A local copy, because the failure message below needs it after the await, when the popup and
  // its member may be gone. The input texts are read before the await for the same reason.
  const std::string endpoint = _supportEndpoint;
  try {
    if (endpoint.empty()) throw std::runtime_error("no support endpoint is configured");
    const std::string subject = Text(_subject);
    const std::string text = Text(_body);
    const std::string replyTo = Text(_emailFeedback);
    if (!IsSingleAddress(replyTo)) throw std::runtime_error("the reply address is not one valid address");
    if (HasLineBreak(subject)) throw std::runtime_error("the subject holds a line break");
    // The limits count bytes, not characters: 200 bytes hold only 100 two-byte letters.
    if (subject.size() > MaxSubjectBytes || text.size() > MaxBodyBytes)
      throw std::runtime_error("the subject or the text is too long");

    const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
    const std::string nickname =
        profile != nullptr ? profile->NickName().value_or(std::string()) : std::string();
    // Without a profile the report still goes out, with an empty nickname and uid 0.
    const std::uint64_t uid = profile != nullptr ? profile->Uid() : 0;
    const std::string build = Common::Engine::Game::BuildInfo().InfoString;
    nlohmann::json report = {
        {"subject", subject},
        {"text", build + "\n" + Lumora::StringFormat("Nickname: {0}, UserId {1}\n", nickname, uid) +
                     "Message: " + text},
        {"replyTo", replyTo},
        {"build", build},
        {"nickname", nickname},
        {"uid", uid},
    };
    // By default dump throws on invalid UTF-8; with replace a bad byte becomes the replacement
    // character and the report is still sent.
    std::shared_ptr<Platform::WebRequest> request = Platform::WebRequest::Post(
        endpoint, report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    request->SetTimeout(SendTimeoutSeconds);
    Platform::Task<std::shared_ptr<Platform::WebRequest>> posting = Platform::SendWebRequestAsync(request);
    std::shared_ptr<Platform::WebRequest> done = co_await posting;
    if (!done->IsSuccess())
      throw std::runtime_error(Lumora::StringFormat("{0} {1} from {2}",
                                                    std::string(Platform::ToString(done->Result())),
                                                    done->ResponseCode(), WithoutQuery(endpoint)));
    co_return 0;
  } catch (const std::exception& error) {
    Platform::LogOutput::Log(
        Platform::LogType::Error,
        Lumora::StringFormat("[SendEmailPopup] - SendEmailAsync: {0}", std::string(error.what())));
  }
  // Reached only through the catch.
  co_return -1;
}

void SendEmailPopup::Describe(Platform::ClassBuilder<SendEmailPopup>& c) {
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.SendEmailPopup")
      .Base<APropertyBindableBehaviour>()
      .Field("_subject", &SendEmailPopup::_subject)
      .Field("_body", &SendEmailPopup::_body)
      .Field("_emailFeedback", &SendEmailPopup::_emailFeedback)
      .Field("_fillFields", &SendEmailPopup::_fillFields)
      .Field("_successSend", &SendEmailPopup::_successSend)
      .Field("_failSend", &SendEmailPopup::_failSend)
      .Field("_supportEndpoint", &SendEmailPopup::_supportEndpoint)
      .Method("Open", &SendEmailPopup::Open, callable)
      .Method("Close", &SendEmailPopup::Close, callable)
      .Method("SendEmail", &SendEmailPopup::SendEmail, callable);
}

}  // namespace Korvane::View::UI
