// Fixture of the loot screens' tests: the economy fixture with the loot windows under the lobby (the
// opening window with its two clips, the information window and the temporary-weapon window), reward
// rows with labels on their members, and the design data's loot boxes open to change. Tests only.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/loot_section.h"
#include "platform/clip_animation.h"
#include "platform/input.h"
#include "profile/store/loot_reward.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/economy/lootbox_rewards_window.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "uikit/widgets/custom_scroll_rect.h"

namespace Korvane::Testing {

class LootTest : public EconomyTest {
 protected:
  using LootItem = GDI::Loot::LootItem;
  using RewardType = GDI::Loot::RewardType;
  // Content boxes: an ImmediatelyOpen box of one soft-money item (Pve), a Timer box of a match (one hour),
  // and a shop box (Pay, one soft-money item).
  static constexpr GDI::EntityType SingleSoftBox{0xB601};
  static constexpr GDI::EntityType MatchTimerBox{0xB103};
  static constexpr GDI::EntityType ShopSoftBox{0xB720};
  static constexpr float OpenClipLength = 1.0f;
  static constexpr float TapAt = 0.3f;
  static constexpr float OpenedAt = 0.8f;

  void SetUp() override {
    EconomyTest::SetUp();
    Platform::Input::ResetForTests();
    View::UI::LootReading::Internal::Journal = &effects;
  }
  void TearDown() override {
    View::UI::LootReading::Internal::Journal = nullptr;
    Platform::Input::ResetForTests();
    EconomyTest::TearDown();
  }

  GDI::Loot::LootBoxInfo& Box(GDI::EntityType box) {
    return *const_cast<GDI::Loot::LootBoxInfo*>(dynamic_cast<const GDI::Loot::LootBoxInfo*>(box.Info()));
  }
  GDI::Loot::LootGdInfoSection& LootSection() {
    return *const_cast<GDI::Loot::LootGdInfoSection*>(Common::Engine::Game::Info()->Loot());
  }
  GDI::FeatureTogglesGdInfoSection& Toggles() {
    return *const_cast<GDI::FeatureTogglesGdInfoSection*>(Common::Engine::Game::Info()->FeatureToggles());
  }

  // A scroll view under parent whose content starts away from the rows' start.
  CustomUI::CustomScrollRect* Scroll(Platform::GameObject* parent) {
    Platform::GameObject* scrollObject = Make("Scroll", parent);
    auto* scroll = scrollObject->AddComponent<CustomUI::CustomScrollRect>();
    auto* rect = Make("Content", scrollObject)->AddComponent<Platform::RectTransform>();
    rect->anchoredPosition = {0.0f, 40.0f};
    scroll->SetContent(rect);
    return scroll;
  }
  // A row template with a label on its value and its box count.
  View::UI::ViewModels::RewardViewModel* RowTemplate(Platform::GameObject* parent) {
    Platform::GameObject* object = Make("Row", parent, false);
    auto* row = object->AddComponent<View::UI::ViewModels::RewardViewModel>();
    Label(row, "Value");
    Label(row, "LootRewardCount");
    return row;
  }
  // The rows under a scroll's content, as (type, value label) texts.
  std::vector<std::string> Rows(CustomUI::CustomScrollRect& scroll) {
    std::vector<std::string> rows;
    Platform::Transform* content = scroll.content()->transform();
    for (int i = 0; i < content->childCount(); ++i) {
      auto* row = content->GetChild(i)->gameObject()->GetComponent<View::UI::ViewModels::RewardViewModel>();
      rows.push_back(std::to_string(static_cast<int>(row->Type())) + ":" + row->Value());
    }
    return rows;
  }

  View::UI::LootBoxRewardsWindow* RewardsWindow() {
    Platform::GameObject* object = Make("LootBoxRewardsWindow", lobbyRoot, false);
    auto* animation = object->AddComponent<Platform::Animation>();
    animation->AddClip(View::UI::LootBoxRewardsWindow::OpenClip, OpenClipLength);
    animation->AddEvent(View::UI::LootBoxRewardsWindow::OpenClip, TapAt, "WaitTapOnWindow");
    animation->AddEvent(View::UI::LootBoxRewardsWindow::OpenClip, OpenedAt, "AnimationDone");
    animation->AddClip(View::UI::LootBoxRewardsWindow::IdleClip, 1.0f);
    auto* window = object->AddComponent<View::UI::LootBoxRewardsWindow>();
    window->_scroll = Scroll(object);
    window->_rewardPrefab = RowTemplate(object);
    lobby->_lootboxRewardsWindow = window;
    return window;
  }
  View::UI::ArsenalTempWeaponWindow* TempWeaponWindow() {
    auto* window =
        Make("ArsenalTempWeaponWindow", lobbyRoot, false)->AddComponent<View::UI::ArsenalTempWeaponWindow>();
    lobby->_arsenalTempWeaponWindow = window;
    return window;
  }
  View::UI::LootInfoWindow* InfoWindow() {
    Platform::GameObject* object = Make("LootInfoWindow", lobbyRoot, false);
    auto* window = object->AddComponent<View::UI::LootInfoWindow>();
    window->_scroll = Scroll(object);
    window->_rewardPrefab = RowTemplate(object);
    lobby->_lootInfoWindow = window;
    return window;
  }

  static Profile::GainedLoot Gained(
      GDI::EntityType box, std::vector<LootItem> items,
      Profile::Api::EGainLootMessageType msg = Profile::Api::EGainLootMessageType::OpenBox) {
    Profile::GainedLoot loot;
    loot.Msg = msg;
    loot.LootBoxType = box;
    loot.LootResult.Lootbox = box;
    for (const LootItem& item : items) loot.LootResult.Add(item);
    return loot;
  }
  // Steps frames of dt seconds until the total reaches seconds.
  void Play(double seconds, double dt = 0.05) {
    for (double t = 0.0; t < seconds - 1e-9; t += dt) Frame(dt);
  }

  std::size_t Journaled(const std::string& line) const {
    return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), line));
  }

  std::vector<std::string> effects;  // "coins", "open-sound", "shake" in order
};

}  // namespace Korvane::Testing
