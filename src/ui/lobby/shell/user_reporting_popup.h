// The user-report form on the engine's reporting service: the service creates a report with the device's
// data, the player adds a summary, a category and a description, and the report is sent with progress.
// The description carries the build, a one-way digest of the profile session and the login type, never
// the session or a login key. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/event.h"
#include "platform/ui_widgets.h"
#include "platform/user_reporting.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

// A short one-way digest of a session text (16 hex digits; empty for an empty session): enough to match
// a report with the server's logs, useless as a credential.
std::string SessionDigest(const std::string& session);

class UserReportingPopup : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class UserReportingPlatformType : std::int32_t { Default = 0, Async = 1 };
  enum class UserReportingState : std::int32_t {
    Idle = 0,
    CreatingUserReport = 1,
    ShowingForm = 2,
    SubmittingForm = 3
  };

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::Dropdown> _categoryDropdown;
  Platform::ObjectRef<Platform::TextInput> _descriptionInput;
  Platform::ObjectRef<Platform::TextInput> _summaryInput;
  bool _isSelfReporting = false;
  bool _sendEventsToAnalytics = false;
  UserReportingPlatformType _userReportingPlatform = UserReportingPlatformType::Default;

  Lumora::Event<> UserReportSubmitting;
  std::shared_ptr<Platform::UserReport> CurrentUserReport;

  // The settings window's report button shows the form; its close button hides it, dropping a report
  // that is being edited (one being sent goes on to its end).
  void Open();
  void Close();

  UserReportingState State() const;
  // Whole percent, rounded up.
  std::int32_t SubmittingProgress() const;
  void CreateUserReport();
  void SubmitUserReport();
  void CancelUserReport();
  void ClearForm();
  virtual void RaiseUserReportSubmitting() { UserReportSubmitting.Raise(); }

  static void Describe(Platform::ClassBuilder<UserReportingPopup>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool _isCreatingUserReport = false;
  bool _isSubmitting = false;
  float _submittingProgress = 0.0f;
};

}  // namespace Korvane::View::UI
