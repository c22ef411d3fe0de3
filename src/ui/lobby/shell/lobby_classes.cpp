// Component catalogue entries of the lobby shell; see lobby_classes.h.
#include "ui/lobby/shell/lobby_classes.h"

#include "audio/audio_manager.h"
#include "platform/clip_animation.h"
#include "platform/grayscale_effect.h"
#include "platform/renderer.h"
#include "platform/type_catalogue.h"
#include "platform/type_catalogue_enum.h"
#include "platform/ui_raycaster.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/economy/economy_classes.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/choose_profile_popup_view.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/global_map_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_look_around.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "ui/lobby/shell/match_condition_window.h"
#include "ui/lobby/shell/match_group_window.h"
#include "ui/lobby/shell/match_setting_view_model.h"
#include "ui/lobby/shell/offline_sync_store_view_model.h"
#include "ui/lobby/shell/progression_classes.h"
#include "ui/lobby/shell/rate_us_popup_view.h"
#include "ui/lobby/shell/rename_popup_view.h"
#include "ui/lobby/shell/send_email_popup.h"
#include "ui/lobby/shell/ui_notification_manager.h"
#include "ui/lobby/shell/user_reporting_popup.h"
#include "ui/lobby/shell/window_header_view_model.h"

namespace Korvane::View::UI {

// Fills the shared component catalogue with the classes that the lobby scene and its popup and
// window templates are built from. Popups, widgets, match windows and the lobby itself are entered
// directly, next to the enums whose members are known by text. Audio, renderers, progression and
// economy classes go in through their own registration functions. The function returns nothing and
// keeps no state, so its whole effect is on the catalogues. It has to run before the lobby scene
// loads, because a class without an entry cannot be created by name.
void RegisterLobbyShellClasses() {
  Lumora::Audio::RegisterAudioClasses();  // the lobby's ambient and music items
  // Held by reference so that the entries land in the shared catalogue; a copy would be filled and
  // then dropped on return.
  Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  // Lobby has typed fields for ChoosePopupView, NotEnoughMoneyPopup, RenamePopupView and
  // RateUsPopupView. A field left empty is matched to a template copy by class, so each of these
  // needs its own entry, even where one popup resembles another.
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
  // Turns the level bar's dial with the slider: at half progress it stands at 135 of its 270
  // degrees.
  catalogue.Add<RadialSliderHandle>();
  catalogue.Add<SimpleUIRotator>();
  catalogue.Add<TransformLinkBooleanOriginBinder>();
  catalogue.Add<ItemViewBinder>();
  catalogue.Add<PulseScaleAnim>();
  catalogue.Add<DragAndDropRect>();
  catalogue.Add<ActiveInHierarcyDependency>();
  // Badges.
  Platform::EnumCatalogue::Register<UINotificationType>(
      "Korvane.View.UI.UINotificationType", "Korvane.View", false,
      {{"None", UINotificationType::None},
       {"Arsenal", UINotificationType::Arsenal},
       {"Weapons", UINotificationType::Weapons},
       {"Equipment", UINotificationType::Equipment},
       {"Quests", UINotificationType::Quests},
       {"CubaQuests", UINotificationType::CubaQuests},
       {"HotelQuests", UINotificationType::HotelQuests},
       {"AirportQuests", UINotificationType::AirportQuests},
       {"Perks", UINotificationType::Perks},
       {"NewBattleVariant", UINotificationType::NewBattleVariant},
       {"Loot", UINotificationType::Loot}});
  // The quoted texts are separate from the C++ identifiers. Renaming an enumerator leaves its text
  // as it was, while changing a text changes the name that data has to use.
  Platform::EnumCatalogue::Register<MarkAsOutdatedType>("Korvane.View.UI.MarkAsOutdatedType", "Korvane.View",
                                                        false,
                                                        {{"JustCounter", MarkAsOutdatedType::JustCounter},
                                                         {"Watched", MarkAsOutdatedType::Watched},
                                                         {"CallBack", MarkAsOutdatedType::CallBack}});
  catalogue.Add<UINotificationManager>();
  catalogue.Add<UINotificationBinder>();
  catalogue.Add<MatchSettingViewModel>();
  catalogue.Add<ConditionalRewardViewModel>();
  // Match selection.
  catalogue.Add<MatchConditionWindow>();
  catalogue.Add<MatchGroupWindow>();
  // The window meant for Lobby's _teamDesktop field, which is typed only as UIWindow.
  catalogue.Add<GlobalMapTeamWindow>();
  catalogue.Add<GlobalMapWindow_MatchTab>();
  catalogue.Add<GlobalMapWindow_LevelTab>();
  catalogue.Add<GlobalMapWindow_RankTab>();
  catalogue.Add<GlobalMapWindow>();
  catalogue.Add<Platform::GrayscaleEffect>();
  using ECameraState = Lobby::ECameraState;
  // The plus sign marks an enum nested in Lobby. CameraPosition::State uses these values to tie a
  // camera state to a transform, so a new state needs a row here before it can be named by text.
  Platform::EnumCatalogue::Register<ECameraState>(
      "Korvane.View.UI.Lobby+ECameraState", "Korvane.View", false,
      {{"Default", ECameraState::Default},
       {"BodySkinCharacter", ECameraState::BodySkinCharacter},
       {"ProfileWindow", ECameraState::ProfileWindow},
       {"HeadSkinCharacter", ECameraState::HeadSkinCharacter},
       {"GlovesSkinCharacter", ECameraState::GlovesSkinCharacter},
       {"HatSkinCharacter", ECameraState::HatSkinCharacter},
       {"WeaponSkinCharacter", ECameraState::WeaponSkinCharacter}});
  using EState = ControlCentreWindow::EState;
  // The home screen's two states; its rating-room and base buttons move the camera to the
  // RatingRoom and Default positions.
  Platform::EnumCatalogue::Register<EState>("Korvane.View.UI.ControlCentreWindow+EState", "Korvane.View",
                                            false,
                                            {{"Base", EState::Base}, {"RatingRoom", EState::RatingRoom}});
  // The engine widgets the lobby scene is made of.
  catalogue.Add<Platform::Camera>();
  catalogue.Add<Platform::GraphicRaycaster>();
  catalogue.Add<Platform::RectTransform>();
  catalogue.Add<Platform::Image>();
  catalogue.Add<Platform::Button>();
  catalogue.Add<Platform::TextLabel>();
  catalogue.Add<Platform::Animation>();
  Platform::RegisterRenderers();  // the character platforms' shine and spot
  catalogue.Add<Lobby>();
  catalogue.Add<ControlCentreWindow>();
  // Swings the camera on a drag, including one begun on the home weapon card or a quick swipe on
  // the platform strip.
  catalogue.Add<LobbyLookAround>();
  catalogue.Add<WindowHeaderViewModel>();
  // Lobby has no field for this window; it sits under the lobby object as a child and is opened by
  // the home screen's menu button.
  catalogue.Add<LobbyMenuWindow>();
  catalogue.Add<PlayerIconViewModel>();
  RegisterProgressionClasses();
  // The economy screens the lobby's window fields hold.
  RegisterLobbyEconomyClasses();
}

}  // namespace Korvane::View::UI
