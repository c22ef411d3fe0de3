// The lobby window manager: creation, start, frame step, its loops and destruction; see lobby.h. Match
// launch is in lobby_launch.cpp. Main thread only.
#include "ui/lobby/shell/lobby.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <typeinfo>

#include "battle/host/battle_client_distributor.h"
#include "core/common_game.h"
#include "core/game_notifications_manager.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "network/network_manager.h"
#include "platform/clock.h"
#include "platform/debug_panel.h"
#include "platform/input.h"
#include "platform/memory.h"
#include "platform/object_search.h"
#include "platform/preferences.h"
#include "platform/quality_settings.h"
#include "platform/scene.h"
#include "platform/type_catalogue.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/metrics/syslog_client.h"
#include "ui/lobby/economy/lootbox_rewards_window.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/economy/shop_window.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/rate_us_popup_view.h"
#include "ui/lobby/shell/rename_popup_view.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/transform_link.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Profile::Api::EProfileApiMessage;
using Analytics = Integrations::Analytics;

namespace {

// Removes each occurrence of the word, so "ShopWindow" becomes "Shop" and "ArsenalWindowV3"
// becomes "ArsenalV3". The search restarts at the beginning, which also catches a word formed by
// an erasure; each pass shortens the text by six characters, so the loop ends.
std::string WithoutWindow(std::string text) {
  for (std::size_t at = text.find("Window"); at != std::string::npos; at = text.find("Window"))
    text.erase(at, 6);
  return text;
}

// Decimal megabytes, not units of 1024 * 1024: 1234567890 bytes give "1234.57". The largest 64-bit
// count needs 17 characters, well within the buffer.
std::string Megabytes(std::uint64_t bytes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(bytes) / 1'000'000.0);
  return buffer;
}

// 16 hex digits of SHA-256: enough to tell sessions apart in forwarded logs, nothing to replay.
std::string ShortDigest(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest returns 1 on success. On failure the digest bytes are not usable, so a fixed mark
  // is returned in their place.
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "?";
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  // Each byte gives two digits, high half first: 0xAF becomes "af". Eight bytes make the 16
  // digits.
  for (unsigned int i = 0; i < 8 && i < length; ++i) {
    out.push_back(Hex[digest[i] >> 4]);
    out.push_back(Hex[digest[i] & 15]);
  }
  return out;
}

// Unscaled time keeps running when the game's time scale changes, so the pauses measured with it
// keep their real length. Values compared with it must come from the same clock.
double Unscaled() {
  return Platform::Clock::Default().UnscaledTime();
}

}  // namespace

Lobby::Lobby() = default;
Lobby::~Lobby() = default;

// [SECTION] Fields and properties

ControlCentreWindow* Lobby::ControlCentre() const {
  return _controlCentre.Get();
}

// Every window field but the control centre (a field of its own class), in declaration order: the
// reopening of the last window walks it, and window templates fill the empty ones.
std::span<const Lobby::WindowSlot> Lobby::WindowSlots() {
  // Static storage keeps the returned span valid after the call. Two rows declare
  // GlobalMapTeamWindow; a search by class that stops at the first match therefore finds
  // _teamDesktop, while InstantiateWindow walks on and fills both.
  static const WindowSlot slots[] = {
      {"_teamDesktop", "GlobalMapTeamWindow", &Lobby::_teamDesktop},
      {"_settings", "GameSettingsWindow", &Lobby::_settings},
      {"_lootWindow", "LootWindow", &Lobby::_lootWindow},
      {"_lootboxRewardsWindow", "LootBoxRewardsWindow", &Lobby::_lootboxRewardsWindow},
      {"_lootInfoWindow", "LootInfoWindow", &Lobby::_lootInfoWindow},
      {"_arsenalWindow", "ArsenalWindow", &Lobby::_arsenalWindow},
      {"_arsenalV3Window", "ArsenalWindowV3", &Lobby::_arsenalV3Window},
      {"_equipmentWindow", "EquipmentWindow", &Lobby::_equipmentWindow},
      {"_arsenalTempWeaponWindow", "ArsenalTempWeaponWindow", &Lobby::_arsenalTempWeaponWindow},
      {"_arsenalPreviewWindow", "ArsenalPreviewWindow", &Lobby::_arsenalPreviewWindow},
      {"_arsenalItemWindow", "ArsenalItemWindow", &Lobby::_arsenalItemWindow},
      {"_perksWindow", "PerksWindow", &Lobby::_perksWindow},
      {"_levelProgressWindow", "LevelProgressWindow", &Lobby::_levelProgressWindow},
      {"_profileWindow_v2", "ProfileWindow_v2", &Lobby::_profileWindow_v2},
      {"_ranksWindow", "RanksWindow", &Lobby::_ranksWindow},
      {"_statisticsWindow", "StatisticsWindow", &Lobby::_statisticsWindow},
      {"_easterEggsWindow", "EasterEggsWindow", &Lobby::_easterEggsWindow},
      {"_medalsWindow", "MedalsWindow", &Lobby::_medalsWindow},
      {"_contractsWindow", "ContractsWindow", &Lobby::_contractsWindow},
      {"_tasksWindow", "TasksWindow", &Lobby::_tasksWindow},
      {"_shopWindow", "ShopWindow", &Lobby::_shopWindow},
      {"_chooseMatchWindow", "MatchGroupWindow", &Lobby::_chooseMatchWindow},
      {"_cheatsWindow", "CheatsWindow", &Lobby::_cheatsWindow},
      {"_matchConditionWindow", "MatchConditionWindow", &Lobby::_matchConditionWindow},
      {"_skinsWindow", "SkinsWindow", &Lobby::_skinsWindow},
      {"_leaderboardsWindow", "LeaderboardsWindow", &Lobby::_leaderboardsWindow},
      {"_globalMapWindow", "GlobalMapWindow", &Lobby::_globalMapWindow},
      {"_matchesMapWindow", "GlobalMapTeamWindow", &Lobby::_matchesMapWindow},
  };
  return slots;
}

// Takes a snapshot of what the fields hold now. Empty fields are included with a null window, so
// callers check the pointer before using it.
std::vector<Lobby::WindowField> Lobby::WindowFields() const {
  const std::span<const WindowSlot> slots = WindowSlots();
  std::vector<WindowField> fields;
  fields.reserve(slots.size() + 1);
  for (const WindowSlot& slot : slots) {
    fields.push_back({slot.Name, slot.DeclaredClass, (this->*slot.Field).Get()});
    // The control centre has its own field type and cannot be in the slot table, so it is added
    // here, right after the team desktop.
    if (slot.Field == &Lobby::_teamDesktop)
      fields.push_back({"_controlCentre", "ControlCentreWindow", _controlCentre.Get()});
  }
  return fields;
}

// Finds the field by the window's address and returns the class the field declares, which is the
// name ReopenLastWindow later compares. When one window sits in two fields, the first one answers.
std::string Lobby::DeclaredClassOf(const Lumora::UI::UIWindow& window) const {
  for (const WindowField& field : WindowFields())
    if (field.Window == &window) return field.DeclaredClass;
  // A window of no field: its own class, which no field declares, so nothing reopens it.
  const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(window);
  return info != nullptr ? std::string(info->FullName()) : std::string("?");
}

// Without a camera link this does nothing. A state with no entry in _cameraPositions hands the
// link a null origin.
void Lobby::SetCameraState(ECameraState state) {
  if (Korvane::Battle::TransformLink* link = _lobbyCamera.Get())
    link->SetOrigin(GetCameraTransformState(state));
}

Platform::Transform* Lobby::GetCameraTransformState(ECameraState state) const {
  for (const CameraPosition& position : _cameraPositions)
    if (position.State == state) return position.OriginPosition.Get();
  return nullptr;
}

void Lobby::OpenServerNoConnectionPopup() {
  if (ChoosePopupView* popup = _noConnectionPopup.Get()) popup->Open(ChoosePopupView::Data{});
}

// The currency decides what the right button does: hard money leads to the hard section of the
// shop and soft money to the soft one. With another currency the popup still opens, but the right
// button gets no action from here.
void Lobby::OpenNotEnoughMoneyPopup(GDI::Loot::Price price) {
  NotEnoughMoneyPopup* popup = _notEnoughMoneyPopup.Get();
  if (popup == nullptr) return;
  ChoosePopupView::Data data;
  // The click may come after the lobby is gone, so the handlers hold this reference and check it
  // rather than using a raw pointer.
  const Platform::ObjectRef<Lobby> self(this);
  if (price.Curr() == GDI::ECurrency::MoneyHard) {
    data.OnRightСhoiceClick = PopupAction(this, [self] {
      if (Lobby* lobby = self.Get()) lobby->OpenShop(EShopGroup::Hard);
    });
  } else if (price.Curr() == GDI::ECurrency::MoneySoft) {
    data.OnRightСhoiceClick = PopupAction(this, [self] {
      if (Lobby* lobby = self.Get()) lobby->OpenShop(EShopGroup::Soft);
    });
  }
  // The cast relies on ECurrency and EResource giving the same number to the same money; a change
  // to one enum must be made in the other.
  popup->Open(static_cast<GDI::EResource>(price.Curr()), data);
}

// A missing shop field also lands in the fallback, because dynamic_cast of null gives null, and
// OpenWindow then logs a warning and returns.
void Lobby::OpenShop(EShopGroup group, EOpenType openType) {
  // The shop re-centres its scroll when it already shows the section.
  if (auto* shop = dynamic_cast<::Korvane::View::UI::ShopWindow*>(_shopWindow.Get())) {
    shop->Open(group, openType);
    return;
  }
  OpenWindow(_shopWindow.Get(), group, openType);
}

// Accepts null so that callers can pass a window field without testing it first. The data is moved
// on into Open and is not usable here afterwards.
void Lobby::OpenWindow(Lumora::UI::UIWindow* window, std::any data, EOpenType openType) {
  if (window == nullptr) {
    Debug::LogWarning("[Lobby] - OpenWindow: the scene has no such window");
    return;
  }
  Open(*window, std::move(data), openType);
}

// [SECTION] Creation

// A field takes a copy's view model only when it is of the field's own class (the not-enough-money popup
// is also a two-button popup).
namespace {
template <class T>
void TakePopup(Platform::ObjectRef<T>& field, Platform::GameObject& copy) {
  // A field set in the scene, or by an earlier template, keeps its popup. Among the components of
  // a copy the first one of the exact class wins.
  if (field) return;
  for (const auto& component : copy.Components()) {
    const auto& object = *component;  // dereferenced outside typeid, which would evaluate it anyway
    if (typeid(object) == typeid(T)) {
      field = static_cast<T*>(component.get());
      return;
    }
  }
}
}  // namespace

// Offers each copy to every popup field, since a template does not say which one it is for. A
// missing template is logged and skipped, so the remaining ones are still created.
void Lobby::InstantiatePopups() {
  for (const Platform::ObjectRef<Platform::GameObject>& prefab : _popupPrefabs) {
    const Platform::GameObject* source = prefab.Get();
    if (source == nullptr) {
      Debug::LogError("[Lobby] - InstantiatePopups: a popup template is missing");
      continue;
    }
    Platform::GameObject* copy = Platform::Instantiate(*source, &gameObject()->transform());
    copy->name = source->name;
    TakePopup(_renamePopupView, *copy);
    TakePopup(_rateUsPopupView, *copy);
    TakePopup(_notEnoughMoneyPopup, *copy);
    TakePopup(_noConnectionPopup, *copy);
    // The home screen's start popups.
    if (ControlCentreWindow* centre = _controlCentre.Get()) {
      // These two fields belong to the control centre, so they can be filled here provided that
      // _controlCentre is set before the popups are created.
      TakePopup(centre->_dailyRewardsPopup, *copy);
      TakePopup(centre->_specialOfferPopup, *copy);
    }
  }
}

void Lobby::InstantiateWindows() {
  for (const Platform::ObjectRef<Platform::GameObject>& prefab : _windowPrefabs) {
    if (const Platform::GameObject* source = prefab.Get())
      InstantiateWindow(*source);
    else
      Debug::LogError("[Lobby] - InstantiateWindows: a window template is missing");
  }
  // Development templates come after the regular ones, so a regular window has the first claim on
  // a field that both could fill.
  if (!IsDevelopmentBuild()) return;
  for (const Platform::ObjectRef<Platform::GameObject>& prefab : _developmentWindowPrefabs) {
    if (const Platform::GameObject* source = prefab.Get())
      InstantiateWindow(*source);
    else
      Debug::LogError("[Lobby] - InstantiateWindows: a window template is missing");
  }
}

void Lobby::InstantiateWindow(const Platform::GameObject& source) {
  Platform::GameObject* copy = Platform::Instantiate(source, &gameObject()->transform());
  // The name matters beyond the scene: the listener added in Awake reports it to analytics without
  // the word "Window".
  copy->name = source.name;
  auto* window = copy->GetComponent<Lumora::UI::UIWindow>();
  // A copy without a window component leaves info null, so no slot matches and the copy ends in
  // the warning below.
  const Platform::ClassInfo* info =
      window != nullptr ? Platform::ComponentCatalogue().ClassOf(*window) : nullptr;
  // Every empty field of the class takes the copy: the team desktop is also the matches-map window.
  bool taken = false;
  for (const WindowSlot& slot : WindowSlots()) {
    Platform::ObjectRef<Lumora::UI::UIWindow>& field = this->*slot.Field;
    // Compares the short class name, since the slot table holds names without a namespace. A field
    // that already has a window is left alone.
    if (info != nullptr && !field && info->Name() == slot.DeclaredClass) {
      field = window;
      taken = true;
    }
  }
  if (taken) return;
  // A copy no field takes is still a window of this lobby (opened by its own callers), but say so: a
  // template listed twice or a class no field declares is usually an authoring slip.
  Debug::LogWarning("[Lobby] - InstantiateWindows: no empty window field takes " + copy->name);
}

void Lobby::Awake() {
  // Popups and windows are created before the readiness check, so the fields are filled even when
  // the rest of Awake is skipped, and before the team desktop is looked at, which may itself come
  // from a template.
  InstantiatePopups();
  InstantiateWindows();
  if (!Common::Engine::Game::IsAlive()) {
    Debug::LogWarning("[Lobby] - Awake. Game is not ready. Doing nothing");
    return;
  }
  // From here on there is something to start and to undo: Start and most of OnDestroy do nothing
  // unless this flag is set.
  _awoken = true;
  const Platform::Memory::MemoryFigures memory = Platform::Memory::Current();
  Debug::Log("[Lobby] - Awake: Total Reserved memory = " + Megabytes(memory.TotalReserved) + " MB");
  Debug::Log("[Lobby] - Awake: Allocated memory = " + Megabytes(memory.TotalAllocated) + " MB");
  Debug::Log("[Lobby] - Awake: Reserved but not allocated = " + Megabytes(memory.TotalUnusedReserved) +
             " MB");

  const GDI::GDInfo* info = Common::Engine::Game::Info();
  // For a team setup the team desktop replaces the control centre as the home screen. This is
  // settled before UIManager::Awake runs.
  if (info != nullptr && info->Team() && _teamDesktop) {
    if (ControlCentreWindow* centre = _controlCentre.Get()) centre->gameObject()->SetActive(false);
    SetDesktop(*_teamDesktop.Get());
  }
  // The window can be null, so it is tested before its object's name is read. The handler captures
  // nothing and therefore does not depend on this lobby.
  WindowSwitch.AddListener([](Lumora::UI::UIWindow* window) {
    if (window != nullptr) Analytics::UI::WindowOpen(WithoutWindow(window->gameObject()->name));
  });
  GameView::SetLobby(this);
  if (Common::Engine::GameSettings* settings = Common::Engine::Game::Settings())
    Platform::QualitySettings::Main().SwitchRenderPipeline(settings->SerializedData.Lobby);
  UIManager::Awake();
  if (Network::NetworkManager* network = Korvane::Game::Network()) network->ResetBattle();
  if (Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor()) {
    // Replies may arrive after the lobby is gone, so the handlers go through this reference. The
    // owner and target given with each handler are what OnDestroy uses to remove it, so both
    // places must name the same pair.
    const Platform::ObjectRef<Lobby> self(this);
    distributor->Subscribe(
        EProfileApiMessage::RunCheat,
        {this, Platform::ObjectRef<Platform::EngineObject>(this), [self](EMessageStatus status) {
           if (Lobby* lobby = self.Get()) lobby->RebindAll_OnCheatSuccess(status);
         }});
    distributor->Subscribe(
        EProfileApiMessage::Validate,
        {this, Platform::ObjectRef<Platform::EngineObject>(this), [self](EMessageStatus status) {
           if (Lobby* lobby = self.Get()) lobby->OnProfileValidated(status);
         }});
  }
  // Not awaited: the loop runs beside the lobby and ends by itself once its own reference to the
  // lobby is empty.
  Platform::Task<void> loop = CheckTimersAsyncCycle();
  (void)loop;
}

// [SECTION] Start

void Lobby::Start() {
  // When Awake found the game not ready, the start sequence is skipped, _startFinished stays false
  // and Update does no more than the base step.
  if (!_awoken) return;
  Platform::Task<void> start = StartSequence();
  (void)start;
}

Platform::Task<void> Lobby::StartSequence() {
  const Platform::ObjectRef<Lobby> self(this);
  co_await Platform::Delay(0.1);
  // The lobby may have been destroyed during the wait. Nothing below suspends this coroutine
  // again, so its members can be used directly after this one check; a new co_await further down
  // would need another.
  if (self.Get() == nullptr) co_return;
  Analytics::Preload(120);
  Analytics::UI::Lobby();
  Analytics::UserProgressSlice();
  // Starting from offline makes the first full Update see a change as soon as the game is online,
  // and that change is what triggers the validation of the profile.
  _previousOnline = false;
  _lobbyAmbient.PlayLooped(this);
  _lobbyMusic.PlayLooped(this);
  // On the first launch the screen is covered until the launch report is answered. Update clears
  // this flag when it sends the report, and it cannot do so earlier because it waits for
  // _startFinished. Later lobbies have nothing to wait for and mark the launch as applied at once.
  if (Statics().FirstLaunchInLobby) {
    Platform::Task<void> blackout = BlockUIBeforeGameLaunchApplied();
    (void)blackout;
  } else {
    Statics().LaunchGameApplied = true;
  }
  CheckRateUsReady();

  if (Network::NetworkManager* network = Korvane::Game::Network()) {
    _networkSubscribed = true;
    _maintenanceToken = network->OnServersInMaintenanceMode.Subscribe(
        [] { Common::Engine::Game::Error(Common::Engine::GameErrorType::ServerMaintenance); });
    // The event covers a mode that begins later, and this flag one that was already on before the
    // subscription. The client update below follows the same pattern.
    if (network->IsMaintenanceMode)
      Common::Engine::Game::Error(Common::Engine::GameErrorType::ServerMaintenance);
    _clientUpdateToken = network->OnNeedClientUpdateMode.Subscribe(
        [] { Common::Engine::Game::Error(Common::Engine::GameErrorType::OutdatedVersion); });
    if (network->IsNeedClientUpdateMode)
      Common::Engine::Game::Error(Common::Engine::GameErrorType::OutdatedVersion);
  }
  LoggingSwitch();
  // The restored window is opened before the notification keys are handled, so a window that a
  // notification asks for comes up after it rather than being replaced by it.
  ReopenLastWindow();

  ProcessNotificationTasksUI();
  // The reference is passed as a parameter, not captured. Parameters are copied into the
  // coroutine's frame, whereas captures live in the lambda object, a temporary that is gone long
  // before the two seconds are over.
  Platform::Task<void> later = [](Platform::ObjectRef<Lobby> lobby) -> Platform::Task<void> {
    co_await Platform::Delay(2.0);
    if (Lobby* alive = lobby.Get()) alive->ProcessNotificationTasksProfileApi();
  }(self);
  (void)later;
  // This loop is ended by the token, which OnDestroy cancels, and not by a reference to the lobby.
  Platform::Task<void> matches = CheckMatchesAsync(_destroyed.Token());
  (void)matches;
  // Lets Update begin its own work. Until now it has run the base step alone.
  _startFinished = true;
}

void Lobby::LoggingSwitch() {
  // The stored preference turns the static flag on, and nothing here turns it off again. The flag,
  // not the preference, decides below, so logs enabled by hand elsewhere during the run also stay
  // on.
  if (Platform::Preferences::GetInt(Common::Engine::GameSettings::Logs_ManuallyEnabled_Key, 0) == 1) {
    Common::Engine::GameSettings::WasDebugConsoleEnabledManually = true;
    Platform::DebugConsole::SetLoggerFilter(static_cast<int>(Platform::LogType::Log));
    Platform::DebugConsole::SetLoggerEnabled(true);
    Platform::DebugConsole::Initialize();
  }
  if (!Common::Engine::GameSettings::WasDebugConsoleEnabledManually) {
    // Logged before the logger is switched off, or the line itself would be lost.
    Debug::LogLobby("[Lobby] - Awake: Logs are disabled");
    Platform::DebugConsole::SetLoggerEnabled(false);
  }
}

void Lobby::ReopenLastWindow() {
  const ClassWide& statics = Statics();
  // Empty until a lobby that showed a window has been destroyed, so there is nothing to restore
  // before that.
  if (statics.LastWindowClass.empty()) return;
  for (const WindowField& field : WindowFields()) {
    // The search ends at the first field of that class even if the field is empty; then the home
    // screen simply stays.
    if (statics.LastWindowClass != field.DeclaredClass) continue;
    if (field.Window != nullptr) Open(*field.Window, statics.LastWindowData, EOpenType::Open);
    return;
  }
}

// [SECTION] Frame step

void Lobby::Update() {
  // The base step runs even before the start sequence has finished; all the work below waits for
  // it.
  UIManager::Update();
  if (!_startFinished) return;
  UpdateLogForwarding();
  // The phone's back key goes back one window, as every window's back button does; the home screen has
  // nothing to go back to.
  if (Platform::Input::GetKeyDown(Platform::KeyCode::Escape) && !IsOnDesktop() && CurrentWindow() != nullptr)
    Back();

  // Acts on the change, not on the state: going online starts one validation, going offline is
  // just logged. If a validation is already running, the change is noted and no second one is
  // sent.
  const bool online = LobbyRoot::IsOnline();
  if (online != _previousOnline) {
    _previousOnline = online;
    Debug::Log(Lumora::StringFormat("[{0}] - {1}: Changed offline status to {2}", "Lobby", "Update",
                                    online ? "False" : "True"));
    if (online && !_validating) {
      Debug::LogWarning("[Lobby] - Update: Sending profile to server to validate offline changes...");
      Platform::Task<void> validation = SendValidation();
      (void)validation;
    }
  }

  // The reports are held back while a validation is running. Both SendValidation and
  // OnProfileValidated clear the flag, so whichever comes first lets them go on.
  if (!_validating) {
    const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
    Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
    if (profile != nullptr && api != nullptr) {
      // The next time is set at the moment of sending, without waiting for the answer, so a slow
      // or failed request does not cause a second one on the next frame.
      if (Unscaled() > _nextTimeInGameReport) {
        Platform::Task<Lumora::AsyncApi::ApiResponse> sent =
            api->ApplyTimeInGame(profile->Stats().TimeInGame);
        (void)sent;
        _nextTimeInGameReport = Unscaled() + TimeInGameReportSeconds;
      }
      if (Statics().FirstLaunchInLobby) {
        // Cleared before the send, so later frames do not repeat the report.
        Statics().FirstLaunchInLobby = false;
        Platform::Task<void> report = SendLaunchReport();
        (void)report;
      }
    }
  }

  if (Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor()) {
    // Handles at most one record per frame. The record is first read and left in the queue, and
    // the second call removes it once OnGainLoot has accepted it.
    if (!distributor->GainedLoots().empty()) {
      // Taken only once shown: a record the window refuses (a full history) stays for a later frame.
      const Profile::GainedLoot loot = distributor->GetGainedLoot(Profile::Api::EGainLootMessageType::None,
                                                                  GDI::EntityType::None, false, true);
      if (OnGainLoot(loot))
        distributor->GetGainedLoot(Profile::Api::EGainLootMessageType::None, GDI::EntityType::None, false,
                                   false);
    }
  }
}

// Runs each frame but passes a value on to the forwarder just when it differs from the last one
// sent.
void Lobby::UpdateLogForwarding() {
  Integrations::SyslogClient* forwarder = Integrations::SyslogClient::Ref();
  if (forwarder == nullptr) return;
  const std::uint64_t profileId = Profile::Game::DeviceProfileId();
  if (profileId != _forwardedProfileId) {
    _forwardedProfileId = profileId;
    forwarder->SetProfileIdInt(profileId);
  }
  // The session is the credential of every later request and the login key names the account: the
  // forwarded prefix carries a digest of the one and the login type of the other.
  std::string loginType = "none";
  if (const auto& id = Network::NetworkManager::UserAuthorizedId) {
    // The part before the first colon is kept: "guest:42" would give "guest". Without an
    // authorised id the type stays "none".
    const std::string text = id->EncodeToString();
    loginType = text.substr(0, text.find(':'));
  }
  std::string session = ShortDigest(Network::NetworkManager::ProfileSession()) + "_" + loginType;
  if (session != _forwardedSession) {
    // The text is handed to the forwarder before it is moved into the field, because it must not
    // be read after the move.
    forwarder->SetSessionUid(session);
    _forwardedSession = std::move(session);
  }
}

Platform::Task<void> Lobby::SendValidation() {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  // Leaves before _validating is set, so a missing profile or api does not hold back the reports.
  if (api == nullptr || profile == nullptr) co_return;
  // Set before the first suspension: otherwise Update could start a second validation while this
  // one waits for its answer.
  _validating = true;
  const Platform::ObjectRef<Lobby> self(this);
  Platform::Task<Lumora::AsyncApi::ApiResponse> sent =
      api->Validate(profile->Info(), profile->Sync(), profile->Stats(), profile->Resources(), profile->Loot(),
                    profile->Characters(), profile->Arsenal(), profile->Quests(), profile->Matches());
  // A failed request is logged rather than passed on, so the line that clears the flag is still
  // reached. The lobby may be gone by then, which is why that line goes through the reference.
  try {
    const Lumora::AsyncApi::ApiResponse response = co_await sent;
    (void)response;
  } catch (const std::exception& error) {
    Debug::LogException(Modules::Lobby, error);
  }
  // A time-out answers too: the reports must not wait for a status that never comes.
  if (Lobby* lobby = self.Get()) lobby->_validating = false;
}

Platform::Task<void> Lobby::SendLaunchReport() {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (api == nullptr) co_return;
  Platform::Task<Lumora::AsyncApi::ApiResponse> sent = api->ApplyLaunchInGame();
  // An exception counts as an answer as well: it is logged, and the flag below is still set, which
  // ends the wait in BlockUIBeforeGameLaunchApplied.
  try {
    const Lumora::AsyncApi::ApiResponse response = co_await sent;
    (void)response;
  } catch (const std::exception& error) {
    Debug::LogException(Modules::Lobby, error);
  }
  // From the request's own answer (any status, time-out included), so a lost reply ends the wait.
  Statics().LaunchGameApplied = true;
}

// [SECTION] Replies

bool Lobby::OnGainLoot(const Profile::GainedLoot& loot) {
  // The result tells Update whether to remove the record. A level-up or an empty result has
  // nothing to show in the rewards window, so the current window is refreshed and the record
  // counts as handled.
  if (loot.Msg == Profile::Api::EGainLootMessageType::ApplyLevelUp || loot.LootResult.IsEmpty()) {
    if (Lumora::UI::UIWindow* current = CurrentWindow()) current->WindowRebindAll();
    return true;
  }
  // Open may refuse the loot, and the false then keeps the record in the queue for another try.
  if (auto* window = dynamic_cast<LootBoxRewardsWindow*>(_lootboxRewardsWindow.Get()))
    return window->Open(loot);
  // Also reached when the scene has no rewards window: OpenWindow warns, and returning true
  // removes the record so that the warning does not come back every frame.
  OpenWindow(_lootboxRewardsWindow.Get(), loot);
  return true;
}

void Lobby::RebindEveryBinder() {
  // The whole scene is searched, not just the lobby's own children. The list is completed first,
  // so the search is over before the bindings start to change things.
  std::vector<Lumora::Binding::ABinder*> binders;
  Platform::FindObjectsOfType(gameObject()->scene()->Manager(), binders);
  for (Lumora::Binding::ABinder* binder : binders) binder->Rebind();
}

void Lobby::OnProfileValidated(EMessageStatus status) {
  // Both this status and Ok mean that the local profile now holds the server's data, so all the
  // bindings have to be read again. Any other status changes no binding and is logged as an error.
  if (status == EMessageStatus::ValidationFail) {
    Debug::LogLobby("[Lobby] - OnProfileValidated: Profile validation failed, profile reset to server state");
    RebindEveryBinder();
  } else if (status == EMessageStatus::Ok) {
    Debug::LogLobby("[Lobby] - OnProfileValidated: Profile was validated and updated from server");
    RebindEveryBinder();
  } else {
    Debug::LogError(Modules::Lobby,
                    Lumora::StringFormat("[{0}] - {1}: Error {2} while validating profile", "Lobby",
                                         "OnProfileValidated", Lumora::AsyncApi::Core::ToString(status)));
  }
  // Cleared for every status, an error included, so the periodic reports can go on.
  _validating = false;
}

void Lobby::RebindAll_OnCheatSuccess(EMessageStatus) {
  // The status is ignored. Windows are refreshed in addition to the binders, in whatever state
  // they were found.
  RebindEveryBinder();
  std::vector<Lumora::UI::UIWindow*> windows;
  Platform::FindObjectsOfType(gameObject()->scene()->Manager(), windows);
  for (Lumora::UI::UIWindow* window : windows) window->WindowRebindAll();
}

// [SECTION] Loops

Platform::Task<void> Lobby::CheckTimersAsyncCycle() {
  // Each cycle waits until the nearest timer of the profile is due, asks the server to settle the
  // timers, and starts again. The loop holds a reference instead of relying on this, because the
  // lobby can disappear during any of the waits.
  const Platform::ObjectRef<Lobby> self(this);
  co_await Platform::Delay(1.0);
  bool lastEndedOk = false;
  int pastAfterOk = 0;  // cycles in a row that found the timer already past after an Ok
  while (self.Get() != nullptr && Platform::Application::IsPlaying()) {
    try {
      const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
      if (profile != nullptr) {
        // 64-bit milliseconds: a stored reset may lie years ahead.
        const std::int64_t aheadMs =
            (profile->GetNearestTimer().Ticks - Profile::Store::ProfileTime::UtcNow().Ticks) /
                Lumora::DateTime::TicksPerMillisecond +
            1000;
        // The added second makes the request arrive after the timer has run out: a timer 5 seconds
        // ahead gives 6000 ms, a wait of 6 seconds. One that passed 0.4 seconds ago still gives
        // 600 ms; the other branch needs a timer at least a full second in the past.
        if (aheadMs > 0) {
          pastAfterOk = 0;
          Debug::Log(Lumora::StringFormat("[Lobby] - CheckTimersAsyncCycle: Waiting for {0}sec",
                                          static_cast<double>(aheadMs) / 1000.0));
          co_await Platform::Delay(static_cast<double>(aheadMs) / 1000.0, Platform::EDelayType::Realtime);
        } else if (lastEndedOk && ++pastAfterOk >= 2) {
          // The server settled it, yet it stays past (a device clock ahead): back off.
          const double wait = std::min(TimerBackOffMaxSeconds, 0.5 * std::pow(2.0, pastAfterOk - 1));
          // The first past timer after an Ok goes to the server without waiting. From the second
          // on the wait doubles: a count of 2 gives 0.5 * 2 = 1 second, 3 gives 2 and 4 gives 4,
          // up to TimerBackOffMaxSeconds. A timer that lies ahead again resets the count.
          co_await Platform::Delay(wait, Platform::EDelayType::Realtime);
        }
      }
      if (self.Get() == nullptr) co_return;
      // Cleared before the attempts, so a cycle that fails or throws is not taken for a settled
      // one, and the next cycle asks again without backing off.
      lastEndedOk = false;
      // Up to five attempts, half a second apart. An Ok ends them, and so does a missing api,
      // which another attempt right away would not bring back.
      for (int attempt = 0; attempt < 5; ++attempt) {
        Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
        if (api == nullptr) break;
        Platform::Task<Lumora::AsyncApi::ApiResponse> sent = api->CheckTimers();
        const Lumora::AsyncApi::ApiResponse response = co_await sent;
        // Looked up again after the wait for the answer; the pointer is used just until the next
        // suspension.
        Lobby* lobby = self.Get();
        if (lobby == nullptr) co_return;
        if (response.Status == EMessageStatus::Ok) {
          // Settled timers can change what an open contracts window shows. A closed one is left
          // alone.
          if (Lumora::UI::UIWindow* contracts = lobby->_contractsWindow.Get();
              contracts != nullptr && contracts->IsOpened())
            contracts->WindowRebindAll();
          lastEndedOk = true;
          break;
        }
        co_await Platform::Delay(0.5);
      }
    } catch (const std::exception& error) {
      Debug::LogException(error);
    }
    // Reached on every path that stays in the loop, so a missing profile or a repeated exception
    // cannot make it spin. It stands after the handler because C++ does not allow co_await inside
    // a catch block.
    co_await Platform::Delay(0.5);
  }
}

// Touches no member of the lobby: the services come from LobbyRoot and the end comes through the
// token. It therefore needs no reference to the lobby across its waits.
Platform::Task<void> Lobby::CheckMatchesAsync(Platform::CancellationToken token) {
  while (!token.IsCancellationRequested()) {
    double wait = 0;
    try {
      Profile::Api::IMatchMakerApi* api = LobbyRoot::MatchMakerApi();
      const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
      // Without an api or a profile nothing can be asked, so it looks again in a minute.
      if (api == nullptr || profile == nullptr) {
        wait = 60;
      } else {
        Platform::Task<Lumora::AsyncApi::ApiResponse> sent = api->GetMatches(profile->Stats().Level());
        const Lumora::AsyncApi::ApiResponse response = co_await sent;
        const Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache();
        // The cache is read after the answer, when its refresh time belongs to the new matches.
        // Any failure, or no cache, means another try in 60 seconds.
        wait = response.Status != EMessageStatus::Ok || cache == nullptr
                   ? 60.0
                   : cache->TimeToMatchRefresh().TotalSeconds();
      }
    } catch (const std::exception& error) {
      Debug::LogError(std::string("CheckMatchesAsync exception ") + error.what());
      wait = 60;  // a failing send would otherwise repeat every frame
    }
    // At least a second: a refresh time of zero from the match maker would ask every frame.
    wait = std::max(wait, 1.0);
    try {
      // Cancelling the token breaks even a long wait, and the exception is the normal way out of
      // this loop. A cancellation that comes during the request is noticed here as well.
      co_await Platform::Delay(wait, Platform::EDelayType::GameTime, token);
    } catch (const Platform::OperationCanceledException&) {
      co_return;
    }
  }
}

// Covers the screen in two stages while the launch report is unanswered. The first is transparent
// and lasts up to 1.5 seconds, so a quick answer passes without a visible change; the second is
// translucent and lasts up to 15 more. After that the screen is released with or without an
// answer.
Platform::Task<void> Lobby::BlockUIBeforeGameLaunchApplied() {
  std::int32_t ticket = GameView::NoTicket;
  GameView::ShowBlackout(2.0f, ticket, GameView::EAlphaChanel::Transparent);
  const double first = Platform::Clock::Default().Time() + 1.5;
  // Checked once per frame. The flag is set by SendLaunchReport when its request ends.
  while (!Statics().LaunchGameApplied && Platform::Clock::Default().Time() < first)
    co_await Platform::NextFrame();
  // The ticket was filled in by ShowBlackout and names the cover to remove. It is used again for
  // the second stage, so the first cover has to be released before that.
  GameView::DisableBlackout(ticket, 0.0f);
  if (Statics().LaunchGameApplied) co_return;
  GameView::ShowBlackout(15.0f, ticket, GameView::EAlphaChanel::Translucent);
  const double second = Platform::Clock::Default().Time() + 15.0;
  while (!Statics().LaunchGameApplied && Platform::Clock::Default().Time() < second)
    co_await Platform::NextFrame();
  GameView::DisableBlackout(ticket, 0.0f);
}

// [SECTION] Rate-us and push keys

void Lobby::CheckRateUsReady() {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  // The popup is for players with some experience: at least three launches and three matches
  // played, and then a last battle that was won in place 0 with a score of 3001 or more. Any
  // missing piece, such as no battle results, ends the check quietly.
  if (profile == nullptr || profile->Stats().LaunchGame < 3) return;
  if (Korvane::Game::MatchPlayed() < 3) return;
  const Battle::BattleClientDistributor* battle = Korvane::Game::BattleDistributor();
  if (battle == nullptr) return;
  const std::optional<Common::Core::BattleResults> results = battle->BattleResults();
  // Despite its name, LastRateUsTime holds the earliest time for the next popup, not the time of
  // the last one. It is set below to the current time plus RateUsPauseSeconds, so a plain
  // comparison is enough.
  if (!results || Unscaled() <= Statics().LastRateUsTime) return;
  if (results->WinState != Common::Core::BattleResults::EWinState::Win || results->Place != 0 ||
      results->BattleScore < 3001)
    return;
  if (RateUsPopupView* popup = _rateUsPopupView.Get()) popup->Open();
  Statics().LastRateUsTime = Unscaled() + RateUsPauseSeconds;
}

void Lobby::ProcessNotificationTasksUI() {
  Common::Engine::GameNotificationsManager* notifications = Common::Engine::Game::GameNotificationsManager();
  if (notifications == nullptr) return;
  // Only the keys handled here go: the profile step two seconds later claims the reward keys.
  for (const char* key : {"open_lootbox", "open_quests", "open_choose_match"}) {
    // The keys are tried in the order of the list, not in the order they arrived. If several are
    // present, each opens its window in turn.
    const auto it = notifications->NotificationData.find(key);
    if (it == notifications->NotificationData.end()) continue;
    // Erased before the window opens, so the key is not handled twice. The iterator is invalid
    // from here on, and the code below uses the name from the list instead.
    notifications->NotificationData.erase(it);
    const std::string_view name = key;
    if (name == "open_lootbox") {
      OpenWindow(_lootWindow.Get());
    } else if (name == "open_quests") {
      // std::any remembers the exact type, so the receiving window has to read a std::uint8_t; a
      // plain 0 would be stored as an int and not match.
      OpenWindow(_contractsWindow.Get(), std::uint8_t{0});  // quest group Cuba
    } else {
      OpenMatchGroup(*this, GDI::MatchesGdInfoSection::MultiplayerGroup());
    }
  }
}

void Lobby::ProcessNotificationTasksProfileApi() {
  Common::Engine::GameNotificationsManager* notifications = Common::Engine::Game::GameNotificationsManager();
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  if (notifications == nullptr || info == nullptr) return;
  std::vector<std::string> keys;
  // The keys are copied and the map is emptied before any request is made. Keys without a reward
  // are dropped with the rest, as are all of them when the table or the api is missing; when the
  // manager or the game data is missing, the map stays untouched.
  for (const auto& [key, value] : notifications->NotificationData) keys.push_back(key);
  notifications->NotificationData.clear();
  const GDI::LocalNotificationInfo* table = info->LocalNotificationInfo();
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (table == nullptr || api == nullptr) return;
  for (const std::string& key : keys) {
    const GDI::EntityType box = table->GetFirebaseLootboxReward(key);
    // None means that the key has no box in the table. The others send one request each, whose
    // answers are not awaited.
    if (box == GDI::EntityType::None) continue;
    Platform::Task<Lumora::AsyncApi::ApiResponse> sent = api->AddBox(box);
    (void)sent;
  }
}

// [SECTION] Window switch, show and destruction

void Lobby::OnShow(Lumora::UI::UIWindow& window) {
  // The base class goes first, and the history data is read after it, so class and data describe
  // the same shown window.
  UIManager::OnShow(window);
  // Kept here: by the time the lobby is destroyed its window objects may be gone already.
  _shownClass = DeclaredClassOf(window);
  _shownData = CurrentWindowHistoryData();
  const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(window);
  std::string name = info != nullptr ? std::string(info->FullName()) : window.gameObject()->name;
  // Cuts the namespace off the full class name: "Korvane.View.UI.ShopWindow" becomes "ShopWindow",
  // and then "Shop" for the statistics. A window missing from the catalogue goes by its object's
  // name.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
  Analytics::FPS::SetCollectState(Analytics::FPS::FPSState::Lobby, WithoutWindow(name), "");
}

void Lobby::OnDestroy() {
  // Stands before the check of _awoken and stops CheckMatchesAsync, even if that is in the middle
  // of a wait.
  _destroyed.Cancel();
  if (!_awoken) return;
  _lobbyAmbient.Stop(this);
  _globalMapAmbient.Stop(this);
  _lobbyMusic.StopWithFadeOut(this);
  // Handed to the next lobby, whose ReopenLastWindow reads both values. They were recorded in
  // OnShow, so no window is touched here.
  Statics().LastWindowClass = _shownClass;
  Statics().LastWindowData = _shownData;
  // Cleared just when it still points here, so a lobby that has registered in the meantime is not
  // removed.
  if (GameView::Lobby() == this) GameView::SetLobby(nullptr);
  if (Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor()) {
    // Entries are matched by owner and target; the distributor refuses an empty handler all the same.
    const auto unused = [](EMessageStatus) {};
    // Must mirror the two subscriptions in Awake, with the same message, owner and target.
    distributor->Unsubscribe(EProfileApiMessage::RunCheat,
                             {this, Platform::ObjectRef<Platform::EngineObject>(this), unused});
    distributor->Unsubscribe(EProfileApiMessage::Validate,
                             {this, Platform::ObjectRef<Platform::EngineObject>(this), unused});
  }
  // The network events are subscribed in StartSequence, after its first wait. A lobby destroyed
  // before that has no valid tokens to give back.
  if (_networkSubscribed) {
    if (Network::NetworkManager* network = Korvane::Game::Network()) {
      network->OnServersInMaintenanceMode.Unsubscribe(_maintenanceToken);
      network->OnNeedClientUpdateMode.Unsubscribe(_clientUpdateToken);
    }
  }
}

// [SECTION] Catalogue

void Lobby::CameraPosition::Describe(Platform::ClassBuilder<CameraPosition>& c) {
  // The plus sign marks a type nested in Lobby. Field names are given as text, so renaming a
  // member in the code does not rename it here.
  c.Name("Korvane.View.UI.Lobby+CameraPosition")
      .Field("State", &CameraPosition::State)
      .Field("OriginPosition", &CameraPosition::OriginPosition);
}

void Lobby::Describe(Platform::ClassBuilder<Lobby>& c) {
  using L = Lobby;
  // The base class is named so that the catalogue knows a lobby as a UIManager too. A window field
  // added to the class needs an entry here and, to be reopened or filled from a template, a row in
  // WindowSlots as well.
  c.Name("Korvane.View.UI.Lobby")
      .Base<Lumora::UI::UIManager>()
      .Field("_teamDesktop", &L::_teamDesktop)
      .Field("_controlCentre", &L::_controlCentre)
      .Field("_settings", &L::_settings)
      .Field("_lootWindow", &L::_lootWindow)
      .Field("_lootboxRewardsWindow", &L::_lootboxRewardsWindow)
      .Field("_lootInfoWindow", &L::_lootInfoWindow)
      .Field("_arsenalWindow", &L::_arsenalWindow)
      .Field("_arsenalV3Window", &L::_arsenalV3Window)
      .Field("_equipmentWindow", &L::_equipmentWindow)
      .Field("_arsenalTempWeaponWindow", &L::_arsenalTempWeaponWindow)
      .Field("_arsenalPreviewWindow", &L::_arsenalPreviewWindow)
      .Field("_arsenalItemWindow", &L::_arsenalItemWindow)
      .Field("_perksWindow", &L::_perksWindow)
      .Field("_levelProgressWindow", &L::_levelProgressWindow)
      .Field("_profileWindow_v2", &L::_profileWindow_v2)
      .Field("_ranksWindow", &L::_ranksWindow)
      .Field("_statisticsWindow", &L::_statisticsWindow)
      .Field("_easterEggsWindow", &L::_easterEggsWindow)
      .Field("_medalsWindow", &L::_medalsWindow)
      .Field("_contractsWindow", &L::_contractsWindow)
      .Field("_tasksWindow", &L::_tasksWindow)
      .Field("_shopWindow", &L::_shopWindow)
      .Field("_chooseMatchWindow", &L::_chooseMatchWindow)
      .Field("_cheatsWindow", &L::_cheatsWindow)
      .Field("_matchConditionWindow", &L::_matchConditionWindow)
      .Field("_skinsWindow", &L::_skinsWindow)
      .Field("_leaderboardsWindow", &L::_leaderboardsWindow)
      .Field("_globalMapWindow", &L::_globalMapWindow)
      .Field("_matchesMapWindow", &L::_matchesMapWindow)
      .Field("_renamePopupView", &L::_renamePopupView)
      .Field("_rateUsPopupView", &L::_rateUsPopupView)
      .Field("_notEnoughMoneyPopup", &L::_notEnoughMoneyPopup)
      .Field("_noConnectionPopup", &L::_noConnectionPopup)
      .Field("_popupPrefabs", &L::_popupPrefabs)
      .Field("_windowPrefabs", &L::_windowPrefabs)
      .Field("_developmentWindowPrefabs", &L::_developmentWindowPrefabs)
      .Field("_uiNotificationManager", &L::_uiNotificationManager)
      .Field("_lobbyCamera", &L::_lobbyCamera)
      .Field("_cameraPositions", &L::_cameraPositions)
      .Field("_mainHero3DModel", &L::_mainHero3DModel)
      .Field("_lobbyAmbient", &L::_lobbyAmbient)
      .Field("_globalMapAmbient", &L::_globalMapAmbient)
      .Field("_rewardWindowAmbient", &L::_rewardWindowAmbient)
      .Field("_lobbyMusic", &L::_lobbyMusic);
}

}  // namespace Korvane::View::UI
