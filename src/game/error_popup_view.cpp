// The game's error popup; see error_popup_view.h. Main thread only.
#include "game/error_popup_view.h"

#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/url_opener.h"

#ifndef KORVANE_STORE_APP_ID
#error "KORVANE_STORE_APP_ID: the application id of the store page is a build setting (game/)"
#endif

namespace Korvane::View::UI {

// Keeps one popup object that is switched on and off as errors come and go. Awake stores the page
// address once, ShowErrorPopup records the error and makes the object visible, and both commands
// end in Close, which hides it again. Describe registers the names by which widgets reach the
// properties and commands, so a renamed string there breaks the bindings that use it.
std::string ErrorPopupView::StorePageAddress() {
  // The id is checked when the build is configured (a package name: letters, digits, "_" and dots).
  return std::string("https://play.google.com/store/apps/details?id=") + KORVANE_STORE_APP_ID;
}

void ErrorPopupView::Awake() {
  _applicationUrl = StorePageAddress();
}

void ErrorPopupView::ShowErrorPopup(GameErrorType type, GameErrorCode code) {
  _errorType = type;
  _errorCode = code;
  gameObject()->SetActive(true);
  // Runs after both fields are set, so a second error arriving while the popup is already active
  // still refreshes the bound texts.
  MakeBindReadyAndRebindAll();
}

void ErrorPopupView::UpdateButton() {
  Platform::UrlOpener::OpenURL(_applicationUrl);
  Close();
}

void ErrorPopupView::Close() {
  Platform::LogOutput::Log(Platform::LogType::Error, "[ErrorPopupView]-[Close]", this);
  gameObject()->SetActive(false);
}

void ErrorPopupView::Describe(Platform::ClassBuilder<ErrorPopupView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.ErrorPopupView")
      .Base<APropertyBindableBehaviour>()
      .Property("ErrorType", &ErrorPopupView::ErrorType, bindable)
      .Property("ErrorCode", &ErrorPopupView::ErrorCode, bindable)
      .Property("Code", &ErrorPopupView::Code, bindable)
      .Method("UpdateButton", &ErrorPopupView::UpdateButton, callable)
      .Method("Close", &ErrorPopupView::Close, callable);
}

}  // namespace Korvane::View::UI
