// The rate-us popup; see rate_us_popup_view.h. Main thread only.
#include "ui/lobby/shell/rate_us_popup_view.h"

#include <algorithm>

#include "game/error_popup_view.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "platform/url_opener.h"

namespace Korvane::View::UI {

// Asks for a star rating and sends higher ratings to the store page whose address Awake prepares.
// One stored preference links the methods: Open reads it and stays hidden when it is 1, while the
// toggle and Rate write it. The chosen stars live in the popup until Rate reads them.
void RateUsPopupView::Awake() {
  // The same store page as the error popup's: the build's application id, no outside text.
  _applicationUrl = ErrorPopupView::StorePageAddress();
}

void RateUsPopupView::Open() {
  if (ToogleDontShowAgain()) return;
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
}

bool RateUsPopupView::ToogleDontShowAgain() const {
  return Platform::Preferences::GetInt(DONT_SHOW_AGAIN, 0) == 1;
}

void RateUsPopupView::SetToogleDontShowAgain(bool value) {
  // Stores the choice without closing the popup; it takes effect at the next Open.
  Platform::Preferences::SetInt(DONT_SHOW_AGAIN, value ? 1 : 0);
}

void RateUsPopupView::ChooseRate(std::int32_t rate) {
  // Clamped before narrowing to eight bits: 256 gives 5 where a bare cast would give 0, and -1
  // gives 0.
  _currentRate = static_cast<std::uint8_t>(std::clamp(rate, 0, 5));
  RebindAll();
}

void RateUsPopupView::Rate() {
  // Stored for low ratings too: three stars just close the popup for good, four also open the
  // page.
  Platform::Preferences::SetInt(DONT_SHOW_AGAIN, 1);
  if (_currentRate > 3) Platform::UrlOpener::OpenURL(_applicationUrl);
  Close();
}

void RateUsPopupView::Close() {
  gameObject()->SetActive(false);
}

void RateUsPopupView::Describe(Platform::ClassBuilder<RateUsPopupView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using V = RateUsPopupView;
  c.Name("Korvane.View.UI.RateUsPopupView")
      .Base<APropertyBindableBehaviour>()
      .Property("ToogleDontShowAgain", &V::ToogleDontShowAgain, &V::SetToogleDontShowAgain, bindable)
      .Property("IsDontShowAgain", &V::IsDontShowAgain, bindable)
      .Method("IsRateMoreOrInclude", &V::IsRateMoreOrInclude, bindable)
      .Method("ChooseRate", &V::ChooseRate, callable)
      .Method("Rate", &V::Rate, callable)
      .Method("Later", &V::Later, callable)
      .Method("Close", &V::Close, callable);
}

}  // namespace Korvane::View::UI
