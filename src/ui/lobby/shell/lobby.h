// The lobby window manager: the window manager of the lobby scene. It holds every lobby window and popup,
// the lobby camera and its named positions, the hero model and the lobby's sounds, and runs the lobby-wide
// background work: timer checks, the match-list refresh, the time-in-game and launch reports, validation
// after an offline spell, gained loot, rate-us, push-notification taps, reopening the last window, and
// match launch. One per lobby scene load; class-wide state carries over to the next lobby of the run.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_library.h"
#include "framework/event.h"
#include "gamedata/entity_type.h"
#include "gamedata/price.h"
#include "messaging/message_header.h"
#include "platform/task.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/rate_us_popup_view.h"
#include "ui/lobby/shell/rename_popup_view.h"
#include "uikit/widgets/transform_link.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Transform;
}
namespace Korvane::Profile {
struct GainedLoot;
}
namespace Korvane::GDI::Matches {
class MatchInfo;
}

namespace Korvane::View::UI {

class ControlCentreWindow;

// Sections of the shop window.
enum class EShopGroup : std::uint8_t {
  SpecialOffers = 0,
  Arsenal = 1,
  Skins = 2,
  Consumables = 3,
  Hard = 4,
  Soft = 5
};

class Lobby final : public Lumora::UI::UIManager {
 public:
  using EOpenType = Lumora::UI::UIManager::EOpenType;
  using EMessageStatus = Lumora::AsyncApi::Core::EMessageStatus;

  enum class ECameraState : std::int32_t {
    Default = 0,
    BodySkinCharacter = 1,
    ProfileWindow = 2,
    HeadSkinCharacter = 3,
    GlovesSkinCharacter = 4,
    HatSkinCharacter = 5,
    WeaponSkinCharacter = 6
  };

  struct CameraPosition {
    ECameraState State = ECameraState::Default;
    Platform::ObjectRef<Platform::Transform> OriginPosition;
    static void Describe(Platform::ClassBuilder<CameraPosition>& c);
  };

  // One window field: the class the field is declared with and the window the scene put there.
  struct WindowField {
    const char* Name;
    const char* DeclaredClass;
    Lumora::UI::UIWindow* Window;
  };

  // 33 s: the online launch's blackout; the status wait ends with it (the match maker's resends end
  // sooner).
  static constexpr float StartMatchBlackoutSeconds = 33.0f;
  static constexpr double TimeInGameReportSeconds = 120.5;
  static constexpr double RateUsPauseSeconds = 3600.0;
  // Longest wait of the timer loop when the nearest timer stays in the past after the server settled it.
  static constexpr double TimerBackOffMaxSeconds = 60.0;

  Lobby();
  ~Lobby() override;

  // [SECTION] Set in the scene (declaration order: the reopening of the last window walks it)
  Platform::ObjectRef<Lumora::UI::UIWindow> _teamDesktop;  // GlobalMapTeamWindow
  Platform::ObjectRef<ControlCentreWindow> _controlCentre;
  Platform::ObjectRef<Lumora::UI::UIWindow> _settings;
  Platform::ObjectRef<Lumora::UI::UIWindow> _lootWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _lootboxRewardsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _lootInfoWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _arsenalWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _arsenalV3Window;
  Platform::ObjectRef<Lumora::UI::UIWindow> _equipmentWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _arsenalTempWeaponWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _arsenalPreviewWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _arsenalItemWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _perksWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _levelProgressWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _profileWindow_v2;
  Platform::ObjectRef<Lumora::UI::UIWindow> _ranksWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _statisticsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _easterEggsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _medalsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _contractsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _tasksWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _shopWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _chooseMatchWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _cheatsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _matchConditionWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _skinsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _leaderboardsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _globalMapWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _matchesMapWindow;
  Platform::ObjectRef<RenamePopupView> _renamePopupView;
  Platform::ObjectRef<RateUsPopupView> _rateUsPopupView;
  Platform::ObjectRef<NotEnoughMoneyPopup> _notEnoughMoneyPopup;
  Platform::ObjectRef<ChoosePopupView> _noConnectionPopup;
  // Popup templates copied under the lobby at creation (inactive, named as the template); a popup field
  // left empty takes the copy whose view model is of its class.
  std::vector<Platform::ObjectRef<Platform::GameObject>> _popupPrefabs;
  // Window templates copied under the lobby at creation (named as the template); a window field left
  // empty takes the copy whose window is of the class the field is declared with.
  std::vector<Platform::ObjectRef<Platform::GameObject>> _windowPrefabs;
  // Window templates copied like those above in development builds only (the cheats window).
  std::vector<Platform::ObjectRef<Platform::GameObject>> _developmentWindowPrefabs;
  Platform::ObjectRef<Platform::Component> _uiNotificationManager;
  Platform::ObjectRef<Korvane::Battle::TransformLink> _lobbyCamera;
  std::vector<CameraPosition> _cameraPositions;
  Platform::ObjectRef<Platform::Component> _mainHero3DModel;  // Hero3DModel
  Lumora::Audio::AudioItem _lobbyAmbient;
  Lumora::Audio::AudioItem _globalMapAmbient;
  Lumora::Audio::AudioItem _rewardWindowAmbient;
  Lumora::Audio::AudioItem _lobbyMusic;

  // [SECTION] Window properties
  ControlCentreWindow* ControlCentre() const;
  Lumora::UI::UIWindow* Settings() const { return _settings.Get(); }
  Lumora::UI::UIWindow* LootWindow() const { return _lootWindow.Get(); }
  Lumora::UI::UIWindow* LootboxRewardsWindow() const { return _lootboxRewardsWindow.Get(); }
  Lumora::UI::UIWindow* ArsenalWindow() const { return _arsenalWindow.Get(); }
  Lumora::UI::UIWindow* ArsenalV3Window() const { return _arsenalV3Window.Get(); }
  Lumora::UI::UIWindow* EquipmentWindow() const { return _equipmentWindow.Get(); }
  Lumora::UI::UIWindow* ArsenalItemWindow() const { return _arsenalItemWindow.Get(); }
  Lumora::UI::UIWindow* PerksWindow() const { return _perksWindow.Get(); }
  Lumora::UI::UIWindow* LevelProgressWindow() const { return _levelProgressWindow.Get(); }
  Lumora::UI::UIWindow* ProfileWindow_v2() const { return _profileWindow_v2.Get(); }
  Lumora::UI::UIWindow* RanksWindow() const { return _ranksWindow.Get(); }
  Lumora::UI::UIWindow* StatisticsWindow() const { return _statisticsWindow.Get(); }
  Lumora::UI::UIWindow* EasterEggsWindow() const { return _easterEggsWindow.Get(); }
  Lumora::UI::UIWindow* MedalsWindow() const { return _medalsWindow.Get(); }
  Lumora::UI::UIWindow* ContractsWindow() const { return _contractsWindow.Get(); }
  Lumora::UI::UIWindow* TasksWindow() const { return _tasksWindow.Get(); }
  Lumora::UI::UIWindow* ShopWindow() const { return _shopWindow.Get(); }
  Lumora::UI::UIWindow* ChooseMatchWindow() const { return _chooseMatchWindow.Get(); }
  Lumora::UI::UIWindow* CheatsWindow() const { return _cheatsWindow.Get(); }
  Lumora::UI::UIWindow* MatchConditionWindow() const { return _matchConditionWindow.Get(); }
  Lumora::UI::UIWindow* SkinsWindow() const { return _skinsWindow.Get(); }
  Lumora::UI::UIWindow* LeaderboardsWindow() const { return _leaderboardsWindow.Get(); }
  Lumora::UI::UIWindow* GlobalMapWindow() const { return _globalMapWindow.Get(); }
  Lumora::UI::UIWindow* MatchesMapWindow() const { return _matchesMapWindow.Get(); }
  RenamePopupView* RenamePopup() const { return _renamePopupView.Get(); }
  RateUsPopupView* RateUsPopup() const { return _rateUsPopupView.Get(); }
  Platform::Component* MainHero3DModel() const { return _mainHero3DModel.Get(); }
  // Every window field in declaration order.
  std::vector<WindowField> WindowFields() const;

  // [SECTION] Class-wide state
  static bool LaunchGameApplied() { return Statics().LaunchGameApplied; }
  static void SetLaunchGameApplied(bool value) { Statics().LaunchGameApplied = value; }
  static bool FirstLaunchInLobby() { return Statics().FirstLaunchInLobby; }
  // A development build is one compiled without NDEBUG (the test build), as for the other
  // development-only behaviour of the program; release builds carry no cheats.
  static bool IsDevelopmentBuild() { return DevelopmentBuild(); }

  // [SECTION] Operations
  void SetCameraState(ECameraState state);
  Platform::Transform* GetCameraTransformState(ECameraState state) const;
  void OpenServerNoConnectionPopup();
  void OpenNotEnoughMoneyPopup(GDI::Loot::Price price);
  // Opens the shop at a section (the shop window reads the section as its history data).
  void OpenShop(EShopGroup group, EOpenType openType = EOpenType::Open);
  // Opens a window field with history data; nothing when the field is empty.
  void OpenWindow(Lumora::UI::UIWindow* window, std::any data = {}, EOpenType openType = EOpenType::Open);
  // Starts a launch and returns at once; see lobby_launch.cpp.
  void StartMatch(std::uint64_t uid, GDI::EntityType matchId);
  bool IsLaunching() const { return _launching; }
  std::int32_t TicketBlackout = -1;

  void CheckRateUsReady();
  void ProcessNotificationTasksUI();
  void ProcessNotificationTasksProfileApi();
  // True once the record is dealt with; false when the opening window refused it (kept for later).
  bool OnGainLoot(const Profile::GainedLoot& loot);
  void OnProfileValidated(EMessageStatus status);
  void RebindAll_OnCheatSuccess(EMessageStatus status);

  bool StartFinished() const { return _startFinished; }
  bool Validating() const { return _validating; }

  void OnShow(Lumora::UI::UIWindow& window) override;

  struct Internal {
    static void ResetForTests() {
      Statics() = {};
      DevelopmentBuild() = CompiledAsDevelopmentBuild;
    }
    static void SetDevelopmentBuildForTests(bool value) { DevelopmentBuild() = value; }
  };

  static void Describe(Platform::ClassBuilder<Lobby>& c);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct ClassWide {
    bool FirstLaunchInLobby = true;
    bool LaunchGameApplied = false;
    double LastRateUsTime = 0;    // unscaled seconds
    std::string LastWindowClass;  // empty: none remembered
    std::any LastWindowData;
  };
  static ClassWide& Statics() {
    static ClassWide statics;
    return statics;
  }
#ifdef NDEBUG
  static constexpr bool CompiledAsDevelopmentBuild = false;
#else
  static constexpr bool CompiledAsDevelopmentBuild = true;
#endif
  static bool& DevelopmentBuild() {
    static bool development = CompiledAsDevelopmentBuild;
    return development;
  }

  Platform::Task<void> StartSequence();
  Platform::Task<void> CheckTimersAsyncCycle();
  Platform::Task<void> CheckMatchesAsync(Platform::CancellationToken token);
  Platform::Task<void> BlockUIBeforeGameLaunchApplied();
  Platform::Task<void> StartMatchCore(std::uint64_t uid, GDI::EntityType matchId);
  Platform::Task<void> SendValidation();
  Platform::Task<void> SendLaunchReport();
  void LoggingSwitch();
  void InstantiatePopups();
  void InstantiateWindows();
  void InstantiateWindow(const Platform::GameObject& source);
  struct WindowSlot {
    const char* Name;
    const char* DeclaredClass;
    Platform::ObjectRef<Lumora::UI::UIWindow> Lobby::*Field;
  };
  static std::span<const WindowSlot> WindowSlots();
  void ReopenLastWindow();
  void UpdateLogForwarding();
  void RebindEveryBinder();
  std::string DeclaredClassOf(const Lumora::UI::UIWindow& window) const;

  bool _awoken = false;  // creation ran its set-up (the game root was alive)
  bool _previousOnline = false;
  double _nextTimeInGameReport = 0;  // unscaled seconds
  bool _startFinished = false;
  bool _validating = false;
  bool _launching = false;
  std::string _shownClass;  // the declared class of the window last shown, with its history data
  std::any _shownData;
  std::string _forwardedSession;  // the log forwarder's session uid last set
  std::uint64_t _forwardedProfileId = 0;
  Platform::CancellationTokenSource _destroyed;
  Lumora::EventToken _maintenanceToken = 0;
  Lumora::EventToken _clientUpdateToken = 0;
  bool _networkSubscribed = false;
};

}  // namespace Korvane::View::UI
