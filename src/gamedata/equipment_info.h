// Equipment and armor: wearable pieces with their upgrade tables, the equipment section with the armor
// caps per slot and the bots' armor piece, and the older common/premium armor tables. Read-only design
// data used on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/price.h"

namespace Korvane::GDI {

// (player level, player rank)
using LevelAndRank = std::pair<std::int32_t, std::int32_t>;

// [SECTION] Wearable piece

class EquipmentInfo : public TypeInfo {
 public:
  static constexpr int PERKS_COUNT = 2;

  // One row of the upgrade table.
  struct UpgradeInfo {
    std::int32_t UpgradeLevel = 0;  // the row index (set by Init); −1 for the empty row
    std::int32_t AccessLock = 0;    // player level, or rank for a rank piece
    std::int32_t Armor = 0;         // armor granted
    std::int32_t Price = 0;         // upgrade price amount

    friend bool operator==(const UpgradeInfo&, const UpgradeInfo&) = default;
    static void Describe(Platform::ClassBuilder<UpgradeInfo>& c);
  };

  EntityType Perk1{0x7000};
  EntityType Perk2{0x7000};
  ERarity Rarity = ERarity::Common;
  bool _isPremium = false;    // upgrades priced in hard money
  bool _levelIsRank = false;  // access locks are ranks; upgrades priced in wexel
  std::vector<UpgradeInfo> _upgrades;

  bool IsPremium() const { return _isPremium; }
  bool IsRanks() const { return _levelIsRank; }
  const std::vector<UpgradeInfo>& Upgrades() const { return _upgrades; }
  std::int32_t UpgradeCount() const { return static_cast<std::int32_t>(_upgrades.size()); }
  // Copied from the design data's Arsenal 2.0 switch by Init (not stored).
  bool Arsenal2() const { return _arsenal2; }
  void SetArsenal2(bool on) { _arsenal2 = on; }

  // Takes the Arsenal 2.0 switch and numbers the rows.
  void Init(GDInfo& info) override;

  // Arsenal 2.0 on: level L is row L. Off: level ≤ 0 is the empty row, level L ≥ 1 row L − 1. The row is
  // clamped to the table; an empty table: InvalidOperationException.
  UpgradeInfo GetUpgradeInfo(std::int32_t level) const;
  bool IsMaxUpgrade(std::int32_t level) const { return level >= UpgradeCount() - 1; }
  // Table row `level` (either mode) locked for the player's rank (rank piece) or level.
  bool IsLocked(std::int32_t level, LevelAndRank player) const;
  // The row before the first locked one (in the mode's mapping); the last row when none is locked.
  UpgradeInfo GetMaxUnlockedUpgradeInfo(LevelAndRank player) const;
  // Wexel for a rank piece, else hard money for a premium piece, else soft money.
  Loot::Price GetUpgradePrice(std::int32_t level) const { return GetUpgradePrice(GetUpgradeInfo(level)); }
  Loot::Price GetUpgradePrice(const UpgradeInfo& upgrade) const;
  // 1-based tier: AccessLock ÷ 15 + 1.
  std::uint8_t GetTierByUpgradeLevel(std::int32_t level) const;

  // Exactly two ids, Perk1 then Perk2 (empty ones included); Reset does nothing.
  class PerksEnumerator {
   public:
    PerksEnumerator(EntityType first, EntityType second) : _perks{first, second} {}
    bool MoveNext() { return ++_index < PERKS_COUNT; }
    EntityType Current() const { return _perks[_index < 0 ? 0 : (_index > 1 ? 1 : _index)]; }
    void Reset() {}

   private:
    EntityType _perks[PERKS_COUNT];
    int _index = -1;
  };
  PerksEnumerator GetPerks() const { return PerksEnumerator(Perk1, Perk2); }
  // 0: Perk1, 1: Perk2; other indexes: ArgumentOutOfRangeException with the parameter "index was {0}".
  EntityType GetPerk(std::uint8_t index) const;

  struct Internal {
    // Authoring tool: one row per table row from the fifth on (four header rows), skipping rows whose
    // first or second cell is blank; cells AccessLock, Armor, Price as decimal integers (FormatException
    // otherwise, a missing third cell too); UpgradeLevel 0.
    static void FillFromTable(EquipmentInfo& piece, const std::vector<std::vector<std::string>>& table);
  };

  static void Describe(Platform::ClassBuilder<EquipmentInfo>& c);

 private:
  bool _arsenal2 = false;
};

// [SECTION] Equipment section

class EquipmentsGdInfoSection : public GdInfoSection {
 public:
  std::uint32_t _maxChestArmor = 0;
  std::uint32_t _maxGlovesArmor = 0;
  std::uint32_t _maxPantsArmor = 0;
  std::uint32_t _maxHeadArmor = 0;
  EntityType _botsArmorLevels;  // the piece whose table gives bot armor

  // The four wearer slots; any other (ArmorBots included): ArgumentOutOfRangeException "subCategory".
  std::uint32_t MaxArmor(EWear slot) const;
  // nullptr when absent (looked up in this section once it is initialised).
  const EquipmentInfo* BotsArmorLevels() const { return Get<EquipmentInfo>(_botsArmorLevels); }

  static void Describe(Platform::ClassBuilder<EquipmentsGdInfoSection>& c);
};

// [SECTION] Older armor tables

class ArmorInfo : public TypeInfo {
 public:
  struct ArmorPieceInfo {
    std::int32_t Level = 0;
    std::int32_t Armor = 0;
    std::int32_t Price = 0;

    friend bool operator==(const ArmorPieceInfo&, const ArmorPieceInfo&) = default;
    static void Describe(Platform::ClassBuilder<ArmorPieceInfo>& c);
  };

  std::vector<ArmorPieceInfo> _commonArmor;   // rising armor
  std::vector<ArmorPieceInfo> _premiumArmor;  // rising armor

  // Current armor equals the last piece's (false for an empty table).
  bool IsCommonArmorMaxLevel(std::int32_t currentArmor) const;
  bool IsPremiumArmorMaxLevel(std::int32_t currentArmor) const;
  // First piece above the current armor, else the last; an empty table: InvalidOperationException.
  ArmorPieceInfo GetNextCommonArmorPiece(std::int32_t currentArmor) const;
  ArmorPieceInfo GetNextPremiumArmorPiece(std::int32_t currentArmor) const;

  struct Internal {
    static constexpr std::size_t CommonPieces = 33;
    static constexpr std::size_t PremiumPieces = 20;
    // Authoring tool: resize to 33 (common) or 20 (premium) pieces, keeping existing ones.
    static std::vector<ArmorPieceInfo>& GetCommonArmorArray(ArmorInfo& info);
    static std::vector<ArmorPieceInfo>& GetPremiumArmorArray(ArmorInfo& info);
  };

  static void Describe(Platform::ClassBuilder<ArmorInfo>& c);
};

// Registers the enumerations the equipment data uses (idempotent).
void RegisterEquipmentEnums();

}  // namespace Korvane::GDI
