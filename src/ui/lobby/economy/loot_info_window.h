// The loot information window: what a loot box can give, one reward row per distinct item. The lobby
// and the battle's player window manager each hold one; reward rows, loot-box cards, contracts and the
// level-up windows open it on a box. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "gamedata/loot_info.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Sprite;
}

namespace Korvane::View::UI {

namespace ViewModels {
class RewardViewModel;
}

class LootInfoWindow final : public Lumora::UI::UIWindow {
 public:
  enum class ELabelState : std::int32_t { ItemsInLootbox = 0, ObtainNewLootbox = 1 };
  // The history data; a bare LootItem is read as ItemsInLootbox.
  using OpenData = std::pair<GDI::Loot::LootItem, ELabelState>;
  static constexpr float RowsStartX = 1200.0f;

  Platform::ObjectRef<CustomUI::CustomScrollRect> _scroll;
  Platform::ObjectRef<ViewModels::RewardViewModel> _rewardPrefab;
  GDI::Loot::LootItem _lootReward;
  const GDI::Loot::LootBoxInfo* _lootBoxInfo = nullptr;
  ELabelState _labelState = ELabelState::ItemsInLootbox;

  // Through this window's manager; an empty handle (logged) without one.
  Lumora::UI::UIManager::WindowHandle Open(const GDI::Loot::LootItem& box, ELabelState labelState);

  // [SECTION] Bindable
  std::string LootboxNameKey() const { return _lootReward.EntityType.LocalizeNameKey(); }
  Platform::Sprite* Icon() const;
  bool ShowLootboxXCount() const;
  std::string LootRewardCount() const;
  ELabelState LabelState() const { return _labelState; }
  // The close command ("Hide" in scene data).
  void HideCommand() { Close(); }

  void Show(bool fromHistory) override;
  std::string DataText(const std::any& data) const override;

  static void Describe(Platform::ClassBuilder<LootInfoWindow>& c);
};

}  // namespace Korvane::View::UI
