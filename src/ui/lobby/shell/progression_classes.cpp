// Component catalogue entries of the progression screens (profile, ranks, statistics, contracts, tasks,
// unlocks, level progress, leaderboards); called from the lobby shell's registration. Idempotent; main
// thread only.
#include "ui/lobby/shell/progression_classes.h"

#include "platform/clip_animation.h"
#include "platform/type_catalogue.h"
#include "ui/lobby/shell/contract_view_model.h"
#include "ui/lobby/shell/contracts_window.h"
#include "ui/lobby/shell/leaderboards_window.h"
#include "ui/lobby/shell/level_progress_window.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "ui/lobby/shell/profile_windows.h"
#include "ui/lobby/shell/window_header_view_model.h"

namespace Korvane::View::UI {

void RegisterProgressionClasses() {
  Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<Platform::Animation>();  // the level-up and rank-up windows' opening
  catalogue.Add<ProfileStatsWindow>();
  catalogue.Add<ProfileWindow_v2>();
  catalogue.Add<StatisticsWindow>();
  catalogue.Add<RanksWindow>();
  catalogue.Add<EasterEggsWindow>();
  catalogue.Add<MedalsWindow>();
  catalogue.Add<ContractsWindow>();
  catalogue.Add<ContractViewModel>();
  catalogue.Add<TasksWindow>();
  catalogue.Add<PlayerProgressionWindow>();
  catalogue.Add<UnlockItemViewModel>();
  catalogue.Add<ProgressionRewardWindow>();
  catalogue.Add<LevelUpWindow>();
  catalogue.Add<RankUpWindow>();
  catalogue.Add<LevelProgressWindow>();
  catalogue.Add<LevelProgressViewModel>();
  catalogue.Add<LeaderboardWindowBase>();
  catalogue.Add<LeaderboardsWindow>();
  catalogue.Add<LeaderboardScoreGroupViewModel>();
}

}  // namespace Korvane::View::UI
