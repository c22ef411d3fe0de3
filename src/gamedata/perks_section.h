// The perks section: every perk settings item, the common cooldowns of the perk groups, the default perk
// and the character's perk tree with its fixed branch layout. Read-only design data, main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/buff_level.h"
#include "gamedata/gd_info.h"

namespace Korvane::GDI::Perks {

// Requirement for reaching each perk level.
struct UpgradeRequirements {
  std::uint8_t BaseLevel = 0;
  std::uint8_t Level1 = 0;
  std::uint8_t Level2 = 0;
  std::uint8_t Level3 = 0;
  std::uint8_t Level4 = 0;
  std::uint8_t Level5 = 0;

  // BaseLevel … Level5; Off and values above: ArgumentOutOfRangeException "level".
  std::uint8_t GetUpgradeRequirements(BuffLevel level) const;
  friend bool operator==(const UpgradeRequirements&, const UpgradeRequirements&) = default;
  static void Describe(Platform::ClassBuilder<UpgradeRequirements>& c);
};

// Price of each perk level.
struct BuffPrice {
  std::int32_t BaseLevel = 0;
  std::int32_t Level1 = 0;
  std::int32_t Level2 = 0;
  std::int32_t Level3 = 0;
  std::int32_t Level4 = 0;
  std::int32_t Level5 = 0;

  std::int32_t GetPrice(BuffLevel level) const;
  friend bool operator==(const BuffPrice&, const BuffPrice&) = default;
  static void Describe(Platform::ClassBuilder<BuffPrice>& c);
};

// Eleven cells: a base branch (root 0 and cell 1 under it) and three chains of three from the root.
// The layout is fixed here, not in the data.
class PerkTree : public Platform::ScriptableObject {
 public:
  static constexpr std::int32_t CellCount = 11;

  struct TreeCell {
    EntityType Perk;            // kind Buff
    std::uint8_t MaxLevel = 0;  // highest BuffLevel number reached in this cell (6 is Level5)
    UpgradeRequirements LevelRequirements;
    UpgradeRequirements RankRequirements;
    BuffPrice Price;

    TreeCell() = default;  // all zero (the importer's zeroed record)
    // Every field zero except MaxLevel 6; the flag changes nothing.
    explicit TreeCell(bool init) : MaxLevel(6) { (void)init; }
    friend bool operator==(const TreeCell&, const TreeCell&) = default;
    static void Describe(Platform::ClassBuilder<TreeCell>& c);
  };

  TreeCell _treeCell1;  // base branch
  TreeCell _treeCell2;
  TreeCell _treeCell3;  // left branch
  TreeCell _treeCell4;
  TreeCell _treeCell5;
  TreeCell _treeCell6;  // centre branch
  TreeCell _treeCell7;
  TreeCell _treeCell8;
  TreeCell _treeCell9;  // right branch
  TreeCell _treeCell10;
  TreeCell _treeCell11;
  std::uint8_t Length = 11;  // stored, not consulted

  // A copy of cell index 0-10; the all-zero cell for any other index.
  TreeCell Item(std::int32_t index) const;
  UpgradeRequirements GetLevelRequirementsByIndex(std::uint8_t index) const {
    return Item(index).LevelRequirements;
  }
  UpgradeRequirements GetRankRequirementsByIndex(std::uint8_t index) const {
    return Item(index).RankRequirements;
  }
  BuffPrice GetPriceByIndex(std::uint8_t index) const { return Item(index).Price; }
  std::uint8_t GetMaxLevelByIndex(std::uint8_t index) const { return Item(index).MaxLevel; }
  // The cell that must be open first; −1 for the root and for indexes above 10.
  static std::int32_t GetOpenRequirementIndex(std::uint8_t index);

  // The eleven cells as copies, index 0 to 10; Reset: NotSupportedException.
  class Enumerator {
   public:
    explicit Enumerator(const PerkTree& tree) : _tree(&tree) {}
    bool MoveNext() { return ++_index < CellCount; }
    TreeCell Current() const { return _tree->Item(_index); }
    [[noreturn]] void Reset();

   private:
    const PerkTree* _tree;
    std::int32_t _index = -1;
  };
  Enumerator GetEnumerator() const { return Enumerator(*this); }

  static void Describe(Platform::ClassBuilder<PerkTree>& c);

 private:
  const TreeCell* Cell(std::int32_t index) const;
};

class PerksGdInfoSection : public GdInfoSection {
 public:
  float ActiveBuffsCommonCooldown = 5;  // seconds shared by all active perks after one is used
  float ConsumablesCommonCooldown = 5;  // seconds
  float Passive1CommonCooldown = 5;
  float Passive2CommonCooldown = 5;
  float Passive3CommonCooldown = 5;
  std::unique_ptr<PerkTree> AgentPerkTree;
  EntityType DefaultPerk;  // every character has it at BaseLevel; None for no perk

  const PerkTree* GetCharacterTree() const { return AgentPerkTree.get(); }

  // The items of _types as present when the walk starts; Reset: NotSupportedException.
  class Enumerator {
   public:
    explicit Enumerator(const std::vector<std::unique_ptr<TypeInfo>>& types);
    bool MoveNext() { return ++_index < static_cast<std::int32_t>(_items.size()); }
    TypeInfo* Current() const;
    [[noreturn]] void Reset();

   private:
    std::vector<TypeInfo*> _items;
    std::int32_t _index = -1;
  };
  Enumerator GetEnumerator() const { return Enumerator(_types); }

  // Enabled (first when the importer creates it): logs each duplicate pair of perks; changes nothing.
  void OnEnable() override;
  // The duplicate check named after the step that runs it. Items are owned once each, so "the same item
  // listed twice" means two entries of one id.
  void CheckDuplicates(const char* stepName) const;

  static void Describe(Platform::ClassBuilder<PerksGdInfoSection>& c);
};

}  // namespace Korvane::GDI::Perks
