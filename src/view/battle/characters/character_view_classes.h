// Registers the character views' components and the mesh and material asset kinds their skins load.
#pragma once

namespace Korvane::View {

// Idempotent; part of RegisterBattleViewClasses.
void RegisterCharacterViewClasses();

}  // namespace Korvane::View
