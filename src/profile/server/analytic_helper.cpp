// Analytics descriptions of loot items.
#include "profile/server/analytic_helper.h"

#include "gamedata/quests_info.h"

namespace Korvane::Lobby::Core {

void AnalyticHelper::RegisterEnums() {
  // A static local is initialised once, so the registrations run on the first call and later calls
  // skip them.
  static const bool registered = [] {
    GDI::RegisterEntityTypeEnums();
    GDI::RegisterItemEnums();
    GDI::Quests::RegisterQuestEnums();
    return true;
  }();
  (void)registered;
}

Integrations::PulsegridDataModel::Lootbox::Reward AnalyticHelper::GetReward(
    const GDI::Loot::LootItem& lootRecord, Lumora::Guid itemKey, Lumora::Guid eventGuid,
    Lumora::Guid advertisingId, Lumora::Guid session) {
  if (lootRecord.Reward == GDI::Loot::RewardType::None) return {};
  // The Guids share one type, so the compiler cannot catch a swap: the row takes session before
  // advertisingId, the reverse of this method's parameters.
  Integrations::PulsegridDataModel::Lootbox::Reward reward(itemKey, eventGuid, session, advertisingId,
                                                           lootRecord.EntityType, lootRecord.Value);
  // Other reward types keep the EntityName the constructor left.
  if (lootRecord.Reward == GDI::Loot::RewardType::Resource)
    reward.EntityName = EnumName(lootRecord.Resource());
  return reward;
}

}  // namespace Korvane::Lobby::Core
