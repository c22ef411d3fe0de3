// The contracts and tasks windows; see contracts_window.h. Main thread only.
#include "ui/lobby/shell/contracts_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "platform/clock.h"
#include "platform/device_info.h"
#include "platform/type_catalogue_enum.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/contract_view_model.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/popup_text.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using EMessageStatus = Lumora::AsyncApi::Core::EMessageStatus;
using RewardLineItem = GDI::Quests::QuestsInfo::RewardLineItem;
using Store = Profile::Store::PlayerProfile;
using Analytics = Integrations::Analytics;

namespace {

// Turns the player's profile and the quest tables into bound values for two lobby windows, and
// turns taps into profile requests. The contracts window holds a selected group and a copy of that
// group's pack; its getters compute from these, and MakeBindReadyAndRebindAll refreshes the copy
// before anything is bound. Reset and claim taps pass their guards, mark themselves in flight,
// await the answer, then clear the mark and rebind whatever the answer was. The tasks window
// refills its rows on Show, pairing tasks with progress through a running index.
const GDI::Quests::QuestsInfo* Quests() {
  const GDI::GDInfo* info = Progression::Info();
  return info != nullptr ? info->Quests() : nullptr;
}

// Groups are numbered 0 to 2. Step wraps with the same count of three, so a further group has to
// be added in both places.
bool ValidGroup(std::int32_t group) {
  return group >= 0 && group <= 2;
}

// Falls back to the number as text when the catalogue lacks the enum or the value, so the result
// is usable as a label either way.
std::string ResourceName(GDI::EResource resource) {
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Find(typeid(GDI::EResource)))
    if (const Platform::EnumMember* member = type->FindByValue(static_cast<std::int64_t>(resource)))
      return member->Name;
  return std::to_string(static_cast<int>(resource));
}

// The request's own answer; a failure to deliver it (a cancelled or failed task) counts as a time-out.
Platform::Task<EMessageStatus> StatusOf(Lumora::AsyncApi::ApiTask sent) {
  try {
    const Lumora::AsyncApi::ApiResponse response = co_await sent;
    co_return response.Status;
  } catch (const std::exception& error) {
    Debug::LogException(Modules::Lobby, error);
  }
  co_return EMessageStatus::TimeOut;
}

}  // namespace

// [SECTION] Reads

Lobby* ContractsWindow::LobbyManager() {
  // Null when the window has no manager or its manager is not a Lobby; callers check before
  // opening popups.
  return dynamic_cast<Lobby*>(Manager());
}

// Returns a reference, so the case without quest data needs an object that outlives the call: the
// static empty vector. Callers then see a line of length 0 and need no null check.
const std::vector<RewardLineItem>& ContractsWindow::RewardLine() const {
  static const std::vector<RewardLineItem> none;
  const GDI::Quests::QuestsInfo* quests = Quests();
  return quests != nullptr ? quests->GetContractPack(_group).RewardLine() : none;
}

// Without a profile the pack is reset to its default rather than left as it was, so values of an
// earlier read do not stay on screen.
void ContractsWindow::ReloadData() {
  const Store* profile = LobbyRoot::ProfileCache();
  if (profile == nullptr) {
    _data = {};
    return;
  }
  Profile::Store::QuestsStore quests = profile->Quests();  // Pack is not const: read from a copy
  _data = quests.Pack(_group);
}

bool ContractsWindow::ShowGlobalMapOnBack() const {
  return Progression::Toggles().Lobby_2_0;
}

std::string ContractsWindow::ContractsPackName() const {
  if (Progression::Toggles().Lobby_2_0) {
    using I = GDI::Matches::MatchInfo::EIntensity;
    // With this toggle on, the group's number is read as an intensity, so the two enums have to
    // keep matching values. A value outside the three cases gives an empty name.
    switch (static_cast<I>(_group)) {
      case I::Skirmish:
        return "Skirmish";
      case I::SkilledSniper:
        return "SkilledSniper";
      case I::KillerShot:
        return "KillerShot";
    }
    return {};
  }
  return Progression::Localize(GDI::Quests::EQuestGroupExtensions::GetLocalizationKey(_group));
}

// Copies the quests into shared wrappers, so the collection does not point into _data, which the
// next reload overwrites. Items are added in slot order because the binder uses the item's index
// as the slot number.
Lumora::Binding::Collection ContractsWindow::Contracts() {
  std::vector<Lumora::Binding::CollectionItem> items;
  for (std::int32_t i = 0; i < decltype(_data.Items)::Length; ++i)
    items.emplace_back(std::make_shared<QuestDataWrapper>(QuestDataWrapper{_data.Items[i]}));
  // The binder may run after this call has returned, so it holds an object reference and checks it
  // instead of capturing a raw pointer.
  const Platform::ObjectRef<ContractsWindow> self(this);
  return Lumora::Binding::Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int index) {
        ContractsWindow* window = self.Get();
        auto* card = widget.GetComponent<ContractViewModel>();
        const QuestDataWrapper* wrapper = item.As<QuestDataWrapper>();
        if (window == nullptr || card == nullptr || wrapper == nullptr) return;
        // The group is read when the card is bound, not when the collection is built; the slot
        // index goes on to the card, which needs it for its claim.
        card->Setup(window, wrapper->Data, window->_group, static_cast<std::uint8_t>(index));
      });
}

std::int32_t ContractsWindow::ResetContractsCurrency() const {
  const GDI::Quests::QuestsInfo* quests = Quests();
  return quests != nullptr ? static_cast<std::int32_t>(quests->ContractsResetPrice().Curr()) : 0;
}
std::int32_t ContractsWindow::ResetContractsValue() const {
  const GDI::Quests::QuestsInfo* quests = Quests();
  return quests != nullptr ? static_cast<std::int32_t>(quests->ContractsResetPrice().Amount) : 0;
}

// Uses the same 86400-second limit as FormatResetTime, so this flag tells whether that text is a
// count of days or a clock time. Change both together.
bool ContractsWindow::IsTimeToResetInDays() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr && std::max(0, profile->Quests().TimeLeftToResetQuests()) >= 86400;
}

std::string ContractsWindow::FormatResetTime(std::int64_t secondsLeft) {
  secondsLeft = std::max<std::int64_t>(0, secondsLeft);
  // Whole days are cut, not rounded: 90000 seconds gives "1". Below a day, 3661 seconds gives
  // "01:01" and 59 seconds gives "00:00".
  if (secondsLeft >= 86400) return Lumora::StringFormat("{0}", secondsLeft / 86400);
  return Lumora::StringFormat("{0:00}:{1:00}", (secondsLeft / 3600) % 24, (secondsLeft / 60) % 60);
}

std::string ContractsWindow::TimeToResetQuests() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return FormatResetTime(profile != nullptr ? profile->Quests().TimeLeftToResetQuests() : 0);
}

// Splits the bar into n + 1 equal parts for n rewards and fills in proportion inside the part the
// score has reached. With thresholds 10, 20 and 40 a part is 0.25; a score of 15 skips the first
// reward, is halfway from 10 to 20, and gives 0.25 + 0.125 = 0.375. An empty line, or a score at
// or past every threshold, gives a full bar.
float ContractsWindow::LineProgress(std::uint16_t score, const std::vector<RewardLineItem>& line) {
  const std::size_t n = line.size();
  if (n == 0) return 1.0f;
  const float x = 1.0f / static_cast<float>(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    // A score equal to the threshold counts as reached, the same reading as in MarkerState, so the
    // bar and the markers agree.
    if (score >= line[i].QuestScore) continue;
    const float from = i == 0 ? 0.0f : static_cast<float>(line[i - 1].QuestScore);
    const float span = static_cast<float>(line[i].QuestScore) - from;
    // Clamped: a line authored out of order would give a negative or oversized fraction.
    const float fraction =
        span > 0.0f ? std::clamp((static_cast<float>(score) - from) / span, 0.0f, 1.0f) : 0.0f;
    return x * static_cast<float>(i) + x * fraction;
  }
  return 1.0f;
}

float ContractsWindow::RewardLineProgress() const {
  return LineProgress(_data.Score, RewardLine());
}

// The comparison is strict: with thresholds 10, 20 and 40, a score of 10 already points to 20. A
// score with no higher threshold gets the first one, and an empty line gives 0.
std::uint16_t ContractsWindow::NextRewardScore(std::uint16_t score, const std::vector<RewardLineItem>& line) {
  if (line.empty()) return 0;
  for (const RewardLineItem& item : line)
    if (item.QuestScore > score) return item.QuestScore;
  return line.front().QuestScore;
}

std::uint16_t ContractsWindow::GetNextRewardScore() const {
  return NextRewardScore(_data.Score, RewardLine());
}

// For a score of 15 with the next threshold at 20 the visible text is "15 / 20", the second number
// coloured by the rich-text tag.
std::string ContractsWindow::PointsToNextReward() const {
  return Lumora::StringFormat("{0} / <color=#00d3ff>{1}</color>", _data.Score, GetNextRewardScore());
}

std::int32_t ContractsWindow::GroupLevelLock(std::uint8_t group) {
  const GDI::Matches::MatchGroupInfo* matches = GDI::MatchesGdInfoSection::MultiplayerGroup();
  const GDI::EntityType map = GDI::Quests::EQuestGroupExtensions::GetMapId(static_cast<EQuestGroup>(group));
  if (matches == nullptr || map == GDI::EntityType::None) return 0;
  std::optional<std::int32_t> lock;
  for (const GDI::Matches::MatchInfo* match : matches->GetMatches()) {
    // Matches with no settings are left out, so their level lock cannot lower the result for the
    // map.
    if (match == nullptr || match->MapId() != map || match->GetMatchSettings().empty()) continue;
    // value_or makes the first accepted match compare with itself, so no starting maximum is
    // needed. Locks of 5 and 3 give 3.
    lock = std::min(lock.value_or(match->LevelLock()), match->LevelLock());
  }
  return lock.value_or(0);  // a group without a multiplayer match has no lock
}

// An unknown group counts as locked. Without a profile the level is 0, so a group with a positive
// lock is closed while one with lock 0 stays open.
bool ContractsWindow::IsGroupLocked(std::int32_t group) const {
  if (!ValidGroup(group)) return true;
  const Store* profile = LobbyRoot::ProfileCache();
  const std::int32_t level = profile != nullptr ? profile->Stats().Level() : 0;
  return level < GroupLevelLock(static_cast<std::uint8_t>(group));
}

bool ContractsWindow::ShowButtonsPrevNext() const {
  if (Progression::Toggles().Match_Intensities) return true;
  return !IsGroupLocked(static_cast<std::int32_t>(EQuestGroup::Hotel));
}

std::string ContractsWindow::PriceReset(const std::string& t) const {
  // The one argument only: a template naming more gets empty texts for them, never a read past it.
  const TemplateArgs args =
      PopupTextFormatter::CheckArraySize(TemplateArgs{static_cast<std::int64_t>(ResetContractsValue())}, t);
  try {
    return Lumora::Binding::FormatTemplate(t, args);
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[ContractsWindow] - PriceReset: ") + error.what());
    // A template that cannot be formatted is shown as it stands, so a bad text costs a warning and
    // not the whole rebind.
    return t;
  }
}

// [SECTION] Reward line

std::int32_t ContractsWindow::MarkerState(const ContractsPackData& data,
                                          const std::vector<RewardLineItem>& line, std::size_t index) {
  // ClaimedBits is only consulted for the first 16 markers; the limit also keeps the shift within
  // range.
  if (index < 16 && (data.ClaimedBits & (1u << index)) != 0) return 3;
  if (index >= line.size()) return 0;
  if (index == 0) return data.Score < line[0].QuestScore ? 1 : 2;
  if (data.Score < line[index - 1].QuestScore) return 0;
  return data.Score < line[index].QuestScore ? 1 : 2;
}

// Writes the state both as a number and as four flags, exactly one of them true, so a binding can
// use either. The values are set before the final rebind, which is what shows them.
void ContractsWindow::RewardLineItemSetup(Lumora::Binding::BindableDataStore& marker, std::int32_t index) {
  const std::vector<RewardLineItem>& line = RewardLine();
  if (index < 0 || static_cast<std::size_t>(index) >= line.size()) return;
  const auto i = static_cast<std::size_t>(index);
  const std::int32_t state = MarkerState(_data, line, i);
  marker.SetValue("RewardPacked", static_cast<std::int64_t>(line[i].Reward.Pack()));
  marker.SetValue("State", state);
  marker.SetValue("IsLocked", state == 0);
  marker.SetValue("IsLockedNext", state == 1);
  marker.SetValue("IsWaitClaim", state == 2);
  marker.SetValue("IsClaimed", state == 3);
  marker.SetValue("Score", static_cast<std::int32_t>(line[i].QuestScore));
  const Platform::ObjectRef<ContractsWindow> self(this);
  // The click keeps the marker's index and a checked reference to the window, so a tap after the
  // window is gone does nothing.
  marker.Click = [self, index](Lumora::Binding::BindableDataStore&) {
    if (ContractsWindow* window = self.Get()) window->ClaimLineReward(index);
  };
  marker.MakeBindReadyAndRebindAll();
}

// Pads both ends by half of one of the bar's n + 1 parts. At width 800 with 3 markers a part is
// 200 and the padding 100; if the layout shares the remaining 600 evenly without spacing, the
// marker centres fall at 200, 400 and 600, the points where LineProgress places the thresholds. A
// count of 0 still divides by 1.
void ContractsWindow::LayoutMarkers(std::size_t count) {
  Platform::Transform* container = _specialContractsContainer.Get();
  if (container == nullptr) return;
  auto* layout = container->gameObject()->GetComponent<Platform::HorizontalLayoutGroup>();
  auto* rect = container->gameObject()->GetComponent<Platform::RectTransform>();
  if (layout == nullptr || rect == nullptr) return;
  const auto padding = static_cast<std::int32_t>(rect->RectSize().x / static_cast<float>(count + 1) * 0.5f);
  layout->m_Padding.left = padding;
  layout->m_Padding.right = padding;
}

void ContractsWindow::MakeBindReadyAndRebindAll() {
  // Must come before the base call: the bound getters read _data, and would otherwise show the
  // previous pack or group.
  ReloadData();
  UIWindow::MakeBindReadyAndRebindAll();
  Platform::Transform* container = _specialContractsContainer.Get();
  Lumora::Binding::BindableDataStore* prefab = _specialContractsDayPrefab.Get();
  if (container == nullptr || prefab == nullptr) return;
  // The markers are rebuilt from the current group's line, so their number follows the group.
  // Plain indices serve as items because RewardLineItemSetup looks up the reward itself.
  const std::size_t count = RewardLine().size();
  std::vector<std::int32_t> indices(count);
  for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::int32_t>(i);
  Lumora::UI::AnItemsPanel::RefillItems(*container, *prefab, indices,
                                        [this](Lumora::Binding::BindableDataStore& marker,
                                               const std::int32_t& i) { RewardLineItemSetup(marker, i); });
  LayoutMarkers(count);
}

// [SECTION] Groups

void ContractsWindow::Open(std::uint8_t group, Lumora::UI::UIManager::EOpenType openType) {
  if (Lumora::UI::UIManager* manager = Manager()) manager->Open(*this, group, openType);
}

void ContractsWindow::ShowGroup(EQuestGroup group) {
  _group = group;
  WindowRebindAll();
}

// A number out of range is logged, while a locked group is ignored without a message. The
// intensities toggle lifts the level check, as it does in Step.
void ContractsWindow::SelectContractsPack(std::int32_t group) {
  if (!ValidGroup(group)) {
    Debug::LogError(Modules::Lobby,
                    Lumora::StringFormat("[ContractsWindow] - SelectContractsPack: no group {0}", group));
    return;
  }
  if (Progression::Toggles().Match_Intensities || !IsGroupLocked(group))
    ShowGroup(static_cast<EQuestGroup>(group));
}

void ContractsWindow::Step(int direction) {
  std::int32_t group = static_cast<std::int32_t>(_group);
  if (Progression::Toggles().Match_Intensities) {
    // Adding 3 keeps the left side of the remainder from going negative: from group 0 a step of -1
    // gives (0 - 1 + 3) % 3 = 2.
    group = (group + direction + 3) % 3;
  } else {
    std::int32_t candidate = group;
    // Three steps come back to the starting group, so the search ends even when everything is
    // locked; the group then stays as it was.
    for (int step = 0; step < 3; ++step) {
      candidate = (candidate + direction + 3) % 3;
      if (!IsGroupLocked(candidate)) {
        group = candidate;
        break;
      }
    }
  }
  ShowGroup(static_cast<EQuestGroup>(group));
}

void ContractsWindow::NextContractsPack() {
  Step(1);
}
void ContractsWindow::PrevContractsPack() {
  Step(-1);
}

// [SECTION] Reset

void ContractsWindow::ResetContracts() {
  Lobby* lobby = LobbyManager();
  if (!LobbyRoot::IsOnline()) {
    if (lobby != nullptr) lobby->OpenServerNoConnectionPopup();
    return;
  }
  const GDI::Quests::QuestsInfo* quests = Quests();
  const Store* profile = LobbyRoot::ProfileCache();
  if (quests == nullptr || profile == nullptr) return;
  const GDI::Loot::Price price = quests->ContractsResetPrice();
  if (!profile->Resources().CanPayPrice(price)) {
    if (lobby != nullptr) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  ChoosePopupView* popup = _resetQuestsPopup.Get();
  if (popup == nullptr) return;
  ChoosePopupView::Data data;
  // The order of the parameters matters to the message: first the amount, then the localization
  // key of the currency.
  data.MessageParams = TemplateArgs{static_cast<std::int64_t>(price.Amount),
                                    GDI::ECurrencyExtensions::GetLocalizationKey(price.Curr())};
  const Platform::ObjectRef<ContractsWindow> self(this);
  data.OnRightСhoiceClick = PopupAction(this, [self] {
    if (ContractsWindow* window = self.Get()) window->ConfirmReset();
  });
  popup->Open(data);
}

void ContractsWindow::ConfirmReset() {
  if (_resetInFlight) return;  // a second confirmation would pay a second reset
  Platform::Task<void> reset = ResetAsync(_group);
  (void)reset;
}

// Takes the group by value, so switching groups during the wait does not change what was asked
// for. After the await only the re-resolved window is used, as this may be gone by then.
Platform::Task<void> ContractsWindow::ResetAsync(EQuestGroup group) {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  const GDI::Quests::QuestsInfo* quests = Quests();
  // Leaves before the flag is set, so a missing API or missing quest data does not block later
  // attempts.
  if (api == nullptr || quests == nullptr) co_return;
  // Read before the request, so the purchase event reports the price as it stood when the reset
  // was sent.
  const GDI::Loot::Price price = quests->ContractsResetPrice();
  const Platform::ObjectRef<ContractsWindow> self(this);
  _resetInFlight = true;
  // The request's own answer (a time-out included), so a lost reply never blocks later resets.
  Platform::Task<EMessageStatus> answer = StatusOf(api->ContractsReset(group, true));
  const EMessageStatus status = co_await answer;
  ContractsWindow* window = self.Get();
  if (window == nullptr) co_return;
  // Cleared before the rebind and for every status, so the window is ready for another reset once
  // it has been redrawn.
  window->_resetInFlight = false;
  window->WindowRebindAll();
  if (status == EMessageStatus::Ok) {
    auto details = Analytics::Ingame::PurchaseDetails::ResetDailyQuests(1.0f);
    Analytics::Ingame::PurchaseIngame("contracts_reset", price, details, "");
  }
}

// [SECTION] Claims

void ContractsWindow::ContractsClaim(std::uint8_t index) {
  if (index >= Profile::Store::QuestsStore::SlotsPerPack) return;
  const auto bit = static_cast<std::uint8_t>(1u << index);
  if ((_claimsInFlight & bit) != 0) return;  // one claim per slot on its way
  Platform::Task<void> claim = ClaimAsync(_group, index);
  (void)claim;
}

Platform::Task<void> ContractsWindow::ClaimAsync(EQuestGroup group, std::uint8_t index) {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (api == nullptr) co_return;
  const Platform::ObjectRef<ContractsWindow> self(this);
  const auto bit = static_cast<std::uint8_t>(1u << index);
  // Set before the request is made and removed after its answer, on the window resolved again. The
  // early return for a missing API comes first, so it leaves no bit behind.
  _claimsInFlight |= bit;
  Platform::Task<EMessageStatus> answer = StatusOf(api->ContractsClaim(group, index));
  const EMessageStatus status = co_await answer;
  ContractsWindow* window = self.Get();
  if (window == nullptr) co_return;
  window->_claimsInFlight &= static_cast<std::uint8_t>(~bit);
  if (status == EMessageStatus::Ok) {
    // An empty loot gives an empty list.
    Integrations::PulsegridDataModel::List<Integrations::PulsegridDataModel::Contract::RewardStruct> rewards{
        std::in_place};
    // The gained loot is read only after an Ok answer and serves the analytics event alone.
    // Without a distributor the event is still sent, with an empty reward list.
    if (Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor()) {
      const Profile::GainedLoot loot = distributor->GetGainedLoot(
          Profile::Api::EGainLootMessageType::ObtainQuestsReward, GDI::EntityType::None, true, true);
      for (const GDI::Loot::LootItem& item : loot.LootResult.NonEmptyItems()) {
        // Only resource rewards are reported; ResourceName needs a resource, which other kinds of
        // loot do not offer here.
        if (item.Reward != GDI::Loot::RewardType::Resource) continue;
        Integrations::PulsegridDataModel::Contract::RewardStruct reward;
        reward.EntityName = ResourceName(item.Resource());
        reward.Amount = item.Value;
        rewards->push_back(std::move(reward));
      }
    }
    Analytics::Contract::Stop(rewards, group, index);
  }
  // Runs after a refused or timed-out claim too, so the cards return to what the profile holds.
  window->WindowRebindAll();
}

// The index is checked against the line of the group shown now, and that same group is handed to
// the request.
void ContractsWindow::ClaimLineReward(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= RewardLine().size()) return;
  const auto bit = static_cast<std::uint16_t>(1u << index);
  if ((_lineClaimsInFlight & bit) != 0) return;
  Platform::Task<void> claim = ClaimLineAsync(_group, static_cast<std::uint8_t>(index));
  (void)claim;
}

Platform::Task<void> ContractsWindow::ClaimLineAsync(EQuestGroup group, std::uint8_t index) {
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (api == nullptr) co_return;
  const Platform::ObjectRef<ContractsWindow> self(this);
  const auto bit = static_cast<std::uint16_t>(1u << index);
  _lineClaimsInFlight |= bit;
  Platform::Task<EMessageStatus> answer = StatusOf(api->ContractsClaimLine(group, index));
  const EMessageStatus status = co_await answer;
  (void)status;  // the server decides; the markers follow the synced profile
  ContractsWindow* window = self.Get();
  if (window == nullptr) co_return;
  // Clears just this marker's bit, leaving claims for other markers still in flight.
  window->_lineClaimsInFlight &= static_cast<std::uint16_t>(~bit);
  window->WindowRebindAll();
}

void ContractsWindow::OpenRewardInfo(std::int32_t index) {
  const std::vector<RewardLineItem>& line = RewardLine();
  Lobby* lobby = LobbyManager();
  if (lobby == nullptr || index < 0 || static_cast<std::size_t>(index) >= line.size()) return;
  Progression::OpenLootInfo(*lobby, line[static_cast<std::size_t>(index)].Reward);
}

// [SECTION] Show, hide, frame

void ContractsWindow::Show(bool fromHistory) {
  if (!fromHistory) {
    std::optional<std::int32_t> group;
    if (const auto* value = std::any_cast<std::uint8_t>(&HistoryData())) group = *value;
    if (const auto* value = std::any_cast<EQuestGroup>(&HistoryData()))
      group = static_cast<std::int32_t>(*value);
    if (group && *group != KeepGroup) {
      if (ValidGroup(*group))
        _group = static_cast<EQuestGroup>(*group);
      else
        Debug::LogError(Modules::Lobby,
                        Lumora::StringFormat("[ContractsWindow] - Show: no group {0}", *group));
    }
  }
  // Recorded before the first frame, so Update rebinds only on a real change of connection.
  _isOnline = LobbyRoot::IsOnline();
  UIWindow::Show(fromHistory);
  MakeBindReadyAndRebindAll();
}

void ContractsWindow::Hide(bool toHistory) {
  UIWindow::Hide(toHistory);
  MakeBindUnready();
}

// Rebinds on the change between online and offline, not on every frame.
void ContractsWindow::Update() {
  UIWindow::Update();
  const bool online = LobbyRoot::IsOnline();
  if (online == _isOnline) return;
  _isOnline = online;
  WindowRebindAll();
}

void ContractsWindow::Describe(Platform::ClassBuilder<ContractsWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = ContractsWindow;
  // The strings are the names members are registered under, separate from the C++ identifiers, so
  // a rename has to keep both in step. The claims are absent from the list: markers reach
  // ClaimLineReward through their Click callback, and cards call ContractsClaim on their window.
  c.Name("Korvane.View.UI.ContractsWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_resetQuestsPopup", &W::_resetQuestsPopup)
      .Field("_specialContractsContainer", &W::_specialContractsContainer)
      .Field("_specialContractsDayPrefab", &W::_specialContractsDayPrefab)
      .Property("ShowGlobalMapOnBack", &W::ShowGlobalMapOnBack, bindable)
      .Property("ContractsPackName", &W::ContractsPackName, bindable)
      .Method("Contracts", &W::Contracts, bindable)
      .Property("ResetContractsCurrency", &W::ResetContractsCurrency, bindable)
      .Property("ResetContractsValue", &W::ResetContractsValue, bindable)
      .Property("IsTimeToResetInDays", &W::IsTimeToResetInDays, bindable)
      .Property("TimeToResetQuests", &W::TimeToResetQuests, bindable)
      .Property("RewardLineProgress", &W::RewardLineProgress, bindable)
      .Property("PointsToNextReward", &W::PointsToNextReward, bindable)
      .Property("ShowButtonsPrevNext", &W::ShowButtonsPrevNext, bindable)
      .Method("IsGroupLocked", &W::IsGroupLocked, bindable)
      .Method("IsSelectedGroup", &W::IsSelectedGroup, bindable)
      .Method("PriceReset", &W::PriceReset, bindable)
      .Method("SelectContractsPack", &W::SelectContractsPack, callable)
      .Method("NextContractsPack", &W::NextContractsPack, callable)
      .Method("PrevContractsPack", &W::PrevContractsPack, callable)
      .Method("ResetContracts", &W::ResetContracts, callable)
      .Method("OpenRewardInfo", &W::OpenRewardInfo, callable);
}

// [SECTION] Tasks

std::string TasksWindow::FormatResetTimeLeft(std::int64_t localSecondsOfDay) {
  constexpr std::int64_t Reset = 4 * 3600;  // 04:00 local
  std::int64_t left = Reset - localSecondsOfDay;
  if (left <= 0) left += 86400;
  left %= 86400;  // exactly at 04:00 the next reset is a day away and the time of day wraps to 00:00:00
  return Lumora::StringFormat("{0:00}:{1:00}:{2:00}", left / 3600, (left / 60) % 60, left % 60);
}

std::string TasksWindow::ResetTimeLeft() const {
  const Platform::LocalTime now =
      Platform::LocalNow(Platform::Clock::Default(), Platform::DeviceInfo::Current());
  // Flooring to whole days gives local midnight, so the difference is the local time of day that
  // FormatResetTimeLeft expects.
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - day).count();
  return FormatResetTimeLeft(seconds);
}

void TasksWindow::SetupRow(Lumora::Binding::BindableDataStore& row,
                           const GDI::Quests::QuestsInfo::LockedTask& task) {
  const Store* profile = LobbyRoot::ProfileCache();
  // The callback receives no index, so the row number comes from this counter. It matches the
  // task's place in the list only if rows are set up in list order, once each, after Show has set
  // it to 0.
  const std::int32_t i = _index++;
  // Rows past the profile's progress table show 0.
  std::int32_t progress = 0;
  if (profile != nullptr && i >= 0 &&
      static_cast<std::size_t>(i) <
          static_cast<std::size_t>(decltype(profile->Quests().ProgressByTask)::Length))
    progress = profile->Quests().ProgressByTask[i];
  // The row gets its own copy of the task, so it does not depend on the quest data staying loaded.
  row.MainObject = std::make_shared<GDI::Quests::QuestsInfo::LockedTask>(task);
  row.SetValue("IsReached", progress >= task.Count);
  // The number is the fallback text; the catalogue's name replaces it when both the enum and the
  // value are found.
  std::string name = std::to_string(static_cast<int>(task.Condition));
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Find(typeid(GDI::Quests::ETaskCondition)))
    if (const Platform::EnumMember* member = type->FindByValue(static_cast<std::int64_t>(task.Condition)))
      name = member->Name;
  row.SetValue("Type", name);
  row.SetValue("Name", name);
  row.SetValue("Value", Lumora::StringFormat("{0}/{1}", progress, static_cast<std::int32_t>(task.Count)));
  const GDI::Quests::QuestsInfo* quests = Quests();
  row.SetValue("LootRewardPacked",
               static_cast<std::int64_t>(quests != nullptr ? quests->TaskConditionReward().Pack() : 0));
  row.MakeBindReadyAndRebindAll();
}

void TasksWindow::Show(bool fromHistory) {
  Lumora::Binding::BindableDataStore* prefab = _recordPrefab.Get();
  Platform::Transform* container = _recordsContainer.Get();
  const GDI::Quests::QuestsInfo* quests = Quests();
  // The template itself is hidden even when the container or the quest data is missing, so it
  // never appears as an empty row.
  if (prefab != nullptr) prefab->gameObject()->SetActive(false);
  // Has to be 0 before the refill, or a second opening would pair the first task with a later
  // progress entry.
  _index = 0;
  if (prefab != nullptr && container != nullptr && quests != nullptr)
    Lumora::UI::AnItemsPanel::RefillItems(
        *container, *prefab, quests->TaskList(),
        [this](Lumora::Binding::BindableDataStore& row, const GDI::Quests::QuestsInfo::LockedTask& task) {
          SetupRow(row, task);
        });
  _index = 0;
  WindowRebindAll();
  SimpleOpenUIWindow::Show(fromHistory);
}

void TasksWindow::Describe(Platform::ClassBuilder<TasksWindow>& c) {
  c.Name("Korvane.View.UI.TasksWindow")
      .Base<Lumora::UI::SimpleOpenUIWindow>()
      .Field("_recordsContainer", &TasksWindow::_recordsContainer)
      .Field("_recordPrefab", &TasksWindow::_recordPrefab)
      .Property("ResetTimeLeft", &TasksWindow::ResetTimeLeft, {"Bindable"});
}

}  // namespace Korvane::View::UI
