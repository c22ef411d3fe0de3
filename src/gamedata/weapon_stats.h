// Displayed weapon stats (the weapon card) with the power score, and the coefficients that turn upgraded
// stats into them. Read-only values; main thread (Power reads the current design data).
#pragma once

#include <cstdint>

#include "platform/type_catalogue.h"

namespace Korvane::GDI {

class WeaponsGdInfoSection;

namespace Weapons {

// Held by the weapons section.
class WeaponMainStatsCoeffs : public Platform::Object {
 public:
  float Range = 40000;  // bullet speed per unit of optimal range
  float Shake = 100;
  float Recoil = 1000;
  float VisualRecoilX = 50;
  float VisualRecoilY = 50;
  float VisualRecoilZ = 50;
  float Reload = 60;  // stored only

  static void Describe(Platform::ClassBuilder<WeaponMainStatsCoeffs>& c);
};

}  // namespace Weapons

// Immutable; built from all six values at once.
class WeaponStats {
 public:
  WeaponStats(std::int32_t damage, std::int32_t maxZoom, std::int32_t optimalRange, std::int32_t stability,
              std::int32_t magazineSize, float rateOfFire)
      : _damage(damage),
        _maxZoom(maxZoom),
        _optimalRange(optimalRange),
        _stability(stability),
        _magazineSize(magazineSize),
        _rateOfFire(rateOfFire) {}

  std::int32_t Damage() const { return _damage; }
  std::int32_t MaxZoom() const { return _maxZoom; }
  std::int32_t OptimalRange() const { return _optimalRange; }
  std::int32_t Stability() const { return _stability; }
  std::int32_t MagazineSize() const { return _magazineSize; }
  float RateOfFire() const { return _rateOfFire; }

  // Power score against the current design data's weapons section (InvalidOperationException when there
  // is none); the overload takes the section explicitly.
  std::int32_t Power() const;
  std::int32_t Power(const WeaponsGdInfoSection& weapons) const;

  friend bool operator==(const WeaponStats&, const WeaponStats&) = default;

 private:
  std::int32_t _damage;
  std::int32_t _maxZoom;
  std::int32_t _optimalRange;
  std::int32_t _stability;
  std::int32_t _magazineSize;
  float _rateOfFire;
};

}  // namespace Korvane::GDI
