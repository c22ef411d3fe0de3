// The user-report form; see user_reporting_popup.h. Main thread only.
#include "ui/lobby/shell/user_reporting_popup.h"

#include <cmath>
#include <cstdio>

#include "core/common_game.h"
#include "core/game_core.h"
#include "framework/string_format.h"
#include "network/network_manager.h"
#include "platform/log_output.h"

namespace Korvane::View::UI {

// Turns a session into 16 hex digits, so reports of one session can be matched without carrying
// its text. An empty session stays empty and does not become the hash of nothing.
std::string SessionDigest(const std::string& session) {
  if (session.empty()) return {};
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
  for (const char c : session) {
    // Where char is signed, a byte of 0x80 or more would be sign-extended and also flip the upper
    // bits of the hash. The cast keeps it to 8 bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // 16 digits and the closing zero. The padding in the format keeps the length fixed even for a
  // small hash.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

UserReportingPopup::UserReportingState UserReportingPopup::State() const {
  // A report at hand outranks the creating flag, so the form shows as soon as CurrentUserReport is
  // set.
  if (CurrentUserReport != nullptr)
    return _isSubmitting ? UserReportingState::SubmittingForm : UserReportingState::ShowingForm;
  return _isCreatingUserReport ? UserReportingState::CreatingUserReport : UserReportingState::Idle;
}

std::int32_t UserReportingPopup::SubmittingProgress() const {
  // Rounds up, so progress shows as soon as anything has moved: 0.251 gives 26, and only an exact
  // 0 gives 0.
  return static_cast<std::int32_t>(std::ceil(_submittingProgress * 100.0f));
}

void UserReportingPopup::Start() {
  Platform::UserReportingService& service = Platform::UserReportingService::Instance();
  // Async is used only when it is both chosen and available; otherwise the default transport takes
  // over. Configure runs before the ping, so the ping already uses the chosen transport.
  const bool async =
      _userReportingPlatform == UserReportingPlatformType::Async && service.IsAsyncTransportAvailable();
  service.Configure(async ? Platform::UserReportingService::Transport::Async
                          : Platform::UserReportingService::Transport::Default);
  service.Ping("\"Ping\"", "application/json");
}

void UserReportingPopup::Update() {
  Platform::UserReportingService& service = Platform::UserReportingService::Instance();
  // Copied every frame, so a change of either flag takes effect while the popup is alive.
  service.CurrentClient().IsSelfReporting = _isSelfReporting;
  service.CurrentClient().SendEventsToAnalytics = _sendEventsToAnalytics;
  // State and SubmittingProgress are computed on request and announce no changes themselves, so
  // the bound views are refreshed each frame.
  RebindAll();
  service.Update();
}

void UserReportingPopup::CreateUserReport() {
  if (_isCreatingUserReport) return;
  _isCreatingUserReport = true;
  // The service may answer after the popup is destroyed. The callback holds this reference instead
  // of a bare this and gives up when it is empty.
  const Platform::ObjectRef<UserReportingPopup> self(this);
  Platform::UserReportingService::Instance().CreateUserReport(
      [self](std::shared_ptr<Platform::UserReport> report) {
        UserReportingPopup* popup = self.Get();
        if (popup == nullptr || report == nullptr) return;
        // Only a warning: the report is still completed and shown.
        if (report->ProjectIdentifier.empty())
          Platform::LogOutput::Log(
              Platform::LogType::Warning,
              "[UserReportingPopup] - the reporting service's project identifier is not configured");
        report->Attachments.push_back(
            {"Sample Attachment.txt", "SampleAttachment.txt", "text/plain", "This is a sample attachment."});
        // Joins both values into one dimension, and gives "Unknown.0.0" when the metadata has
        // neither.
        report->Dimensions.push_back({"Platform.Version", report->Metadata("Platform", "Unknown") + "." +
                                                              report->Metadata("Version", "0.0")});
        popup->CurrentUserReport = std::move(report);
        popup->_isCreatingUserReport = false;
      });
}

void UserReportingPopup::SubmitUserReport() {
  // Ignores a second press while a report is being sent, and a press with no report to send.
  if (_isSubmitting || CurrentUserReport == nullptr) return;
  _isSubmitting = true;
  Platform::UserReport& report = *CurrentUserReport;
  // The input widgets are optional; a missing one leaves its part of the report unset.
  if (const Platform::TextInput* summary = _summaryInput.Get()) report.Summary = summary->text();
  if (const Platform::Dropdown* category = _categoryDropdown.Get()) {
    const std::string name = category->SelectedText();
    // Stored twice on purpose: once as a dimension and once as a field of the report.
    report.Dimensions.push_back({"Category", name});
    report.Fields.push_back({"Category", name});
  }
  if (const Platform::TextInput* description = _descriptionInput.Get()) {
    const auto& login = Network::NetworkManager::UserAuthorizedId;
    // Without a login the type is empty and the line ends in "Suid: digest_".
    const std::string loginType = login ? Profile::Store::ToString(login->Type()) : std::string();
    report.Fields.push_back(
        {"Description",
         Lumora::StringFormat("{0} Suid: {1}_{2}\n", Common::Engine::Game::BuildInfo().InfoString,
                              SessionDigest(Network::NetworkManager::ProfileSession()), loginType) +
             description->text()});
  }
  // Raised once the report is filled in and before it is sent, so listeners see the final
  // contents.
  RaiseUserReportSubmitting();
  const Platform::ObjectRef<UserReportingPopup> self(this);
  Platform::UserReportingService::Instance().SendUserReport(
      CurrentUserReport,
      [self](float upload, float download) {
        if (UserReportingPopup* popup = self.Get())
          popup->_submittingProgress = upload * 0.5f + download * 0.5f;
      },
      [self](bool success, std::shared_ptr<Platform::UserReport>) {
        UserReportingPopup* popup = self.Get();
        if (popup == nullptr) return;
        if (success)
          popup->ClearForm();  // a failed report keeps what the player typed
        else
          Common::Engine::Game::LogError("Common/Dict/FeedBack");
        // Runs after success and failure alike. State falls back from SubmittingForm, and another
        // submit needs a new report from CreateUserReport first.
        popup->CurrentUserReport = nullptr;
        popup->_isSubmitting = false;
      });
}

void UserReportingPopup::Open() {
  // The object is activated before the bindings are made ready and refreshed.
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
}

void UserReportingPopup::Close() {
  // A report being sent is left alone, so closing only hides the popup and the completion callback
  // finishes the work. Otherwise the draft and the typed text are discarded.
  if (!_isSubmitting) CancelUserReport();
  gameObject()->SetActive(false);
}

void UserReportingPopup::CancelUserReport() {
  CurrentUserReport = nullptr;
  ClearForm();
}

void UserReportingPopup::ClearForm() {
  if (Platform::TextInput* summary = _summaryInput.Get()) summary->SetText("");
  if (Platform::TextInput* description = _descriptionInput.Get()) description->SetText("");
}

// Registers fields, properties and methods under string names that are separate from the C++
// identifiers. After renaming a member, keep its string, or data and bindings that use the name no
// longer find it.
void UserReportingPopup::Describe(Platform::ClassBuilder<UserReportingPopup>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using V = UserReportingPopup;
  c.Name("Korvane.View.UI.UserReportingPopup")
      .Base<APropertyBindableBehaviour>()
      .Field("_categoryDropdown", &V::_categoryDropdown)
      .Field("_descriptionInput", &V::_descriptionInput)
      .Field("_summaryInput", &V::_summaryInput)
      .Field("_isSelfReporting", &V::_isSelfReporting)
      .Field("_sendEventsToAnalytics", &V::_sendEventsToAnalytics)
      .Field("_userReportingPlatform", &V::_userReportingPlatform)
      .Property("State", &V::State, bindable)
      .Property("SubmittingProgress", &V::SubmittingProgress, bindable)
      .Method("Open", &V::Open, callable)
      .Method("Close", &V::Close, callable)
      .Method("CreateUserReport", &V::CreateUserReport, callable)
      .Method("SubmitUserReport", &V::SubmitUserReport, callable)
      .Method("CancelUserReport", &V::CancelUserReport, callable)
      .Method("ClearForm", &V::ClearForm, callable);
}

}  // namespace Korvane::View::UI
