// The feature-toggle read of the contract packs, kept apart so the quests code needs only this one
// dependency on the small settings.
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"

namespace Korvane::GDI::Quests {

// One common pack for every location when either contracts toggle of the current design data is on.
bool UseCommonContractPack() {
  const GDInfo* info = GDInfo::Internal::InfoRef;
  const FeatureTogglesGdInfoSection* toggles = info ? info->FeatureToggles() : nullptr;
  return toggles && (toggles->Lobby_ContractsCommonLine || toggles->Lobby_ContractsCommon);
}

}  // namespace Korvane::GDI::Quests
