// Shared reads of the progression screens; see progression_support.h. Main thread only.
#include "ui/lobby/shell/progression_support.h"

#include "core/common_game.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/shell/lobby.h"
#include "uikit/binding/bindable_data_store.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI::Progression {

// Gives the progression screens null-tolerant access to game-wide state and two ways of showing
// loot. Info is the base read, and Toggles builds on it; Icons and Localize ask the game view and
// the game directly. The functions keep no state of their own beyond an empty toggle section, so
// results follow whatever the game holds at the time of the call.
const GDI::GDInfo* Info() {
  return Common::Engine::Game::Info();
}

const GDI::FeatureTogglesGdInfoSection& Toggles() {
  // Static, so the reference returned without design data stays valid after the call.
  static const GDI::FeatureTogglesGdInfoSection none;
  const GDI::GDInfo* info = Info();
  const GDI::FeatureTogglesGdInfoSection* toggles = info != nullptr ? info->FeatureToggles() : nullptr;
  return toggles != nullptr ? *toggles : none;
}

const UIInfo* Icons() {
  // The cast gives null both for missing item views and for views of another class, so one check
  // covers the two.
  auto* views = dynamic_cast<View::Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}

std::string Localize(const std::string& key) {
  return Common::Engine::Game::LocalizerFunc ? Common::Engine::Game::LocalizerFunc(key) : key;
}

Platform::Camera* MainCamera(const Platform::GameObject& near) {
  // An object that is in no scene falls back to the main scene manager.
  Platform::SceneManager& scenes =
      near.scene() != nullptr ? near.scene()->Manager() : Platform::SceneManager::Main();
  return Platform::Camera::main(scenes);
}

void SetupRewardRow(Platform::GameObject* row, const GDI::Loot::LootItem& item) {
  if (row == nullptr) return;
  if (auto* reward = row->GetComponent<ViewModels::RewardViewModel>()) {
    reward->Setup(item);
    return;
  }
  auto* store = row->GetComponent<Lumora::Binding::BindableDataStore>();
  if (store == nullptr) store = row->AddComponent<Lumora::Binding::BindableDataStore>();
  // The casts fix the integer types under which the packed item and the reward type are stored.
  store->SetValue("RewardPacked", static_cast<std::int64_t>(item.Pack()));
  store->SetValue("RewardType", static_cast<std::int32_t>(item.Reward));
  store->SetValue("Value", item.Value);
  store->SetValue("IsEmpty", item.IsEmpty());
  // Comes after the four values, so the rebind shows one complete item.
  store->MakeBindReadyAndRebindAll();
}

void OpenLootInfo(Lobby& lobby, const GDI::Loot::LootItem& box) {
  if (auto* window = dynamic_cast<LootInfoWindow*>(lobby._lootInfoWindow.Get())) {
    window->Open(box, LootInfoWindow::ELabelState::ItemsInLootbox);
    return;
  }
  lobby.OpenWindow(lobby._lootInfoWindow.Get(), box);
}

}  // namespace Korvane::View::UI::Progression
