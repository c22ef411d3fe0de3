// The one list of battle-presentation classes that scenes and prefabs may name; call once at start-up
// (main thread). Idempotent.
#pragma once

namespace Korvane::View {

void RegisterBattleViewClasses();

}  // namespace Korvane::View
