// Special offers of the loot section: choosing an offer on a trigger event and buying a shop box.
// Main thread.
#include <string>
#include <vector>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/loot_store.h"
#include "profile/store/profile_common.h"
#include "profile/store/stats_store.h"

namespace Korvane::Profile::Store {

namespace {

using GDI::Loot::ShopLootBoxInfo;

// The filters are joined by AND, so the first one that fails rejects the offer. The series limits
// are inclusive: a Count of 3 passes at a series of 3 and fails at 2. A filter of a type not
// tested here has no effect.
bool PassesFilters(const ShopLootBoxInfo& offer, const LootStore::Sections& sections,
                   GDI::EntityType tempWeaponOver) {
  const auto* ext = dynamic_cast<const GDI::Loot::ShopLootBoxInfoExtSpecialOffer*>(offer.Extension.get());
  // An offer without the special-offer extension carries no filters and passes.
  if (ext == nullptr) return true;
  for (const auto& filter : ext->Filters) {
    if (const auto* lose = dynamic_cast<const GDI::Loot::SpecialOfferFilterLoseSequence*>(filter.get())) {
      if (lose->Count > sections.Stats.CurrentLoseSeries) return false;
    } else if (const auto* noMvp =
                   dynamic_cast<const GDI::Loot::SpecialOfferFilterNoMvpFewTimes*>(filter.get())) {
      if (noMvp->Count > sections.Stats.CurrentNoMvpSeries) return false;
    } else if (const auto* over =
                   dynamic_cast<const GDI::Loot::SpecialOfferFilterTempWeaponOver*>(filter.get())) {
      // None is ruled out first, so an event without a weapon cannot match a filter whose own
      // TempWeapon is None.
      if (tempWeaponOver == GDI::EntityType::None || tempWeaponOver != over->TempWeapon) return false;
    } else if (const auto* exist =
                   dynamic_cast<const GDI::Loot::SpecialOfferFilterWeaponExist*>(filter.get())) {
      const std::uint8_t index = exist->Weapon.Element();
      // The range test must stand before WeaponExists, which is then called only with
      // 1..WeaponsCount - 1; element 0 counts as not owned.
      if (index < 1 || index >= ArsenalStore::WeaponsCount || !sections.Arsenal.WeaponExists(index))
        return false;
    }
  }
  return true;
}

}  // namespace

// Collects the offers that may be granted now, draws one and places it through AddLootBox. Nothing
// in the profile changes before that last step, so a false result or an unknown trigger leaves it
// as it was.
bool LootStore::TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType eventType, Sections sections,
                                   GDI::EntityType tempWeaponOver) {
  const GDI::Loot::LootGdInfoSection* section = CurrentInfo().Loot();
  if (section == nullptr) throw Lumora::InvalidOperationException("The design data has no loot section");
  const std::vector<const ShopLootBoxInfo*>* offers = nullptr;
  switch (eventType) {
    case GDI::Loot::ESpecialOfferTriggerType::OnLaunchGame:
      offers = &section->SpecialOffersOnLaunchGame();
      break;
    case GDI::Loot::ESpecialOfferTriggerType::OnBattleEnd:
      offers = &section->SpecialOffersOnBattleEnd();
      break;
    default:
      throw Lumora::ArgumentOutOfRangeException(
          "eventType", "Trigger " + std::to_string(static_cast<int>(eventType)) + " is out of range");
  }
  std::vector<const ShopLootBoxInfo*> candidates;
  for (const ShopLootBoxInfo* offer : *offers) {
    if (offer == nullptr || offer->IsInApp()) continue;
    // Drops an offer that cannot be placed, for example one already running, so the draw is not
    // spent on it.
    if (!IsLootBoxCanBeAdded(offer->Type(), sections.Stats, sections.Arsenal, sections.Characters)) continue;
    if (PassesFilters(*offer, sections, tempWeaponOver)) candidates.push_back(offer);
  }
  // Must leave before the draw, which needs a count of at least 1.
  if (candidates.empty()) return false;
  const ShopLootBoxInfo* chosen = candidates[static_cast<std::size_t>(
      Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(candidates.size())))];
  AddLootBox(chosen->Type(), sections);
  return true;
}

// Makes the same tests as BuyShopLootBox but answers false where that one throws.
bool LootStore::CanBuyShopLootBox(GDI::EntityType box) const {
  const auto* info = dynamic_cast<const ShopLootBoxInfo*>(box.Info());
  if (info == nullptr) return false;
  if (info->ShopLootBoxType != GDI::Loot::EShopLootBoxType::SpecialOffer) return true;
  return IsSpecialOfferRunning(box);
}

Loot::LootReward LootStore::Internal::BuyShopLootBox(LootStore& loot, GDI::EntityType box,
                                                     Sections sections) {
  const auto* info = dynamic_cast<const ShopLootBoxInfo*>(box.Info());
  if (info == nullptr)
    throw Lumora::ArgumentException("Loot box " + box.ToString() + " is not a shop box", "box");
  if (info->ShopLootBoxType == GDI::Loot::EShopLootBoxType::SpecialOffer) {
    // Only a running offer opens: an expired, used or never offered one would be a purchase of nothing
    // the shop showed.
    std::uint8_t index = 0;
    // Both tests are needed: the first proves time is left, the second fills index, which means
    // nothing until it returns true.
    if (!loot.IsSpecialOfferRunning(box) || !loot.TryFindSpecialOfferBoxIndex(box, index)) {
      throw Lumora::ArgumentException("Special offer " + box.ToString() + " is not running", "box");
    }
    // Opening by slot index, not by a loose record, lets the purchase end the slot's time, so the
    // same offer cannot be bought twice.
    return loot.OpenBox(ELootBoxType::SpecialOffer, index, sections);
  }
  // Other shop boxes have no slot. A temporary record with the design's reward count is opened and
  // then dropped.
  BoxStore record;
  record.Type = box;
  record.SetRewardsCount(info->RewardsCount);
  return loot.OpenBox(record, sections);
}

}  // namespace Korvane::Profile::Store
