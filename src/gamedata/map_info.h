// Map design data: shooting-line masks, one MapInfo per battle map with its scene, port, line masks and
// per-tier settings, and the maps section with the match-entry time-out and the map's quest location.
// Read-only after loading; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/asset_ref_scene.h"
#include "gamedata/bot_settings.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/quests_info.h"
#include "gamedata/small_value_records.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

// Shooting lines of a map: bits 0-7 the R lines, 8-15 the B lines; near = lines 0-3, far = lines 4-7.
enum class EShootingLine : std::uint16_t {
  R00 = 1,
  R01 = 2,
  R02 = 4,
  R03 = 8,
  R04 = 16,
  R05 = 32,
  R06 = 64,
  R07 = 128,
  B00 = 256,
  B01 = 512,
  B02 = 1024,
  B03 = 2048,
  B04 = 4096,
  B05 = 8192,
  B06 = 16384,
  B07 = 32768,
  RNear = 15,
  RFar = 240,
  RNearFar = 255,
  BNear = 3840,
  BFar = 61440,
  BNearFar = 65280,
  All = 65535
};

constexpr EShootingLine operator|(EShootingLine a, EShootingLine b) {
  return static_cast<EShootingLine>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
constexpr EShootingLine operator&(EShootingLine a, EShootingLine b) {
  return static_cast<EShootingLine>(static_cast<std::uint16_t>(a) & static_cast<std::uint16_t>(b));
}

// A battle map; id 0x8000 | map number.
class MapInfo : public TypeInfo {
 public:
  static constexpr std::size_t TierCount = 7;  // player tiers 0-6

  struct Difficulty {
    std::vector<EGameMode> Mode;
    std::vector<EPlayerCount> Players;
    std::vector<EShootingLine> Lines;
    std::vector<std::uint32_t> Time;
    std::vector<RangeIntRecord> Wind;
    std::vector<float> K_HeadHit;
    std::vector<float> K_RealDamage;
    std::vector<AI::ProbableBot> BotTypes;

    static void Describe(Platform::ClassBuilder<Difficulty>& c);
  };

  struct TierSettings {
    Difficulty Difficulty_Easy;
    Difficulty Difficulty_Normal;
    Difficulty Difficulty_Hard;

    // Only the easy difficulty is offered.
    const Difficulty& GetDifficulty() const { return Difficulty_Easy; }

    static void Describe(Platform::ClassBuilder<TierSettings>& c);
  };

  Lumora::AssetBundles::AssetRefScene MapAssetRef;
  std::uint16_t BattleServerPort = 9004;
  std::vector<std::uint8_t> RandomizerWeightPerTier;  // weight per tier 0-6
  EShootingLine AllowedLines_DeathMatch = EShootingLine::All;
  EShootingLine AllowedLines_TeamDeathMatch = EShootingLine::All;
  EShootingLine AllowedLines_ScoredDeathMatch = EShootingLine::All;
  EShootingLine AllowedLines_ScoredTeamDeathMatch = EShootingLine::All;
  EShootingLine AllowedLines_Duel = EShootingLine::All;
  RangeIntRecord NearLine_MinMaxDistances{15, 70};
  RangeIntRecord FarLine_MinMaxDistances{40, 200};
  std::vector<TierSettings> PerTierSettings = std::vector<TierSettings>(TierCount);
  float FakeOnlineWeight = 1;  // multiplier of the shown online count

  const std::string& MapScene() const { return MapAssetRef._sceneName; }
  // The mode's mask for the five modes that have one; All for every other mode.
  EShootingLine GetLinesForMode(EGameMode mode) const;

  // Authoring check: base check, then RandomizerWeightPerTier becomes exactly seven entries, each ≥ 1.
  void OnValidate() override;

  static void Describe(Platform::ClassBuilder<MapInfo>& c);
};

class MapsGdInfoSection : public GdInfoSection {
 public:
  std::uint8_t EnterMatchTimeOut = 90;  // seconds after a room's start during which players may join

  // Quest location by the map's element: 1 Cuba, 2 Hotel, 3 Airport, 4 Cuba; any other element logs
  // an error and gives Cuba. Only the element byte is examined.
  static Quests::EQuestGroup GetGroup(EntityType mapId);

  static void Describe(Platform::ClassBuilder<MapsGdInfoSection>& c);
};

// Registers the enumerations of this file (and those its fields name) in the enumeration catalogue.
void RegisterMapEnums();

}  // namespace Korvane::GDI
