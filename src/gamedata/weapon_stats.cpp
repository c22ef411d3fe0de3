// Weapon card stats: the power score over the weapons section's best values and factors. Main thread.
#include "gamedata/weapon_stats.h"

#include "framework/errors.h"
#include "framework/math_utils.h"
#include "gamedata/weapon_info.h"

namespace Korvane::GDI {

std::int32_t WeaponStats::Power() const {
  const GDInfo* root = GDInfo::Internal::InfoRef;
  const WeaponsGdInfoSection* weapons = root ? root->Weapons() : nullptr;
  if (!weapons)
    throw Lumora::InvalidOperationException("WeaponStats.Power: the design data has no weapons section");
  return Power(*weapons);
}

std::int32_t WeaponStats::Power(const WeaponsGdInfoSection& w) const {
  const auto f = [](std::int32_t v) { return static_cast<float>(v); };
  // Summed in this order, single precision.
  float sum = w.KPowerDamage * f(_damage) / f(w.BestDamage) +
              w.KPowerOptimalRange * f(_optimalRange) / f(w.BestOptimalRange);
  sum = sum + _rateOfFire * w.KPowerRateOfFire / f(w.BestRateOfFire);
  sum = sum + w.KPowerMaxZoom * f(_maxZoom) / f(w.BestMaxZoom);
  sum = sum + w.KPowerStability * f(_stability) / f(w.BestStability);
  sum = sum + w.KPowerMagazineSize * f(_magazineSize) / f(w.BestMagazineSize);
  const float score = sum * 100.0f;
  if (!(score > -2147483648.0f && score < 2147483648.0f)) return 0;  // a zero best value: no score
  return Lumora::Utils::MathUtils::RoundToInt(score);
}

}  // namespace Korvane::GDI
