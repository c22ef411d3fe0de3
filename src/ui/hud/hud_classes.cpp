// Component catalogue entries of the battle HUD; see hud_classes.h.
#include "ui/hud/hud_classes.h"

#include "platform/clip_animation.h"
#include "platform/grayscale_effect.h"
#include "platform/type_catalogue.h"
#include "platform/ui_raycaster.h"
#include "ui/hud/hud/aim_helper.h"
#include "ui/hud/hud/concentration_effect.h"
#include "ui/hud/hud/game_mode_views.h"
#include "ui/hud/hud/hit_effects.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/mob_indicators.h"
#include "ui/hud/hud/notification_queue.h"
#include "ui/hud/hud/scope_ui.h"
#include "ui/hud/hud/small_displays.h"
#include "ui/hud/input/battle_hud_player_ui.h"
#include "ui/hud/input/drone_marks_manager.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/input/object_event_binder.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/hud/map/battle_map_view.h"
#include "ui/hud/map/compass.h"
#include "ui/hud/settings/game_settings_window.h"
#include "ui/hud/settings/hud_edit_table.h"
#include "ui/hud/settings/small_widgets.h"
#include "ui/hud/windows/battle_summary_window.h"
#include "ui/hud/windows/death_window.h"
#include "ui/hud/windows/final_shot_window.h"
#include "ui/hud/windows/inventory_windows.h"
#include "ui/hud/windows/match_rewards_window.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/stats_windows.h"
#include "ui/hud/windows/world_ui.h"
// Last: its namespace hides Korvane::Battle from the headers after it.
#include "ui/hud/map/radar.h"
#include "ui/lobby/economy/economy_classes.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"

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
  catalogue.Add<MatchTimeTextBinder>();
  catalogue.Add<KillStreaksView>();
  catalogue.Add<HudKillRecord>();
  catalogue.Add<FPSDisplay>();
  catalogue.Add<NetLatencyDisplay>();
  catalogue.Add<CanvasScalerViewport>();
  catalogue.Add<Platform::GraphicRaycaster>();  // the HUD's canvas takes pointer events
  // Input, touch surfaces and the HUD as the player controller's window manager.
  catalogue.Add<HudInputController>();
  catalogue.Add<HudDragPanel>();
  catalogue.Add<InputStick>();
  catalogue.Add<UIDraggableCircle>();
  catalogue.Add<ObjectEventCallBinder>();
  catalogue.Add<BattleHudPlayerUI>();
  catalogue.Add<DroneMarksManager>();
  catalogue.Add<AimHelper>();
  catalogue.Add<HudEditTable>();
  catalogue.Add<LayoutWidthController>();
  catalogue.Add<SliderGradientFill>();
  catalogue.Add<GunSound>();
  catalogue.Add<LowMaterialReference>();
  catalogue.Add<GameSettingsWindow>();
  catalogue.Add<EditScopeWindow>();
  // The battle map, compass and radar, the scope overlay and the mob indicators.
  catalogue.Add<BattleMapView>();
  catalogue.Add<Minimap::MapPanel>();
  catalogue.Add<Minimap::MapButton>();
  catalogue.Add<Minimap::MinimapPanel>();
  catalogue.Add<Minimap::ShootPointGroupView>();
  catalogue.Add<Compass::CompassMarker>();
  catalogue.Add<Compass::CompassPlayerViewer>();
  catalogue.Add<Compass::CompassPanel>();
  catalogue.Add<Battle::Radar>();
  catalogue.Add<Entities::ScopeUI>();
  catalogue.Add<MobIndicatorViewModel>();
  catalogue.Add<MobsIndicatorManager>();
  catalogue.Add<UINotificationQueue>();
  catalogue.Add<FloatingDamage>();
  catalogue.Add<BloodSplatAnimator>();
  catalogue.Add<BloodSplatters>();
  catalogue.Add<UIFX>();
  // End of battle: summary, rewards, death and score windows; the rewards popup and its rows are the
  // lobby economy's.
  RegisterLobbyEconomyClasses();
  catalogue.Add<BattleSummaryWindow>();
  catalogue.Add<FinalShotWindow>();
  catalogue.Add<MatchRewardsWindow>();
  catalogue.Add<ConditionalRewardViewModel>();  // the rewards window's condition cards
  catalogue.Add<Platform::GrayscaleEffect>();   // the cards' step rows
  catalogue.Add<Platform::Animation>();         // and their "Taken" animation
  catalogue.Add<Lumora::UI::DeathWindow>();
  catalogue.Add<StatsWindow>();
  catalogue.Add<DeathMatchStatsWindow>();
  catalogue.Add<TeamDeathMatchStatsWindow>();
  catalogue.Add<LastStandStatsWindow>();
  // The game menu prototype.
  catalogue.Add<HeroTab>();
  catalogue.Add<CraftTab>();
  catalogue.Add<BackpackTab>();
  catalogue.Add<GameMenuWindow>();
  InstallBattleHud();
}

}  // namespace Korvane::View::UI
