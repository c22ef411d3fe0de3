// The loot-box requests of the profile server: timer slots, opening and speeding up boxes, push-reward
// boxes, shop boxes and the daily reward; and the analytics package of an opened box. Built per request;
// main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "profile/server/request_context.h"
#include "profile/store/loot_store.h"
#include "telemetry/analytics/pulsegrid_records_progression.h"

namespace Korvane::Profile::Controllers {

using Lumora::AsyncApi::ApiTask;

class LootController : public ControllerBase {
 public:
  explicit LootController(RequestContext context) : ControllerBase(std::move(context)) {}

  ApiTask BuySlot();
  ApiTask OpenBox(Store::ELootBoxType boxGroup, std::uint8_t boxIndex);
  // Only the paid form: the advertisement form carries no proof of the ad and is refused (Locked).
  ApiTask AccelerateBox(std::uint8_t boxIndex, bool isFull);
  // Only a push-notification reward box, once per box and daily boundary; else Locked.
  ApiTask AddBox(GDI::EntityType boxType);
  ApiTask BuyBox(GDI::EntityType boxType);
  ApiTask GetDailyReward();

  // The key of a box slot in analytics: uid bits 63-32, 31-16, 15-0, the slot's second value high byte
  // first, four zero bytes; the empty GUID for an empty slot.
  static Lumora::Guid LootboxKey(std::uint64_t uid, const Store::LootStore::BoxStore& box);
  // The opened-box event of the box as it was before opening; none (logged) when it cannot be built.
  std::optional<Integrations::PulsegridDataModel::LootboxOpenPackage> BuildOpenPackage(
      const Store::LootStore::BoxStore& box, const Loot::LootReward& reward) const;

 private:
  void ReportOpened(const Store::LootStore::BoxStore& box, const Loot::LootReward& reward) const;
};

}  // namespace Korvane::Profile::Controllers
