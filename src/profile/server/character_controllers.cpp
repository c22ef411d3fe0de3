// Character and resources controllers.
#include "profile/server/character_controllers.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/skins_info.h"
#include "integrations/tracegrid.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"

namespace Korvane::Profile::Controllers {

namespace {

using GDI::Perks::BuffKind;
using Lumora::AsyncApi::EMessageStatus;
using Store::ArsenalStore;

// Two separate index ranges are valid, owned weapons and temporary slots, each with its own test.
// An index in neither range falls through to false.
bool IsEquippableWeapon(const ArsenalStore& arsenal, std::uint8_t index) {
  if (index >= 1 && index < ArsenalStore::WeaponsCount) {
    return arsenal.WeaponExists(index) && arsenal.GetWeaponItem(index).Exists();
  }
  if (index >= ArsenalStore::TempWeaponStartIndex &&
      index < ArsenalStore::TempWeaponStartIndex + ArsenalStore::TempWeaponsCount) {
    const ArsenalStore::TempWeapon temp = arsenal.GetTempWeapon(index);
    // A filled slot is not enough: a temporary weapon with 0 uses left cannot be equipped.
    return temp.Weapon.Type() != GDI::EntityType::None && temp.Weapon.Exists() && temp.UseCount() > 0;
  }
  return false;
}

}  // namespace

// [SECTION] CharacterController

ApiTask CharacterController::ResetAllPerks() {
  return Answer(EMessageStatus::Locked);
}

ApiTask CharacterController::UpgradePerk(std::uint8_t) {
  return Answer(EMessageStatus::Locked);
}

ApiTask CharacterController::EquipWeapon(std::uint8_t index) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  // An unowned index would arm the player with a weapon never bought; 253..255 fail every battle result.
  if (!IsEquippableWeapon(profile.Arsenal(), index)) return Answer(EMessageStatus::IncorrectArguments);
  // Ownership stays as it was and only the choice changes, so Characters is the one section to
  // save and push.
  profile.CharactersMut().EquippedWeaponIndex = index;
  Save({ESection::Characters});
  Push({ESection::Characters});
  return Answer(EMessageStatus::Ok);
}

ApiTask CharacterController::EquipWear(GDI::EntityType wear) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  // An entity that is not armour is answered with a status here, whereas BuyWear throws for it.
  const auto* info = dynamic_cast<const GDI::EquipmentInfo*>(wear.Info());
  if (info == nullptr) return Answer(EMessageStatus::IncorrectArguments);
  std::uint8_t level = 0;
  try {
    level = profile.ArsenalMut().Wear(wear);
  } catch (const Lumora::Exception&) {
    return Answer(EMessageStatus::IncorrectArguments);  // a slot the arsenal has no entry for
  }
  // Level 0 means the piece was never bought, as BuyWear raises it to 1 on the first purchase.
  if (level == 0) return Answer(EMessageStatus::IncorrectArguments);
  // The subcategory picks the body slot and the element picks the piece worn in it.
  profile.CharactersMut().SetEquippedWear(static_cast<GDI::EWear>(info->Type().SubCategory()),
                                          wear.Element());
  Save({ESection::Characters});
  Push({ESection::Characters});
  return Answer(EMessageStatus::Ok);
}

ApiTask CharacterController::BuySkin(GDI::EntityType skin, bool useCards) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  const auto* info = dynamic_cast<const GDI::Entities::SkinInfo*>(skin.Info());
  if (info == nullptr)
    throw Lumora::ArgumentException("Skin " + skin.ToString() + " has no design item", "skin");
  const Store::StatsStore& stats = profile.Stats();
  // Both locks must be met, unlike weapons and armour, where a single stat decides. A player of
  // sufficient level but too low a rank still gets Locked.
  if (stats.Level() < info->LevelLock() || stats.Rank() < info->RankLock())
    return Answer(EMessageStatus::Locked);
  // An amount of 0 means the skin is not sold that way; paying it would hand the skin over free.
  if ((useCards ? info->CardsPrice() : info->MoneyPrice()).Amount == 0) {
    Lumora::Utils::Logger::Debug::LogError("[CharacterController] - BuySkin: " + skin.ToString() +
                                           " has no " + (useCards ? "card" : "money") + " price");
    return Answer(EMessageStatus::IncorrectArguments);
  }
  if (useCards) {
    if (!Resources().CanPayPrice(info->CardsPrice(), skin, profile.Characters())) {
      return Answer(EMessageStatus::NotEnoughResources);
    }
  } else if (!Resources().TrySpend(info->MoneyPrice())) {
    return Answer(EMessageStatus::NotEnoughResources);
  }
  // The purchase is recorded before the skin is put on. The result of TryEquipSkin is not checked,
  // so the answer is Ok even if the skin could not be equipped.
  profile.CharactersMut().BuySkin(skin);
  profile.CharactersMut().TryEquipSkin(skin);
  Save({ESection::Characters, ESection::Resources});
  Push({ESection::Resources, ESection::Characters});
  return Answer(EMessageStatus::Ok);
}

ApiTask CharacterController::EquipSkin(GDI::EntityType skin) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  // The attempt is both the check and the change. When it fails, nothing is saved or pushed.
  if (!profile.CharactersMut().TryEquipSkin(skin)) return Answer(EMessageStatus::IncorrectArguments);
  Save({ESection::Characters});
  Push({ESection::Characters});
  return Answer(EMessageStatus::Ok);
}

// [SECTION] ResourcesController

ApiTask ResourcesController::BuyConsumable(GDI::EntityType pack) {
  Profile();
  ClientApi();
  // The kind is reached in two steps: the pack names a consumable, and that consumable's settings
  // hold the kind. A break in either step throws before anything is paid.
  const auto* info = dynamic_cast<const GDI::Perks::Consumables::ConsumablePackInfo*>(pack.Info());
  if (info == nullptr)
    throw Lumora::ArgumentException("Pack " + pack.ToString() + " has no design item", "pack");
  const auto* settings =
      dynamic_cast<const GDI::Perks::Consumables::ConsumableSettings*>(info->Consumable.Info());
  if (settings == nullptr) {
    throw Lumora::ArgumentException("Pack " + pack.ToString() + " gives no consumable", "pack");
  }
  Store::ResourcesStore& resources = Resources();
  std::int32_t current = 0;
  // Besides reading the matching stock, the switch rejects every other kind before payment. The
  // two-way choices further down depend on this: whatever is not ExplosiveAmmo there must be
  // Medkit.
  switch (settings->Kind) {
    case BuffKind::ExplosiveAmmo:
      current = resources.ConsumableAmmoKit();
      break;
    case BuffKind::Medkit:
      current = resources.ConsumableMedKit();
      break;
    default:
      throw Lumora::ArgumentOutOfRangeException("kind", "Consumable kind is not sold");
  }
  // This has to come before TrySpend, so that a player already at the cap is not charged. A full
  // stock and a lack of money give the same status.
  if (current >= Store::ResourcesStore::ConsumablesCap) return Answer(EMessageStatus::NotEnoughResources);
  if (!resources.TrySpend(info->Price)) return Answer(EMessageStatus::NotEnoughResources);
  if (settings->Kind == BuffKind::ExplosiveAmmo) {
    // The pack's count is added to the stock read before payment: holding 3 and buying a pack of 5
    // sets 8.
    resources.SetConsumableAmmoKitMut(current + info->Count);
  } else {
    resources.SetConsumableMedKitMut(current + info->Count);
  }
  Save({ESection::Resources});
  Push({ESection::Resources});
  // The purchase is counted only after it has been saved and pushed, so refused requests never
  // reach the metric. Without an agent this step is skipped.
  if (_agent != nullptr) {
    _agent->Increment(
        settings->Kind == BuffKind::ExplosiveAmmo ? "BuyCons.type:ExplosiveAmmo" : "BuyCons.type:Medkit", 1);
  }
  return Answer(EMessageStatus::Ok);
}

}  // namespace Korvane::Profile::Controllers
