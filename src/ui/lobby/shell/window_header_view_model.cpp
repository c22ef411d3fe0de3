// The header bar, the lobby menu window and the player icon; see window_header_view_model.h. Main thread
// only.
#include "ui/lobby/shell/window_header_view_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/common_game.h"
#include "core/game_core.h"
#include "framework/string_format.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/small_settings.h"
#include "network/network_manager.h"
#include "platform/reachability.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

namespace {

using Store = Profile::Store::PlayerProfile;

// Feeds the header's bindings from the cached player profile, the game data and the network
// manager, and turns its button presses into window changes. The getters keep no copies: they read
// their sources again on every rebind, and a missing source gives a plain fallback such as zero,
// empty text or null, so widgets can bind before a profile exists. While enabled, the header
// listens to the distributor's profile sync and rebinds everything on it. Buttons reach windows
// through Manager(), which searches the parents, and InLobby(), which is null when that manager is
// not the lobby.
const UIInfo* Icons() {
  // A dynamic_cast of null gives null, so the one test below covers both absent item views and
  // views of another type.
  auto* views = dynamic_cast<View::Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}
const GDI::LevelsInfo* Levels() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->Levels() : nullptr;
}
const GDI::RanksInfo* Ranks() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->Ranks() : nullptr;
}
std::string Maxed() {
  // Without a localizer the key itself is used, and it is lowered as well: "common/actions/maxed".
  std::string text = Common::Engine::Game::LocalizerFunc
                         ? Common::Engine::Game::LocalizerFunc("Common/Actions/Maxed")
                         : std::string("Common/Actions/Maxed");
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// [SECTION] Header

Lumora::UI::UIManager* WindowHeaderViewModel::Manager() {
  if (Lumora::UI::UIManager* cached = _manager.Get()) return cached;
  // The walk starts at the header's own object and goes up, so the nearest manager wins. Only a
  // found manager is cached; after a miss the next call searches again, which lets a header that
  // is attached to its parent later still find one.
  for (Platform::Transform* t = &gameObject()->transform(); t != nullptr; t = t->parent()) {
    if (auto* found = t->gameObject()->GetComponent<Lumora::UI::UIManager>()) {
      _manager = found;
      return found;
    }
  }
  return nullptr;
}

// In the battle's overlay the manager is not a Lobby, so the cast gives null and the buttons that
// need the lobby do nothing.
Lobby* WindowHeaderViewModel::InLobby() {
  return dynamic_cast<Lobby*>(Manager());
}

std::string WindowHeaderViewModel::PlayerName() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Info().Name.value_or("") : std::string();
}
std::int32_t WindowHeaderViewModel::Level() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Level() : 0;
}
std::int32_t WindowHeaderViewModel::Rank() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Rank() : 0;
}
std::string WindowHeaderViewModel::RankName() const {
  const GDI::RanksInfo* ranks = Ranks();
  if (ranks == nullptr) return {};
  // Without a localizer the raw key is shown, so the label is not left blank.
  const std::string& key = ranks->GetRankName(static_cast<std::uint8_t>(Rank()));
  return Common::Engine::Game::LocalizerFunc ? Common::Engine::Game::LocalizerFunc(key) : key;
}
Platform::Sprite* WindowHeaderViewModel::RankIcon() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetRankIcon(Rank()) : nullptr;
}
Platform::Sprite* WindowHeaderViewModel::PlayerIcon() const {
  const UIInfo* icons = Icons();
  const Store* profile = LobbyRoot::ProfileCache();
  return icons != nullptr && profile != nullptr ? icons->GetPlayerIcon(profile->Info().ProfileIconIndex)
                                                : nullptr;
}
// A profile that is not there yet counts as a first launch, which also keeps HaveRank() false
// until the profile arrives.
bool WindowHeaderViewModel::FirstLaunch() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile == nullptr || profile->Stats().MatchPlayed() == 0;
}
bool WindowHeaderViewModel::HaveRank() const {
  return !FirstLaunch() && Rank() != 0;
}
std::int32_t WindowHeaderViewModel::SoftMoney() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? static_cast<std::int32_t>(profile->Resources().SoftMoney()) : 0;
}
std::int32_t WindowHeaderViewModel::HardMoney() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? static_cast<std::int32_t>(profile->Resources().HardMoney()) : 0;
}
std::int32_t WindowHeaderViewModel::Wexel() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Resources().Wexel() : 0;
}

float WindowHeaderViewModel::DeltaNorm(std::int64_t value, std::int64_t from, std::int64_t to) {
  if (to <= from) return 1.0f;  // the top: nothing further to fill
  // With value 150, from 100 and to 300 this is 50 / 200 = 0.25. The subtraction stays in 64-bit
  // integers and the division in double, so large totals lose precision only in the final float. A
  // value below from gives a negative quotient, which the clamp turns into 0.
  return std::clamp(static_cast<float>(static_cast<double>(value - from) / static_cast<double>(to - from)),
                    0.0f, 1.0f);
}

float WindowHeaderViewModel::XpDeltaNorm() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::LevelsInfo* levels = Levels();
  if (profile == nullptr || levels == nullptr) return 0.0f;
  const std::int32_t level = profile->Stats().Level();
  // There is no separate test for the top level here, unlike in XpText(): a full bar there depends
  // on GetExperience giving no higher threshold for level + 1, which DeltaNorm answers with 1.
  return DeltaNorm(profile->Stats().Xp(), levels->GetExperience(level), levels->GetExperience(level + 1));
}
std::string WindowHeaderViewModel::XpText() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::LevelsInfo* levels = Levels();
  if (profile == nullptr || levels == nullptr) return {};
  const std::int32_t level = profile->Stats().Level();
  // Tested before the next threshold is read, because the last level has no next one to count
  // towards.
  if (level == GDI::LevelsInfo::LevelsCount()) return Maxed();
  // Experience is a running total, so the level's own threshold is taken off both numbers: with
  // 1200 points and thresholds 1000 and 1500 the text is "200/500". Signed 64-bit operands make a
  // total below the threshold print as negative instead of wrapping.
  const std::int64_t from = levels->GetExperience(level);
  return Lumora::StringFormat("{0}/{1}", static_cast<std::int64_t>(profile->Stats().Xp()) - from,
                              std::int64_t{levels->GetExperience(level + 1)} - from);
}
float WindowHeaderViewModel::RankPointsDeltaNorm() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::RanksInfo* ranks = Ranks();
  if (profile == nullptr || ranks == nullptr) return 0.0f;
  const auto rank = static_cast<std::uint8_t>(Rank());
  // Returns before the table is asked for a rank past the last one; below this line rank + 1 is at
  // most RanksCount.
  if (rank >= GDI::RanksInfo::RanksCount) return 1.0f;
  return DeltaNorm(profile->Stats().InternalGlory, ranks->GetRankPoints(rank),
                   ranks->GetRankPoints(static_cast<std::uint8_t>(rank + 1)));
}
std::string WindowHeaderViewModel::RankPointsText() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::RanksInfo* ranks = Ranks();
  if (profile == nullptr || ranks == nullptr) return {};
  const auto rank = static_cast<std::uint8_t>(Rank());
  if (rank >= GDI::RanksInfo::RanksCount) return Maxed();
  // The same subtraction as for experience: 340 points between thresholds 300 and 400 give
  // "40/100".
  const std::int64_t from = ranks->GetRankPoints(rank);
  return Lumora::StringFormat("{0}/{1}", std::int64_t{profile->Stats().InternalGlory} - from,
                              std::int64_t{ranks->GetRankPoints(static_cast<std::uint8_t>(rank + 1))} - from);
}
bool WindowHeaderViewModel::OfflineMode() const {
  return !LobbyRoot::IsOnline();
}
bool WindowHeaderViewModel::MaintenanceMode() const {
  const Network::NetworkManager* network = Korvane::Game::Network();
  return network != nullptr && network->IsMaintenanceMode;
}
std::string WindowHeaderViewModel::TotalOnlineCount() const {
  const Network::NetworkManager* network = Korvane::Game::Network();
  // With no network manager the count is 0, which is formatted as "0".
  return FormatOnlineCount(network != nullptr ? network->OnlineCount : 0);
}
// The checks run in order of priority and the first match wins: a needed client update hides all
// else, and an unreachable network (3) hides maintenance (2), which hides plain offline (1). 0 is
// left for a working connection. Bindings receive the bare number, so renumbering a case changes
// what the bound widgets see.
std::int32_t WindowHeaderViewModel::ConnectionStatus() const {
  const Network::NetworkManager* network = Korvane::Game::Network();
  if (network != nullptr && network->IsNeedClientUpdateMode) return 4;
  if (!Platform::Reachability::IsReachable()) return 3;
  if (MaintenanceMode()) return 2;
  return OfflineMode() ? 1 : 0;
}
bool WindowHeaderViewModel::Lobby_2_0() const {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto* toggles = info != nullptr ? info->FeatureToggles() : nullptr;
  // Missing game data or toggles count as the toggle being off, so the buttons below then take
  // their older paths.
  return toggles != nullptr && toggles->Lobby_2_0;
}
std::string WindowHeaderViewModel::BuildVersion() const {
  const Store* profile = LobbyRoot::ProfileCache();
  // The "PublicId: " label stays in the text even when there is no profile or no id; only the
  // value after it is empty.
  return Network::NetworkManager::StateInfoLong() + Common::Engine::Game::BuildInfo().InfoString +
         ", PublicId: " + (profile != nullptr ? profile->Info().PublicId.value_or("") : std::string());
}

std::string WindowHeaderViewModel::FormatOnlineCount(std::int32_t count) {
  if (count < 1) return "0";
  if (count <= 999) return Lumora::StringFormat("{0}", count);
  // One decimal is kept while it rounds below ten: 1234 gives "1.2K" and 9949 gives "9.9K". From
  // 9950 it would round to "10.0K", so whole thousands take over.
  if (count <= 9949) return Lumora::StringFormat("{0:N1}K", static_cast<double>(count) / 1000.0);
  // From 999,500 the rounding would print "1,000K".
  if (count < 999'500) return Lumora::StringFormat("{0:N0}K", static_cast<double>(count) / 1000.0);
  // A cap, not a rounding: a million and more also print "999K".
  return "999K";
}

void WindowHeaderViewModel::OnEnable() {
  APropertyBindableBehaviour::OnEnable();
  // The pointer is stored so that OnDisable() can unsubscribe from the same distributor. If it is
  // null here, nothing is subscribed and OnDisable() skips its part too.
  _distributor = LobbyRoot::ProfileDistributor();
  if (_distributor == nullptr) return;
  // The handler captures an object reference instead of a bare this, and resolves it at each sync,
  // so a call that comes after the header is gone does nothing.
  const Platform::ObjectRef<WindowHeaderViewModel> self(this);
  _syncToken = _distributor->OnSyncProfile.Subscribe([self](Profile::Api::EProfileClientApiMessage) {
    if (WindowHeaderViewModel* header = self.Get()) header->RebindAll();
  });
}

// The stored pointer is compared with the lobby's present distributor before it is used. If the
// distributor was replaced while the header was shown, the old one may no longer exist, and the
// token belongs to it, not to the new one.
void WindowHeaderViewModel::OnDisable() {
  // The distributor subscribed to, if it still is the live one.
  if (_distributor != nullptr && _distributor == LobbyRoot::ProfileDistributor())
    _distributor->OnSyncProfile.Unsubscribe(_syncToken);
  // Cleared on either path, so a second disable cannot unsubscribe again and the next enable
  // starts from the distributor of that moment.
  _distributor = nullptr;
  APropertyBindableBehaviour::OnDisable();
}

// Uses Manager() and not InLobby(), so back also works in the battle's overlay.
void WindowHeaderViewModel::GoBack() {
  if (Lumora::UI::UIManager* manager = Manager()) manager->Back();
}
void WindowHeaderViewModel::OpenSettings() {
  Lobby* lobby = InLobby();
  if (lobby != nullptr && lobby->Settings() != nullptr && lobby->CurrentWindow() != lobby->Settings())
    lobby->OpenWindow(lobby->Settings());
}
// Does nothing when the shop is already the current window, so repeated presses do not stack it.
void WindowHeaderViewModel::OpenBank() {
  Lobby* lobby = InLobby();
  if (lobby == nullptr || lobby->ShopWindow() == nullptr || lobby->CurrentWindow() == lobby->ShopWindow())
    return;
  if (Lobby_2_0()) {
    // With the shop directly below the current window, going back shows it again without a second
    // entry for it.
    if (lobby->PrevWindow() == lobby->ShopWindow()) {
      lobby->Back();
      return;
    }
    Lumora::UI::UIWindow* current = lobby->CurrentWindow();
    if (current != nullptr && (current == lobby->ContractsWindow() || current == lobby->TasksWindow())) {
      // From contracts or tasks the shop takes the window's place. Switching between these windows
      // by the header therefore does not pile them up.
      lobby->OpenShop(EShopGroup::SpecialOffers, Lobby::EOpenType::Replace);
      return;
    }
  }
  lobby->OpenShop(EShopGroup::SpecialOffers, Lobby::EOpenType::Open);
}
void WindowHeaderViewModel::OpenLeagueAndRanks() {
  Lobby* lobby = InLobby();
  // The ranks window is tied to the toggle: with it off the button has no effect.
  if (lobby != nullptr && Lobby_2_0() && lobby->RanksWindow() != nullptr &&
      lobby->CurrentWindow() != lobby->RanksWindow())
    lobby->OpenWindow(lobby->RanksWindow());
}
bool WindowHeaderViewModel::IsDevBuild() const {
  return Lobby::IsDevelopmentBuild();
}
void WindowHeaderViewModel::OpenCheats() {
  if (Lobby* lobby = InLobby()) {
    if (lobby->CheatsWindow() != nullptr && lobby->CurrentWindow() != lobby->CheatsWindow())
      lobby->OpenWindow(lobby->CheatsWindow());
    // Leaves even when no window was opened, so the battle hook below is never called with the
    // lobby as its manager.
    return;
  }
  // The hook is tested first because calling an empty std::function throws. Its answer is not used
  // here.
  if (Lumora::UI::UIManager* manager = Manager(); manager != nullptr && OpenWorldCheats)
    OpenWorldCheats(*manager);
}
void WindowHeaderViewModel::OpenProfileWindow() {
  Lobby* lobby = InLobby();
  if (lobby == nullptr) return;
  Lumora::UI::UIWindow* window = Lobby_2_0() ? lobby->ProfileWindow_v2() : lobby->StatisticsWindow();
  if (window == nullptr || lobby->CurrentWindow() == window) return;
  // The zero is spelled as std::int32_t because std::any holds the exact type, and a std::any_cast
  // by value to another integer type would throw.
  Lobby_2_0() ? lobby->OpenWindow(window, std::int32_t{0}) : lobby->OpenWindow(window);
}
void WindowHeaderViewModel::OpenSibling(Lumora::UI::UIWindow* window, Lumora::UI::UIWindow* sibling,
                                        std::any data) {
  Lobby* lobby = InLobby();
  if (lobby == nullptr || window == nullptr || lobby->CurrentWindow() == window) return;
  // Checked before opening: with tasks below contracts, the tasks button goes back instead of
  // adding a second tasks entry.
  if (lobby->PrevWindow() == window) {
    lobby->Back();
    return;
  }
  Lumora::UI::UIWindow* current = lobby->CurrentWindow();
  // The shop counts as a sibling here too. From contracts, the tasks button replaces contracts;
  // from a window that is none of these, tasks opens on top and that window stays below it.
  const bool replace = current != nullptr && (current == sibling || current == lobby->ShopWindow());
  lobby->OpenWindow(window, std::move(data), replace ? Lobby::EOpenType::Replace : Lobby::EOpenType::Open);
}
void WindowHeaderViewModel::OpenTasks() {
  if (Lobby* lobby = InLobby()) OpenSibling(lobby->TasksWindow(), lobby->ContractsWindow(), {});
}
// The payload is a std::uint8_t inside std::any, so its type matters as much as its value:
// changing it to int would break a reader that casts to the byte type.
void WindowHeaderViewModel::OpenContracts() {
  if (Lobby* lobby = InLobby())
    OpenSibling(lobby->ContractsWindow(), lobby->TasksWindow(), std::uint8_t{255});
}

// The registered strings are independent of the C++ names, so renaming a method leaves its string
// as it was. Changing a string changes the name under which the member is registered. A new
// bindable getter or button needs its own entry here.
void WindowHeaderViewModel::Describe(Platform::ClassBuilder<WindowHeaderViewModel>& c) {
  // Kept as named locals so that the arrays behind the lists live to the end of this function and
  // can be shared by all the calls below.
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using H = WindowHeaderViewModel;
  c.Name("Korvane.View.UI.ViewModels.WindowHeaderViewModel")
      .Base<APropertyBindableBehaviour>()
      .Property("PlayerName", &H::PlayerName, bindable)
      .Property("Level", &H::Level, bindable)
      .Property("Rank", &H::Rank, bindable)
      .Property("RankName", &H::RankName, bindable)
      .Property("RankIcon", &H::RankIcon, bindable)
      .Property("PlayerIcon", &H::PlayerIcon, bindable)
      .Property("FirstLaunch", &H::FirstLaunch, bindable)
      .Property("HaveRank", &H::HaveRank, bindable)
      .Property("SoftMoney", &H::SoftMoney, bindable)
      .Property("HardMoney", &H::HardMoney, bindable)
      .Property("Wexel", &H::Wexel, bindable)
      .Property("XpDeltaNorm", &H::XpDeltaNorm, bindable)
      .Property("XpText", &H::XpText, bindable)
      .Property("RankPointsDeltaNorm", &H::RankPointsDeltaNorm, bindable)
      .Property("RankPointsText", &H::RankPointsText, bindable)
      .Property("OfflineMode", &H::OfflineMode, bindable)
      .Property("MaintenanceMode", &H::MaintenanceMode, bindable)
      .Property("CdnChangeMode", &H::CdnChangeMode, bindable)
      .Property("IsDevBuild", &H::IsDevBuild, bindable)
      .Property("TotalOnlineCount", &H::TotalOnlineCount, bindable)
      .Property("ConnectionStatus", &H::ConnectionStatus, bindable)
      .Property("Lobby_2_0", &H::Lobby_2_0, bindable)
      .Property("BuildVersion", &H::BuildVersion, bindable)
      .Method("GoBack", &H::GoBack, callable)
      .Method("OpenSettings", &H::OpenSettings, callable)
      .Method("OpenBank", &H::OpenBank, callable)
      .Method("OpenLeagueAndRanks", &H::OpenLeagueAndRanks, callable)
      .Method("OpenCheats", &H::OpenCheats, callable)
      .Method("OpenProfileWindow", &H::OpenProfileWindow, callable)
      .Method("OpenTasks", &H::OpenTasks, callable)
      .Method("OpenContracts", &H::OpenContracts, callable);
}

// [SECTION] Menu window

void LobbyMenuWindow::OpenGameSettings() {
  // The cast gives null for a menu outside the lobby, and the press is then ignored.
  if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenWindow(lobby->Settings());
}
void LobbyMenuWindow::OpenProfile() {
  // Opens the statistics window whatever the Lobby_2_0 toggle says, unlike the header's
  // OpenProfileWindow().
  if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenWindow(lobby->StatisticsWindow());
}
void LobbyMenuWindow::Describe(Platform::ClassBuilder<LobbyMenuWindow>& c) {
  // The name "Open" is registered for OpenMenu(), which takes no arguments and so fits a plain
  // button callback.
  c.Name("Korvane.View.UI.LobbyMenuWindow")
      .Base<Lumora::UI::SimpleOpenUIWindow>()
      .Method("Open", &LobbyMenuWindow::OpenMenu, {"Callable"})
      .Method("OpenGameSettings", &LobbyMenuWindow::OpenGameSettings, {"Callable"})
      .Method("OpenProfile", &LobbyMenuWindow::OpenProfile, {"Callable"});
}

// [SECTION] Player icon

Platform::Sprite* PlayerIconViewModel::Icon() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetPlayerIcon(_iconIndex) : nullptr;
}
// Compares with the icon stored in the profile, not with the selection in the list: after a click
// an icon can be selected without being current. Without a profile no icon is current, not even
// index 0.
bool PlayerIconViewModel::IsCurrentIcon() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr && profile->Info().ProfileIconIndex == _iconIndex;
}
void PlayerIconViewModel::Setup(std::function<void(PlayerIconViewModel&)> profileWindow,
                                std::int32_t iconIndex, bool selected) {
  // A repeated Setup() replaces the earlier callback, so an icon object can be given a new index
  // and owner.
  OnProfileIconClick = std::move(profileWindow);
  _iconIndex = iconIndex;
  _iconSelected = selected;
  // Comes last because the rebind reads the index and the selection set above.
  MakeBindReadyAndRebindAll();
}
void PlayerIconViewModel::ProfileIconClick() {
  // Set before the callback, so the profile window already sees this icon as selected. The rebind
  // comes after it, so a change the callback makes through SetIconSelected(), which does not
  // rebind by itself, is shown too.
  _iconSelected = true;
  if (OnProfileIconClick) OnProfileIconClick(*this);
  RebindAll();
}
void PlayerIconViewModel::Describe(Platform::ClassBuilder<PlayerIconViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using P = PlayerIconViewModel;
  // IsIconSelected is the one property here with a setter, so it can be written as well as read
  // through its registration.
  c.Name("Korvane.View.UI.ViewModels.PlayerIconViewModel")
      .Base<APropertyBindableBehaviour>()
      .Property("IconIndex", &P::IconIndex, bindable)
      .Property("Icon", &P::Icon, bindable)
      .Property("IsCurrentIcon", &P::IsCurrentIcon, bindable)
      .Property("IsIconSelected", &P::IsIconSelected, &P::SetIconSelected, bindable)
      .Method("ProfileIconClick", &P::ProfileIconClick, {"Callable"});
}

}  // namespace Korvane::View::UI
