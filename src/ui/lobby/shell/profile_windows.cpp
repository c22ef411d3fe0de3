// The profile, statistics, ranks, easter-eggs and medals windows; see profile_windows.h. Main thread only.
#include "ui/lobby/shell/profile_windows.h"

#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/small_settings.h"
#include "platform/clipboard.h"
#include "platform/ui_widgets.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/progression_support.h"
#include "ui/lobby/shell/rename_popup_view.h"
#include "ui/lobby/shell/window_header_view_model.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Profile::Api::EProfileApiMessage;
using Store = Profile::Store::PlayerProfile;
using EMessageStatus = Lumora::AsyncApi::Core::EMessageStatus;

namespace {

// Returns null until a profile is cached, so each caller needs its own fallback. The pointer leads
// into the cached profile and is fetched again on every call, never stored.
const Profile::Store::StatsStore* Stats() {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? &profile->Stats() : nullptr;
}

}  // namespace

// [SECTION] Statistics

Lobby* ProfileStatsWindow::LobbyManager() {
  // The cast gives null when the window has no manager or the manager is not a Lobby, so callers
  // check the result.
  return dynamic_cast<Lobby*>(Manager());
}

std::string ProfileStatsWindow::Percent(std::uint64_t part, std::uint64_t whole) {
  // The zero check avoids a division by zero, so a player without any shots or games gets "00%".
  // The format pads to two digits: 5 of 100 gives "05%", and 100 of 100 gives "100%".
  const float value = whole == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
  return Lumora::StringFormat("{0:00}%", value);
}

float ProfileStatsWindow::KillPerDie() const {
  const auto* stats = Stats();
  if (stats == nullptr) return 0.0f;
  // With no deaths the ratio is the kill count itself, so 7 kills and 0 deaths give 7, while 7
  // kills and 2 deaths give 3.5.
  if (stats->Deaths == 0) return static_cast<float>(stats->Kills);
  return static_cast<float>(stats->Kills) / static_cast<float>(stats->Deaths);
}
std::int32_t ProfileStatsWindow::BestWinSerie() const {
  const auto* stats = Stats();
  return stats != nullptr ? stats->MaxVictorySeries : 0;
}
// The whole is wins plus losses, so 3 wins and 1 loss give "75%".
std::string ProfileStatsWindow::WinPercent() const {
  const auto* stats = Stats();
  if (stats == nullptr) return Percent(0, 0);
  // 64 bits: two u32 counts near their tops would wrap in 32.
  return Percent(stats->Wins, std::uint64_t{stats->Wins} + stats->Looses);
}
std::string ProfileStatsWindow::HeadshotPercentPerBattle() const {
  const auto* stats = Stats();
  // Measured against hits and not against shots fired, using the stored totals: 10 headshots in 40
  // hits give "25%".
  return stats != nullptr ? Percent(stats->HeadShots, stats->Hits) : Percent(0, 0);
}
std::int32_t ProfileStatsWindow::KillsPerBattle() const {
  const auto* stats = Stats();
  // Returns the stored maximum as it is; nothing is divided by a number of battles.
  return stats != nullptr ? stats->MaxFragCount : 0;
}
std::int32_t ProfileStatsWindow::BestKillSerie() const {
  const auto* stats = Stats();
  return stats != nullptr ? stats->MaxKillSeries : 0;
}
std::string ProfileStatsWindow::AverageAccuracy() const {
  const auto* stats = Stats();
  // Hits against shots fired. Hits are the part here but the whole in the headshot percentage.
  return stats != nullptr ? Percent(stats->Hits, stats->Shoots) : Percent(0, 0);
}
std::int32_t ProfileStatsWindow::MaxScorePerBattle() const {
  const auto* stats = Stats();
  return stats != nullptr ? stats->MaxScoreInBattle : 0;
}
std::string ProfileStatsWindow::RankName() const {
  const GDI::GDInfo* info = Progression::Info();
  const GDI::RanksInfo* ranks = info != nullptr ? info->Ranks() : nullptr;
  const auto* stats = Stats();
  // Needs both the game data and a profile. If either is absent the name is empty, so the binding
  // shows no text.
  if (ranks == nullptr || stats == nullptr) return {};
  return Progression::Localize(ranks->GetRankName(stats->Rank()));
}
bool ProfileStatsWindow::HaveRank() const {
  const auto* stats = Stats();
  // Rank 0 counts as having no rank, and so does a missing profile.
  return stats != nullptr && stats->Rank() != 0;
}
Platform::Sprite* ProfileStatsWindow::RankIcon() const {
  const UIInfo* icons = Progression::Icons();
  const auto* stats = Stats();
  return icons != nullptr && stats != nullptr ? icons->GetRankIcon(stats->Rank()) : nullptr;
}

// The strings are the names under which views find these members, so changing one breaks the
// bindings that use it even though the C++ still compiles. Derived windows get all of them through
// Base.
void ProfileStatsWindow::Describe(Platform::ClassBuilder<ProfileStatsWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using W = ProfileStatsWindow;
  c.Name("Korvane.View.UI.ProfileStatsWindow")
      .Base<Lumora::UI::UIWindow>()
      .Property("KillPerDie", &W::KillPerDie, bindable)
      .Property("BestWinSerie", &W::BestWinSerie, bindable)
      .Property("WinPercent", &W::WinPercent, bindable)
      .Property("HeadshotPercentPerBattle", &W::HeadshotPercentPerBattle, bindable)
      .Property("KillsPerBattle", &W::KillsPerBattle, bindable)
      .Property("BestKillSerie", &W::BestKillSerie, bindable)
      .Property("AverageAccuracy", &W::AverageAccuracy, bindable)
      .Property("MaxScorePerBattle", &W::MaxScorePerBattle, bindable)
      .Property("RankName", &W::RankName, bindable)
      .Property("HaveRank", &W::HaveRank, bindable)
      .Property("RankIcon", &W::RankIcon, bindable);
}

// [SECTION] Profile window

Platform::Sprite* ProfileWindow_v2::PlayerIcon() const {
  // The icon comes from the index in the cached profile, so it changes only after the cache has
  // changed and the property is bound again.
  const UIInfo* icons = Progression::Icons();
  const Store* profile = LobbyRoot::ProfileCache();
  return icons != nullptr && profile != nullptr ? icons->GetPlayerIcon(profile->Info().ProfileIconIndex)
                                                : nullptr;
}
std::string ProfileWindow_v2::PlayerName() const {
  const Store* profile = LobbyRoot::ProfileCache();
  // The name is optional in the profile. An unset name and a missing profile both give an empty
  // string.
  return profile != nullptr ? profile->Info().Name.value_or("") : std::string();
}
std::int32_t ProfileWindow_v2::RenameNicknamePrice() const {
  const Store* profile = LobbyRoot::ProfileCache();
  // Only the amount is passed on, without its currency. The value 0 stands both for a free rename
  // and for a missing profile.
  return profile != nullptr ? static_cast<std::int32_t>(profile->Info().CalculateRenameNicknamePrice().Amount)
                            : 0;
}

// The items are plain indices into the sprite list, so three sprites give 0, 1 and 2. The same
// number is later compared with the profile's icon index and sent when equipping, so the order of
// the sprites matters.
Lumora::Binding::Collection ProfileWindow_v2::PlayerIcons() {
  std::vector<Lumora::Binding::CollectionItem> items;
  const UIInfo* icons = Progression::Icons();
  const std::size_t count =
      icons != nullptr && icons->PlayerIcons() != nullptr ? icons->PlayerIcons()->Sprites.size() : 0;
  for (std::size_t i = 0; i < count; ++i) items.emplace_back(static_cast<std::int64_t>(i));
  // The callback holds a weak reference and not a bare this, because the collection can still be
  // in use after the window has been destroyed.
  const Platform::ObjectRef<ProfileWindow_v2> self(this);
  return Lumora::Binding::Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        if (ProfileWindow_v2* window = self.Get()) window->SetupPlayerIconsViewModel(widget, item);
      });
}

void ProfileWindow_v2::SetupPlayerIconsViewModel(Platform::GameObject& widget,
                                                 const Lumora::Binding::CollectionItem& item) {
  auto* icon = widget.GetComponent<PlayerIconViewModel>();
  // A widget without the view model is left as it is, so a wrongly built item does not stop the
  // others.
  if (icon == nullptr) return;
  const Store* profile = LobbyRoot::ProfileCache();
  const auto index = static_cast<std::int32_t>(item.Integer());
  const Platform::ObjectRef<ProfileWindow_v2> self(this);
  // The last argument marks the icon that the profile uses now. That mark does not fill
  // _selectedPlayerIcon, which is set by a click.
  icon->Setup(
      [self](PlayerIconViewModel& clicked) {
        if (ProfileWindow_v2* window = self.Get()) window->ProfileIconClick(clicked);
      },
      index, profile != nullptr && profile->Info().ProfileIconIndex == index);
}

PlayerIconViewModel* ProfileWindow_v2::SelectedPlayerIcon() const {
  // Gives null before the first click and again once the clicked icon's widget has been destroyed.
  return _selectedPlayerIcon.Get();
}

void ProfileWindow_v2::Open(std::uint8_t tab) {
  // The tab is widened to a 32-bit integer because Show looks for the value by its exact type.
  if (Lumora::UI::UIManager* manager = Manager())
    manager->Open(*this, std::int32_t{tab}, Lumora::UI::UIManager::EOpenType::Open);
}

void ProfileWindow_v2::ActivateTab(std::int32_t tab) {
  // The tab number is stored unchecked, and only the Tab property is bound again, not the whole
  // window.
  _tab = tab;
  RebindProperty("Tab");
}

void ProfileWindow_v2::ProfileIconClick(PlayerIconViewModel& icon) {
  // The old icon is cleared before the reference moves on, as it could not be reached afterwards.
  // Clicking the same icon twice skips this step, so it does not lose its mark.
  if (PlayerIconViewModel* previous = _selectedPlayerIcon.Get(); previous != nullptr && previous != &icon) {
    previous->SetIconSelected(false);
    previous->MakeBindReadyAndRebindAll();
  }
  _selectedPlayerIcon = &icon;
  icon.MakeBindReadyAndRebindAll();
}

void ProfileWindow_v2::EquipButtonClick() {
  const PlayerIconViewModel* icon = _selectedPlayerIcon.Get();
  if (icon == nullptr) return;
  // Started and not awaited, so nobody here sees its outcome. EquipAsync therefore has to handle
  // failures of the request itself.
  Platform::Task<void> equip = EquipAsync(static_cast<std::uint16_t>(icon->IconIndex()));
  (void)equip;
}

Platform::Task<void> ProfileWindow_v2::EquipAsync(std::uint16_t iconIndex) {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (api == nullptr) co_return;
  // Taken before the wait, since the window can be destroyed while the request is under way. After
  // the co_await the code reaches the window only through this reference.
  const Platform::ObjectRef<ProfileWindow_v2> self(this);
  Lumora::AsyncApi::ApiTask sent = api->ChangeProfileIcon(iconIndex);
  try {
    const Lumora::AsyncApi::ApiResponse response = co_await sent;
    (void)response;  // a refused change shows the cache's icon after the rebind
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  if (ProfileWindow_v2* window = self.Get()) window->WindowRebindAll();
}

void ProfileWindow_v2::RenameNicknameClick() {
  const Store* profile = LobbyRoot::ProfileCache();
  Lobby* lobby = LobbyManager();
  if (profile != nullptr) {
    // Worked out again at the click and not taken from the bound price, so the check uses the
    // profile as it is now.
    const GDI::Loot::Price price = profile->Info().CalculateRenameNicknamePrice();
    RenamePopupView* popup = lobby != nullptr ? lobby->RenamePopup() : nullptr;
    // A free rename skips the balance check. With a price of 50 and a balance of 20, the
    // not-enough-money popup opens with that price instead of the rename popup.
    if (price.Amount == 0 || profile->Resources().CanPayPrice(price)) {
      if (popup != nullptr) popup->Open();
    } else if (lobby != nullptr) {
      lobby->OpenNotEnoughMoneyPopup(price);
    }
  }
  WindowRebindAll();
}

void ProfileWindow_v2::SetEnableCharacters(bool value) {
  // Changes only the characters bit of the camera's mask, leaving the other layers as they were.
  // Without a main camera nothing happens.
  Platform::Camera* camera = Progression::MainCamera(*gameObject());
  if (camera == nullptr) return;
  if (value)
    camera->cullingMask |= Progression::CharactersLayerBit;
  else
    camera->cullingMask &= ~Progression::CharactersLayerBit;
}

void ProfileWindow_v2::Show(bool fromHistory) {
  std::int32_t tab = 0;
  // any_cast on a pointer gives null for a different type and does not throw, and it never
  // converts between integer types. Both widths are therefore tried, and with neither present the
  // window opens on tab 0.
  if (const auto* value = std::any_cast<std::int32_t>(&HistoryData())) tab = *value;
  if (const auto* value = std::any_cast<std::uint8_t>(&HistoryData())) tab = *value;
  // Turns on the characters layer and, just below, the profile camera. Hide reverts both, so a
  // change to one of these steps needs its counterpart there.
  SetEnableCharacters(true);
  Lobby* lobby = LobbyManager();
  if (lobby != nullptr) lobby->SetCameraState(Lobby::ECameraState::ProfileWindow);
  ProfileStatsWindow::Show(fromHistory);
  ActivateTab(tab);
  if (Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor()) {
    const Platform::ObjectRef<ProfileWindow_v2> self(this);
    // Held by this window's handle: the distributor skips it while hidden and drops it with the window.
    distributor->Subscribe(EProfileApiMessage::ChangeName,
                           {this, Platform::ObjectRef<Platform::EngineObject>(this), [self](EMessageStatus) {
                              if (ProfileWindow_v2* window = self.Get()) window->WindowRebindAll();
                            }});
  }
  // The profile may have changed while the window was hidden, so every bound value is read again.
  WindowRebindAll();
}

void ProfileWindow_v2::Hide(bool toHistory) {
  ProfileStatsWindow::Hide(toHistory);
  // Undoes what Show set up. The camera goes back to Default, not to the state it had before Show.
  SetEnableCharacters(false);
  if (Lobby* lobby = LobbyManager()) lobby->SetCameraState(Lobby::ECameraState::Default);
}

// PlayerIcons is registered as a method yet marked Bindable, because it builds a new collection on
// each call. The Callable entries are the actions that views trigger by name.
void ProfileWindow_v2::Describe(Platform::ClassBuilder<ProfileWindow_v2>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = ProfileWindow_v2;
  c.Name("Korvane.View.UI.ProfileWindow_v2")
      .Base<ProfileStatsWindow>()
      .Property("Tab", &W::Tab, bindable)
      .Property("PlayerIcon", &W::PlayerIcon, bindable)
      .Property("PlayerName", &W::PlayerName, bindable)
      .Method("PlayerIcons", &W::PlayerIcons, bindable)
      .Property("RenameNicknamePrice", &W::RenameNicknamePrice, bindable)
      .Method("ActivateTab", &W::ActivateTab, callable)
      .Method("EquipButtonClick", &W::EquipButtonClick, callable)
      .Method("RenameNicknameClick", &W::RenameNicknameClick, callable);
}

// [SECTION] Statistics, ranks, easter eggs, medals

std::string StatisticsWindow::UserPublicId() const {
  const Store* profile = LobbyRoot::ProfileCache();
  // An unset id and a missing profile both give an empty string, which PublicIdCopyToBuffer then
  // copies as it is.
  return profile != nullptr ? profile->Info().PublicId.value_or("") : std::string();
}

void StatisticsWindow::PublicIdCopyToBuffer() {
  Platform::Clipboard::SetText(UserPublicId());
  Common::Engine::Game::LogInfo("id copied to clipboard!");
}

void StatisticsWindow::Open() {
  // Passes no data with the request, unlike the profile window, because this window has no tab to
  // restore.
  if (Lumora::UI::UIManager* manager = Manager()) manager->Open(*this);
}

void StatisticsWindow::Describe(Platform::ClassBuilder<StatisticsWindow>& c) {
  c.Name("Korvane.View.UI.StatisticsWindow")
      .Base<ProfileStatsWindow>()
      .Property("UserPublicId", &StatisticsWindow::UserPublicId, {"Bindable"})
      .Method("PublicIdCopyToBuffer", &StatisticsWindow::PublicIdCopyToBuffer, {"Callable"});
}

void RanksWindow::Open() {
  if (Lumora::UI::UIManager* manager = Manager()) manager->Open(*this);
}

void RanksWindow::Describe(Platform::ClassBuilder<RanksWindow>& c) {
  // Adds no members of its own: everything a view can bind here comes from the statistics base.
  c.Name("Korvane.View.UI.RanksWindow").Base<ProfileStatsWindow>();
}

Lobby* EasterEggsWindow::LobbyManager() {
  // Repeated here because this window derives from SimpleOpenUIWindow and so does not inherit the
  // version in ProfileStatsWindow. It can give null in the same way.
  return dynamic_cast<Lobby*>(Manager());
}
void EasterEggsWindow::Describe(Platform::ClassBuilder<EasterEggsWindow>& c) {
  c.Name("Korvane.View.UI.EasterEggsWindow").Base<Lumora::UI::SimpleOpenUIWindow>();
}

Lobby* MedalsWindow::LobbyManager() {
  // As in the easter-eggs window, the result is null when the manager is not a Lobby.
  return dynamic_cast<Lobby*>(Manager());
}
void MedalsWindow::Describe(Platform::ClassBuilder<MedalsWindow>& c) {
  c.Name("Korvane.View.UI.MedalsWindow").Base<Lumora::UI::SimpleOpenUIWindow>();
}

}  // namespace Korvane::View::UI
