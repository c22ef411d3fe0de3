// The two popups built from reward rows: the list of loot gained at the end of a battle (a window of
// the battle's player window manager, or a plain popup without one) and the seven-day daily reward
// track of the lobby home screen. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "profile/store/loot_reward.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::UI {

namespace ViewModels {
class RewardViewModel;
}

class RewardsPopup final : public Lumora::UI::UIWindow {
 public:
  static constexpr float RowsStartX = 1200.0f;

  Platform::ObjectRef<CustomUI::CustomScrollRect> _scroll;
  Platform::ObjectRef<ViewModels::RewardViewModel> _rewardPrefab;
  Profile::Loot::LootReward _lootResult{};

  // Activates the popup and lists the reward (a window manager that opens it with the reward as its
  // history data does the same).
  void Open(const Profile::Loot::LootReward& reward);
  // Through the window manager when it has one, else the object is deactivated.
  void Close();
  bool IsOpened() const { return gameObject()->activeInHierarchy(); }
  std::vector<GDI::Loot::LootItem> LootItemsEnumerator() const;

  void Show(bool fromHistory) override;
  static void Describe(Platform::ClassBuilder<RewardsPopup>& c);

 private:
  void Fill();
};

class DailyRewardsPopup final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr int Days = 7;

  std::vector<float> _pogressLineSteps;  // the progress line's fill for each daily index

  void Open();
  void Close();
  bool IsActive() const;

  // [SECTION] Bindable: the packed entries of the design data's daily list (checked access: a short list
  // fails the binding of that member, logged by the binder)
  std::int64_t Reward(int day) const;
  std::int64_t Reward1() const { return Reward(0); }
  std::int64_t Reward2() const { return Reward(1); }
  std::int64_t Reward3() const { return Reward(2); }
  std::int64_t Reward4() const { return Reward(3); }
  std::int64_t Reward5() const { return Reward(4); }
  std::int64_t Reward6() const { return Reward(5); }
  std::int64_t Reward7() const { return Reward(6); }
  std::int32_t Index() const;
  bool IsUnlocked(std::int32_t day) const { return day <= Index(); }
  bool IsObtained(std::int32_t day) const { return day < Index(); }
  bool IsCurrent(std::int32_t day) const { return day == Index(); }
  float LineProgress() const;

  // Closes on Ok (the gained loot then opens the opening window); a refusal keeps the popup open,
  // rebound on the unchanged profile.
  void GetReward();

  static void Describe(Platform::ClassBuilder<DailyRewardsPopup>& c);
};

}  // namespace Korvane::View::UI
