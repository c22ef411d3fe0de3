// Component catalogue entries of the battle HUD; see hud_classes.h.
#include "ui/hud/hud_classes.h"

#include "platform/type_catalogue.h"
#include "ui/hud/hud/game_mode_views.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/mob_indicators.h"
#include "ui/hud/hud/scope_ui.h"
#include "ui/hud/hud/small_displays.h"
#include "ui/hud/map/battle_map_view.h"
#include "ui/hud/map/compass.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/world_ui.h"
// Last: its namespace hides Korvane::Battle from the headers after it.
#include "ui/hud/map/radar.h"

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
}

}  // namespace Korvane::View::UI
