// Component catalogue entries of the battle HUD; see hud_classes.h.
#include "ui/hud/hud_classes.h"

#include "platform/type_catalogue.h"
#include "platform/ui_raycaster.h"
#include "ui/hud/hud/game_mode_views.h"
#include "ui/hud/hud/hit_effects.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/notification_queue.h"
#include "ui/hud/hud/small_displays.h"
#include "ui/hud/windows/battle_summary_window.h"
#include "ui/hud/windows/death_window.h"
#include "ui/hud/windows/match_rewards_window.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/stats_windows.h"
#include "ui/hud/windows/world_ui.h"

namespace Korvane::View::UI {

void RegisterHudClasses() {
  Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<GameModeUIBox>();
  catalogue.Add<PlayerUI>();
  catalogue.Add<WorldUI>();
  catalogue.Add<WorldUIDesktopWindow>();
  catalogue.Add<GamePauseMenu>();
  catalogue.Add<Hud>();
  catalogue.Add<DeathMatchView>();
  catalogue.Add<TeamDeathMatchView>();
  catalogue.Add<DeathMatchLastStandView>();
  catalogue.Add<KillStreaksView>();
  catalogue.Add<HudKillRecord>();
  catalogue.Add<FPSDisplay>();
  catalogue.Add<NetLatencyDisplay>();
  catalogue.Add<CanvasScalerViewport>();
  catalogue.Add<UINotificationQueue>();
  catalogue.Add<FloatingDamage>();
  catalogue.Add<BloodSplatAnimator>();
  catalogue.Add<BloodSplatters>();
  // end of battle (the player-UI prefab's canvas takes touches through its raycaster)
  catalogue.Add<Platform::GraphicRaycaster>();
  catalogue.Add<BattleSummaryWindow>();
  catalogue.Add<MatchRewardsWindow>();
  catalogue.Add<Lumora::UI::DeathWindow>();
  catalogue.Add<StatsWindow>();
  catalogue.Add<DeathMatchStatsWindow>();
  catalogue.Add<TeamDeathMatchStatsWindow>();
  catalogue.Add<LastStandStatsWindow>();
}

}  // namespace Korvane::View::UI
