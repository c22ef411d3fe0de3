// The lobby's home screen; see control_centre_window.h. Main thread only.
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/match_condition_window.h"
#include "ui/lobby/shell/match_group_window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <random>

#include "core/battle_data.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/quests_info.h"
#include "gamedata/small_settings.h"
#include "network/network_manager.h"
#include "platform/application.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/economy/hero_3d_model.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "ui/lobby/shell/lobby_look_around.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/rename_popup_view.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Store = Profile::Store::PlayerProfile;
using WeightedMatchInfo = GDI::MatchesGdInfoSection::WeightedMatchInfo;

namespace {

// 0x800: the layer of the lobby's characters.
constexpr std::int32_t CharactersLayerBit = 0x800;

// Fetched anew at the point of use, not kept in a member. The result can be null, and the getters
// then fall back to 0, an empty value or a locked state.
const Store* Profile() {
  return LobbyRoot::ProfileCache();
}
// Null while there is no game info, so the chain is tested step by step. LockLevel turns a null
// into level 0.
const GDI::UILevelLocks* Locks() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->UILevelLocks() : nullptr;
}
const GDI::FeatureTogglesGdInfoSection* Toggles() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->FeatureToggles() : nullptr;
}
// Without a profile the level is 0, which is below any positive lock threshold, so locks that have
// a threshold stay closed until the profile is there.
std::int32_t PlayerLevel() {
  const Store* profile = Profile();
  return profile != nullptr ? profile->Stats().Level() : 0;
}
// Takes a reader so that the null test sits in one place. Missing toggles count as off, so a
// feature behind a toggle stays hidden until the design data is there.
template <class F>
bool Toggle(F read) {
  const GDI::FeatureTogglesGdInfoSection* toggles = Toggles();
  return toggles != nullptr && read(*toggles);
}
// Missing lock data gives threshold 0. The Lock_ getters test level < threshold, so 0 locks
// nothing. With a threshold of 3, level 2 is locked and level 3 is open.
template <class F>
std::int32_t LockLevel(F read) {
  const GDI::UILevelLocks* locks = Locks();
  return locks != nullptr ? read(*locks) : 0;
}
// Shared by the offer list and the start popups, so both apply the same test: the slot is filled,
// time is left and the box can be bought now. IsNone comes first, so an empty slot is dropped
// before its time and type are looked at.
bool IsHomeShownBox(const Profile::Store::LootStore::BoxStore& box) {
  return !box.IsNone() && box.LeftTime().Ticks > 0 && ControlCentreWindow::IsAvailableInShop(box.Type);
}
// The equipped weapon; an empty item for a profile without one (an index no slot has).
GDI::WeaponItem EquippedWeapon(const Store& profile) {
  // The lookup by index may throw. Catching it here lets Show go on with an empty item instead of
  // being cut off halfway through.
  try {
    return profile.Arsenal().GetWeaponItem(profile.Characters().EquippedWeaponIndex);
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[ControlCentreWindow] - no equipped weapon: ") + error.what());
    return GDI::WeaponItem{};
  }
}
// The model is handed out as a general component, so the cast also gives null when it is of
// another type. Callers need just the one null test.
Hero3DModel* MainHero(const Lobby* lobby) {
  return lobby != nullptr ? dynamic_cast<Hero3DModel*>(lobby->MainHero3DModel()) : nullptr;
}
// Asks the manager of the scene the object is in, and falls back to the main scene manager for an
// object outside a scene. Show and Hide both go through here to reach the camera whose mask they
// change.
Platform::Camera* MainCamera(const Platform::GameObject& object) {
  Platform::SceneManager& scenes =
      object.scene() != nullptr ? object.scene()->Manager() : Platform::SceneManager::Main();
  return Platform::Camera::main(scenes);
}

// The writing half of ReadRandoms: key names and nesting must match on both sides, or stored
// weights are rejected on the next read. Entries keep the order of the list, because ReadRandoms
// compares them with the design data index by index.
nlohmann::json ToJson(const ControlCentreWindow::RandomsStorage& storage) {
  nlohmann::json randoms = nlohmann::json::array();
  for (const WeightedMatchInfo& entry : storage.Randoms)
    randoms.push_back({{"PlayerMinMaxLevel",
                        {{"Min", entry.PlayerMinMaxLevel.Min()}, {"Max", entry.PlayerMinMaxLevel.Max()}}},
                       {"Match", entry.Match.RawUid()},
                       {"MinWeight", entry.MinWeight},
                       {"Weight", entry.Weight}});
  return {{"GdVersion", storage.GdVersion}, {"Randoms", randoms}};
}

// An indent of -1 writes one compact line, while 2 writes indented text. Parsing skips the white
// space, so both forms read back alike.
void Write(const ControlCentreWindow::RandomsStorage& storage, int indent) {
  Platform::Preferences::SetString(GDI::MatchesGdInfoSection::PREFS_KEY, ToJson(storage).dump(indent));
}

}  // namespace

// [SECTION] Bindable members

std::int32_t ControlCentreWindow::Rating() const {
  const Store* profile = Profile();
  return profile != nullptr ? static_cast<std::int32_t>(profile->Stats().InternalGlory) : 0;
}
bool ControlCentreWindow::IsOnDesktopNow() const {
  // Manager() is called through a non-const pointer because this getter is const. Nothing is
  // changed through it here.
  Lumora::UI::UIManager* manager = const_cast<ControlCentreWindow*>(this)->Manager();
  return manager != nullptr && manager->IsOnDesktop();
}
std::int32_t ControlCentreWindow::Level() const {
  return PlayerLevel();
}
std::int32_t ControlCentreWindow::Xp() const {
  const Store* profile = Profile();
  // Clamped while still unsigned, because the bound value is signed. An Xp of 3,000,000,000 shows
  // as 2,147,483,647 instead of turning negative.
  return profile != nullptr
             ? static_cast<std::int32_t>(std::min<std::uint32_t>(profile->Stats().Xp(), INT32_MAX))
             : 0;
}
std::int32_t ControlCentreWindow::TotalLootboxSlots() const {
  const Store* profile = Profile();
  return profile != nullptr ? profile->Loot().TotalBoxesCount() : 0;
}
std::int32_t ControlCentreWindow::UnopenedLootboxCount() const {
  const Store* profile = Profile();
  return profile != nullptr ? profile->Loot().UnopenedBoxesCount() : 0;
}

// Finds the timer box with the least time left and formats that time, so 1 hour, 5 minutes and 9
// seconds becomes 01:05:09. Empty text means there is nothing to count down.
std::string ControlCentreWindow::LootBoxRemainsTime() const {
  const Store* profile = Profile();
  if (profile == nullptr) return {};
  bool found = false;
  // Starts at the largest tick count, so the first filled slot replaces it. The found flag tells
  // an empty set of slots from a real time.
  Lumora::TimeSpan nearest(INT64_MAX);
  for (std::int32_t i = 0; i < Profile::Store::LootStore::TimerBoxCount; ++i) {
    const auto box = profile->Loot().GetBox(Profile::Store::ELootBoxType::Timer, i);
    if (box.IsNone()) continue;
    const Lumora::TimeSpan left = box.LeftTime();
    if (left.Ticks < nearest.Ticks) {
      nearest = left;
      found = true;
    }
  }
  // Half a second or less counts as finished, which avoids showing 00:00:00. A finished box is
  // also the nearest one, so the text is empty even while another box still counts down.
  if (!found || nearest.TotalMilliseconds() <= 500.0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", nearest.Hours(), nearest.Minutes(), nearest.Seconds());
  return text;
}

// True while fewer matches were played than the onboarding group holds: with 3 entries, for 0, 1
// and 2 played. GoFightFast relies on this bound when it uses the match count as an index into the
// group. The bypass toggle ends onboarding early.
bool ControlCentreWindow::IsOnboarding() const {
  const Store* profile = Profile();
  const GDI::Matches::MatchGroupInfo* onboarding = GDI::MatchesGdInfoSection::OnBoardingGroup();
  if (profile == nullptr || onboarding == nullptr) return false;
  return profile->Stats().MatchPlayed() < onboarding->Count() &&
         !Toggle([](const auto& t) { return t.Match_BypassOnboarding; });
}

std::int32_t ControlCentreWindow::SofMoney() const {
  const Store* profile = Profile();
  return profile != nullptr ? static_cast<std::int32_t>(profile->Resources().SoftMoney()) : 0;
}
std::int32_t ControlCentreWindow::HardMoney() const {
  const Store* profile = Profile();
  return profile != nullptr ? static_cast<std::int32_t>(profile->Resources().HardMoney()) : 0;
}
std::int32_t ControlCentreWindow::Wexel() const {
  const Store* profile = Profile();
  return profile != nullptr ? profile->Resources().Wexel() : 0;
}
bool ControlCentreWindow::OfflineMode() const {
  return !LobbyRoot::IsOnline();
}
std::int32_t ControlCentreWindow::Lock_Customization_Level() const {
  return LockLevel([](const auto& l) { return l.MainWindow_Customization; });
}
// Strictly below the threshold: reaching the lock level opens the button. Perks and Arsenal follow
// the same rule.
bool ControlCentreWindow::Lock_Customization() const {
  return PlayerLevel() < Lock_Customization_Level();
}
std::int32_t ControlCentreWindow::Lock_Perks_Level() const {
  return LockLevel([](const auto& l) { return l.MainWindow_Perks; });
}
bool ControlCentreWindow::Lock_Perks() const {
  return PlayerLevel() < Lock_Perks_Level();
}
std::int32_t ControlCentreWindow::Lock_ContractsLevel() const {
  return LockLevel([](const auto& l) { return l.MainWindow_Contracts; });
}
// Contracts have two gates: the level lock, then the quest data's own check on matches played and
// level. Missing profile or quest data counts as locked, unlike a missing level lock, which opens.
bool ControlCentreWindow::Lock_Contracts() const {
  if (PlayerLevel() < Lock_ContractsLevel()) return true;
  const Store* profile = Profile();
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  return profile == nullptr || quests == nullptr ||
         !quests->CheckQuestsEnable(profile->Stats().MatchPlayed(), profile->Stats().Level());
}
std::int32_t ControlCentreWindow::Lock_ArsenalLevel() const {
  return LockLevel([](const auto& l) { return l.MainWindow_Arsenal; });
}
bool ControlCentreWindow::Lock_Arsenal() const {
  return PlayerLevel() < Lock_ArsenalLevel();
}
bool ControlCentreWindow::ShowWearConsumables() const {
  return Toggle([](const auto& t) { return t.Arsenal_2_0; });
}
bool ControlCentreWindow::Lobby_2_0() const {
  return Toggle([](const auto& t) { return t.Lobby_2_0; });
}
bool ControlCentreWindow::EventsAvailable() const {
  return Toggle([](const auto& t) { return t.Events_Opened; });
}
bool ControlCentreWindow::Character_SkinsEnabled() const {
  return Toggle([](const auto& t) { return t.Character_SkinsEnabled; });
}
std::int32_t ControlCentreWindow::Character_Health() const {
  const Store* profile = Profile();
  return profile != nullptr ? profile->Stats().Health() : 0;
}
std::int32_t ControlCentreWindow::Character_Armor() const {
  const Store* profile = Profile();
  // The armor total is not read from the stats like health. It is worked out from the battle
  // character data, which is built again at each read.
  return profile != nullptr ? profile->ConstructBattleCharacterData().TotalArmorValue() : 0;
}

// Without a profile nothing can be bought, so IsHomeShownBox then rejects the box too.
bool ControlCentreWindow::IsAvailableInShop(GDI::EntityType shopBox) {
  const Store* profile = Profile();
  return profile != nullptr && Profile::Store::LootStore::IsLootBoxBuyAvailable(
                                   shopBox, profile->Stats(), profile->Arsenal(), profile->Characters());
}

// Collects the types in slot order and leaves out slots that fail IsHomeShownBox. No profile gives
// an empty list.
std::vector<GDI::EntityType> ControlCentreWindow::ActiveOfferBoxes() {
  std::vector<GDI::EntityType> boxes;
  if (const Store* profile = Profile()) {
    for (std::int32_t i = 0; i < Profile::Store::LootStore::SpecialOfferBoxesCount; ++i) {
      const auto box = profile->Loot().GetSpecialOfferBox(i);
      if (IsHomeShownBox(box)) boxes.push_back(box.Type);
    }
  }
  return boxes;
}

// Builds the row list afresh at each read. An item carries just the box type's raw id as an
// integer, and the row callback turns that id back into an EntityType before SetupOfferRow fills
// the widget.
Lumora::Binding::Collection ControlCentreWindow::ActiveSpecialOffers() const {
  std::vector<Lumora::Binding::CollectionItem> items;
  for (const GDI::EntityType box : ActiveOfferBoxes())
    items.emplace_back(static_cast<std::int64_t>(box.RawUid()));
  // The callbacks can run long after this getter returns, so they hold an ObjectRef and test Get()
  // instead of keeping a raw this. The const_cast is needed because the callbacks call non-const
  // methods.
  const Platform::ObjectRef<ControlCentreWindow> self(const_cast<ControlCentreWindow*>(this));
  return Lumora::Binding::Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        SetupOfferRow(
            widget, GDI::EntityType::FromUid(static_cast<std::uint16_t>(item.Integer())),
            [self] {
              if (ControlCentreWindow* window = self.Get())
                if (Lobby* lobby = window->LobbyManager()) lobby->OpenShop(EShopGroup::SpecialOffers);
            },
            [self] {
              // When an offer's time runs out, the whole window is rebound. ActiveOfferBoxes then
              // runs again and drops the box, since its time left is no longer above 0.
              if (ControlCentreWindow* window = self.Get()) window->WindowRebindAll();
            });
      });
}

// [SECTION] Buttons

void SetupOfferRow(Platform::GameObject& widget, GDI::EntityType shopBox, std::function<void()> onClick,
                   std::function<void()> onTimeOver) {
  // Both the card on the widget and the shop data of the box are needed. If either is missing, the
  // row is left as it was and the log says which one.
  auto* card = widget.GetComponent<ViewModels::ShopItemViewModel>();
  const auto* info = dynamic_cast<const GDI::Loot::ShopLootBoxInfo*>(shopBox.Info());
  if (card == nullptr || info == nullptr) {
    Debug::LogError("[ControlCentreWindow] - SetupShopItemViewModel: " +
                    std::string(card == nullptr ? "the row has no shop card" : "the box has no shop info"));
    return;
  }
  // The card reports the clicked box, but the caller's onClick takes no argument, so a small
  // wrapper drops it. Both callbacks are moved, as they are not used here again.
  card->Setup(
      info, [onClick = std::move(onClick)](const GDI::Loot::ShopLootBoxInfo&) { onClick(); },
      std::move(onTimeOver));
}

// A MatchGroupWindow is opened directly through its typed Open. For any other window type, or
// none, the request goes through the lobby's general OpenWindow with the group as its argument.
void OpenMatchGroup(Lobby& lobby, const GDI::Matches::MatchGroupInfo* group) {
  if (auto* window = dynamic_cast<MatchGroupWindow*>(lobby.ChooseMatchWindow()))
    window->Open(group);
  else
    lobby.OpenWindow(lobby.ChooseMatchWindow(), group);
}

// Null when the window has no manager or its manager is not a Lobby. The button handlers test for
// that and then do nothing.
Lobby* ControlCentreWindow::LobbyManager() {
  return dynamic_cast<Lobby*>(Manager());
}

void ControlCentreWindow::OpenShop() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenShop(EShopGroup::SpecialOffers);
}
// The Lobby_2_0 toggle chooses between two profile screens. The conditional is used for its calls
// alone, and its value is dropped.
void ControlCentreWindow::OpenProfileWindow() {
  if (Lobby* lobby = LobbyManager())
    Lobby_2_0() ? lobby->OpenWindow(lobby->ProfileWindow_v2(), std::int32_t{0})
                : lobby->OpenWindow(lobby->StatisticsWindow());
}
// There is no other screen to fall back to: with Lobby_2_0 off, the button does nothing.
void ControlCentreWindow::OpenRanks() {
  if (Lobby* lobby = LobbyManager(); lobby != nullptr && Lobby_2_0()) lobby->OpenWindow(lobby->RanksWindow());
}
void ControlCentreWindow::QuitGame() {
  Platform::Application::RequestQuit(0);
}
void ControlCentreWindow::OpenCustomization() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->SkinsWindow());
}
void ControlCentreWindow::OpenPerks() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->PerksWindow());
}
void ControlCentreWindow::OpenLootboxes() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->LootWindow());
}
// The window is chosen by the same Arsenal_2_0 toggle that ShowWearConsumables exposes to the
// layout, so the home screen and the arsenal it opens stay in step.
void ControlCentreWindow::OpenArsenal() {
  if (Lobby* lobby = LobbyManager())
    ShowWearConsumables() ? lobby->OpenWindow(lobby->ArsenalV3Window())
                          : lobby->OpenWindow(lobby->ArsenalWindow(), std::int32_t{0});
}
void ControlCentreWindow::OpenEquippedWeapon() {
  Lobby* lobby = LobbyManager();
  const Store* profile = Profile();
  if (lobby != nullptr && profile != nullptr)
    lobby->OpenWindow(lobby->ArsenalItemWindow(),
                      profile->Arsenal().GetWeaponItem(profile->Characters().EquippedWeaponIndex));
}
void ControlCentreWindow::OpenWear() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->EquipmentWindow());
}
// This and the next three handlers differ just in the match group they pass. OpenMatchGroup
// decides how the window is opened.
void ControlCentreWindow::OpenEventsSpecial() {
  if (Lobby* lobby = LobbyManager()) OpenMatchGroup(*lobby, GDI::MatchesGdInfoSection::SpecialEventsGroup());
}
void ControlCentreWindow::OpenEvents() {
  if (Lobby* lobby = LobbyManager()) OpenMatchGroup(*lobby, GDI::MatchesGdInfoSection::RegularEventsGroup());
}
void ControlCentreWindow::OpenCampaign() {
  if (Lobby* lobby = LobbyManager()) OpenMatchGroup(*lobby, GDI::MatchesGdInfoSection::CampaignGroup());
}
void ControlCentreWindow::OpenMultiplayer() {
  if (Lobby* lobby = LobbyManager()) OpenMatchGroup(*lobby, GDI::MatchesGdInfoSection::MultiplayerGroup());
}
void ControlCentreWindow::OpenGlobalMap() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->GlobalMapWindow());
}
void ControlCentreWindow::OpenLevelProgressWindow() {
  if (Lobby* lobby = LobbyManager())
    lobby->OpenWindow(lobby->LevelProgressWindow(), GDI::MatchesGdInfoSection::MultiplayerGroup());
}
void ControlCentreWindow::OpenEasterEggs() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->EasterEggsWindow());
}
void ControlCentreWindow::OpenMedals() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->MedalsWindow());
}
void ControlCentreWindow::OpenDailyTasks() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->TasksWindow());
}
void ControlCentreWindow::OpenContracts() {
  if (Lobby* lobby = LobbyManager())
    lobby->OpenWindow(lobby->ContractsWindow(), std::uint8_t{0});  // group Cuba
}
void ControlCentreWindow::OpenLeaderBoards() {
  if (Lobby* lobby = LobbyManager())
    lobby->OpenWindow(lobby->LeaderboardsWindow(), GDI::MatchesGdInfoSection::MultiplayerGroup());
}
// The state change is pushed to the layout at once through RebindProperty. The text must match the
// property name registered in Describe, not the C++ member.
void ControlCentreWindow::GoToRatingRoomState() {
  _state = EState::RatingRoom;
  RebindProperty("State");
}
void ControlCentreWindow::GoToBaseState() {
  _state = EState::Base;
  RebindProperty("State");
}

// [SECTION] Fast battle

ControlCentreWindow::RandomsStorage ControlCentreWindow::ReadRandoms() {
  // Returned early with no version set whenever the stored text is unusable. An entry that fails
  // midway leaves the entries read so far in the list, so callers must judge the result by
  // GdVersion and not by the list.
  RandomsStorage storage;
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::MatchesGdInfoSection* matches = info != nullptr ? info->Matches() : nullptr;
  // The default text is an empty object, so a first start parses fine and then stops at the
  // missing GdVersion below.
  const std::string text = Platform::Preferences::GetString(GDI::MatchesGdInfoSection::PREFS_KEY, "{}");
  // With exceptions turned off, broken text yields a discarded value. That value is not an object,
  // so the next test rejects it.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (matches == nullptr || !json.is_object()) return storage;
  const auto version = json.find("GdVersion");
  const auto randoms = json.find("Randoms");
  if (version == json.end() || !version->is_number_integer() || randoms == json.end() || !randoms->is_array())
    return storage;
  // Outside data: it must be the design data's list with other current weights, else it is rebuilt.
  const std::vector<WeightedMatchInfo>& design = matches->Randoms();
  // Entries are matched by index below, so the two lists must have equal length before design[i]
  // can be paired with the stored entry i.
  if (randoms->size() != design.size()) return storage;
  for (std::size_t i = 0; i < design.size(); ++i) {
    const nlohmann::json& entry = (*randoms)[i];
    // Reads one whole number from the entry. A missing key, a fraction or text gives false and
    // leaves out unchanged.
    const auto number = [&entry](const char* key, std::int64_t& out) {
      const auto it = entry.find(key);
      if (it == entry.end() || !it->is_number_integer()) return false;
      out = it->get<std::int64_t>();
      return true;
    };
    std::int64_t match = 0, minWeight = 0, weight = 0, low = 0, high = 0;
    // The object test must stay first: the short circuit keeps number() from looking up keys in
    // something that is not an object.
    if (!entry.is_object() || !number("Match", match) || !number("MinWeight", minWeight) ||
        !number("Weight", weight))
      return storage;
    const auto range = entry.find("PlayerMinMaxLevel");
    // Both keys are confirmed with contains before they are read, because operator[] on a const
    // json object must not be given a missing key.
    if (range == entry.end() || !range->is_object() || !range->contains("Min") || !range->contains("Max") ||
        !(*range)["Min"].is_number_integer() || !(*range)["Max"].is_number_integer())
      return storage;
    low = (*range)["Min"].get<std::int64_t>();
    high = (*range)["Max"].get<std::int64_t>();
    // The match and its level range must equal the design entry at the same index, so a reordered
    // or edited list is refused. The weights are checked against 0 to 255 while still wide,
    // because the cast to a byte below would turn 256 into 0.
    if (match != design[i].Match.RawUid() || low != design[i].PlayerMinMaxLevel.Min() ||
        high != design[i].PlayerMinMaxLevel.Max() || minWeight < 0 || minWeight > 255 || weight < 0 ||
        weight > 255)
      return storage;
    // Starts from the design entry and takes over just the two weights, so the other fields come
    // from the design data and not from the stored text.
    WeightedMatchInfo copy = design[i];
    copy.MinWeight = static_cast<std::uint8_t>(minWeight);
    copy.Weight = static_cast<std::uint8_t>(weight);
    storage.Randoms.push_back(copy);
  }
  // Set last, after the whole list has passed. Whether this version is the current one is left to
  // PickFastBattleMatch.
  storage.GdVersion = version->get<std::int32_t>();
  return storage;
}

// Draws a match by weight, then lowers the drawn entry and lets the others recover, so that
// repeats become less likely. The changed weights are kept in the preferences and carry over to
// the next pick. Returns None when the design data has no list to draw from.
GDI::EntityType ControlCentreWindow::PickFastBattleMatch(std::uint8_t level) {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::MatchesGdInfoSection* matches = info != nullptr ? info->Matches() : nullptr;
  if (matches == nullptr || matches->Randoms().empty()) {
    Debug::LogError("[MainWindow] - GoFightFast: the design data has no fast-battle matches");
    return GDI::EntityType::None;
  }
  RandomsStorage storage = ReadRandoms();
  // A different version means the stored weights belong to other design data, or that the read
  // failed. The weights then start again at the design values, and the list is written and read
  // back through the same checks.
  if (storage.GdVersion != info->Version()) {
    storage.GdVersion = info->Version();
    storage.Randoms = matches->Randoms();
    Write(storage, -1);
    storage = ReadRandoms();
  }
  std::vector<std::uint64_t> weights;
  weights.reserve(storage.Randoms.size());
  std::uint64_t total = 0;  // summed wide: 16-bit sums of byte weights would wrap past 257 entries
  // An entry that does not fit gets weight 0 instead of being left out, so that weights[i] and
  // storage.Randoms[i] keep the same index for the steps below.
  for (const WeightedMatchInfo& entry : storage.Randoms) {
    const auto* match = entry.Match.TypedInfo<GDI::Matches::MatchInfo>();
    // The upper level is exclusive: a range of 1 to 5 admits levels 1 to 4. The match must also
    // have settings for this exact level.
    const bool fits = level >= entry.PlayerMinMaxLevel.Min() && level < entry.PlayerMinMaxLevel.Max() &&
                      match != nullptr && match->HaveSettingsForLevel(level);
    weights.push_back(fits ? entry.Weight : 0);
    total += weights.back();
  }
  // A total of 0 means no entry fits. No number is drawn then, the walk below finds nothing, and
  // chosen keeps its starting value of 0, the first entry.
  std::uint64_t r = total == 0 ? 0
                               : static_cast<std::uint64_t>(Lumora::Utils::RandomManager::Next(
                                     static_cast<std::int32_t>(std::min<std::uint64_t>(total, INT32_MAX))));
  std::size_t chosen = 0;
  // Walks the weights as adjoining stretches and takes the one r falls into. With weights 0, 30,
  // 20 and r = 35, the 30 is passed and leaves r = 5, and 20 > 5 picks index 2. With r = 29 it is
  // index 1. The strict comparison keeps an entry of weight 0 from being picked here, even when r
  // is 0.
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] > r) {
      chosen = i;
      break;
    }
    r -= weights[i];
  }
  const std::vector<WeightedMatchInfo>& design = matches->Randoms();
  // Entries outside the player's level range recover here as well. With a design weight of 40, a
  // minimum of 5 and a step of 10, a picked entry falls to 5 and then climbs to 15, 25, 35 and 40
  // over the next four picks that pass it by.
  for (std::size_t i = 0; i < storage.Randoms.size(); ++i) {
    WeightedMatchInfo& entry = storage.Randoms[i];
    if (i == chosen) {
      entry.Weight = entry.MinWeight;
    } else {
      // Added up as unsigned so that the sum can exceed a byte before it is capped: 250 + 10 stays
      // 260 and is cut to the design weight, where a byte would wrap to 4.
      const unsigned grown = unsigned{entry.Weight} + matches->WeightRecoveryStep();
      entry.Weight = static_cast<std::uint8_t>(std::min<unsigned>(grown, design[i].Weight));
    }
  }
  Write(storage, 2);
  Debug::Log("[MainWindow] - GoFightFast: json " + ToJson(storage).dump(2));
  return storage.Randoms[chosen].Match;
}

// Starts the next onboarding match while onboarding lasts, and a weighted pick afterwards. The
// match then either goes to the goals window or starts straight away.
void ControlCentreWindow::GoFightFast() {
  const Store* profile = Profile();
  if (profile == nullptr) return;
  GDI::EntityType match = GDI::EntityType::None;
  if (IsOnboarding()) {
    const GDI::Matches::MatchGroupInfo* onboarding = GDI::MatchesGdInfoSection::OnBoardingGroup();
    // IsOnboarding has just confirmed that the group exists and that the count lies below its
    // size, so the index is in range. After 2 matches played it is the group's third entry.
    match = (*onboarding)[static_cast<std::int32_t>(profile->Stats().MatchPlayed())].Type();
  } else {
    // The pick stores its new weights at once, before the checks below decide whether the match
    // goes ahead.
    match = PickFastBattleMatch(profile->Stats().Level());
    if (match == GDI::EntityType::None) return;
  }
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  // A press during loading is ignored, so a second launch is not requested on top of a running
  // one.
  if (states != nullptr && states->IsLoading()) return;
  Lobby* lobby = LobbyManager();
  if (lobby == nullptr) return;
  // With this toggle on, StartMatch is not called from here. The goals window receives the match
  // and this handler is done.
  if (Toggle([](const auto& t) { return t.Match_ShowGoalsBeforeLaunch; })) {
    if (auto* goals = dynamic_cast<UI::MatchConditionWindow*>(lobby->MatchConditionWindow()))
      goals->Open(match.TypedInfo<GDI::Matches::MatchInfo>(), false);  // before launch: no results
    return;
  }
  lobby->StartMatch(profile->Info().Uid, match);
}

// [SECTION] Show, hide and frame

void ControlCentreWindow::Show(bool fromHistory) {
  // Returns before the base Show, so the window does not open and FirstShow stays set. The start
  // popups are thus kept for the first Show that goes through.
  if (!Common::Engine::Game::IsAlive()) {
    Debug::LogWarning("[ControlCentreWindow] - Show. Game is not ready. Doing nothing");
    return;
  }
  if (Network::NetworkManager* network = Korvane::Game::Network()) network->ResetBattle();
  Lobby* lobby = LobbyManager();
  SetupLookAround(Lobby::ECameraState::Default);
  if (lobby != nullptr) lobby->SetCameraState(Lobby::ECameraState::Default);
  // The bit is added with OR so that the camera's other layers stay as they are. Hide takes out
  // the same bit, so the two must be changed together.
  if (Platform::Camera* camera = MainCamera(*gameObject())) camera->cullingMask |= CharactersLayerBit;
  const Store* profile = Profile();
  GDI::WeaponItem weapon{};
  if (profile != nullptr) {
    // Read once and used twice, for the weapon on the 3D hero and for the weapon card below, so
    // both show the same item.
    weapon = EquippedWeapon(*profile);
    if (Hero3DModel* hero = MainHero(lobby)) {
      Platform::Task<void> update = hero->UpdateModel(profile->Characters().GetMobViewSkinData(), weapon);
      (void)update;  // its failure reaches the task report
    }
  }
  SimpleOpenUIWindow::Show(fromHistory);
  if (ViewModels::WeaponViewModel* card = _weaponViewModel.Get(); card != nullptr && profile != nullptr)
    card->SetItem(weapon, false, -1);
  WindowRebindAll();
  // A missing name is treated like an empty one. The test runs at each successful Show, so the
  // rename popup returns until the profile has a name.
  if (profile != nullptr && profile->Info().Name.value_or("").empty() && lobby != nullptr) {
    if (RenamePopupView* rename = lobby->RenamePopup()) rename->Open();
  }
  // The flag is cleared before the sequence starts, so that coming back to this window while the
  // popups are still running does not start a second one.
  if (FirstShow()) {
    FirstShow() = false;
    Platform::Task<void> popups = ShowStartPopups();
    (void)popups;
  }
}

// Undoes what Show set up: the characters' layer leaves the camera mask, and the look-around goes
// back to zero so the next visit does not begin with a turned view.
void ControlCentreWindow::Hide(bool toHistory) {
  SimpleOpenUIWindow::Hide(toHistory);
  if (Platform::Camera* camera = MainCamera(*gameObject())) camera->cullingMask &= ~CharactersLayerBit;
  if (LobbyLookAround* look = _lookAround.Get()) look->ForceResetToZero();
}

void ControlCentreWindow::Update() {
  SimpleOpenUIWindow::Update();
  FrameStep();
}

// Refreshes the bound values by polling, apart from those named in _frameExcluded. It then checks
// whether the hero still wears the skin the profile asks for.
void ControlCentreWindow::FrameStep() {
  RebindAll(&_frameExcluded);
  Lobby* lobby = LobbyManager();
  const Store* profile = Profile();
  Hero3DModel* hero = MainHero(lobby);
  if (profile == nullptr || hero == nullptr) return;
  const GDI::Entities::MobViewSkinData skin = profile->Characters().GetMobViewSkinData();
  // Catches a skin changed elsewhere while this window is open. The comparison avoids applying the
  // same skin again on each frame.
  if (hero->CurrentViewSkin != skin && IsOpened()) {
    Platform::Task<void> apply = hero->ApplySkin(skin);
    (void)apply;
  }
}

// Points the look-around at the camera transform of the given state and at the hero, then blocks
// input for a second. Without a lobby or a look-around component nothing is changed.
void ControlCentreWindow::SetupLookAround(Lobby::ECameraState state) {
  Lobby* lobby = LobbyManager();
  LobbyLookAround* look = _lookAround.Get();
  if (lobby == nullptr || look == nullptr) return;
  Platform::Transform* target = lobby->GetCameraTransformState(state);
  // Resets just when the camera target really changes, so showing the window again with the same
  // target does not reset it. The call comes before look->Camera is replaced.
  if (target != _cameraStateTransform.Get()) look->ForceResetToZero();
  _cameraStateTransform = target;
  look->Camera = target;
  Platform::Component* hero = lobby->MainHero3DModel();
  look->LookAt = hero != nullptr ? &hero->gameObject()->transform() : nullptr;
  look->Interactable = false;
  // The new number marks this call as the latest one. With calls at 0 s and 0.6 s, the first task
  // wakes at 1.0 s holding 1 while the counter says 2, and stops. The second turns input back on
  // at 1.6 s.
  Platform::Task<void> reenable = ReenableLookAround(++_lookAroundGeneration);
  (void)reenable;
}

Platform::Task<void> ControlCentreWindow::ReenableLookAround(std::uint64_t generation) {
  // Taken before the first suspension, because the window may be destroyed during the wait. After
  // it, members are reached through the pointer from Get() and not through this.
  const Platform::ObjectRef<ControlCentreWindow> self(this);
  co_await Platform::Delay(1.0);
  ControlCentreWindow* window = self.Get();
  if (window == nullptr || window->_lookAroundGeneration != generation) co_return;
  if (LobbyLookAround* look = window->_lookAround.Get()) look->Interactable = true;
}

// [SECTION] Start popups

Platform::Task<void> ControlCentreWindow::ShowStartPopups() {
  // The popups run one after another in this coroutine, which spans many frames. After each wait
  // the window is looked up again through self, and the coroutine ends if it is gone.
  const Platform::ObjectRef<ControlCentreWindow> self(this);
  const GDI::Matches::MatchGroupInfo* onboarding = GDI::MatchesGdInfoSection::OnBoardingGroup();
  const Store* profile = Profile();
  // Starts one match later than onboarding ends: with 3 onboarding matches, IsOnboarding turns
  // false at 3 played, while the popups need at least 4.
  if (profile == nullptr || onboarding == nullptr || profile->Stats().MatchPlayed() <= onboarding->Count())
    co_return;
  // Polls once per frame until the launch has been applied, so that no popup opens before that.
  while (!Lobby::LaunchGameApplied()) {
    co_await Platform::NextFrame();
    if (self.Get() == nullptr) co_return;
  }
  std::int32_t ticket = GameView::NoTicket;
  GameView::ShowBlackout(0.5f, ticket, GameView::EAlphaChanel::Transparent);
  // Waits for the same 0.5 that was given to ShowBlackout before the first popup may appear.
  co_await Platform::Delay(0.5);
  // The profile is fetched again because the earlier pointer may no longer be current after the
  // waits.
  if (self.Get() == nullptr || (profile = Profile()) == nullptr) co_return;
  // The reward is due from the exact moment of NextGetDailyRewardTime onwards, compared with the
  // profile's own UTC clock.
  if (Profile::Store::ProfileTime::UtcNow() >= profile->Loot().NextGetDailyRewardTime()) {
    if (DailyRewardsPopup* daily = _dailyRewardsPopup.Get())
      daily->Open();
    else
      Debug::LogWarning("[ControlCentreWindow] - ShowStartPopups: no daily rewards popup in this lobby");
  }
  // Waits while the popup is up, whether opened now or before.
  for (;;) {
    ControlCentreWindow* window = self.Get();
    if (window == nullptr) co_return;
    const DailyRewardsPopup* daily = window->_dailyRewardsPopup.Get();
    // A popup that no longer exists ends the wait just like a closed one, so the sequence cannot
    // hang on it.
    if (daily == nullptr || !daily->IsActive()) break;
    co_await Platform::NextFrame();
  }
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::Loot::LootGdInfoSection* loot = info != nullptr ? info->Loot() : nullptr;
  // Missing loot data gives a limit of 0, and so no offer popups.
  const int limit = loot != nullptr ? loot->LimitSpecialOfferPopups : 0;
  int shown = 0;
  // A limit of 0 shows none: the limit is the most shown.
  for (std::int32_t i = 0; i < Profile::Store::LootStore::SpecialOfferBoxesCount && shown < limit; ++i) {
    // Read again in each round, since the wait for the previous popup may have lasted many frames.
    // An offer that ran out meanwhile fails IsHomeShownBox below and is skipped.
    if ((profile = Profile()) == nullptr) co_return;
    const auto box = profile->Loot().GetSpecialOfferBox(i);
    const auto* offer = dynamic_cast<const GDI::Loot::ShopLootBoxInfo*>(box.Type.Info());
    ControlCentreWindow* window = self.Get();
    SpecialOfferPopup* popup = window != nullptr ? window->_specialOfferPopup.Get() : nullptr;
    if (!IsHomeShownBox(box) || offer == nullptr || popup == nullptr) continue;
    ++shown;
    popup->Open(*offer);
    // Holds the loop until this offer is closed, so that two offers are not opened on top of each
    // other. The window and popup are looked up anew on each frame.
    for (;;) {
      window = self.Get();
      if (window == nullptr) co_return;
      popup = window->_specialOfferPopup.Get();
      if (popup == nullptr || !popup->IsOpen()) break;
      co_await Platform::NextFrame();
    }
  }
  // Rewards, purchases or expired offers may have changed the shown values while the popups were
  // up, so the bindings are refreshed at the end.
  if (ControlCentreWindow* window = self.Get()) window->WindowRebindAll();
}

// [SECTION] Catalogue

void ControlCentreWindow::Describe(Platform::ClassBuilder<ControlCentreWindow>& c) {
  // The two tags separate what a layout may read from what it may call: properties are marked
  // Bindable and button handlers Callable.
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = ControlCentreWindow;
  // The quoted names are the ones bindings use, and they may differ from the C++ names:
  // IsOnDesktop is served by IsOnDesktopNow. Renaming one here breaks whatever refers to it by
  // text, including the RebindProperty calls above.
  c.Name("Korvane.View.UI.ControlCentreWindow")
      .Base<Lumora::UI::SimpleOpenUIWindow>()
      .Field("_lookAround", &W::_lookAround)
      .Field("_weaponViewModel", &W::_weaponViewModel)
      .Field("_dailyRewardsPopup", &W::_dailyRewardsPopup)
      .Field("_specialOfferPopup", &W::_specialOfferPopup)
      .Property("SingleAgent", &W::SingleAgent, bindable)
      .Property("Rating", &W::Rating, bindable)
      .Property("IsOnDesktop", &W::IsOnDesktopNow, bindable)
      .Property("Icon", &W::Icon, bindable)
      .Property("Level", &W::Level, bindable)
      .Property("Xp", &W::Xp, bindable)
      .Property("TotalLootboxSlots", &W::TotalLootboxSlots, bindable)
      .Property("UnopenedLootboxCount", &W::UnopenedLootboxCount, bindable)
      .Property("HaveLootBoxRemainsTime", &W::HaveLootBoxRemainsTime, bindable)
      .Property("LootBoxRemainsTime", &W::LootBoxRemainsTime, bindable)
      .Property("IsOnboarding", &W::IsOnboarding, bindable)
      .Property("SofMoney", &W::SofMoney, bindable)
      .Property("HardMoney", &W::HardMoney, bindable)
      .Property("Wexel", &W::Wexel, bindable)
      .Property("FirstLaunch", &W::FirstLaunch, bindable)
      .Property("OfflineMode", &W::OfflineMode, bindable)
      .Property("Lock_Customization", &W::Lock_Customization, bindable)
      .Property("Lock_Customization_Level", &W::Lock_Customization_Level, bindable)
      .Property("Lock_Perks", &W::Lock_Perks, bindable)
      .Property("Lock_Perks_Level", &W::Lock_Perks_Level, bindable)
      .Property("Lock_Contracts", &W::Lock_Contracts, bindable)
      .Property("Lock_ContractsLevel", &W::Lock_ContractsLevel, bindable)
      .Property("Lock_Arsenal", &W::Lock_Arsenal, bindable)
      .Property("Lock_ArsenalLevel", &W::Lock_ArsenalLevel, bindable)
      .Property("Lock_ProfileButton", &W::Lock_ProfileButton, bindable)
      .Property("ShowWearConsumables", &W::ShowWearConsumables, bindable)
      .Property("Lobby_2_0", &W::Lobby_2_0, bindable)
      .Property("ShopOpened", &W::ShopOpened, bindable)
      .Property("EventsAvailable", &W::EventsAvailable, bindable)
      .Property("Character_SkinsEnabled", &W::Character_SkinsEnabled, bindable)
      .Property("State", &W::State, bindable)
      .Property("IsBaseState", &W::IsBaseState, bindable)
      .Property("Character_Health", &W::Character_Health, bindable)
      .Property("Character_Armor", &W::Character_Armor, bindable)
      .Property("ActiveSpecialOffers", &W::ActiveSpecialOffers, bindable);
  // Some handlers are registered under two names, such as OpenShop and OpenBank, or GoFightFast
  // and PlayFastBattle, so either name reaches the same code. The table's type admits just methods
  // that take no argument and return nothing.
  for (const auto& [name, method] : std::initializer_list<std::pair<const char*, void (W::*)()>>{
           {"OpenShop", &W::OpenShop},
           {"OpenBank", &W::OpenShop},
           {"OpenProfileWindow", &W::OpenProfileWindow},
           {"OpenProfile", &W::OpenProfileWindow},
           {"OpenRanks", &W::OpenRanks},
           {"QuitGame", &W::QuitGame},
           {"OpenCustomization", &W::OpenCustomization},
           {"OpenPerks", &W::OpenPerks},
           {"OpenFreeLootbox", &W::OpenLootboxes},
           {"OpenLootboxes", &W::OpenLootboxes},
           {"OpenArsenal", &W::OpenArsenal},
           {"OpenEquippedWeapon", &W::OpenEquippedWeapon},
           {"OpenWear", &W::OpenWear},
           {"OpenEventsSpecial", &W::OpenEventsSpecial},
           {"OpenEvents", &W::OpenEvents},
           {"OpenCampaign", &W::OpenCampaign},
           {"OpenMultiplayer", &W::OpenMultiplayer},
           {"GoFightLocal", &W::OpenMultiplayer},
           {"OpenGlobalMap", &W::OpenGlobalMap},
           {"OpenLevelProgressWindow", &W::OpenLevelProgressWindow},
           {"OpenLevels", &W::OpenLevels},
           {"OpenEasterEggs", &W::OpenEasterEggs},
           {"OpenMedals", &W::OpenMedals},
           {"OpenDailyTasks", &W::OpenDailyTasks},
           {"OpenContracts", &W::OpenContracts},
           {"OpenLeaderBoards", &W::OpenLeaderBoards},
           {"GoFightFast", &W::GoFightFast},
           {"PlayFastBattle", &W::GoFightFast},
           {"GoToRatingRoomState", &W::GoToRatingRoomState},
           {"GoToBaseState", &W::GoToBaseState}})
    c.Method(name, method, callable);
}

}  // namespace Korvane::View::UI
