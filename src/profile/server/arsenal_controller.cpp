// Arsenal controller.
#include "profile/server/arsenal_controller.h"

#include <cmath>
#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/quests_info.h"
#include "gamedata/weapon_info.h"
#include "integrations/tracegrid.h"
#include "profile/server/analytic_helper.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Controllers {

namespace {

using GDI::EWeaponModule;
using Lumora::AsyncApi::EMessageStatus;
using Lumora::Utils::Logger::Debug;

// Index 0 and everything from WeaponsCount up fail. Callers test this before they use the index to
// reach a weapon slot in the arsenal.
constexpr bool IsOwnWeaponIndex(std::uint8_t index) {
  return index >= 1 && index < Store::ArsenalStore::WeaponsCount;
}

// A lock is met by equality: with a lock of 10, level 9 is locked and level 10 is not. Only the
// chosen stat counts, so a high level does not make up for a missing rank.
bool LockedFor(bool byRank, std::int32_t lock, const Store::StatsStore& stats) {
  return byRank ? stats.Rank() < lock : stats.Level() < lock;
}

const GDI::EquipmentInfo& RequireEquipmentInfo(GDI::EntityType piece) {
  // The cast gives null both for a piece without design data and for an entity of another kind, so
  // either one ends in the exception.
  const auto* info = dynamic_cast<const GDI::EquipmentInfo*>(piece.Info());
  if (info == nullptr) throw Lumora::ArgumentException("Armour " + piece.ToString() + " has no design item");
  return *info;
}

// The row of the per-tier table a tier reads: a tier past the table takes its last row, as the lobby
// does (logged).
std::uint8_t TierRow(std::uint8_t tier) {
  const auto* weapons = Store::CurrentInfo().Weapons();
  const std::size_t rows = weapons != nullptr ? weapons->TempWeaponsPerTier.size() : 0;
  // With no table at all the tier goes back unchanged and RequireTierData throws for it.
  // Otherwise, with 5 rows, tier 7 reads row 4.
  if (rows == 0 || tier < rows) return tier;
  Debug::LogError("[ArsenalController] - tier " + std::to_string(tier) +
                  " is past the temporary weapon table: its last entry is used");
  return static_cast<std::uint8_t>(rows - 1);
}

const GDI::WeaponsGdInfoSection::PerTierData& RequireTierData(std::uint8_t row) {
  const auto* weapons = Store::CurrentInfo().Weapons();
  // TierRow only brings the number into range. The row itself can still be unset, so it is tested
  // here before it is dereferenced.
  if (weapons == nullptr || row >= weapons->TempWeaponsPerTier.size() || !weapons->TempWeaponsPerTier[row]) {
    throw Lumora::IndexOutOfRangeException("[ArsenalController] no temporary weapon data for tier " +
                                           std::to_string(row));
  }
  return *weapons->TempWeaponsPerTier[row];
}

}  // namespace

void ArsenalController::Count(const std::string& metric) const {
  // Without an agent the metric is dropped, so purchases work the same in a server that has no
  // metrics.
  if (_agent != nullptr) _agent->Increment(metric, 1);
}

ApiTask ArsenalController::BuyWeapon(GDI::EntityType weapon, bool) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  const GDI::ShootTypeInfo& info = Store::RequireWeaponInfo(weapon);
  const std::uint8_t index = weapon.Element();
  // Buying again would wipe the weapon's upgrades and cards.
  if (!IsOwnWeaponIndex(index) || profile.Arsenal().WeaponExists(index)) {
    return Answer(EMessageStatus::IncorrectArguments);
  }
  if (LockedFor(info.AccessByRank, info.AccessLock(), profile.Stats())) return Answer(EMessageStatus::Locked);
  // Payment is the last check. A refusal placed after it would leave the player charged for
  // nothing.
  if (!Resources().TrySpend(info.Price(), weapon, profile.ArsenalMut())) {
    return Answer(EMessageStatus::NotEnoughResources);
  }
  GDI::WeaponData fresh;
  fresh.SetBodyLevel(1);
  // The whole slot is replaced by new data at body level 1, and the next line puts the weapon in
  // the player's hands at once.
  profile.ArsenalMut().Weapon(index) = fresh;
  profile.CharactersMut().EquippedWeaponIndex = index;
  Save({ESection::Arsenal, ESection::Resources, ESection::Characters});
  // The weapon itself reaches the client through SyncWeapon, which is why Arsenal is saved above
  // but not listed in the push below.
  ClientApi().SyncWeapon(GDI::WeaponItem(weapon, fresh, false));
  Push({ESection::Resources, ESection::Characters});
  Count("BuyWeapon.type" + std::to_string(index));
  return Answer(EMessageStatus::Ok);
}

ApiTask ArsenalController::BuyWear(GDI::EntityType wear) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  const GDI::EquipmentInfo& info = RequireEquipmentInfo(wear);
  // Level 0 stands for a piece not bought yet, so this one method handles both the first purchase
  // and each later upgrade.
  const std::uint8_t current = profile.ArsenalMut().Wear(wear);
  const bool arsenal20 = GDI::Arsenal20Enabled(Store::CurrentInfo());
  // The table clamps levels past its end: without this the last row would sell again and again.
  const std::int32_t maxLevel = arsenal20 ? info.UpgradeCount() - 1 : info.UpgradeCount();
  if (current >= maxLevel) return Answer(EMessageStatus::IncorrectArguments);
  // Both the lock and the price come from the level being bought, not from the one held.
  const GDI::EquipmentInfo::UpgradeInfo next = info.GetUpgradeInfo(current + 1);
  if (LockedFor(info.IsRanks(), next.AccessLock, profile.Stats()))
    return Answer(EMessageStatus::NotEnoughLevel);
  if (!Resources().TrySpend(info.GetUpgradePrice(next))) return Answer(EMessageStatus::NotEnoughResources);
  profile.ArsenalMut().Wear(wear) = static_cast<std::uint8_t>(current + 1);
  const auto kind = static_cast<GDI::EWear>(info.Type().SubCategory());
  // Only the first purchase puts the piece on, and only with arsenal20 off. Later upgrades leave
  // the equipped wear as the player chose it.
  if (current == 0 && !arsenal20) profile.CharactersMut().SetEquippedWear(kind, wear.Element());
  Save({ESection::Resources, ESection::Arsenal, ESection::Characters});
  Push({ESection::Resources, ESection::Arsenal, ESection::Characters});
  Count("BuyWear.kind" + std::to_string(static_cast<int>(kind)) + ".type" + std::to_string(wear.Element()));
  return Answer(EMessageStatus::Ok);
}

ApiTask ArsenalController::UpgradeWeaponModule(GDI::EntityType weapon, EWeaponModule module, bool) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  // The test relies on the enum order: a module numbered after Stock cannot be upgraded.
  if (module > EWeaponModule::Stock) return Answer(EMessageStatus::IncorrectArguments);
  const GDI::ShootTypeInfo& info = Store::RequireWeaponInfo(weapon);
  const std::uint8_t index = weapon.Element();
  if (!IsOwnWeaponIndex(index)) return Answer(EMessageStatus::IncorrectArguments);
  // An upgrade of a weapon never bought would sell it at the upgrade price.
  if (!profile.Arsenal().WeaponExists(index)) return Answer(EMessageStatus::Locked);
  // The item joins the weapon type with its stored data, so that level, maximum and price are all
  // worked out from the same state.
  const GDI::WeaponItem item(weapon, profile.Arsenal().Weapon(index), false);
  const std::uint8_t level = item.GetModuleLevel(module);
  if (level >= item.GetMaxModuleLevel(module)) {
    Debug::LogError("[PlayerProfile] - UpgradeWeaponModule: nothing to upgrade in module");
    return Answer(EMessageStatus::IncorrectArguments);
  }
  if (module == EWeaponModule::Body) {
    // The lock belongs to the level being bought: going from body level 1 to 2 reads row 2. A row
    // past the end of BodyLevels counts as lock 0. Modules other than Body skip this check.
    const std::size_t row = static_cast<std::size_t>(level) + 1;
    const std::int32_t lock = row < info.BodyLevels.size() ? info.BodyLevels[row].AccessLock : 0;
    if (LockedFor(info.AccessByRank, lock, profile.Stats())) {
      Debug::LogError(info.AccessByRank ? "[PlayerProfile] - UpgradeWeaponModule: need rank"
                                        : "[PlayerProfile] - UpgradeWeaponModule: need level");
      return Answer(EMessageStatus::Locked);
    }
  }
  // The price depends on the current module level, so it must be worked out before the level is
  // raised.
  const GDI::Loot::Price price = item.CalculateUpgradePrice(Store::CurrentInfo(), module);
  if (!Resources().TrySpend(price, weapon, profile.ArsenalMut()))
    return Answer(EMessageStatus::NotEnoughResources);
  GDI::WeaponData& data = profile.ArsenalMut().Weapon(index);  // cards may have been spent from it
  data.SetModuleLevel(module, static_cast<std::uint8_t>(level + 1));
  // Each upgrade advances one quest condition: Body counts as UpgradeWeapon, the other modules as
  // UpgradeWeaponPart.
  profile.QuestsMut().AddCountersTasks(module == EWeaponModule::Body
                                           ? GDI::Quests::ETaskCondition::UpgradeWeapon
                                           : GDI::Quests::ETaskCondition::UpgradeWeaponPart,
                                       1);
  Save({ESection::Arsenal, ESection::Resources, ESection::Quests});
  ClientApi().SyncWeapon(GDI::WeaponItem(weapon, data, false));
  Push({ESection::Resources, ESection::Quests});
  // The metric carries the level reached, not the one left: an upgrade from 2 to 3 is counted
  // under ".level3".
  Count("BuyUpgrade.type" + std::to_string(index) + ".module" +
        Lobby::Core::AnalyticHelper::EnumName(module) + ".level" + std::to_string(level + 1));
  return Answer(EMessageStatus::Ok);
}

ApiTask ArsenalController::ProlongTempWeapon(GDI::EntityType weapon, std::uint8_t startedProlongCount,
                                             bool isEquip) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  // The same clamped row selects the limits and prices and is passed on to the arsenal below, so
  // the two cannot disagree.
  const std::uint8_t tier = TierRow(profile.Stats().Tier());
  const auto& tierData = RequireTierData(tier);
  Store::ArsenalStore::TempWeapon held;
  std::int32_t prolongCount = 0;
  if (profile.Arsenal().TryGetTempWeapon(weapon, held)) {
    // A held weapon is refused once its prolongations are used up, or while it has too many uses
    // left. With UsesLeftToAbleProlong at 2, a weapon with 2 uses passes and one with 3 is Locked.
    if (held.ProlongCount >= tierData.MaxProlongCount || held.UseCount() > tierData.UsesLeftToAbleProlong) {
      return Answer(EMessageStatus::Locked);
    }
    prolongCount = held.ProlongCount;
  } else {
    // Only a weapon this tier hands out. The count is the server's own, kept when the weapon ended (0 for
    // one never held): the client's started count is not trusted, or a client sending 0 would pay the
    // base price and restart its prolong limit.
    (void)startedProlongCount;
    const auto& list = tierData.TemporaryWeapons;
    prolongCount = profile.Arsenal().EndedProlongCount(weapon);
    if (weapon == GDI::EntityType::None || std::find(list.begin(), list.end(), weapon) == list.end() ||
        prolongCount >= tierData.MaxProlongCount) {
      return Answer(EMessageStatus::Locked);
    }
  }
  GDI::Loot::Price price = tierData.ProlongPrice;
  // The price grows by a constant factor with each earlier prolongation, and the fraction is
  // dropped. A base of 100 with a factor of 1.5 costs 100 at count 0, 150 at count 1 and 225 at
  // count 2.
  const double amount = std::trunc(static_cast<double>(price.Amount) *
                                   std::pow(static_cast<double>(tierData.KProlongPrice), prolongCount));
  // Converting a double outside the target's range is undefined behaviour, so the amount is first
  // held between 0 and the largest 32-bit unsigned value.
  price.Amount = static_cast<std::uint32_t>(std::clamp(amount, 0.0, 4294967295.0));
  if (!Resources().TrySpend(price)) return Answer(EMessageStatus::NotEnoughResources);
  // The count handed over is the one the price was based on, from before this purchase. The
  // returned index is what equipping needs, as temporary weapons share the EquippedWeaponIndex
  // numbering with owned ones.
  const std::int32_t index =
      profile.ArsenalMut().ProlongTempWeapon(weapon, static_cast<std::uint8_t>(prolongCount), tier);
  if (isEquip) profile.CharactersMut().EquippedWeaponIndex = static_cast<std::uint8_t>(index);
  Save({ESection::Arsenal, ESection::Resources, ESection::Characters});
  Push({ESection::Arsenal, ESection::Resources, ESection::Characters});
  return Answer(EMessageStatus::Ok);
}

}  // namespace Korvane::Profile::Controllers
