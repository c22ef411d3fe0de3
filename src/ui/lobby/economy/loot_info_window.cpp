// The loot information window; see loot_info_window.h.
#include "ui/lobby/economy/loot_info_window.h"

#include <any>

#include "framework/string_format.h"
#include "game/icons/ui_info.h"
#include "platform/log_output.h"
#include "platform/type_catalogue_enum.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using GDI::Loot::LootItem;

// The box and its label state travel together as the window's history data, and Show unpacks them.
// The members are not touched here, so they still describe the previous box until the window is
// shown.
Lumora::UI::UIManager::WindowHandle LootInfoWindow::Open(const LootItem& box, ELabelState labelState) {
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[LootInfoWindow] - Open: the window has no manager",
                             this);
    return {};
  }
  return manager->Open(*this, OpenData(box, labelState), Lumora::UI::UIManager::EOpenType::Open);
}

// Gives null when there are no icons or when the box has no design data, so whatever is bound to
// it must accept a missing sprite.
Platform::Sprite* LootInfoWindow::Icon() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr && _lootBoxInfo != nullptr ? icons->GetLootIcon(_lootBoxInfo->Icon) : nullptr;
}

bool LootInfoWindow::ShowLootboxXCount() const {
  return Progression::Toggles().Loot_ShowXCountOnBoxes;
}

// The count comes from the reward that was passed in, not from the design data: a value of 3 reads
// "x3".
std::string LootInfoWindow::LootRewardCount() const {
  return Lumora::StringFormat("x{0}", _lootReward.Value);
}

void LootInfoWindow::Show(bool fromHistory) {
  // The pointer form of any_cast gives null on another type instead of throwing, and it matches
  // the exact type only, which is why the pair and the bare item are tried separately. With
  // neither, the reward and label of the last show stay.
  if (const auto* data = std::any_cast<OpenData>(&HistoryData())) {
    _lootReward = data->first;
    _labelState = data->second;
  } else if (const auto* item = std::any_cast<LootItem>(&HistoryData())) {
    _lootReward = *item;
    _labelState = ELabelState::ItemsInLootbox;
  }
  // Looked up again on each show because the reward may be another box. The pointer is not owned
  // and may be null, which Icon and the row list both check.
  _lootBoxInfo = LootReading::BoxInfo(_lootReward.EntityType, "LootInfoWindow");
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  Platform::RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  // Only x is set, so the list starts at the same place each time the window is shown, while the
  // content keeps its y.
  if (content != nullptr) content->anchoredPosition.x = RowsStartX;
  Platform::LogOutput::Log(Platform::LogType::Log, "[LootInfoWindow] - Show: " + LootboxNameKey(), this);
  UIWindow::Show(fromHistory);
  if (content != nullptr && _rewardPrefab.Get() != nullptr) {
    // A box without design data lists nothing (its lookup logged).
    const std::vector<LootItem> items =
        _lootBoxInfo != nullptr ? _lootBoxInfo->GetAllUniqueLootItems() : std::vector<LootItem>{};
    // The call is made for an empty list as well. Each row gets its data from the item's own Setup
    // call.
    Lumora::UI::AnItemsPanel::RefillItems(
        *content->transform(), *_rewardPrefab.Get(), items,
        [](ViewModels::RewardViewModel& row, const LootItem& item) { row.Setup(item); });
  }
  // Comes last because the bound properties read the reward, label state and box info set above.
  WindowRebindAll();
}

// Only the pair is turned into text here; a bare LootItem, though Show accepts it, goes to the
// base class.
std::string LootInfoWindow::DataText(const std::any& data) const {
  if (const auto* pair = std::any_cast<OpenData>(&data)) return pair->first.ToString();
  return UIWindow::DataText(data);
}

void LootInfoWindow::Describe(Platform::ClassBuilder<LootInfoWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using W = LootInfoWindow;
  Platform::EnumCatalogue::Register<ELabelState>(
      "Korvane.View.UI.LootInfoWindow+ELabelState", "Korvane.View", false,
      {{"ItemsInLootbox", ELabelState::ItemsInLootbox}, {"ObtainNewLootbox", ELabelState::ObtainNewLootbox}});
  // These strings are the names scene data uses, and they need not match the C++ ones: "Hide" runs
  // HideCommand. Renaming a member is free, but changing its string breaks the scenes that refer
  // to it.
  c.Name("Korvane.View.UI.LootInfoWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_scroll", &W::_scroll)
      .Field("_rewardPrefab", &W::_rewardPrefab)
      .Property("LootboxNameKey", &W::LootboxNameKey, bindable)
      .Property("Icon", &W::Icon, bindable)
      .Property("ShowLootboxXCount", &W::ShowLootboxXCount, bindable)
      .Property("LootRewardCount", &W::LootRewardCount, bindable)
      .Property("LabelState", &W::LabelState, bindable)
      .Method("Hide", &W::HideCommand, {"Callable"});
}

}  // namespace Korvane::View::UI
