// The reward popups; see reward_popups.h.
#include "ui/lobby/economy/reward_popups.h"

#include <any>
#include <stdexcept>
#include <string>

#include "framework/errors.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_section.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using GDI::Loot::LootItem;

// [SECTION] Rewards popup

void RewardsPopup::Open(const Profile::Loot::LootReward& reward) {
  // The object is activated before the rows are built and bound, and the reward is stored before
  // Fill, which reads it from _lootResult.
  gameObject()->SetActive(true);
  _lootResult = reward;
  Fill();
}

// The pointer form of any_cast gives null when the history data holds another type or nothing. In
// that case the reward stored earlier stays and is listed again. It is copied before the base
// Show, so code run from there already finds the new reward.
void RewardsPopup::Show(bool fromHistory) {
  if (const auto* reward = std::any_cast<Profile::Loot::LootReward>(&HistoryData())) _lootResult = *reward;
  UIWindow::Show(fromHistory);
  Fill();
}

// Runs on each Open and Show. A missing scroll or row prefab skips only the rows: the coins check
// and the final rebind still happen.
void RewardsPopup::Fill() {
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  Platform::RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  // Puts the content back to the same horizontal start, so a position scrolled to in an earlier
  // opening does not carry over.
  if (content != nullptr) content->anchoredPosition.x = RowsStartX;
  const std::vector<LootItem> items = LootItemsEnumerator();
  // Called with the whole list rather than per row, so two money items in one reward give one
  // sound, not two.
  LootReading::PlayCoinsIfMoney(items, *this);
  if (content != nullptr && _rewardPrefab.Get() != nullptr)
    Lumora::UI::AnItemsPanel::RefillItems(
        *content->transform(), *_rewardPrefab.Get(), items,
        [](ViewModels::RewardViewModel& row, const LootItem& item) { row.Setup(item); });
  MakeBindReadyAndRebindAll();
}

// With a manager the window has to close through it; deactivating the object directly would bypass
// the manager. Without one, deactivating is all there is to do.
void RewardsPopup::Close() {
  if (Manager() != nullptr) {
    UIWindow::Close();
    return;
  }
  gameObject()->SetActive(false);
}

std::vector<LootItem> RewardsPopup::LootItemsEnumerator() const {
  return LootReading::Items(_lootResult);
}

void RewardsPopup::Describe(Platform::ClassBuilder<RewardsPopup>& c) {
  using P = RewardsPopup;
  c.Name("Korvane.View.UI.RewardsPopup")
      .Base<Lumora::UI::UIWindow>()
      .Field("_scroll", &P::_scroll)
      .Field("_rewardPrefab", &P::_rewardPrefab)
      .Method("Close", &P::Close, {"Callable"});
}

// [SECTION] Daily rewards popup

namespace {
const std::vector<LootItem>& DailyList() {
  // The function returns a reference, so the fallback must outlive the call. With no design data
  // or loot section, Reward then finds an empty list and throws for any day instead of reading
  // through null.
  static const std::vector<LootItem> none;
  const GDI::GDInfo* info = DesignData();
  const GDI::Loot::LootGdInfoSection* loot = info != nullptr ? info->Loot() : nullptr;
  return loot != nullptr ? loot->DailyRewardLoot : none;
}
}  // namespace

// The rebind on each opening makes the slots and the line read the current index and list again.
void DailyRewardsPopup::Open() {
  gameObject()->SetActive(true);
  MakeBindReadyAndRebindAll();
}

void DailyRewardsPopup::Close() {
  gameObject()->SetActive(false);
}

bool DailyRewardsPopup::IsActive() const {
  return gameObject()->activeInHierarchy();
}

// The day counts from 0, so Reward4 asks for day 3. With a list of five entries day 4 is the last
// valid one and day 5 throws. The sign is tested before the cast to an unsigned size.
std::int64_t DailyRewardsPopup::Reward(int day) const {
  const std::vector<LootItem>& list = DailyList();
  if (day < 0 || static_cast<std::size_t>(day) >= list.size())
    throw std::out_of_range("[DailyRewardsPopup] - the daily reward list has no entry " +
                            std::to_string(day));
  return static_cast<std::int64_t>(list[static_cast<std::size_t>(day)].Pack());
}

// Without a cached profile the index is 0: day 0 shows as current and no day as obtained.
std::int32_t DailyRewardsPopup::Index() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr ? profile->Loot().DailyRewardIndex : 0;
}

// The index picks a step directly, without interpolation: with steps 0, 0.1, 0.3, 0.5 and so on,
// index 3 gives 0.5. An index past the table throws, so the table needs a step for each index the
// profile can hold.
float DailyRewardsPopup::LineProgress() const {
  const std::int32_t index = Index();
  if (index < 0 || static_cast<std::size_t>(index) >= _pogressLineSteps.size())
    throw std::out_of_range("[DailyRewardsPopup] - no progress line step for index " + std::to_string(index));
  return _pogressLineSteps[static_cast<std::size_t>(index)];
}

void DailyRewardsPopup::GetReward() {
  // The effects run after the reply, when the popup may be destroyed, so they capture this
  // reference and look it up instead of capturing a raw pointer.
  const Platform::ObjectRef<DailyRewardsPopup> self(this);
  PurchaseRequest::Send(
      *this, "DailyRewardsPopup", "GetReward",
      [](Profile::Api::IProfileApi& api) { return api.GetDailyReward(); },
      {[self] {
         if (DailyRewardsPopup* popup = self.Get()) popup->Close();
       },
       [self](Lumora::AsyncApi::Core::EMessageStatus status) {
         DailyRewardsPopup* popup = self.Get();
         // After an Ok, OnOk has already closed the popup, so there is nothing left to rebind.
         if (popup == nullptr || status == Lumora::AsyncApi::Core::EMessageStatus::Ok) return;
         popup->MakeBindReadyAndRebindAll();  // the profile is unchanged: the same state again
       }});
}

// A binding names a member by these strings, so renaming one breaks the bindings that use it. The
// day checks are methods because they take the day as an argument; Reward1 to Reward7 each fix
// their day and can be properties.
void DailyRewardsPopup::Describe(Platform::ClassBuilder<DailyRewardsPopup>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using P = DailyRewardsPopup;
  c.Name("Korvane.View.UI.DailyRewardsPopup")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_pogressLineSteps", &P::_pogressLineSteps)
      .Property("Reward1", &P::Reward1, bindable)
      .Property("Reward2", &P::Reward2, bindable)
      .Property("Reward3", &P::Reward3, bindable)
      .Property("Reward4", &P::Reward4, bindable)
      .Property("Reward5", &P::Reward5, bindable)
      .Property("Reward6", &P::Reward6, bindable)
      .Property("Reward7", &P::Reward7, bindable)
      .Method("IsUnlocked", &P::IsUnlocked, bindable)
      .Method("IsObtained", &P::IsObtained, bindable)
      .Method("IsCurrent", &P::IsCurrent, bindable)
      .Property("LineProgress", &P::LineProgress, bindable)
      .Method("GetReward", &P::GetReward, callable)
      .Method("Close", &P::Close, callable);
}

}  // namespace Korvane::View::UI
