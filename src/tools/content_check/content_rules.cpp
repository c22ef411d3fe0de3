// The content check's tables; see content_rules.h. Each entry says why it is there.
#include "tools/content_check/content_rules.h"

#include <typeinfo>

#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/quests_info.h"
#include "gamedata/small_settings.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/world_ui.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::Tools::ContentCheck::Rules {

namespace {

using enum EEmptyWhen;

// [SECTION] Reference fields

constexpr EmptyAllowed EmptyAllowedTable[] = {
    // Widget binders take the widget of their kind from their own object when the scene leaves it empty.
    {"Lumora.Binding.GameObjectEnableBinder", "_gameObject", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.InteractableEnableBinder", "_selectable", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.CanvasGroupAlphaBinder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.GraphicAlphaBinder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.GraphicBooleanAlphaBinder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.GraphicColorBinder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.GraphicColorBooleanBinder", "_graphic", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.GraphicColorEnumBinder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.ImageBinder", "_image", OwnObject, "the binder takes the widget on its own object"},
    {"Lumora.Binding.ImageBooleanBinder", "_image", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.ImageInt32Binder", "_image", OwnObject, "the binder takes the widget on its own object"},
    {"Lumora.Binding.ImageEnumBinder", "_image", OwnObject, "the binder takes the widget on its own object"},
    {"Lumora.Binding.ImageFillAmountBinder", "_sprite", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.AnimatorBinder", "_animator", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.AnimatorBooleanBinder", "_animator", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.AnimationEnumBinder", "_animator", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.LocalPositionBinder", "_transform", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.LocalPositionBooleanBinder", "_transform", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.LocalRotationBinder", "_targetRect", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.LocalScaleBinder", "_transform", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.LocalScaleBooleanBinder", "_transform", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.LocalUniformScaleBinder", "_transform", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.AnchoredPositionBinder", "_rectTransform", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.AnchoredPositionBooleanBinder", "_transform", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.InputBinder", "_input", OwnObject, "the binder takes the widget on its own object"},
    {"Lumora.Binding.PropertyBarSliderBinder", "_sliderTop", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.RectTransformHeightBinder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.RectTransformHeightInt32Binder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.RectTransformWidthBinder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.RectTransformWidthInt32Binder", "_widget", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.RotationBinder", "_targetRect", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.SliderBinder", "_slider", OwnObject, "the binder takes the widget on its own object"},
    {"Lumora.Binding.SliderBooleanBinder", "_slider", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.SliderInt32Binder", "_slider", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.SliderMaxValueBinder", "_slider", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.SliderMaxValueInt32Binder", "_slider", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.SliderMinValueInt32Binder", "_slider", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.ToggleBooleanBinder", "_toggle", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.ToggleEnumFlagBinder", "_toggle", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.URLToImageBinder", "_sprite", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProBinder", "_label", OwnObject, "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProL10nInt32ParamBinder", "_label", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProL10nSingleParamBinder", "_label", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProL10nStringParamBinder", "_label", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProL10nParamsBinder", "_label", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProParamsBinder", "_label", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProInt32Binder", "_label", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.TextProSingleBinder", "_label", OwnObject,
     "the binder takes the widget on its own object"},
    {"Lumora.Binding.PropertyBarTextProInt32Binder", "_textTop", OwnObject,
     "the binder takes the widget on its own object"},
    {"Korvane.View.UI.MatchTimeTextBinder", "_label", OwnObject,
     "the binder takes the label on its own object"},
    {"Korvane.View.UI.ViewModels.PerkViewModelBinder", "_perkViewModel", OwnObject,
     "when the scene leaves it empty the perk card on the binder's own object is taken"},
    {"Korvane.View.UI.ViewModels.RewardViewModel_LootItemPackedBinder", "_rewardViewModel", OwnObject,
     "when not set, the reward row on the binder's own object"},
    {"Korvane.View.Actions.ActionBase", "_trigger", OwnObject,
     "an action without an authored trigger takes the trigger on its own object"},
    {"Korvane.View.UI.Hints.UIHint", "_trigger", OwnObject, "none: the trigger on the same object"},
    // Optional objects: each is switched only when set.
    {"Lumora.Binding.GameObjectBooleanBinder", "_true", Always, "each object is switched only when set"},
    {"Lumora.Binding.GameObjectBooleanBinder", "_false", Always, "each object is switched only when set"},
    {"Lumora.Binding.GameObjectsBooleanBinder", "_true", Always, "empty entries are skipped"},
    {"Lumora.Binding.GameObjectsBooleanBinder", "_false", Always, "empty entries are skipped"},
    {"Lumora.Binding.GameObjectsEnableByIntBinder", "_gameObjects", Always,
     "an absent or empty list means the own object alone"},
    {"Lumora.Binding.GameObjectsEnableBySingleBinder", "_gameObjects", Always,
     "an absent or empty list means the own object alone"},
    {"Lumora.Binding.GameObjectStringBinder", "_equals", Always, "each object is switched only when set"},
    {"Lumora.Binding.GameObjectStringBinder", "_notEquals", Always, "each object is switched only when set"},
    {"Lumora.Binding.BehaviourEnabledBooleanBinder", "_true", Always,
     "each component is switched only when set"},
    {"Lumora.Binding.BehaviourEnabledBooleanBinder", "_false", Always,
     "each component is switched only when set"},
    {"Lumora.Binding.ColliderBooleanBinder", "_true", Always, "each collider is switched only when set"},
    {"Lumora.Binding.ColliderBooleanBinder", "_false", Always, "each collider is switched only when set"},
    {"Lumora.Binding.PropertyBarSliderBinder", "_sliderBottom", Always,
     "the first direct child whose subtree holds a slider is taken"},
    {"Lumora.Binding.PropertyBarSliderBinder", "_sliderMax", Always, "the maximum slider is optional (none)"},
    {"Lumora.Binding.PropertyBarTextProInt32Binder", "_textBottom", Always,
     "the first direct child whose subtree holds a label is taken"},
    {"Lumora.Binding.BindableDataStore", "_exposedObject", Always,
     "only screens that reach a sub-object of the widget read it"},
    {"Lumora.Binding.CollectionBinder", "_prefabGroup", Always, "the group template is optional"},
    {"Lumora.UI.AnItemsTab", "_layoutSeparator", Always, "the object copied between items may be none"},
    {"Lumora.UI.UIWindow", "_manager", Always, "otherwise the nearest window manager above is found"},
    {"Lumora.UI.UIManager", "_desktopWindow", Always, "a desktop is generated at creation when absent"},
    {"Korvane.View.UI.TabsUIWindow", "_activeTab", Always, "the tab turned on, set when a tab turns on"},
    {"CustomUI.CustomScrollRect", "m_Viewport", Always, "when unset, the component's own rectangle clips"},
    {"CustomUI.CustomScrollRect", "m_HorizontalScrollbar", Always, "the scrollbars are optional"},
    {"CustomUI.CustomScrollRect", "m_VerticalScrollbar", Always, "the scrollbars are optional"},
    {"Platform.Canvas", "m_Camera", Always,
     "an overlay canvas draws without a camera; the scope overlay's event camera is set at run time"},
    {"Korvane.Battle.TransformLink", "_origin", Always,
     "the object followed comes from the scene or SetOrigin"},
    {"Lumora.Audio.AudioItem", "_library", Always, "an item without a library means no sound"},
    // Filled at creation by the lobby from the templates it holds.
    {"Korvane.View.UI.Lobby", "_teamDesktop", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_settings", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_lootWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_lootboxRewardsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_lootInfoWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_arsenalWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_arsenalV3Window", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_equipmentWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_arsenalTempWeaponWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_arsenalPreviewWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_arsenalItemWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_perksWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_levelProgressWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_profileWindow_v2", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_ranksWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_statisticsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_easterEggsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_medalsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_contractsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_tasksWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_shopWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_chooseMatchWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_cheatsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates (development builds only)"},
    {"Korvane.View.UI.Lobby", "_matchConditionWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_skinsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_leaderboardsWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_globalMapWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_matchesMapWindow", ManagerHolds,
     "the lobby fills its window fields from its templates"},
    {"Korvane.View.UI.Lobby", "_renamePopupView", ManagerHolds,
     "the lobby fills its popup fields from its templates"},
    {"Korvane.View.UI.Lobby", "_rateUsPopupView", ManagerHolds,
     "the lobby fills its popup fields from its templates"},
    {"Korvane.View.UI.Lobby", "_notEnoughMoneyPopup", ManagerHolds,
     "the lobby fills its popup fields from its templates"},
    {"Korvane.View.UI.Lobby", "_noConnectionPopup", ManagerHolds,
     "the lobby fills its popup fields from its templates"},
    {"Korvane.View.UI.ControlCentreWindow", "_dailyRewardsPopup", ManagerHolds,
     "the lobby fills the home screen's start popups from its templates"},
    {"Korvane.View.UI.ControlCentreWindow", "_specialOfferPopup", ManagerHolds,
     "the lobby fills the home screen's start popups from its templates"},
    {"Korvane.View.UI.PlayerUI", "_levelUpWindow", ManagerHolds,
     "the HUD adopts the battle overlay's player window templates"},
    {"Korvane.View.UI.PlayerUI", "_rankUpWindow", ManagerHolds,
     "the HUD adopts the battle overlay's player window templates"},
    {"Korvane.View.UI.PlayerUI", "_lootInfoWindow", ManagerHolds,
     "the HUD adopts the battle overlay's player window templates"},
    {"Korvane.View.UI.PlayerUI", "_arsenalTempWeaponWindow", ManagerHolds,
     "the HUD adopts the battle overlay's player window templates"},
    // Battle.
    {"Korvane.Battle.ShootPoint", "_spawnPoint", Always,
     "an authored companion waypoint no simulation code reads"},
    {"Korvane.View.Assets+ShootMarkInfo", "_hitMarks", Always,
     "a random template of the list when it is not empty, else the single mark"},
    {"Korvane.View.Assets", "_arrowTemplate", Always, "exposed read-only; no code reads it"},
    {"Korvane.View.Assets", "_rocketTemplate", Always, "exposed read-only; no code reads it"},
    {"Korvane.View.GameWorldView", "_playerUITemplate", Always,
     "when empty the HUD's start-up takes the shipped BattleHud template"},
    {"Korvane.View.GameWorldView", "_worldUI", Always,
     "when empty the HUD's start-up makes the overlay from the shipped BattleOverlay template"},
    {"Korvane.View.Spectator.PlayerController", "_hudDragPanel", Always,
     "the HUD hands its drag panel to the controller when it starts"},
    {"Korvane.View.Spectator.CameraController", "_planarReflections", Always,
     "a planar-reflection renderer, enabled on maps that want it"},
    {"Korvane.View.Entities.MobView", "_footstepsAudioSource", Always,
     "each may be absent; a sound whose source is absent is not played"},
    {"Korvane.View.Entities.MobView", "_bulletWhistleAudioSource", Always,
     "each may be absent; a sound whose source is absent is not played"},
    {"Korvane.View.Entities.MobView", "_mobShoutAudioSource", Always,
     "each may be absent; a sound whose source is absent is not played"},
    {"Korvane.View.Entities.MobView", "_killerShotMark", Always, "the deadly-shot mark may be absent"},
    {"Korvane.View.Entities.MobViewAnimCurveItemCatcher", "_shootEntityView", Always,
     "set in the editor or taken from the view later"},
    {"Korvane.View.Entities.AnimCurveCatchProperties", "_itemStickTransform", Always,
     "an optional grip point"},
    {"Korvane.View.Entities.AnimCurveCatchProperties", "_itemStickTransform2", Always,
     "an optional grip point"},
    {"Korvane.View.Entities.ShootEntityViewBase", "_muzzleFlashGfx", Always,
     "the particle effects may be absent"},
    {"Korvane.View.Entities.ShootEntityViewBase", "_finalShotMuzzleFlashGfx", Always,
     "the particle effects may be absent"},
    {"Korvane.View.Entities.ShootEntityViewBase", "_shellEjectGfx", Always,
     "the particle effects may be absent"},
    {"Korvane.View.GameModeUIBox", "_additionalHuPanel", Always,
     "of the box's objects only its stats window is used"},
    {"Korvane.View.GameModeUIBox", "_enterModeWindow", Always,
     "of the box's objects only its stats window is used"},
    {"Korvane.View.GameModeUIBox", "_exitModeWindow", Always,
     "of the box's objects only its stats window is used"},
    {"Korvane.View.UI.GameModeView", "_mainHud", Always, "an optional object shown and hidden with the view"},
    {"Korvane.View.UI.PlayerUI", "_single", Always,
     "only the death match, team and last stand boxes are chosen"},
    {"Korvane.View.UI.PlayerUI", "_artifactHundUI", Always,
     "only the death match, team and last stand boxes are chosen"},
    {"Korvane.View.UI.PlayerUI", "_captureTheFlagUI", Always,
     "only the death match, team and last stand boxes are chosen"},
    {"Korvane.View.UI.WorldUI", "_cheatsWindow", Always,
     "the overlay's cheats window is empty in this system"},
    // Lobby.
    {"Korvane.View.UI.LobbyLookAround", "Camera", Always, "set in the scene or by the home screen"},
    {"Korvane.View.UI.LobbyLookAround", "LookAt", Always, "set in the scene or by the home screen"},
    {"Korvane.View.UI.ViewModels.EquipmentViewModel", "_srollEquipment", Always,
     "the armour card's vertical list glides back only when the card has one"},
    {"Korvane.View.UI.ViewModels.WeaponViewModel", "_weapon3DModel", Always,
     "the holder of the weapon's model may be absent"},
    {"Korvane.View.UI.UINotificationBinder", "_entityTypeSource.Component", Always,
     "only the key source of the badge type's family is read, and only with _useSource"},
    {"Korvane.View.UI.UINotificationBinder", "_contractNotificationKeySource.Component", Always,
     "only the key source of the badge type's family is read, and only with _useSource"},
    {"Korvane.View.UI.UINotificationBinder", "_battleVariantNotificationKeySource.Component", Always,
     "only the key source of the badge type's family is read, and only with _useSource"},
    {"Korvane.View.UI.UINotificationBinder", "_lootboxNotificationKeySource.Component", Always,
     "only the key source of the badge type's family is read, and only with _useSource"},
    // Onboarding.
    {"Korvane.View.Triggers.TriggerBase", "EnabledOn", Always, "a trigger fires after another only when set"},
    {"Korvane.View.Triggers.TriggerBase", "DisabledOn", Always,
     "a trigger is stopped by another only when set"},
    {"Korvane.View.UI.Hints.UIHint", "_customHintPrefab", Always, "none: the manager's default widget"},
    {"Korvane.View.UI.Hints.UIHint", "_nextHint", Always, "a hint shown after this one is optional"},
    {"Korvane.View.UI.Hints.UIHint", "_manager", Always, "found at creation: the nearest manager above"},
    {"Korvane.View.UI.Hints.UIHintManager", "_hintCanvas", Always, "authored, or created at creation"},
    {"Korvane.View.UI.Hints.UIHintWidget", "_canvas", Always,
     "the canvas group is found when the widget is shown"},
};

// Plain class names, with no field or reason beside them, unlike the other tables. The two records
// are separate strings, so a further record class needs its own entry here; a name that merely
// begins like one of these is a different string. The views point at string literals, which live
// as long as the program, so the span handed out by AssetReferenceRecords never outlives its text.
constexpr std::string_view AssetRecordTable[] = {"Lumora.AssetBundles.AssetRef",
                                                 "Lumora.AssetBundles.AssetRefScene"};

// [SECTION] Choices

constexpr OptionalCommand OptionalCommandTable[] = {
    {"Lumora.UI.UIWindow", "Close", "the way out, which the way-back rule checks"},
    {"Korvane.View.UI.ChoosePopupView", "Close",
     "either choice closes the popup, and so does its close condition; a close button is extra"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenLevels", "does nothing"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenBank",
     "opens the shop as OpenShop does, which the home binds"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenFreeLootbox",
     "opens the loot window as OpenLootboxes does, which the home binds"},
    {"Korvane.View.UI.ControlCentreWindow", "GoFightLocal",
     "opens the multiplayer group as OpenMultiplayer does, which the home binds"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenProfile",
     "opens the profile as OpenProfileWindow does, which the home binds"},
    {"Korvane.View.UI.ControlCentreWindow", "PlayFastBattle",
     "the fast battle, as GoFightFast, which the home binds"},
    {"Korvane.View.UI.ViewModels.WeaponViewModel", "OpenLeaguesAndRanks", "has no behaviour"},
    {"Korvane.View.UI.ViewModels.EquipmentViewModel", "OpenLeaguesAndRanks", "has no behaviour"},
    {"Korvane.View.UI.ViewModels.ConsumableViewModel", "OpenLeaguesAndRanks", "has no behaviour"},
    {"Korvane.View.UI.GameSettingsWindow", "ConnectToApple", "does nothing"},
    {"Korvane.View.UI.MatchGroupWindow", "OpenLeaderboard", "does nothing"},
    {"Korvane.View.UI.LevelProgressWindow", "OpenLeaderboard", "does nothing"},
    {"Korvane.View.UI.GlobalMapTeamWindow", "OpenLeaderboard", "does nothing"},
    {"Korvane.View.UI.GlobalMapTeamWindow", "OpenCompaignMatches", "does nothing"},
    {"Korvane.View.UI.GlobalMapTeamWindow", "OpenSpecialEventMatches", "does nothing"},
    {"Korvane.View.UI.ArsenalItemWindow", "SelectNextQualityLevel",
     "its preview is undone by the rebind it runs, so a button would show nothing"},
    {"Korvane.View.UI.ProgressionRewardWindow", "OnOpenAnimationFinish",
     "run by the open animation's end event"},
    {"Korvane.View.UI.LootBoxRewardsWindow", "WaitTapOnWindow", "run by the opening animation"},
    {"Korvane.View.UI.LootBoxRewardsWindow", "AnimationDone", "run by the opening animation"},
    {"Korvane.View.UI.LootBoxRewardsWindow", "BindScrollRewards",
     "run by the window and its opening animation"},
    {"Korvane.View.UI.UINotificationBinder", "MarkAsOutdatedAction",
     "marks only badges of the CallBack type; watched badges mark themselves"},
    {"Korvane.View.UI.SendEmailPopup", "Open", "the settings window's support command opens it"},
    {"Korvane.View.UI.ViewModels.LootBoxViewModel", "OpenBox", "the buy-box popup's confirmed action"},
    {"Korvane.View.UI.SkinsWindow", "SetFilterBoughtFirst",
     "the filter is the property FilterBoughtFirst, which a toggle writes"},
};

// The same binder also has a _prefabGroup field, which EmptyAllowedTable lets stay empty. _prefab
// has no such row, so this table marks the field but does not excuse it when it is empty.
constexpr CardField CardFieldTable[] = {
    {"Lumora.Binding.CollectionBinder", "_prefab"},
};

// [SECTION] Ways in and out

using enum ETarget;

// Commands that open windows and popups; the lobby's fields are those its screens open through it.
constexpr Command OpenerTable[] = {
    {"Korvane.View.UI.LobbyMenuWindow", "Open", Self, ""},
    {"Korvane.View.UI.LobbyMenuWindow", "OpenGameSettings", ManagerField, "_settings"},
    {"Korvane.View.UI.LobbyMenuWindow", "OpenProfile", ManagerField, "_statisticsWindow"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenSettings", ManagerField, "_settings"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenBank", ManagerField, "_shopWindow"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenLeagueAndRanks", ManagerField, "_ranksWindow"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenCheats", ManagerField, "_cheatsWindow"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenProfileWindow", ManagerField,
     "_profileWindow_v2"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenProfileWindow", ManagerField,
     "_statisticsWindow"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenTasks", ManagerField, "_tasksWindow"},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "OpenContracts", ManagerField, "_contractsWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenShop", ManagerField, "_shopWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenProfileWindow", ManagerField, "_profileWindow_v2"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenProfileWindow", ManagerField, "_statisticsWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenRanks", ManagerField, "_ranksWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenCustomization", ManagerField, "_skinsWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenPerks", ManagerField, "_perksWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenLootboxes", ManagerField, "_lootWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenArsenal", ManagerField, "_arsenalV3Window"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenArsenal", ManagerField, "_arsenalWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenEquippedWeapon", ManagerField, "_arsenalItemWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenWear", ManagerField, "_equipmentWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenEventsSpecial", ManagerField, "_chooseMatchWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenEvents", ManagerField, "_chooseMatchWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenCampaign", ManagerField, "_chooseMatchWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenMultiplayer", ManagerField, "_chooseMatchWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenGlobalMap", ManagerField, "_globalMapWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenLevelProgressWindow", ManagerField, "_levelProgressWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenEasterEggs", ManagerField, "_easterEggsWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenMedals", ManagerField, "_medalsWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenDailyTasks", ManagerField, "_tasksWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenContracts", ManagerField, "_contractsWindow"},
    {"Korvane.View.UI.ControlCentreWindow", "OpenLeaderBoards", ManagerField, "_leaderboardsWindow"},
    {"Korvane.View.UI.GlobalMapWindow", "OpenArsenal", ManagerField, "_arsenalV3Window"},
    {"Korvane.View.UI.GlobalMapWindow", "OpenArsenal", ManagerField, "_arsenalWindow"},
    {"Korvane.View.UI.GlobalMapWindow", "OpenContractsCuba", ManagerField, "_contractsWindow"},
    {"Korvane.View.UI.GlobalMapWindow", "OpenContractsHotel", ManagerField, "_contractsWindow"},
    {"Korvane.View.UI.GlobalMapWindow", "OpenContractsAirport", ManagerField, "_contractsWindow"},
    {"Korvane.View.UI.GlobalMapWindow", "OpenLeaderboards", ManagerField, "_leaderboardsWindow"},
    {"Korvane.View.UI.GlobalMapWindow_MatchTab", "OnPlayButtonClick", Field, "_upgradeWeapon"},
    {"Korvane.View.UI.GlobalMapWindow_MatchTab", "OnPlayButtonClick", Field, "_upgradeModules"},
    {"Korvane.View.UI.GlobalMapWindow_MatchTab", "OnPlayButtonClick", Field, "_upgradeArmor"},
    {"Korvane.View.UI.GlobalMapTeamWindow", "OpenArsenal", ManagerField, "_arsenalV3Window"},
    {"Korvane.View.UI.GlobalMapTeamWindow", "OpenArsenal", ManagerField, "_arsenalWindow"},
    {"Korvane.View.UI.GlobalMapTeamWindow", "OpenContractsCuba", ManagerField, "_contractsWindow"},
    {"Korvane.View.UI.ContractsWindow", "ResetContracts", Field, "_resetQuestsPopup"},
    {"Korvane.View.UI.LevelProgressWindow", "GoToLootboxes", ManagerField, "_lootWindow"},
    {"Korvane.View.UI.MatchGroupWindow", "GoToLootboxes", ManagerField, "_lootWindow"},
    {"Korvane.View.UI.MatchSettingViewModel", "OnPlayButtonClick", ManagerField, "_matchConditionWindow"},
    {"Korvane.View.UI.MatchSettingViewModel", "OnRewardsButtonClick", ManagerField, "_leaderboardsWindow"},
    {"Korvane.View.UI.MatchSettingViewModel", "OnRewardsButtonClick", ManagerField, "_matchConditionWindow"},
    {"Korvane.View.UI.ProfileWindow_v2", "RenameNicknameClick", ManagerField, "_renamePopupView"},
    {"Korvane.View.UI.ArsenalTempWeaponWindow", "GoToArsenal", ManagerField, "_arsenalWindow"},
    {"Korvane.View.UI.ViewModels.WeaponViewModel", "UpgradeWeapon", ManagerField, "_arsenalItemWindow"},
    {"Korvane.View.UI.ViewModels.WeaponViewModel", "UpgradeWeapon", ManagerField, "_arsenalTempWeaponWindow"},
    {"Korvane.View.UI.ViewModels.WeaponViewModel", "OpenPreviewWindow", ManagerField,
     "_arsenalPreviewWindow"},
    {"Korvane.View.UI.ViewModels.RewardViewModel", "OpenTempWeaponPreviewWindow", ManagerField,
     "_arsenalTempWeaponWindow"},
    {"Korvane.View.UI.ViewModels.RewardViewModel", "OpenLootBoxPreviewWindow", Class,
     "Korvane.View.UI.LootInfoWindow"},
    {"Korvane.View.UI.UnlockItemViewModel", "GoToDetails", ManagerField, "_arsenalWindow"},
    {"Korvane.View.UI.ViewModels.LootBoxViewModel", "OpenRewardInfo", ManagerField, "_lootInfoWindow"},
    {"Korvane.View.UI.ViewModels.LootBoxViewModel", "AccelerateLootboxClick", EnclosingField,
     "_accelerateBoxPopup"},
    {"Korvane.View.UI.ViewModels.LootBoxViewModel", "BuyLootbox", EnclosingField, "_buyBoxPopup"},
    {"Korvane.View.UI.ViewModels.ShopItemViewModel", "OpenInfo", ManagerField, "_lootInfoWindow"},
    {"Korvane.View.AuthorizationView", "ShowPrivacyPolicy", Field, "_approvePrivacyPolicy"},
    {"Korvane.View.AuthorizationView", "ShowTermsOfService", Field, "_termsOfService"},
    {"Korvane.View.AuthorizationView", "ContinueAsGuest", Field, "_approvePrivacyPolicy"},
    {"Korvane.View.AuthorizationView", "ContinueAsGuest", Field, "_recommendedPlayGames"},
    {"Korvane.View.AuthorizationView", "ContinueWithFB", Field, "_approvePrivacyPolicy"},
    {"Korvane.View.AuthorizationView", "ContinueWithPlayGames", Field, "_approvePrivacyPolicy"},
    {"Korvane.View.UI.GameMenuWindow", "OpenBackpack", Self, ""},
    {"Korvane.View.UI.GamePauseMenu", "PauseMenuOpenSettings", ManagerField, "_gameSettings"},
    {"Korvane.View.UI.GamePauseMenu", "LeaveWorld", Field, "_leavePopupOnline"},
    {"Korvane.View.UI.GamePauseMenu", "LeaveWorld", Field, "_leavePopupOffline"},
    // The HUD's pause and score buttons raise input flags that the battle's window managers answer.
    {"Korvane.View.UI.Hud", "OpenPauseMenu", Class, "Korvane.View.UI.GamePauseMenu"},
    {"Korvane.View.UI.Hud", "OpenStats", Class, "Korvane.View.UI.StatsWindow"},
};

// Commands that close windows and popups.
constexpr Command CloserTable[] = {
    {"Lumora.UI.UIWindow", "Close", Self, ""},
    {"Korvane.View.UI.ViewModels.WindowHeaderViewModel", "GoBack", Enclosing, ""},
    {"Korvane.View.UI.ChoosePopupView", "LeftСhoice", Self, ""},
    {"Korvane.View.UI.ChoosePopupView", "RightСhoice", Self, ""},
    {"Korvane.View.UI.ChoosePopupView", "Close", Self, ""},
    {"Korvane.View.UI.ChooseProfilePopupView", "Close", Self, ""},
    {"Korvane.View.UI.ChooseProfilePopupView", "TakeLocal", Self, ""},
    {"Korvane.View.UI.ChooseProfilePopupView", "TakeOther", Self, ""},
    {"Korvane.View.UI.RateUsPopupView", "Close", Self, ""},
    {"Korvane.View.UI.RateUsPopupView", "Rate", Self, ""},
    {"Korvane.View.UI.RateUsPopupView", "Later", Self, ""},
    {"Korvane.View.UI.RenamePopupView", "Close", Self, ""},
    {"Korvane.View.UI.SendEmailPopup", "Close", Self, ""},
    {"Korvane.View.UI.SpecialOfferPopup", "Close", Self, ""},
    {"Korvane.View.UI.DailyRewardsPopup", "Close", Self, ""},
    {"Korvane.View.UI.DailyRewardsPopup", "GetReward", Self, ""},
    {"Korvane.View.UI.ErrorPopupView", "Close", Self, ""},
    {"Korvane.View.UI.ErrorPopupView", "UpdateButton", Self, ""},
    {"Korvane.View.UI.LootBoxRewardsWindow", "Hide", Self, ""},
    {"Korvane.View.UI.LootInfoWindow", "Hide", Self, ""},
    {"Korvane.View.UI.GameMenuWindow", "CloseWindow", Self, ""},
    {"Korvane.View.UI.StatsWindow", "Next", Self, ""},
    {"Korvane.View.UI.MatchRewardsWindow", "BattleClose", Self, ""},
};

// Here the kind comes first, then the holder, the target and the code that opens it. A Field row
// names the class that holds the field and then the field itself. A Class row has no holder: its
// second column is blank and the third is the window's class, as for StatsWindow. Many of these
// fields, such as _noConnectionPopup and _levelUpWindow, also have a ManagerHolds row above and
// are spelled out again in the fill functions below, so a renamed field must change in all three
// places.
constexpr CodePath CodeOpenerTable[] = {
    {Field, "Korvane.View.UI.Lobby", "_noConnectionPopup",
     "Lobby::OpenServerNoConnectionPopup, when a screen's request finds the server out of reach"},
    {Field, "Korvane.View.UI.Lobby", "_notEnoughMoneyPopup",
     "Lobby::OpenNotEnoughMoneyPopup, when the player cannot pay a purchase"},
    {Field, "Korvane.View.UI.Lobby", "_rateUsPopupView", "Lobby::CheckRateUsReady, after enough play"},
    {Field, "Korvane.View.UI.Lobby", "_renamePopupView",
     "RenamePopupView, shown from the lobby's start while the player has no name"},
    {Field, "Korvane.View.UI.Lobby", "_lootboxRewardsWindow",
     "Lobby::OnGainLoot, when the profile server grants loot"},
    {Field, "Korvane.View.UI.ControlCentreWindow", "_dailyRewardsPopup",
     "ControlCentreWindow::ShowStartPopups, on the first show of a run"},
    {Field, "Korvane.View.UI.ControlCentreWindow", "_specialOfferPopup",
     "ControlCentreWindow::ShowStartPopups, on the first show of a run"},
    {Field, "Korvane.View.UI.LeaderboardsWindow", "_claimLeaderboardPopup",
     "LeaderboardsWindow::CheckLeaderboardIsWaitingClaim, on each rebind with a reward waiting"},
    {Field, "Korvane.View.UI.MatchGroupWindow", "_notAvaliableLootboxSlots",
     "MatchGroupWindow::PlayAction, when a card's Play finds the timer slots full"},
    {Field, "Korvane.View.AuthorizationView", "_cancelPrivacyPolicy",
     "AuthorizationView::OpenCancelPP, when the player declines the privacy policy"},
    {Field, "Korvane.View.UI.PlayerUI", "_deathWindow",
     "BattleHudPlayerUI::OpenDeathWindow, when the pawn dies"},
    {Field, "Lumora.UI.DeathWindow", "_forceRespawn",
     "DeathWindow::ForceRespawn, the paid respawn, when the player can pay"},
    {Field, "Lumora.UI.DeathWindow", "_notMoneyPopup",
     "DeathWindow::ForceRespawn and DeathWindow::Buy, when the player cannot pay"},
    {Field, "Lumora.UI.DeathWindow", "_buyConsumablePopup", "DeathWindow::Buy, from the consumable cards"},
    {Field, "Korvane.View.UI.PlayerUI", "_battleSummaryWindow", "PlayerUI's end-of-battle sequence"},
    {Field, "Korvane.View.UI.PlayerUI", "_finalShotWindow",
     "PlayerUI's end-of-battle sequence, for a worthy winner"},
    {Field, "Korvane.View.UI.PlayerUI", "_matchRewardsWindow", "PlayerUI's end-of-battle sequence"},
    {Field, "Korvane.View.UI.PlayerUI", "_levelUpWindow",
     "MatchRewardsWindow, with the battle's level-up reward"},
    {Field, "Korvane.View.UI.PlayerUI", "_rankUpWindow",
     "MatchRewardsWindow, with the battle's rank-up reward"},
    {Field, "Korvane.View.UI.PlayerUI", "_arsenalTempWeaponWindow",
     "MatchRewardsWindow, when a temporary weapon has ended"},
    {Field, "Korvane.View.UI.MatchRewardsWindow", "_rewardsPopup",
     "MatchRewardsWindow, for each reward box of several kinds"},
    {Class, "", "Korvane.View.UI.StatsWindow",
     "PlayerUI's end-of-battle sequence and BattleHudPlayerUI::OpenStatsWindow"},
    {Field, "Korvane.View.UI.WorldUI", "_gamePauseMenu", "WorldUI::OpenPauseMenu, on the HUD's pause input"},
    {Field, "Korvane.View.UI.WorldUI", "_connectionLostPopup", "WorldUI, when the battle connection is lost"},
    {Class, "", "Korvane.View.UI.ErrorPopupView", "GameView, on the game root's error event"},
};

// Each row here is of the Class kind, so the holder column stays blank and the third column is the
// window that goes away. RenamePopupView is in CloserTable as well, through its Close command: a
// window may have both a command and a code path that end it, and the two tables are kept apart.
// The last column names the moment of closing and is text for a reader, so it has to be updated by
// hand when that code changes.
constexpr CodePath CodeCloserTable[] = {
    {Class, "", "Lumora.UI.DeathWindow", "DeathWindow::Update, once the pawn has respawned"},
    {Class, "", "Korvane.View.UI.BattleSummaryWindow", "BattleSummaryWindow, once its fade has run"},
    {Class, "", "Korvane.View.UI.FinalShotWindow", "FinalShotWindow, once the final shot has played"},
    {Class, "", "Korvane.View.UI.RenamePopupView", "RenamePopupView::Update, once the player has a name"},
};

// The one class here is opened by a Class row of CodeOpenerTable and closed by the Close and
// UpdateButton rows of CloserTable. The name must be spelled the same in all of them for the rows
// to speak of the same popup.
constexpr std::string_view PopupClassTable[] = {"Korvane.View.UI.ErrorPopupView"};

// The field also has a ManagerHolds row in EmptyAllowedTable, so the scene may leave it empty and
// the template the lobby takes stands in for it. Both rows must name the field alike.
constexpr DesktopField DesktopFieldTable[] = {
    {"Korvane.View.UI.Lobby", "_teamDesktop"},
};

// [SECTION] Texts

constexpr TextBinder TextBinderTable[] = {
    {"Lumora.Binding.TextProBinder", ETextBinder::Plain},
    {"Lumora.Binding.TextProBinderExt", ETextBinder::Plain},
    {"Lumora.Binding.TextProParamsBinder", ETextBinder::Plain},
    {"Lumora.Binding.TextProInputBinder", ETextBinder::Plain},
    {"Lumora.Binding.TextProL10nKeyBinder", ETextBinder::LocalizesValue},
    {"Lumora.Binding.TextProL10nBinder", ETextBinder::LocalizesByMode},
    {"Lumora.Binding.TextProL10nBinderExt", ETextBinder::LocalizesByMode},
    {"Lumora.Binding.TextProL10nInt32ParamBinder", ETextBinder::TemplateKey},
    {"Lumora.Binding.TextProL10nSingleParamBinder", ETextBinder::TemplateKey},
    {"Lumora.Binding.TextProL10nStringParamBinder", ETextBinder::TemplateKey},
    {"Lumora.Binding.TextProL10nParamsBinder", ETextBinder::TemplateKey},
};

// A hand-written list of nine modes, walked by both ModeNameKeys and ModeDescriptionKeys. Nothing
// ties it to the enum: a mode added to EGameMode yields neither a name key nor a description key
// until it is added here too. The order decides the order of the returned keys and nothing else in
// these functions.
constexpr GDI::EGameMode AllModes[] = {GDI::EGameMode::DeathMatch,
                                       GDI::EGameMode::TeamDeathMatch,
                                       GDI::EGameMode::Duel,
                                       GDI::EGameMode::ScoredDeathMatch,
                                       GDI::EGameMode::ScoredTeamDeathMatch,
                                       GDI::EGameMode::DeathMatchLastStand,
                                       GDI::EGameMode::PveMobWaves,
                                       GDI::EGameMode::PveShootTargets,
                                       GDI::EGameMode::RoyalSandbox};

// Gathers the text keys that a contract's description can show, for the DescriptionKey row of
// KeyMemberTable. Its signature has to stay the one the table's function pointers expect. Keys are
// appended group by group in the order of the loop below and are not made unique, so two
// conditions sharing a key give that key twice.
std::vector<std::string> ContractConditionKeys(const GDI::GDInfo& info) {
  std::vector<std::string> keys;
  const GDI::Quests::QuestsInfo* quests = info.Quests();
  // Data without a quests section gives an empty list and no error. A caller therefore sees the
  // same result as for packs whose conditions are all disabled.
  if (quests == nullptr) return keys;
  // The groups are written out one by one, so conditions of a quest group outside this list give
  // no keys. A new group has to be added here before the texts of its contracts are covered.
  for (const auto group :
       {GDI::Quests::EQuestGroup::Cuba, GDI::Quests::EQuestGroup::Hotel, GDI::Quests::EQuestGroup::Airport}) {
    // Disabled conditions are passed over, so a missing text for one of them does not come up
    // through this list. A pack of three conditions with one disabled adds two keys.
    for (const auto& condition : quests->GetContractPack(group).Conditions())
      if (!condition.Disabled) keys.push_back(condition.LocalizationKey());
  }
  return keys;
}

// Copies the key of each loading tip in the order of the section, without a filter: a tip with a
// blank key puts a blank string into the list. It backs the CurrentTipKey row of KeyMemberTable,
// where any of the tips may be the one on show.
std::vector<std::string> TipKeys(const GDI::GDInfo& info) {
  std::vector<std::string> keys;
  // The pointer lives just for this block. When the tips section is absent the block is skipped
  // and the list comes back empty, the same answer as for a section with no tips.
  if (const auto* tips = info.GameTipsGdInfoSection()) {
    for (const GDI::GameTipInfo& tip : tips->_tips) keys.push_back(tip.LocalizationKey);
  }
  return keys;
}

// These rows carry a class and a field and no function, in contrast to KeyMemberTable, whose rows
// name a function that lists the possible keys. The two _daysTextKey rows belong to different
// classes, so the class is part of what identifies a row and the field name alone is not enough.
constexpr KeyField KeyFieldTable[] = {
    {"Korvane.View.UI.Hints.UIHint", "_descriptionLocalizeKey"},
    {"Lumora.UI.DeathWindow", "_localizedKeyHaveCount"},
    {"Lumora.UI.DeathWindow", "_localizedKeyPriceCost"},
    {"Korvane.View.UI.ConditionalRewardViewModel", "_daysTextKey"},
    {"Korvane.View.UI.MatchConditionWindow", "_daysTextKey"},
};

// The parameter has no name because the keys come from the enum and not from the game data. It is
// still needed: KeyMemberTable holds pointers to functions of one shape, and this one must fit
// beside TipKeys and ContractConditionKeys, which do read the data.
std::vector<std::string> ModeNameKeys(const GDI::GDInfo&) {
  std::vector<std::string> keys;
  // One key is added per listed mode, so the result has nine entries whatever data was loaded, an
  // empty data set included.
  for (const GDI::EGameMode mode : AllModes)
    keys.push_back(GDI::EGameModeExtensions::GetNameLocalizationKey(mode));
  return keys;
}

// Works as ModeNameKeys does but asks for the description key. Two rows of KeyMemberTable share
// it, LoaderView's and MatchSettingViewModel's, so a change made here for one screen also changes
// the keys expected of the other.
std::vector<std::string> ModeDescriptionKeys(const GDI::GDInfo&) {
  std::vector<std::string> keys;
  for (const GDI::EGameMode mode : AllModes)
    keys.push_back(GDI::EGameModeExtensions::GetDescriptionLocalizationKey(mode));
  return keys;
}

// Lists the name keys of the loot types that are boxes, for LootInfoWindow's LootboxNameKey. The
// other kinds of loot are left out because that member names a box. With no loot section the list
// is empty.
std::vector<std::string> LootBoxNameKeys(const GDI::GDInfo& info) {
  std::vector<std::string> keys;
  if (const GDI::Loot::LootGdInfoSection* loot = info.Loot()) {
    for (const auto& type : loot->Types()) {
      // The cast picks out boxes by their run-time class and also accepts classes derived from
      // LootBoxInfo, unlike the exact typeid match in TakePopup. A null entry casts to null and is
      // skipped here, so the next line does not dereference it. Of five types with two boxes among
      // them, two keys are added.
      if (dynamic_cast<const GDI::Loot::LootBoxInfo*>(type.get()) != nullptr)
        keys.push_back(type->Type().LocalizeNameKey());
    }
  }
  return keys;
}

// Pairs a view model's member with a function that lists the keys it can yield. The function takes
// the game data, so it can be called only once that data is at hand. UIHintWidget's row has a null
// pointer in place of a function, so whoever walks the table must test the pointer before calling
// it. A function may serve several rows, as ModeDescriptionKeys does.
constexpr KeyMember KeyMemberTable[] = {
    {"Korvane.View.UI.ContractViewModel", "DescriptionKey", &ContractConditionKeys},
    {"Korvane.View.LoaderView", "CurrentTipKey", &TipKeys},
    {"Korvane.View.LoaderView", "GameModeNameL10NKey", &ModeNameKeys},
    {"Korvane.View.LoaderView", "GameModeDescL10NKey", &ModeDescriptionKeys},
    {"Korvane.View.UI.MatchSettingViewModel", "GameModeDescL10NKey", &ModeDescriptionKeys},
    {"Korvane.View.UI.LootInfoWindow", "LootboxNameKey", &LootBoxNameKeys},
    {"Korvane.View.UI.Hints.UIHintWidget", "DescriptionKey", nullptr},
};

// Hud::ShowKillStreaks builds "PlayerUI/Hud/Killstreaks/<name>" for each kill streak (and for a kill series
// its double, triple or ultra kill) and a points word; Hud::ShowContractProgress ends a completed
// contract's notice with its own key.
std::vector<std::string> HudNoticeKeys(const GDI::GDInfo&) {
  // Returns thirteen keys: the twelve names below under the kill streak prefix, and the contract
  // notice. The game data is not read, so the list must follow the HUD's code by hand; a streak
  // added there without a name here leaves its text uncovered.
  std::vector<std::string> keys;
  // Each name is the last part of a key, so "Headshot" becomes
  // "PlayerUI/Hud/Killstreaks/Headshot". The names are case-sensitive parts of the final key. The
  // prefix is turned into a std::string before the addition because two C strings cannot be joined
  // with a plus sign.
  for (const char* name : {"Assist", "FinishHim", "Kill", "ClearKill", "Liquidation", "Headshot", "Revenge",
                           "Rescue", "DoubleKill", "TripleKill", "UltraKill", "Points"})
    keys.push_back(std::string("PlayerUI/Hud/Killstreaks/") + name);
  // This key lies outside the kill streak prefix, so it is added whole after the loop and not as
  // another name in it.
  keys.push_back("Common/ContractViewModel/Completed");
  return keys;
}

// A single fixed key in the shape the table below needs, so that a text used by code alone can be
// listed in the same way as computed ones. The game data is ignored.
std::vector<std::string> RewardDeliveryKeys(const GDI::GDInfo&) {
  return {"Common/Blackout/RewardDelivery"};
}

// The middle column is a label for a reader and not always a method: the first row names
// ShowKillStreaks, the second describes a moment in words. It must not be used to look a method
// up. The first row's function also returns the key of the completed contract notice, which
// belongs to ShowContractProgress, so one row here stands for two methods of Hud.
constexpr CodeKeys CodeKeysTable[] = {
    {"Korvane.View.UI.Hud", "ShowKillStreaks", &HudNoticeKeys},
    {"Korvane.View.UI.PlayerUI", "the blackout while the rewards are delivered", &RewardDeliveryKeys},
};

// [SECTION] Files

constexpr SkippedFile SkippedFileTable[] = {
    {"PlayerUI", "no code loads it: the battle's HUD is made from the BattleHud template"},
    {"RewardsPopup", "no code loads it: the rewards window opens the popup of its own template"},
    {"Test_Effects",
     "a developer scene: no code of the program loads it and the program registers none of its "
     "scripts"},
    {"Test_NetworkSimulation",
     "a developer scene: no code of the program loads it and the program registers "
     "none of its scripts"},
};

}  // namespace

// Returns a view of a table with static storage, so the caller may keep the span for the whole run
// and owns nothing. The same holds for the other table accessors at the end of the namespace. The
// elements are constant, so a reader can't alter the rules for a later reader.
std::span<const EmptyAllowed> EmptyAllowedFields() {
  return EmptyAllowedTable;
}

namespace {

// Tells whether an earlier template has already been recorded for this field. The scene's objects
// are constant here and their fields are never written, so a field that was empty still reads as
// empty after a template has been chosen for it; the list of records is the only trace of that
// choice. Without this check a second template of the same class would be recorded as well. The
// scan is linear, which is enough for lists of this length.
bool Taken(const std::vector<FilledField>& filled, const Platform::Component& owner, std::string_view name) {
  for (const FilledField& f : filled) {
    // Both parts are needed. The owner is compared by address, so two different objects with a
    // field of the same name, such as _lootInfoWindow on the lobby and on the player UI, are kept
    // apart. The name is compared by its characters, not by the address of the literal.
    if (f.Owner == &owner && f.Field == name) return true;
  }
  return false;
}

// A popup field the lobby fills with the first template copy holding a view model of exactly its class.
template <class T>
void TakePopup(const Platform::ObjectRef<T>& field, const Platform::Component& owner, std::string_view name,
               const Platform::GameObject& source, std::vector<FilledField>& filled) {
  // The scene's own choice comes first: a field that is already set is not recorded at all. After
  // that the earliest template wins. With two RenamePopupView templates in the list, the first is
  // recorded and the second stops here because Taken finds the first.
  if (field || Taken(filled, owner, name)) return;
  for (const auto& component : source.Components()) {
    // The reference matters for the next test: typeid applied to an object of a polymorphic class
    // reports the class it really has, while typeid applied to a pointer would report the
    // pointer's declared type and would never match T.
    const auto& object = *component;
    // An exact comparison, so a class derived from T does not fill the field. A dynamic_cast would
    // accept derived classes and could record a template that the lobby itself passes over. T is
    // deduced from the type of the field given as the first argument, so changing that field's
    // declared type changes what is matched.
    if (typeid(object) == typeid(T)) {
      // The record keeps addresses of the owner and of the template object, not copies. It is
      // valid only while the scene and the template stay loaded, so the list must not be kept
      // beyond them.
      filled.push_back({&owner, name, &source});
      // One matching component is enough. Going on would record the same field again if the
      // template held a second component of the class, because Taken is asked once, before the
      // loop.
      return;
    }
  }
}

// Repeats, without creating anything, the choices the lobby makes when it starts, and appends them
// to the list. Popups come first and windows second, and the two halves remember what is taken in
// different ways: popups through Taken and the records, windows through a local list of fields.
// The result depends on the order of the template lists, so they must be walked in the order in
// which they are stored.
void FillLobby(const View::UI::Lobby& lobby, std::vector<FilledField>& filled) {
  // Lobby::InstantiatePopups: each popup copy goes to the first empty field of its exact class.
  const View::UI::ControlCentreWindow* centre = lobby._controlCentre.Get();
  // The outer loop runs over the templates and the calls inside run over the fields. An earlier
  // template therefore takes precedence over a later one for the same field.
  for (const auto& prefab : lobby._popupPrefabs) {
    const Platform::GameObject* source = prefab.Get();
    // An entry left blank in the template list is skipped; the calls below dereference the pointer
    // and need a real object.
    if (source == nullptr) continue;
    // The text must be the exact name of the field passed beside it. Nothing checks the pair at
    // compile time, and a wrong text would mark some other field as filled while this one stayed
    // empty in the records.
    TakePopup(lobby._renamePopupView, lobby, "_renamePopupView", *source, filled);
    TakePopup(lobby._rateUsPopupView, lobby, "_rateUsPopupView", *source, filled);
    TakePopup(lobby._notEnoughMoneyPopup, lobby, "_notEnoughMoneyPopup", *source, filled);
    TakePopup(lobby._noConnectionPopup, lobby, "_noConnectionPopup", *source, filled);
    // A lobby without a home screen has no owner for the two start popups, so they are skipped
    // while its own popups are still handled. The popup templates are the lobby's, but the owner
    // recorded is the home screen, because that is the object whose fields are empty; this agrees
    // with the ControlCentreWindow rows of EmptyAllowedTable.
    if (centre != nullptr) {
      TakePopup(centre->_dailyRewardsPopup, *centre, "_dailyRewardsPopup", *source, filled);
      TakePopup(centre->_specialOfferPopup, *centre, "_specialOfferPopup", *source, filled);
    }
  }
  // Lobby::InstantiateWindows: each window copy goes to the first empty window field declared with its
  // class; the development templates only in development builds.
  std::vector<View::UI::Lobby::WindowField> fields = lobby.WindowFields();
  // One list holds both kinds of template so that a single loop can treat them alike. The ordinary
  // templates go in first, which gives them precedence when a development template has the same
  // class. Blank entries are let in as null pointers and are dropped in the loop further down.
  std::vector<const Platform::GameObject*> sources;
  for (const auto& prefab : lobby._windowPrefabs) sources.push_back(prefab.Get());
  // The outcome depends on the build that runs the check. Where this is false the development
  // templates are not looked at, so a field that they alone could fill, as the table above notes
  // for _cheatsWindow, gets no record.
  if (View::UI::Lobby::IsDevelopmentBuild()) {
    for (const auto& prefab : lobby._developmentWindowPrefabs) sources.push_back(prefab.Get());
  }
  for (const Platform::GameObject* source : sources) {
    // A blank entry and a template without a window component both end up as a null window, which
    // the lines below carry on to a null class and then to the skip.
    const auto* window = source != nullptr ? source->GetComponent<Lumora::UI::UIWindow>() : nullptr;
    const Platform::ClassInfo* info =
        window != nullptr ? Platform::ComponentCatalogue().ClassOf(*window) : nullptr;
    // Covers two cases at once: no window was found, or the component catalogue knows no class for
    // it. Either way there is no name to compare with the declared classes, and the comparison
    // below would dereference a null pointer.
    if (info == nullptr) continue;
    // The elements are taken by reference because the chosen one is changed below. With a copy the
    // mark would be lost and the next template of the same class would go to the same field again.
    for (View::UI::Lobby::WindowField& field : fields) {
      // A field is passed over when the scene has set it or when an earlier template took it. The
      // class names must be equal, so a template of a derived class does not go into a field
      // declared with its base class. If two fields share a declared class and two templates have
      // it, the first template goes to the first field and the second template to the second.
      if (field.Window != nullptr || info->Name() != field.DeclaredClass) continue;
      // Marks the field as taken in the local list only; the lobby itself is not touched. The cast
      // is there because the list's pointer type is not constant, while the window was reached
      // through a constant template. This function never changes the window through that pointer,
      // and the list is gone when it returns.
      field.Window = const_cast<Lumora::UI::UIWindow*>(window);
      // What is recorded is the template object and not the window component on it, the same as
      // for popups, so a reader of the list can treat both kinds alike.
      filled.push_back({&lobby, field.Name, source});
      // A template fills at most one field. Without the break it would be recorded for each
      // remaining empty field of its class, and a later template would find none left.
      break;
    }
  }
}

// PlayerUI::AdoptWindowTemplates: the battle overlay's player window templates, each into the empty field
// of its class.
void FillPlayerUI(const View::UI::PlayerUI& ui, const ComponentFinder& find,
                  std::vector<FilledField>& filled) {
  // The templates belong to the overlay and not to the player UI, so the overlay has to be looked
  // up by class name through the finder the caller supplies. If the finder returns none, nothing
  // is recorded. If it returns several, all of them are walked in turn, and the first fitting
  // template for a field wins across them.
  for (const Platform::Component* component : find("Korvane.View.UI.WorldUI")) {
    // The finder returns plain components, so the class is confirmed before the template list is
    // read. A component that is not a WorldUI is skipped, a null one included.
    const auto* overlay = dynamic_cast<const View::UI::WorldUI*>(component);
    if (overlay == nullptr) continue;
    for (const auto& entry : overlay->_playerWindowTemplates) {
      const Platform::GameObject* source = entry.Get();
      // There is no early skip for a blank entry here. A null shape fails each of the casts below,
      // the field name stays empty, and the last test of the loop then records nothing.
      const auto* shape = source != nullptr ? source->GetComponent<Lumora::UI::UIWindow>() : nullptr;
      std::string_view field;
      // Starts as true so that a template of none of the four classes counts as having nothing to
      // fill. Each branch replaces it with the state of its own field, so a new branch must set
      // both the name and this flag.
      bool set = true;
      // These casts accept derived classes, in contrast to the exact matches made for the lobby,
      // and the first branch that fits wins. If one of the four classes ever derived from another,
      // the derived one would have to be tested first. The names set in the branches are the same
      // four that EmptyAllowedTable lists as ManagerHolds for PlayerUI.
      if (dynamic_cast<const View::UI::LevelUpWindow*>(shape) != nullptr) {
        field = "_levelUpWindow";
        // Reads the field as it stands in the scene. A live window there means the scene has made
        // the choice and the template is not needed. The other three branches ask the same of
        // their own fields.
        set = ui._levelUpWindow.IsAlive();
      } else if (dynamic_cast<const View::UI::RankUpWindow*>(shape) != nullptr) {
        field = "_rankUpWindow";
        set = ui._rankUpWindow.IsAlive();
      } else if (dynamic_cast<const View::UI::LootInfoWindow*>(shape) != nullptr) {
        field = "_lootInfoWindow";
        set = ui._lootInfoWindow.IsAlive();
      } else if (dynamic_cast<const View::UI::ArsenalTempWeaponWindow*>(shape) != nullptr) {
        field = "_arsenalTempWeaponWindow";
        set = ui._arsenalTempWeaponWindow.IsAlive();
      }
      // A record needs a known class, a field left empty in the scene and no earlier template for
      // it. For example, with two LevelUpWindow templates and an empty _levelUpWindow, the first
      // is recorded and the second is refused by Taken. The source can't be null here, since a
      // name is set only when a window was found on it.
      if (!field.empty() && !set && !Taken(filled, ui, field)) filled.push_back({&ui, field, source});
    }
  }
}

}  // namespace

// Gives the template that each empty field would receive when the manager starts, worked out by
// reading alone. Each call starts from a fresh list, so results for different managers do not mix.
// A component that is neither a lobby nor a player UI gives an empty list, which is a normal
// answer and not an error. Fields that no template fits are simply absent from the list.
std::vector<FilledField> FilledAtCreation(const Platform::Component& manager, const ComponentFinder& find) {
  std::vector<FilledField> filled;
  // The lobby carries its own template lists, so the finder is not passed on. A manager with other
  // rules needs its own fill function and a line here, besides its ManagerHolds rows in
  // EmptyAllowedTable.
  if (const auto* lobby = dynamic_cast<const View::UI::Lobby*>(&manager)) FillLobby(*lobby, filled);
  // The finder is used by this branch alone, because the player UI's templates sit on another
  // object. It is called synchronously and is not kept after the call.
  if (const auto* ui = dynamic_cast<const View::UI::PlayerUI*>(&manager)) FillPlayerUI(*ui, find, filled);
  return filled;
}

std::span<const std::string_view> AssetReferenceRecords() {
  return AssetRecordTable;
}
// The rows are keyed by class and command together. Several classes have a command of the same
// name, such as OpenLeaderboard, and each has its own row and reason, so a match on the command
// name alone would be too wide.
std::span<const OptionalCommand> OptionalCommands() {
  return OptionalCommandTable;
}
std::span<const CardField> CardFields() {
  return CardFieldTable;
}
// A class and command pair may appear in more than one row, since one command can open different
// windows. ControlCentreWindow's OpenProfileWindow has two, for _profileWindow_v2 and
// _statisticsWindow. A reader has to collect all the matching rows and not stop at the first. The
// last column is blank for Self rows, a class name for Class rows and a field name for the others.
std::span<const Command> Openers() {
  return OpenerTable;
}
// The targets here are Self, with GoBack as the one Enclosing row: a header is a part of a window,
// so what it closes is the window around it. The target column is blank in all rows, because
// neither kind needs a name.
std::span<const Command> Closers() {
  return CloserTable;
}
// Has the same row type as CodeClosers and BackKeyHandlers, so one reader can handle all three.
// These rows are claims about code elsewhere and are not derived from it; when an opening is
// removed there, its row must go too.
std::span<const CodePath> CodeOpeners() {
  return CodeOpenerTable;
}
std::span<const CodePath> CodeClosers() {
  return CodeCloserTable;
}
// The empty braces make a span of size zero, which a range loop walks without a step. It stays a
// function of its own so that callers need no special case, and rows could later be added through
// a table like the one behind CodeClosers.
std::span<const CodePath> BackKeyHandlers() {
  // Nothing in the program reads the device's back key: no window has it as a way out.
  return {};
}
std::span<const DesktopField> DesktopFields() {
  return DesktopFieldTable;
}
// The second column tells how a binder treats its value, and this decides whether the bound text
// is itself a key. Binders of a similar name can differ: TextProParamsBinder is Plain, while
// TextProL10nParamsBinder is TemplateKey. The name must therefore be compared in full.
std::span<const TextBinder> TextBinders() {
  return TextBinderTable;
}
// The rows hold function pointers and not ready lists, so fetching the table costs nothing and no
// key is built until a row's function is called with the loaded data. One row has a null function.
std::span<const KeyMember> KeyMembers() {
  return KeyMemberTable;
}
// The names are given without folder or extension. "PlayerUI" here means a file; the rows for the
// class Korvane.View.UI.PlayerUI in the other tables stay in force.
std::span<const SkippedFile> SkippedFiles() {
  return SkippedFileTable;
}
// Each row of this table has a function, unlike KeyMembers, where one is null. The functions
// return new vectors by value, so the caller owns the keys and may change them freely.
std::span<const CodeKeys> CodeKeyLists() {
  return CodeKeysTable;
}
std::span<const KeyField> KeyFields() {
  return KeyFieldTable;
}
// A list of classes and not of fields, in step with the Class rows of the code tables, which also
// name a window without saying who holds it.
std::span<const std::string_view> PopupClasses() {
  return PopupClassTable;
}

}  // namespace Korvane::Tools::ContentCheck::Rules
