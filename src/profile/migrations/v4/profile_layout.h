// Profile layout 4, frozen: the player profile as the game stored it while 4 was the current layout,
// read only to upgrade an old file; its contract draw serves the conversion from layout 3. Plain value
// records; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "framework/store_ptr.h"
#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"
#include "profile/migrations/layout/early_sections.h"
#include "profile/migrations/layout/nine_section_profile.h"
#include "profile/migrations/layout/old_profile_storage.h"
#include "profile/migrations/layout/shared_sections.h"
#include "profile/store/loot_reward.h"

namespace Korvane::GDI::Quests {
enum class EQuestGroup : std::uint8_t;
}

namespace Korvane::Lobby::Core::Profile::Update::V4 {

using Lumora::AsyncApi::ISerializer;

inline constexpr std::uint16_t LayoutVersion = 4;

using InfoStore = Layout::InfoStoreT<LayoutVersion>;
using StatsStore = Layout::StatsStoreT<LayoutVersion>;
using ResourcesStore = Layout::ResourcesStoreT<LayoutVersion>;
using SyncStore = Layout::SyncStoreT<LayoutVersion>;
using QuestData = Layout::QuestData;
using ContractsPackData = Layout::ContractsPackData;
using MatchStore = Layout::MatchStoreT<LayoutVersion>;
using MatchData = Layout::MatchData;

using ELootBoxType = Layout::ELootBoxType;
using LootStore = Layout::LootStoreT<LayoutVersion>;
using WeaponData = Layout::WeaponData;
using WeaponItem = Layout::WeaponItem;
using ArsenalStore = Layout::ArsenalStoreT<LayoutVersion>;
using UniversalStore = Layout::UniversalStore;
using CharactersStore = Layout::CharactersStoreT<LayoutVersion>;
using Layout::BarrelSlot;
using Layout::BipodSlot;
using Layout::BodySlot;
using Layout::MagazineSlot;
using Layout::ScopeSlot;
using Layout::StockSlot;
using Layout::TriggerSlot;

struct QuestsStore : Layout::QuestsStoreT<LayoutVersion> {
  // Both reset times from now and six fresh conditions in each pack.
  void SetupFreshProfileState();
  // The next Monday and the next day, 04:00 UTC.
  static Lumora::DateTime NearMondayTime();
  static Lumora::DateTime TomorrowTime();
  // Clears the pack (score and claims too with all) and draws six conditions.
  static void Reset(ContractsPackData& pack, GDI::Quests::EQuestGroup group, bool all);
  // Draws a condition of the slot's complexity that no active slot of the pack holds; the draws are
  // bounded, and with too few enabled conditions one already held is taken and logged.
  static void ResetCondition(ContractsPackData& pack, GDI::Quests::EQuestGroup group, std::uint8_t index);
  friend bool operator==(const QuestsStore&, const QuestsStore&) = default;
};

using PlayerProfile =
    Layout::NineSectionProfile<LayoutVersion, InfoStore, StatsStore, ResourcesStore, LootStore, SyncStore,
                               ArsenalStore, CharactersStore, QuestsStore, MatchStore>;

template <class TSerializer>
using ProfileStorageDisk = Layout::OldProfileStorageDisk<PlayerProfile, TSerializer>;

}  // namespace Korvane::Lobby::Core::Profile::Update::V4
