// The one list of battle-world classes that scenes and prefabs may name; call once at start-up (main
// thread). Idempotent.
#pragma once

namespace Korvane::Battle {

void RegisterBattleWorldClasses();

}  // namespace Korvane::Battle
