// The loot section of the design data: shop groups, slot limits, daily rewards, per-tier shop boxes and
// the reward-box pool figures, with the special-offer lists built at init and the authoring import of
// special-offer rows. Read-only after loading; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/loot_info.h"

namespace Korvane::GDI::Loot {

// The offers of one shop tab, in order.
struct ShopGroupInfo {
  std::vector<std::unique_ptr<ShopLootBoxInfo>> ShopLootInfos;

  // Authoring: special offers live only in the section's items; each one here becomes an empty slot.
  void OnValidate();

  static void Describe(Platform::ClassBuilder<ShopGroupInfo>& c);
};

class LootGdInfoSection : public GdInfoSection {
 public:
  static constexpr std::size_t TierCount = 7;

  ShopGroupInfo ShopArsenalGroup;
  ShopGroupInfo ShopSkinsGroup;
  ShopGroupInfo ShopConsumablesGroup;
  ShopGroupInfo ShopHardGroup;
  ShopGroupInfo ShopSoftGroup;
  std::vector<LootItem> DailyRewardLoot;  // one per day in order
  std::uint8_t LimitSpecialOfferBoxes = 3;
  std::uint8_t LimitSpecialOfferPopups = 3;
  std::uint8_t LimitTimerSlots = 5;
  std::uint8_t ClosedTimerSlots = 4;
  float HardMoneyPerHour = 0.5f;    // hard money per remaining hour to open a timer box at once
  float MinutesPerVideoAd = 30.0f;  // minutes one video ad takes off a timer box
  Price BuySlotPrice{ECurrency::MoneyHard, 50};
  std::vector<LootItem> PerTierShopBox = std::vector<LootItem>(TierCount);  // index = player tier

  // Reward-box pool: the resource's share (a full pool holds share × 10 ÷ piece amount pieces) ...
  float SoftMoney = 100, HardMoney = 2, Wexels = 0, PerkPoints = 0.1f, QualityPoints = 5, TechPoints = 11,
        SkinWeapon = 0.5f, SkinCharacter = 0.7f, ConsumablesAmmo = 1, ConsumablesMedKit = 0.5f,
        ConsumablesDrones = 1;
  // ... and the amount of the resource in one piece (must not be 0).
  std::uint8_t SoftMoneyPiece = 100, HardMoneyPiece = 2, WexelsPiece = 2, PerkPointsPiece = 1,
               QualityPointsPiece = 5, TechPointsPiece = 10, SkinWeaponPiece = 1, SkinCharacterPiece = 1,
               ConsumablesAmmoPiece = 2, ConsumablesMedKitPiece = 2, ConsumablesDronesPiece = 2;

  // Piece counts of a full pool: share × 10 ÷ piece in single precision, truncated to a byte.
  std::uint8_t SoftMoneyPieceCount() const { return PieceCount(SoftMoney, SoftMoneyPiece); }
  std::uint8_t HardMoneyPieceCount() const { return PieceCount(HardMoney, HardMoneyPiece); }
  std::uint8_t WexelsPieceCount() const { return PieceCount(Wexels, WexelsPiece); }
  std::uint8_t PerkPointsPieceCount() const { return PieceCount(PerkPoints, PerkPointsPiece); }
  std::uint8_t QualityPointsPieceCount() const { return PieceCount(QualityPoints, QualityPointsPiece); }
  std::uint8_t TechPointsPieceCount() const { return PieceCount(TechPoints, TechPointsPiece); }
  std::uint8_t SkinWeaponPieceCount() const { return PieceCount(SkinWeapon, SkinWeaponPiece); }
  std::uint8_t SkinCharacterPieceCount() const { return PieceCount(SkinCharacter, SkinCharacterPiece); }
  std::uint8_t ConsumablesAmmoPieceCount() const { return PieceCount(ConsumablesAmmo, ConsumablesAmmoPiece); }
  std::uint8_t ConsumablesMedKitPieceCount() const {
    return PieceCount(ConsumablesMedKit, ConsumablesMedKitPiece);
  }
  std::uint8_t ConsumablesDronesPieceCount() const {
    return PieceCount(ConsumablesDrones, ConsumablesDronesPiece);
  }
  std::uint16_t TotalFullBoxPieces() const;

  // Pieces of the resource in a full pool; 1 for the card resources. Any other resource throws
  // Lumora::ArgumentOutOfRangeException naming "loot".
  std::uint8_t GetMaxPieces(EResource resource) const;
  // Amount of the resource in one piece; 1 for the card resources. Any other resource logs the
  // out-of-range error naming "loot" and gives 1.
  std::uint8_t GetAmountPerPiece(EResource resource) const;

  const std::vector<const ShopLootBoxInfo*>& SpecialOffersOnLaunchGame() const {
    return _specialOffersOnLaunchGame;
  }
  const std::vector<const ShopLootBoxInfo*>& SpecialOffersOnBattleEnd() const {
    return _specialOffersOnBattleEnd;
  }

  // Base indexing, then the special-offer lists by trigger event.
  void InitSection(GDInfo& info) override;
  // Authoring: per-tier shop boxes to 7 shop loot boxes, then the groups drop their special offers.
  void OnValidate();

  struct Internal {
    // Authoring import of special-offer rows (text cells) into existing offers of the section. An
    // unknown reward or offer-type name and a level cell that is not a number abort the import
    // (Lumora::ArgumentException / Lumora::FormatException); rows already filled stay filled.
    static void FillSpecialOffers(LootGdInfoSection& section,
                                  const std::vector<std::vector<std::string>>& table);
  };

  static void Describe(Platform::ClassBuilder<LootGdInfoSection>& c);

 private:
  // A piece amount of 0 gives 0 pieces instead of dividing by zero.
  static std::uint8_t PieceCount(float share, std::uint8_t piece);

  std::vector<const ShopLootBoxInfo*> _specialOffersOnLaunchGame;
  std::vector<const ShopLootBoxInfo*> _specialOffersOnBattleEnd;
};

}  // namespace Korvane::GDI::Loot
