// Characters section of the player profile: owned skins of six categories with their cards and uses,
// the equipped skin of each category, the equipped weapon index and the equipped armour levels.
// Plain value record; main thread (skin rules read the current design data).
#pragma once

#include <cstdint>

#include "framework/struct_array.h"
#include "gamedata/entity_type.h"

namespace Lumora::AsyncApi {
class ISerializer;
}
namespace Korvane::GDI::Entities {
struct MobViewSkinData;
}

namespace Korvane::Profile::Store {

struct CharactersStore {
  static constexpr std::int32_t BodySkinsCount = 16;
  static constexpr std::int32_t HeadSkinsCount = 16;
  static constexpr std::int32_t GlovesSkinsCount = 16;
  static constexpr std::int32_t HatSkinsCount = 16;
  static constexpr std::int32_t GlassesSkinsCount = 16;
  static constexpr std::int32_t WeaponSkinsCount = 16;

  // One base skin with its variants.
  struct SkinData {
    std::uint8_t _availables = 0;  // bit n: variant n owned
    std::uint8_t _value = 0;       // nothing owned: cards; else bits 0..4 uses left

    bool IsBought() const { return _availables != 0; }
    // The variant taken modulo 32; variants 8..31 have no bit and read false.
    bool IsAvailable(std::int32_t variant) const {
      const std::int32_t n = variant & 31;
      return n < 8 && ((_availables >> n) & 1) != 0;
    }
    void SetAvailable(std::int32_t variant);
    std::uint8_t SkinCardsCount() const { return IsBought() ? 0 : _value; }
    void SetSkinCardsCount(std::uint8_t value) {
      if (!IsBought()) _value = value;
    }
    std::uint8_t UseLeftCount() const { return _value & 0x1F; }
    void SetUseLeftCount(std::uint8_t value) {
      _value = static_cast<std::uint8_t>((_value & 0xE0) | (value & 0x1F));
    }

    void Save(Lumora::AsyncApi::ISerializer& serializer) const;
    void Load(Lumora::AsyncApi::ISerializer& serializer);

    friend bool operator==(const SkinData&, const SkinData&) = default;
  };
  using SkinArray = Lumora::Utils::StructBuffer::StructArray16<SkinData>;

  std::uint16_t Version = 0;
  std::uint8_t EquippedWeaponIndex = 0;  // 1..59 own weapon, 250..252 temporary slot
  std::uint8_t EquippedWearData = 0;     // ArmorChest bits 0..3, ArmorGlove bits 4..7
  SkinArray _bodySkins;
  SkinArray _headSkins;
  SkinArray _glovesSkins;
  SkinArray _hatSkins;
  SkinArray _glassesSkins;
  SkinArray _weaponSkins;
  std::uint8_t _equippedBodySkin = 0;
  std::uint8_t _equippedHeadSkin = 0;
  std::uint8_t _equippedHatSkin = 0;
  std::uint8_t _equippedGlassesSkin = 0;
  std::uint8_t _equippedGlovesSkin = 0;
  std::uint8_t _equippedWeaponSkin = 0;

  // [SECTION] Equipment
  bool IsTemporaryWeaponEquipped() const { return EquippedWeaponIndex >= 250; }
  // Kinds whose field lies outside the byte read 0 and change nothing.
  std::uint8_t GetEquippedWear(GDI::EWear kind) const;
  void SetEquippedWear(GDI::EWear kind, std::uint8_t value);
  GDI::EntityType GetEquippedWearItem(GDI::EWear kind) const;

  // [SECTION] Skins
  // A category outside 0..5 or an ElementLo of 16 or more throws Lumora::ArgumentOutOfRangeException.
  SkinData& Skin(GDI::EntityType skin);
  const SkinData& Skin(GDI::EntityType skin) const;
  std::uint8_t& EquippedSkinRef(GDI::ESkinCategory category);
  std::uint8_t EquippedSkin(GDI::ESkinCategory category) const;
  SkinData GetSkinData(GDI::EntityType skin) const { return Skin(skin); }
  GDI::EntityType GetEquippedSkin(GDI::ESkinCategory category) const;
  bool IsSkinEquipped(GDI::EntityType skin) const;
  // Operations needing the skin's design item throw Lumora::NullReferenceException without one.
  bool IsSkinBought(GDI::EntityType skin) const;
  bool IsBaseOrSubSkinsEquipped(GDI::EntityType skin) const;
  void BuySkin(GDI::EntityType skin);
  bool TryEquipSkin(GDI::EntityType skin);
  // Cards stop at 255.
  void AddSkinCards(GDI::EntityType skin, std::uint8_t amount);
  void AddUseLeftCount(GDI::EntityType skin);
  void UseEquippedSkin(GDI::EntityType skin);
  void UseEquippedSkins();
  GDI::Entities::MobViewSkinData GetMobViewSkinData() const;

  // The starting weapon equipped and the element-0 skin of every category owned.
  void SetupFreshProfileState();

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static CharactersStore CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const CharactersStore&, const CharactersStore&) = default;

 private:
  SkinArray& Category(GDI::ESkinCategory category);
};

}  // namespace Korvane::Profile::Store
