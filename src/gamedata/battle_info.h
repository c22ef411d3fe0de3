// Common battle settings of the design data: score points of battle events, movement and cover
// cooldowns, the forced-respawn price, the aim helper and radar per tier, highlight and stat thresholds.
// One per design-data tree; read-only after loading; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/engine_values.h"
#include "gamedata/price.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

class BattleInfo : public Platform::ScriptableObject {
 public:
  static constexpr int TierCount = 7;  // player tiers 0-6

  // Aim helper: marks an enemy when the player has been idle.
  class FlareTierSettings : public Platform::Object {
   public:
    float MaxMobInScopeSize = 0.16f;           // fraction of the screen height, 0-1
    std::uint16_t StartMatchDisableTime = 30;  // seconds after the match start with the helper off
    std::uint8_t MiserableDeath = 3;           // poor deaths after which the helper arms at spawn
    std::uint16_t TimeWithoutAction = 30;      // seconds
    float HelperShowTime = 1.5f;               // seconds

    static void Describe(Platform::ClassBuilder<FlareTierSettings>& c);
  };

  class RadarTierSettings : public Platform::Object {
   public:
    std::uint16_t StartMatchTime = 30;  // seconds after the match start before the radar works
    float MaxAngle = 10;                // degrees: at and above, the radar shows 0
    float MinAngle = 3;                 // degrees: at and below, it shows 1
    float RadarRefreshTime = 2;         // seconds

    static void Describe(Platform::ClassBuilder<RadarTierSettings>& c);
  };

  // Main kill points
  std::uint16_t Assist = 0;
  std::uint16_t Finish = 0;
  std::uint16_t Kill = 0;
  std::uint16_t ClearKill = 0;
  std::uint16_t Liquidation = 0;
  std::uint16_t DamageScore = 0;
  // Killstreak points
  std::uint16_t Headshot = 0;
  std::uint16_t KillSeries = 0;
  std::uint16_t Revange = 0;
  std::uint16_t Rescue = 0;
  // Players
  float LowHealthThreshold = 0.3f;  // health fraction of the low-health vibration
  // Movement
  float Speed = 5;                              // metres per second
  std::uint8_t StartMatchMovementCooldown = 0;  // seconds
  std::uint8_t HumanMovementCooldown = 3;       // seconds, 1-30
  std::uint8_t BotMovementCooldown = 15;        // seconds, 1-30
  std::uint8_t CoverCooldown = 1;               // seconds
  // Prices
  Loot::Price ForceRespawn;
  // Flare
  std::unique_ptr<FlareTierSettings> AimHelperTutorialSettings;
  std::vector<std::unique_ptr<FlareTierSettings>> AimHelperSettingsTiers;
  // Radar
  std::unique_ptr<RadarTierSettings> RadarTutorialSettings;
  std::vector<std::unique_ptr<RadarTierSettings>> RadarSettingsTiers;
  // Highlight
  float HighlightDelay = 0.5f;     // seconds
  float HighlightDuration = 0.5f;  // seconds
  ColorRecord HighlightColor{1, 0, 0, 1};
  // Recommended parameters
  std::int32_t YellowThresholdPercent = 10;
  std::int32_t RedThresholdPercent = 30;

  BattleInfo();
  ~BattleInfo() override;

  // The entry of the tier clamped to 0-6. A missing entry is a design-data error: the caller gets nullptr.
  const FlareTierSettings* GetAimHelperSettings(std::int32_t tier) const;
  const RadarTierSettings* GetRadarSettings(std::int32_t tier) const;

  // Authoring check: AimHelperSettingsTiers resized to exactly seven entries (new ones empty).
  void OnValidate();

  static void Describe(Platform::ClassBuilder<BattleInfo>& c);
};

}  // namespace Korvane::GDI
