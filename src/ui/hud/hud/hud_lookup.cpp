// The HUD's shared lookups; see hud_lookup.h.
#include "ui/hud/hud/hud_lookup.h"

#include "game/game_view.h"
#include "game/game_view_hooks.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"

namespace Korvane::View::UI {

// Resolves two things for the HUD's widgets and answers with null where nothing fits. A world
// whose main player UI is of another class fails the cast and leads to the parent search, just as
// a missing world does.
PlayerUI* MainPlayerUI(const Platform::Component& widget) {
  if (const IGameWorldView* world = GameView::World())
    if (auto* main = dynamic_cast<PlayerUI*>(world->MainPlayerUI())) return main;
  return widget.gameObject()->GetComponentInParent<PlayerUI>();
}

const GDI::Matches::MatchInfo* FindMatchInfo(GDI::EntityType id) {
  const GDI::GDInfo* info = BattleUI::Context().Info();
  GDI::TypeInfo* item = nullptr;
  // An empty id is turned away before TryGet, and item is used only after TryGet succeeded.
  if (info == nullptr || id.RawUid() == 0 || !info->TryGet(id, item)) return nullptr;
  return dynamic_cast<const GDI::Matches::MatchInfo*>(item);
}

}  // namespace Korvane::View::UI
