// Resources section: caps, price checks and spends, adds and the stored layout. Main thread.
#include "profile/store/resources_store.h"

#include <algorithm>
#include <string>

#include "framework/errors.h"
#include "gamedata/perk_settings.h"
#include "gamedata/price.h"
#include "gamedata/weapon_info.h"
#include "messaging/serializer.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Store {

namespace {

// Keeps the player's balances within their caps and decides whether a price can be paid. The plain
// check and spend pick a balance by currency; the overloads taking a weapon or a skin handle that
// card currency and pass any other on to them. Cards live in the arsenal and characters sections,
// and of these only weapon cards are spent here. Additions are summed in 64 bits before the cap,
// and loading goes through the clamping setters, so stored values above a cap are cut on the way
// in.
[[noreturn]] void ThrowType(int value) {
  throw Lumora::ArgumentOutOfRangeException("type", "Unsupported type " + std::to_string(value));
}

// The 64-bit parameter matters: 9,000,000 + 4,294,000,000 would wrap in 32 bits to 8,032,704,
// below the cap, and the minimum would not notice. The cast back loses nothing, as the result is
// at most cap.
std::uint32_t Capped(std::uint64_t value, std::uint32_t cap) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, cap));
}

// Throws when the weapon has no design item, which is how the card operations refuse unknown
// weapons.
std::uint8_t WeaponTier(GDI::EntityType weapon) {
  return RequireWeaponInfo(weapon).Tier;
}

// Cards of the paying weapon plus the maxed weapons of its tier, the paying weapon once.
std::int64_t AvailableWeaponCards(GDI::EntityType weapon, const ArsenalStore& arsenal) {
  const std::uint8_t tier = WeaponTier(weapon);
  const GDI::WeaponItem own = arsenal.GetWeaponItem(weapon.Element());
  // The tier sum also contains the paying weapon if it is maxed, so its cards may be in here twice
  // until the next step.
  std::int64_t cards = own.Data().Cards() + static_cast<std::int64_t>(arsenal.ComputeCardsForTier(tier));
  // Takes the duplicate out under the same conditions that put it in the tier sum. A maxed weapon
  // with 40 cards gives 40 + 40 - 40 = 40; one that is not maxed was added once and is left alone.
  if (own.Exists() && own.IsBodyMaxed() && RequireWeaponInfo(own.Type()).Tier == tier)
    cards -= own.Data().Cards();
  return cards;
}

}  // namespace

// The cap constant is signed, so the type of the minimum is named explicitly.
void ResourcesStore::SetSoftMoneyMut(std::uint32_t value) {
  _softMoney = std::min<std::uint32_t>(value, SoftMoneyCap);
}

void ResourcesStore::SetHardMoneyMut(std::uint32_t value) {
  _hardMoney = std::min<std::uint32_t>(value, HardMoneyCap);
}

void ResourcesStore::SetWexelMut(std::uint16_t value) {
  _wexel = std::min(value, WexelCap);
}

// Takes a signed value so that a negative one becomes 0; as an unsigned argument, -5 would turn
// into a huge number and end at the cap.
void ResourcesStore::SetConsumableMedKitMut(std::int32_t value) {
  _consumableMedKit = static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, ConsumablesCap));
}

void ResourcesStore::SetConsumableAmmoKitMut(std::int32_t value) {
  _consumableAmmoKit = static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, ConsumablesCap));
}

void ResourcesStore::SetConsumableDroneMut(std::int32_t value) {
  _consumableDrone = static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, ConsumablesCap));
}

bool ResourcesStore::CanPayPrice(const GDI::Loot::Price& price) const {
  const std::uint32_t amount = price.Amount;
  switch (const GDI::ECurrency currency = price.Curr()) {
    case GDI::ECurrency::MoneySoft:
      // A balance equal to the price is enough, here and for the other currencies, so a price of 0
      // can be paid from an empty balance.
      return _softMoney >= amount;
    case GDI::ECurrency::MoneyHard:
      return _hardMoney >= amount;
    case GDI::ECurrency::MoneyWexel:
      return _wexel >= amount;
    case GDI::ECurrency::PointsQuality:
      return _qualityPoints >= amount;
    case GDI::ECurrency::PointsPerk:
      return _perkPoints >= amount;
    case GDI::ECurrency::PointsTech:
      return _techPoints >= amount;
    case GDI::ECurrency::CardsWeapon:
      // Cards cannot be counted without an arsenal, so the answer is no, even for an amount of 0.
      // The plain spend throws for the same currency.
      return false;
    default:
      if (static_cast<int>(currency) == 3) return false;  // RealMoney
      ThrowType(static_cast<int>(currency));
  }
}

bool ResourcesStore::CanPayPrice(const GDI::Loot::Price& price, GDI::EntityType weapon,
                                 const ArsenalStore& arsenal) const {
  if (price.Curr() != GDI::ECurrency::CardsWeapon) return CanPayPrice(price);
  // The available cards are a signed 64-bit number, so the unsigned amount is widened and compared
  // without a sign problem.
  return price.Amount <= AvailableWeaponCards(weapon, arsenal);
}

bool ResourcesStore::CanPayPrice(const GDI::Loot::Price& price, GDI::EntityType skin,
                                 const CharactersStore& characters) const {
  if (price.Curr() != GDI::ECurrency::CardsSkin) return CanPayPrice(price);
  return price.Amount <= characters.GetSkinData(skin).SkinCardsCount();
}

bool ResourcesStore::TrySpend(const GDI::Loot::Price& price) {
  const std::uint32_t amount = price.Amount;
  // One body for 16-bit and 32-bit balances. The comparison comes first, so the subtraction cannot
  // go below zero and the result fits the balance's own type.
  auto spend = [amount](auto& balance) {
    if (balance < amount) return false;
    balance = static_cast<std::remove_reference_t<decltype(balance)>>(balance - amount);
    return true;
  };
  switch (const GDI::ECurrency currency = price.Curr()) {
    case GDI::ECurrency::MoneySoft:
      return spend(_softMoney);
    case GDI::ECurrency::MoneyHard:
      return spend(_hardMoney);
    case GDI::ECurrency::MoneyWexel:
      return spend(_wexel);
    case GDI::ECurrency::PointsQuality:
      return spend(_qualityPoints);
    case GDI::ECurrency::PointsPerk:
      return spend(_perkPoints);
    case GDI::ECurrency::PointsTech:
      return spend(_techPoints);
    default:
      if (static_cast<int>(currency) == 3) return false;  // RealMoney
      ThrowType(static_cast<int>(currency));
  }
}

bool ResourcesStore::TrySpend(const GDI::Loot::Price& price, GDI::EntityType weapon, ArsenalStore& arsenal) {
  if (price.Curr() != GDI::ECurrency::CardsWeapon) return TrySpend(price);
  // Uses the same count as the price check, so a payment that the check refuses never starts the
  // walk.
  if (!CanPayPrice(price, weapon, arsenal)) return false;
  // Walk a copy and commit only a whole payment.
  ArsenalStore paid = arsenal;
  std::uint32_t remaining = price.Amount;
  // Takes what the weapon has, up to what is still owed. Since taken is at most the card count,
  // the difference fits the 8-bit field.
  auto take = [&remaining](GDI::WeaponData& data) {
    const std::uint32_t taken = std::min<std::uint32_t>(data.Cards(), remaining);
    data.SetCards(static_cast<std::uint8_t>(data.Cards() - taken));
    remaining -= taken;
  };
  const std::uint8_t own = weapon.Element();
  // The paying weapon gives its cards first and need not be maxed, unlike the others.
  take(paid.Weapon(own));
  const std::uint8_t tier = WeaponTier(weapon);
  // Starts at index 1, so entry 0 never pays, and stops as soon as nothing is owed, which leaves
  // later weapons untouched.
  for (std::int32_t i = 1; i < ArsenalStore::WeaponsCount && remaining != 0; ++i) {
    if (i == own) continue;  // already taken from
    const GDI::WeaponItem item = paid.GetWeaponItem(i);
    // The order of the tests matters: an entry without a weapon is skipped before its type is
    // looked up, as that lookup throws for a type without a design item.
    if (!item.Exists() || !item.IsBodyMaxed() || RequireWeaponInfo(item.Type()).Tier != tier) continue;
    take(paid.Weapon(i));
  }
  // The copy is dropped here, so the caller's arsenal stays unchanged even though the walk has
  // already emptied weapons in the copy.
  if (remaining != 0) return false;
  arsenal = paid;
  return true;
}

bool ResourcesStore::TryAdd(GDI::EResource kind, std::uint32_t amount) {
  // Widens the 16-bit counter before adding. With a cap of 65535 or less the result always fits
  // back.
  auto add16 = [amount](std::uint16_t& counter, std::uint32_t cap) {
    counter = static_cast<std::uint16_t>(Capped(std::uint64_t{counter} + amount, cap));
  };
  switch (kind) {
    case GDI::EResource::MoneySoft:
      _softMoney = Capped(std::uint64_t{_softMoney} + amount, SoftMoneyCap);
      break;
    case GDI::EResource::MoneyHard:
      _hardMoney = Capped(std::uint64_t{_hardMoney} + amount, HardMoneyCap);
      break;
    case GDI::EResource::MoneyWexel:
      add16(_wexel, WexelCap);
      break;
    case GDI::EResource::PointsQuality:
      add16(_qualityPoints, 65535);
      break;
    case GDI::EResource::PointsPerk:
      add16(_perkPoints, 65535);
      break;
    case GDI::EResource::PointsTech:
      add16(_techPoints, 65535);
      break;
    case GDI::EResource::ConsumableMedKit:
      add16(_consumableMedKit, ConsumablesCap);
      break;
    case GDI::EResource::ConsumablePiercingAmmo:
      add16(_consumableAmmoKit, ConsumablesCap);
      break;
    case GDI::EResource::ConsumableDrones:
      add16(_consumableDrone, ConsumablesCap);
      break;
    default:
      ThrowType(static_cast<int>(kind));
  }
  return true;
}

std::uint16_t ResourcesStore::GetConsumableCount(GDI::Perks::BuffKind kind) const {
  switch (kind) {
    case GDI::Perks::BuffKind::Medkit:
      return _consumableMedKit;
    // The same counter goes by several names: adding ConsumablePiercingAmmo fills it, and it is
    // stored as ConsumableArmorPiercing.
    case GDI::Perks::BuffKind::ExplosiveAmmo:
      return _consumableAmmoKit;
    case GDI::Perks::BuffKind::Drones:
      return _consumableDrone;
    default:
      // Kinds without a counter answer 0 here, whereas adding an unsupported kind throws.
      return 0;
  }
}

void ResourcesStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align4();
  // Writes the current layout version and not the Version member, so a section loaded with another
  // version is stamped anew when saved. The fields follow the same order and widths as in Load;
  // change both together.
  s.SetUInt16("Version", ProfileLayoutVersion);
  s.SetUInt16("Wexel", _wexel);
  s.SetUInt32("HardMoney", _hardMoney);
  s.SetUInt32("SoftMoney", _softMoney);
  s.SetUInt16("PerkPoints", _perkPoints);
  s.SetUInt16("QualityPoints", _qualityPoints);
  s.SetUInt16("TechPoints", _techPoints);
  s.SetUInt16("SkinSchemesCharacter", _skinSchemesCharacter);
  s.SetUInt16("SkinSchemesWeapon", _skinSchemesWeapon);
  s.SetUInt16("ConsumableArmorPiercing", _consumableAmmoKit);
  s.SetUInt16("ConsumableMedKit", _consumableMedKit);
  s.SetUInt16("ConsumableDrone", _consumableDrone);
}

void ResourcesStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align4();
  Version = s.GetUInt16("Version");
  SetWexelMut(s.GetUInt16("Wexel"));
  SetHardMoneyMut(s.GetUInt32("HardMoney"));
  SetSoftMoneyMut(s.GetUInt32("SoftMoney"));
  // The points and skin schemes have no cap below 65535, so any stored 16-bit value is taken as it
  // is.
  _perkPoints = s.GetUInt16("PerkPoints");
  _qualityPoints = s.GetUInt16("QualityPoints");
  _techPoints = s.GetUInt16("TechPoints");
  _skinSchemesCharacter = s.GetUInt16("SkinSchemesCharacter");
  _skinSchemesWeapon = s.GetUInt16("SkinSchemesWeapon");
  SetConsumableAmmoKitMut(s.GetUInt16("ConsumableArmorPiercing"));
  SetConsumableMedKitMut(s.GetUInt16("ConsumableMedKit"));
  SetConsumableDroneMut(s.GetUInt16("ConsumableDrone"));
}

ResourcesStore ResourcesStore::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  ResourcesStore store;
  store.Load(serializer);
  return store;
}

}  // namespace Korvane::Profile::Store
