// How the profile controllers describe things in analytics events: a loot item as a reward row, and the
// registered name of an enumeration value. Stateless; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "framework/config/guid.h"
#include "gamedata/entity_type.h"
#include "gamedata/loot_info.h"
#include "gamedata/owned_items.h"
#include "platform/type_catalogue_enum.h"
#include "telemetry/analytics/pulsegrid_records_progression.h"

namespace Korvane::Lobby::Core {

struct AnalyticHelper {
  AnalyticHelper() = delete;

  // An item of reward type None gives the empty row; a resource item is named by its resource kind.
  static Integrations::PulsegridDataModel::Lootbox::Reward GetReward(const GDI::Loot::LootItem& lootRecord,
                                                                     Lumora::Guid itemKey,
                                                                     Lumora::Guid eventGuid,
                                                                     Lumora::Guid advertisingId,
                                                                     Lumora::Guid session);

  // The registered name of the value; its number when it has none.
  template <class E>
  static std::string EnumName(E value) {
    RegisterEnums();
    const auto raw = static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
    const ::Platform::EnumType* type = ::Platform::EnumCatalogue::Of<E>();
    return type != nullptr ? type->Format(raw) : std::to_string(raw);
  }

 private:
  static void RegisterEnums();
};

}  // namespace Korvane::Lobby::Core
