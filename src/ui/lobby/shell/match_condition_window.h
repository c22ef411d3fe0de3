// The goals window shown before a launch: one page per condition group of a match's immediate rewards
// (the pages are goals pages without a battle score), page arrows and indicators, the time to the next
// renewal, the match's experience and glory multipliers, and a play button. A window of the lobby window
// manager; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui_event.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::GDI::Matches {
class MatchInfo;
}

namespace Korvane::View::UI {

class MatchConditionWindow final : public Lumora::UI::UIWindow {
 public:
  // [SECTION] Set in the scene
  std::string _daysTextKey = "Common/Dict/Days";
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scrollConditions;
  Platform::ObjectRef<Platform::Transform> _conditionsIndicatorPanel;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _conditionsIndicatorPrefab;

  // Stores the match and opens with no history data; results changes nothing (callers pass false).
  void Open(const GDI::Matches::MatchInfo* match, bool results);

  // [SECTION] Bound members
  Lumora::Binding::Collection RewardConditions();
  std::string NextResetTime() const;
  std::string XpMultiplier() const;
  std::string GloryMultiplier() const;
  bool IsOneRewardCondition() const { return PageCount() == 1; }
  bool LeftArrowActive() const { return _selectedVariant > 0; }
  bool RightArrowActive() const { return _selectedVariant < PageCount() - 1; }
  std::int32_t MapId() const;

  // [SECTION] Buttons
  // Starts the match (no loot-box slot check here); nothing while a scene loads or without a match.
  void Play();
  // 0 nothing; negative centres the page before the selected one, positive the page after it.
  void ArrowButton(std::int32_t value);

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;

  const GDI::Matches::MatchInfo* Match() const { return _matchInfo; }
  std::int32_t SelectedVariant() const { return _selectedVariant; }
  // The groups of the match for its current appearance; 0 without immediate rewards.
  std::int32_t PageCount() const;

  static void Describe(Platform::ClassBuilder<MatchConditionWindow>& c);

 protected:
  void Awake() override;

 private:
  void SetupPage(Platform::GameObject& page, std::size_t groupIndex);

  const GDI::Matches::MatchInfo* _matchInfo = nullptr;
  std::int32_t _selectedVariant = 0;
  std::optional<Platform::UIEvent<int>::Token> _selectionToken;
};

}  // namespace Korvane::View::UI
