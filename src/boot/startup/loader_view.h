// The loading screen: shown while the loading state manager loads a battle or the lobby, hidden when the
// load ends. During a battle load it shows the match's map and mode, the progress, the player's open
// contracts of that map's group and a rotating tip for the player's level; it starts the battle music at
// the first stage of a battle load and stops it once the lobby has loaded. A view model of the loading
// screen asset; its object is switched on and off by the state manager's progress. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/state_manager.h"
#include "framework/event.h"
#include "gamedata/small_settings.h"
#include "platform/object_ptr.h"
#include "platform/task.h"
#include "uikit/binding/binder.h"

namespace Platform {
class RawImage;
class Sprite;
class Texture2D;
}  // namespace Platform
namespace Korvane::View::UI {
class ContractViewModel;
}

namespace Korvane::View {

class LoaderView final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using StateManager = Common::Engine::StateManager;
  static constexpr int ContractCards = 6;

  // [SECTION] Set in the asset
  Platform::ObjectRef<Platform::GameObject> _window;
  Platform::ObjectRef<Platform::RawImage> _image;
  Platform::ObjectPtr<Platform::Texture2D> _screen1;
  Platform::ObjectPtr<Platform::Texture2D> _screen2;
  Platform::ObjectPtr<Platform::Texture2D> _screen3;
  // Easy1, Easy2, Mid1, Mid2, Hard1, Hard2: slots 0 … 5 of a contract pack.
  Platform::ObjectRef<UI::ContractViewModel> _contractViewEasy1;
  Platform::ObjectRef<UI::ContractViewModel> _contractViewEasy2;
  Platform::ObjectRef<UI::ContractViewModel> _contractViewMid1;
  Platform::ObjectRef<UI::ContractViewModel> _contractViewMid2;
  Platform::ObjectRef<UI::ContractViewModel> _contractViewHard1;
  Platform::ObjectRef<UI::ContractViewModel> _contractViewHard2;

  // [SECTION] Bound members
  std::string MapName() const;
  GDI::EGameMode GameMode() const;
  Platform::Sprite* GameModeSprite() const;
  std::string GameModeNameL10NKey() const;
  std::string GameModeDescL10NKey() const;
  float Progress() const;
  // The progress in whole percent, halves to the even neighbour ("12%"); empty without a state manager.
  std::string ProgressPercent() const;
  // Empty for the null tip.
  std::string CurrentTipKey() const { return _currentTip.LocalizationKey; }
  std::string State() const { return {}; }
  bool IsLoadKind(StateManager::LoadKind kind) const;

  const GDI::GameTipInfo& CurrentTip() const { return _currentTip; }
  const std::vector<GDI::GameTipInfo>& ShowedTips() const { return _showedTips; }
  // Formats p × 100 as ProgressPercent does.
  static std::string FormatPercent(float progress);

  static void Describe(Platform::ClassBuilder<LoaderView>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void ActualizeState_OnStateManagerProgressChanged();
  void ShowContracts();
  std::array<UI::ContractViewModel*, ContractCards> Cards() const;
  static Platform::Task<void> TipsHandler(Platform::ObjectRef<LoaderView> view,
                                          Platform::CancellationToken token);
  std::int32_t PlayerLevel() const;

  StateManager* _stateManager = nullptr;  // the core's; outlives the screen
  Lumora::EventToken _progressToken = 0;
  Platform::CancellationTokenSource _cancelTipsHandlerSource;
  Platform::Task<void> _tips;
  std::vector<GDI::GameTipInfo> _showedTips;
  GDI::GameTipInfo _currentTip;
};

}  // namespace Korvane::View
