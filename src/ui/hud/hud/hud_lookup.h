// Lookups the HUD's widgets share: the main local player's battle window manager (the battle view's main
// player UI or, without a live battle view (tools, tests), the one the widget sits in), and a match's
// design data found without a log line for an id it lacks. Main thread only.
#pragma once

namespace Platform {
class Component;
}
namespace Korvane::GDI {
struct EntityType;
}
namespace Korvane::GDI::Matches {
class MatchInfo;
}

namespace Korvane::View::UI {

class PlayerUI;

PlayerUI* MainPlayerUI(const Platform::Component& widget);
// The match of the current design data; null for the empty id or one the data lacks.
const GDI::Matches::MatchInfo* FindMatchInfo(GDI::EntityType id);

}  // namespace Korvane::View::UI
