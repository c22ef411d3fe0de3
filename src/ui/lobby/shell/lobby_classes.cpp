// Component catalogue entries of the lobby shell; see lobby_classes.h.
#include "ui/lobby/shell/lobby_classes.h"

#include "platform/type_catalogue.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/choose_profile_popup_view.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "ui/lobby/shell/offline_sync_store_view_model.h"
#include "ui/lobby/shell/rate_us_popup_view.h"
#include "ui/lobby/shell/rename_popup_view.h"
#include "ui/lobby/shell/send_email_popup.h"
#include "ui/lobby/shell/user_reporting_popup.h"

namespace Korvane::View::UI {

void RegisterLobbyShellClasses() {
  Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<ChoosePopupView>();
  catalogue.Add<NotEnoughMoneyPopup>();
  catalogue.Add<BanPopupView>();
  catalogue.Add<ChooseProfilePopupView>();
  catalogue.Add<RenamePopupView>();
  catalogue.Add<InputFieldNicknameValidator>();
  catalogue.Add<RateUsPopupView>();
  catalogue.Add<OfflineSyncStoreViewModel>();
  catalogue.Add<SendEmailPopup>();
  catalogue.Add<UserReportingPopup>();
  catalogue.Add<UIDragRedirector>();
  catalogue.Add<UIDelayDragRedirector>();
  catalogue.Add<ParabolaDragPanel>();
  catalogue.Add<RadialSliderHandle>();
  catalogue.Add<SimpleUIRotator>();
  catalogue.Add<TransformLinkBooleanOriginBinder>();
  catalogue.Add<ItemViewBinder>();
  catalogue.Add<PulseScaleAnim>();
  catalogue.Add<DragAndDropRect>();
  catalogue.Add<ActiveInHierarcyDependency>();
}

}  // namespace Korvane::View::UI
