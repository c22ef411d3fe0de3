#include "view/battle/world/battle_view_classes.h"

#include "battle/world/battle_world_classes.h"
#include "platform/component.h"
#include "view/battle/weapons/breakable_glass.h"

namespace Korvane::View {

void RegisterBattleViewClasses() {
  static const bool registered = [] {
    Battle::RegisterBattleWorldClasses();  // colliders and the map pieces views sit on
    auto& catalogue = Platform::ComponentCatalogue();
    catalogue.Add<Shooting::BreakableGlass>();
    return true;
  }();
  (void)registered;
}

}  // namespace Korvane::View
