// Loot rolls: the list of entries one grant produced (LootReward) and the per-player piece pool with the
// weighted draw of a box's entries (RewardBox). Plain value records held by the loot section and the old
// profile layouts; main thread (the draw uses the shared random source).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/struct_array.h"
#include "gamedata/entity_type.h"
#include "gamedata/loot_info.h"

namespace Lumora::AsyncApi {
class ISerializer;
}
namespace Korvane::GDI::Loot {
class LootGdInfoSection;
}

namespace Korvane::Profile::Loot {

struct LootReward {
  static constexpr std::int32_t MaxItems = 32;

  GDI::EntityType Lootbox;  // None: the grant was not a box
  Lumora::Utils::StructBuffer::StructArray32<GDI::Loot::LootItem> Items;

  // Into the first free entry; a full list logs and drops the entry.
  void Add(const GDI::Loot::LootItem& item);
  // An entry is free when it gives nothing: empty, or an amount of 0. A temporary weapon (its value is an
  // index, 0 the first), a box (0 counts as one) or a skin (no value) keeps its place at value 0: taken
  // as free, the next entry of a roll would overwrite a real reward.
  static bool IsFree(const GDI::Loot::LootItem& item);
  bool IsEmpty() const { return Items[0].Reward == GDI::Loot::RewardType::None; }
  GDI::Loot::LootItem& operator[](std::int32_t index) { return Items[index]; }
  const GDI::Loot::LootItem& operator[](std::int32_t index) const { return Items[index]; }
  // What the enumerator yields: every entry whose Reward is not None, in index order.
  std::vector<GDI::Loot::LootItem> NonEmptyItems() const;
  // Adds every yielded entry of the other reward; the box type stays.
  LootReward& operator+=(const LootReward& other);
  friend LootReward operator+(LootReward a, const LootReward& b) { return a += b; }
  std::string ToString() const;
  // Some yielded Lootbox entry names an ImmediatelyOpen box of the design data.
  bool HaveImmediatelyLootboxInLoot() const;

  // With an empty name no enclosing object. The weight byte is not stored. A stored count above 32
  // throws Lumora::FormatException (nothing is read past the record).
  void Save(Lumora::AsyncApi::ISerializer& serializer, std::string_view name) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer, std::string_view name);
  static LootReward CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const LootReward&, const LootReward&) = default;
};

struct RewardBox {
  static constexpr std::uint8_t MaxPoolPieces = 250;
  static constexpr std::uint8_t MaxAmount = 20;
  static const GDI::EResource TrackedResources[10];

  std::uint16_t PiecesRewardedRaw = 0;
  std::uint8_t SoftMoneyPieces = 0;
  std::uint8_t HardMoneyPieces = 0;
  std::uint8_t WexelsPieces = 0;
  std::uint8_t PerkPointsPieces = 0;
  std::uint8_t QualityPointsPieces = 0;
  std::uint8_t TechPointsPieces = 0;
  std::uint8_t SkinWeaponPieces = 0;
  std::uint8_t SkinCharacterPieces = 0;
  std::uint8_t ConsumablesAmmoPieces = 0;
  std::uint8_t ConsumablesMedKitPieces = 0;

  // Resources without a pool throw Lumora::ArgumentOutOfRangeException ("type").
  std::uint8_t GetPieces(GDI::EResource resource) const;
  void SetPieces(GDI::EResource resource, std::int32_t pieces);  // held to 0..250
  void ReplenishPool(const GDI::Loot::LootGdInfoSection& section);
  // Refills (at most twice) while the resource's pool holds less than a full box.
  void CheckPool(const GDI::Loot::LootGdInfoSection& section, GDI::EResource resource);
  // Mean of (pieces ÷ max − 1) over the pools with a size; NaN when none has one.
  float ComputeAverageFill(const GDI::Loot::LootGdInfoSection& section) const;
  // The entries of one box: amount held to 1..20 (logged), the drawn mandatory list's share first.
  LootReward OpenBox(const GDI::Loot::LootBoxInfo& info, std::uint8_t amount,
                     const GDI::Loot::LootGdInfoSection& section);

  void Save(Lumora::AsyncApi::ISerializer& serializer, std::string_view name) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer, std::string_view name);

  friend bool operator==(const RewardBox&, const RewardBox&) = default;

 private:
  std::uint8_t& Pool(GDI::EResource resource);
  void PickRewardsFromList(const std::vector<GDI::Loot::LootItem>& list, std::uint8_t number, bool bypass,
                           LootReward& reward, const GDI::Loot::LootGdInfoSection& section);
};

}  // namespace Korvane::Profile::Loot
