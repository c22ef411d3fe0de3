// What the progression screens (profile, ranks, level progress, unlocks, contracts, leaderboards) read
// alike: the design data and its toggles, the icon catalogue, the localiser, the main camera, and the
// minimal reward-row binding they show loot through. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/loot_info.h"

namespace Platform {
class Camera;
class GameObject;
}  // namespace Platform
namespace Lumora::Binding {
class BindableDataStore;
}
namespace Korvane::GDI {
class GDInfo;
class FeatureTogglesGdInfoSection;
}  // namespace Korvane::GDI

namespace Korvane::View::UI {

class Lobby;
struct UIInfo;

namespace Progression {

const GDI::GDInfo* Info();
// The toggles of the design data; a default (all off) section without design data.
const GDI::FeatureTogglesGdInfoSection& Toggles();
// Null while the game view has no item views.
const UIInfo* Icons();
// The key itself without a localiser.
std::string Localize(const std::string& key);
Platform::Camera* MainCamera(const Platform::GameObject& near);

// Bit 11 of the culling mask: the lobby characters' layer.
constexpr std::int32_t CharactersLayerBit = 0x800;

// One reward row of these screens: the reward view model on the row's object when it has one; else a
// data store on it (added when missing) gets "RewardPacked" (the packed item), "RewardType", "Value" and
// "IsEmpty" and is rebound. Null row objects are skipped.
void SetupRewardRow(Platform::GameObject* row, const GDI::Loot::LootItem& item);

// The lobby's loot-box information window on a box, with the label state "items in loot box"; a window
// field that is not the information window itself is opened with the item as its history data.
void OpenLootInfo(Lobby& lobby, const GDI::Loot::LootItem& box);

}  // namespace Progression
}  // namespace Korvane::View::UI
