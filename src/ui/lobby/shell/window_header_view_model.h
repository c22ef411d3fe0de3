// The header bar of lobby windows (player name, level, rank, money, experience and rank bars, online
// count, connection state, build text) and its buttons; the small lobby menu window; one selectable player
// icon of the profile window's icon list. The header also sits in the battle's overlay window manager,
// where only back and cheats act. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/event.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Sprite;
}

namespace Korvane::Profile {
class ProfileClientDistributor;
}

namespace Korvane::View::UI {

class Lobby;

class WindowHeaderViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // The battle overlay's cheats button: installed by the HUD, which owns that manager; answers whether
  // the manager was its own.
  static inline std::function<bool(Lumora::UI::UIManager&)> OpenWorldCheats;

  Lumora::UI::UIManager* Manager();

  // [SECTION] Bindable members
  std::string PlayerName() const;
  std::int32_t Level() const;
  std::int32_t Rank() const;
  std::string RankName() const;
  Platform::Sprite* RankIcon() const;
  Platform::Sprite* PlayerIcon() const;
  bool FirstLaunch() const;
  bool HaveRank() const;
  std::int32_t SoftMoney() const;
  std::int32_t HardMoney() const;
  std::int32_t Wexel() const;
  float XpDeltaNorm() const;
  std::string XpText() const;
  float RankPointsDeltaNorm() const;
  std::string RankPointsText() const;
  bool OfflineMode() const;
  bool MaintenanceMode() const;
  bool CdnChangeMode() const { return false; }
  // Shows the development-only widgets (the cheats button): true in development builds only.
  bool IsDevBuild() const;
  std::string TotalOnlineCount() const;
  std::int32_t ConnectionStatus() const;
  bool Lobby_2_0() const;
  std::string BuildVersion() const;

  // [SECTION] Buttons
  void GoBack();
  void OpenSettings();
  void OpenBank();
  void OpenLeagueAndRanks();
  void OpenCheats();
  void OpenProfileWindow();
  void OpenTasks();
  void OpenContracts();

  // "0" below 1, the number to 999, "{0:N1}K" to 9949, "{0:N0}K" to 999,499, else "999K".
  static std::string FormatOnlineCount(std::int32_t count);
  // (value − from) / (to − from) with signed differences, clamped to 0..1; 1 when the span is empty (the
  // top level or rank).
  static float DeltaNorm(std::int64_t value, std::int64_t from, std::int64_t to);

  static void Describe(Platform::ClassBuilder<WindowHeaderViewModel>& c);

 protected:
  // While shown the header follows every profile sync (a new name, money, level), not only its own
  // window's rebinds: the home screen's header must show the name the naming popup just sent.
  void OnEnable() override;
  void OnDisable() override;

 private:
  Lobby* InLobby();
  // The tasks and contracts buttons: back when the window is just below, else open (replacing one of the
  // two siblings).
  void OpenSibling(Lumora::UI::UIWindow* window, Lumora::UI::UIWindow* sibling, std::any data);

  Platform::ObjectRef<Lumora::UI::UIManager> _manager;
  Profile::ProfileClientDistributor* _distributor = nullptr;  // the one subscribed to while enabled
  Lumora::EventToken _syncToken = 0;
};

class LobbyMenuWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  void OpenGameSettings();
  void OpenProfile();
  // The button that shows the menu (the window's own Open with open type Open).
  void OpenMenu() { Open(); }
  static void Describe(Platform::ClassBuilder<LobbyMenuWindow>& c);
};

class PlayerIconViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // The profile window's reaction to a click; installed by the profile window.
  std::function<void(PlayerIconViewModel&)> OnProfileIconClick;

  std::int32_t IconIndex() const { return _iconIndex; }
  Platform::Sprite* Icon() const;
  bool IsCurrentIcon() const;
  bool IsIconSelected() const { return _iconSelected; }
  void SetIconSelected(bool value) { _iconSelected = value; }
  void Setup(std::function<void(PlayerIconViewModel&)> profileWindow, std::int32_t iconIndex, bool selected);
  void ProfileIconClick();

  static void Describe(Platform::ClassBuilder<PlayerIconViewModel>& c);

 private:
  std::int32_t _iconIndex = 0;
  bool _iconSelected = false;
};

}  // namespace Korvane::View::UI
