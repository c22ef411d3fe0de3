// The loot-box opening window; see lootbox_rewards_window.h.
#include "ui/lobby/economy/lootbox_rewards_window.h"

#include <any>
#include <exception>

#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "platform/clip_animation.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log_output.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using GDI::Loot::LootItem;
using GDI::Loot::RewardType;

namespace {
// Carries granted loot from Open to the closing of the window. Open passes the loot to the manager
// as history data, and Show takes it back and either lists the rewards at once or starts the
// opening clip. WaitTapOnWindow freezes that clip until a tap, and AnimationDone lists the rows.
// HideCommand starts a walk through the temporary weapons that ends by closing the window. Both
// coroutines can outlive the window, so they hold an ObjectRef and look the window up again after
// each wait.
constexpr const char* Screen = "LootBoxRewardsWindow";
}

void LootBoxRewardsWindow::Awake() {
  UIWindow::Awake();
  // Stays empty when the object has no Animation; Show and WindowAnimationState both test for
  // that.
  _animation = gameObject()->GetComponent<Platform::Animation>();
}

// A true result means the manager took the loot, not that it is on screen yet. On false nothing
// was queued by the early checks, and the caller still has the loot.
bool LootBoxRewardsWindow::Open(const Profile::GainedLoot& loot) {
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[LootBoxRewardsWindow] - Open: the window has no manager", this);
    return false;
  }
  // Tested before the loot is handed over, so a full history is reported as an ordinary false with
  // a warning and not as an exception.
  if (static_cast<std::size_t>(manager->CountAll()) >= Lumora::UI::UIManager::MaxHistory) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[LootBoxRewardsWindow] - Open: the window history is full; the loot waits",
                             this);
    return false;
  }
  // There is one window object for all loot. Opening it again while it is current would overwrite
  // the rewards being shown, so the new loot is scheduled behind them.
  const auto openType = manager->CurrentWindow() == this ? Lumora::UI::UIManager::EOpenType::Schedule
                                                         : Lumora::UI::UIManager::EOpenType::Open;
  try {
    manager->Open(*this, loot, openType);
  } catch (const std::exception& error) {
    Platform::LogOutput::LogException(error, this);
    return false;
  }
  return true;
}

std::int32_t LootBoxRewardsWindow::LabelState() const {
  return _gainedLoot.Msg == Profile::Api::EGainLootMessageType::ReturnToGameReward ? 2 : 0;
}

Platform::Sprite* LootBoxRewardsWindow::LootboxClosedIcon() const {
  // Loot can be granted without a box. Returning here keeps that normal case away from the box
  // lookup, and the icon is simply null.
  if (_gainedLoot.LootBoxType == GDI::EntityType::None) return nullptr;
  const GDI::Loot::LootBoxInfo* box = LootReading::BoxInfo(_gainedLoot.LootBoxType, Screen);
  const UIInfo* icons = Progression::Icons();
  return box != nullptr && icons != nullptr ? icons->GetLootIcon(box->Icon) : nullptr;
}

Platform::Sprite* LootBoxRewardsWindow::LootboxOpenedIcon() const {
  if (_gainedLoot.LootBoxType == GDI::EntityType::None) return nullptr;
  const GDI::Loot::LootBoxInfo* box = LootReading::BoxInfo(_gainedLoot.LootBoxType, Screen);
  const UIInfo* icons = Progression::Icons();
  return box != nullptr && icons != nullptr ? icons->GetGainedLootIcon(box->Icon) : nullptr;
}

// Stores the loot first, then resets the state left by the last showing, picks the clip, and
// rebinds last so that the label and icons read the new loot.
void LootBoxRewardsWindow::Show(bool fromHistory) {
  // The pointer form of any_cast gives null for data of another type, in which case the loot
  // already held is kept.
  if (const auto* loot = std::any_cast<Profile::GainedLoot>(&HistoryData())) _gainedLoot = *loot;
  // The same object is shown again and again, so a close begun earlier must not block the close
  // button now.
  _closing = false;
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  if (Platform::RectTransform* content = scroll != nullptr ? scroll->content() : nullptr)
    content->anchoredPosition.x = RowsStartX;
  UIWindow::Show(fromHistory);
  const GDI::EntityType box = _gainedLoot.LootBoxType;
  const bool shopBox = box != GDI::EntityType::None && box.Category() == GDI::EnityKind::Loot &&
                       box.SubCategory() == static_cast<std::uint8_t>(GDI::ELoot::Shop);
  Platform::Animation* animation = _animation.Get();
  // Coming back from history does not repeat the tap, and shop boxes and loot without a box have
  // no opening to play. These cases list their rows here because no clip will call AnimationDone.
  if (fromHistory || box == GDI::EntityType::None || shopBox) {
    if (animation != nullptr) animation->Play(IdleClip);
    BindScrollRewards();
  } else if (animation == nullptr || !animation->Play(OpenClip)) {
    // Without its clip nothing would ever list the rows.
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[LootBoxRewardsWindow] - Show: no opening clip; the rewards are listed at once",
                             this);
    BindScrollRewards();
  } else {
    // A tap wait ended by hiding the window leaves all clip speeds at zero, so the speed is set
    // back to one or the clip would stand still.
    WindowAnimationState(true);
  }
  WindowRebindAll();
}

std::string LootBoxRewardsWindow::DataText(const std::any& data) const {
  if (const auto* loot = std::any_cast<Profile::GainedLoot>(&data))
    return "Msg " + std::to_string(static_cast<int>(loot->Msg)) + ", box " + loot->LootBoxType.ToString();
  return UIWindow::DataText(data);
}

// Speed zero holds the clip at its current time without stopping it, so speed one continues from
// the same pose.
void LootBoxRewardsWindow::WindowAnimationState(bool playing) {
  if (Platform::Animation* animation = _animation.Get())
    animation->SetSpeedOfAllStates(playing ? 1.0f : 0.0f);
}

bool LootBoxRewardsWindow::OnScreen() const {
  return gameObject()->activeInHierarchy();
}

void LootBoxRewardsWindow::WaitTapOnWindow() {
  Platform::Task<void> wait = WaitTap();  // runs on by itself
  (void)wait;
}

// Runs in three steps: freeze the clip and poll for a tap each frame, let the clip go on, then
// play the sound and shake after a short delay.
Platform::Task<void> LootBoxRewardsWindow::WaitTap() {
  const Platform::ObjectRef<LootBoxRewardsWindow> self(this);
  WindowAnimationState(false);
  _waitingForTap = true;
  // No time-out by design; hiding or destroying the window ends the wait.
  while (!Platform::Input::GetPrimaryPointerDown()) {
    co_await Platform::NextFrame();
    // The object may have been destroyed during the wait, so members are reached through the
    // reference until it is known to be alive.
    LootBoxRewardsWindow* window = self.Get();
    if (window == nullptr) co_return;
    if (!window->OnScreen()) {
      window->_waitingForTap = false;
      co_return;
    }
  }
  _waitingForTap = false;
  WindowAnimationState(true);
  Platform::Task<void> delay = Platform::Delay(TapToOpenDelaySeconds);
  co_await delay;
  LootBoxRewardsWindow* window = self.Get();
  // A window hidden during the delay gets neither sound nor shake.
  if (window == nullptr || !window->OnScreen()) co_return;
  LootReading::Internal::Note("open-sound");
  window->_openLootboxAudio.PlaySimple(window);
  LootReading::Internal::Note("shake");
  GameView::ShakeMainCameraRect(window->_shakePower, window->_shakeDuration);
}

std::vector<LootItem> LootBoxRewardsWindow::LootItemsEnumerator() const {
  return LootReading::Items(_gainedLoot.LootResult);
}

void LootBoxRewardsWindow::BindScrollRewards() {
  const std::vector<LootItem> items = LootItemsEnumerator();
  // Comes before the null checks, so money rewards still sound when the scroll or row prefab is
  // missing.
  LootReading::PlayCoinsIfMoney(items, *this);
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  Platform::RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  if (content == nullptr || _rewardPrefab.Get() == nullptr) return;
  Lumora::UI::AnItemsPanel::RefillItems(
      *content->transform(), *_rewardPrefab.Get(), items,
      [](ViewModels::RewardViewModel& row, const LootItem& item) { row.Setup(item); });
}

void LootBoxRewardsWindow::HideCommand() {
  if (_closing) return;
  _closing = true;
  Platform::Task<void> walk = CloseWalk();  // runs on by itself
  (void)walk;
}

// Shows each temporary weapon in its own window and waits for it to close before going on. For a
// rifle, soft money and a second weapon it opens two windows and skips the money.
Platform::Task<void> LootBoxRewardsWindow::CloseWalk() {
  const Platform::ObjectRef<LootBoxRewardsWindow> self(this);
  // The list ends at its first empty item, as the rows do.
  const std::vector<LootItem> items = LootItemsEnumerator();
  // Items and tier are read once, before the first wait, so loot shown on this window meanwhile
  // cannot change the walk under way.
  const std::int32_t tier = LootReading::PlayerTier();
  for (const LootItem& item : items) {
    if (item.Reward != RewardType::TempWeapon) continue;
    auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
    auto* tempWindow = lobby != nullptr
                           ? dynamic_cast<ArsenalTempWeaponWindow*>(lobby->_arsenalTempWeaponWindow.Get())
                           : nullptr;
    const std::optional<GDI::WeaponItem> weapon = LootReading::TempWeaponOf(item, tier, Screen);
    // A missing window or an item that yields no weapon skips that item only; the walk still
    // reaches Close.
    if (tempWindow == nullptr || !weapon) continue;
    const Lumora::UI::UIManager::WindowHandle handle = tempWindow->Open(
        ArsenalTempWeaponWindow::WindowState::Received,
        ArsenalTempWeaponWindow::TempWeapon(*weapon, item.Value), Lumora::UI::UIManager::EOpenType::Replace);
    Platform::Task<void> closed = handle.WaitClose();
    co_await closed;
    if (self.Get() == nullptr) co_return;
  }
  LootBoxRewardsWindow* window = self.Get();
  if (window == nullptr) co_return;
  // Cleared before Close so that the flag is already down if the window is shown again.
  window->_closing = false;
  window->Close();
}

// Scene data and clips refer to these strings, so a C++ rename must leave them alone; "Hide"
// already differs from HideCommand.
void LootBoxRewardsWindow::Describe(Platform::ClassBuilder<LootBoxRewardsWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = LootBoxRewardsWindow;
  c.Name("Korvane.View.UI.LootBoxRewardsWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_scroll", &W::_scroll)
      .Field("_rewardPrefab", &W::_rewardPrefab)
      .Field("_openLootboxAudio", &W::_openLootboxAudio)
      .Field("_shakePower", &W::_shakePower)
      .Field("_shakeDuration", &W::_shakeDuration)
      .Property("LabelState", &W::LabelState, bindable)
      .Property("LootboxClosedIcon", &W::LootboxClosedIcon, bindable)
      .Property("LootboxOpenedIcon", &W::LootboxOpenedIcon, bindable)
      .Method("WaitTapOnWindow", &W::WaitTapOnWindow, callable)
      .Method("AnimationDone", &W::AnimationDone, callable)
      .Method("Hide", &W::HideCommand, callable)
      .Method("BindScrollRewards", &W::BindScrollRewards, callable);
}

}  // namespace Korvane::View::UI
