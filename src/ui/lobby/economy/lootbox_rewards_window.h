// The loot-box opening window: loot the profile server has just granted. It shows the box, plays its
// opening clip, waits for a tap, shakes the view and lists the rewards as reward rows; closing it walks
// the temporary weapons among the rewards through the temporary-weapon window, one after the other.
// Loot that arrives while it is on screen waits behind it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/audio_library.h"
#include "profile/server/profile_client_distributor.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Animation;
class Sprite;
}  // namespace Platform

namespace Korvane::View::UI {

namespace ViewModels {
class RewardViewModel;
}

class LootBoxRewardsWindow final : public Lumora::UI::UIWindow {
 public:
  static constexpr const char* OpenClip = "LootboxRewardsWindowAnimationOpen";
  static constexpr const char* IdleClip = "LootboxRewardsWindowAnimationIdle";
  static constexpr float RowsStartX = 1200.0f;
  static constexpr double TapToOpenDelaySeconds = 0.1;  // scaled game time

  Platform::ObjectRef<CustomUI::CustomScrollRect> _scroll;
  Platform::ObjectRef<ViewModels::RewardViewModel> _rewardPrefab;
  Lumora::Audio::AudioItem _openLootboxAudio;
  float _shakePower = 0.015f;
  float _shakeDuration = 0.15f;
  Profile::GainedLoot _gainedLoot;
  Platform::ObjectRef<Platform::Animation> _animation;  // found on this object when the window wakes

  // Behind the window on screen (Schedule) when this window is the manager's current one, else Open.
  // False (logged) when it cannot be shown: no manager, or a history that takes no more windows; the
  // caller then keeps the loot for a later try.
  bool Open(const Profile::GainedLoot& loot);

  // [SECTION] Bindable
  std::int32_t LabelState() const;
  Platform::Sprite* LootboxClosedIcon() const;
  Platform::Sprite* LootboxOpenedIcon() const;

  // [SECTION] Routines of the opening clip and the close button
  void WaitTapOnWindow();
  void AnimationDone() { BindScrollRewards(); }
  // The close button ("Hide" in scene data); a second press while the walk runs does nothing.
  void HideCommand();
  void BindScrollRewards();
  std::vector<GDI::Loot::LootItem> LootItemsEnumerator() const;
  void WindowAnimationState(bool playing);

  bool IsWaitingForTap() const { return _waitingForTap; }
  bool IsClosing() const { return _closing; }

  void Show(bool fromHistory) override;
  std::string DataText(const std::any& data) const override;

  static void Describe(Platform::ClassBuilder<LootBoxRewardsWindow>& c);

 protected:
  void Awake() override;

 private:
  Platform::Task<void> WaitTap();
  Platform::Task<void> CloseWalk();
  bool OnScreen() const;

  bool _waitingForTap = false;
  bool _closing = false;
};

}  // namespace Korvane::View::UI
