// The worn outfit of a character: one skin element byte per skin category, carried by value in profiles,
// hand-over records, battle messages and views; its keyed serializer form and the perks it grants.
// Plain value; GetPerks reads the current design data (main thread).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/enumerable_wrapper.h"
#include "gamedata/buff_level.h"
#include "gamedata/entity_type.h"
#include "messaging/serializer.h"

namespace Korvane::GDI::Entities {

struct MobViewSkinData {
  std::uint8_t BodySkin = 0;
  std::uint8_t HeadSkin = 0;
  std::uint8_t HatSkin = 0;
  std::uint8_t GlassesSkin = 0;
  std::uint8_t GlovesSkin = 0;
  std::uint8_t WeaponSkin = 0;

  using PerkPair = std::pair<EntityType, Perks::BuffLevel>;

  // Yields one (perk, level) pair per category, body … weapon (defined below).
  struct PerksEnumerator;

  constexpr MobViewSkinData() = default;
  constexpr MobViewSkinData(std::uint8_t bodySkin, std::uint8_t headSkin, std::uint8_t hatSkin,
                            std::uint8_t glassesSkin, std::uint8_t glovesSkin, std::uint8_t weaponSkin)
      : BodySkin(bodySkin),
        HeadSkin(headSkin),
        HatSkin(hatSkin),
        GlassesSkin(glassesSkin),
        GlovesSkin(glovesSkin),
        WeaponSkin(weaponSkin) {}

  constexpr EntityType BodySkinEntityType() const { return EntityType(0xD000 | BodySkin); }
  constexpr EntityType HeadSkinEntityType() const { return EntityType(0xD100 | HeadSkin); }
  constexpr EntityType HatSkinEntityType() const { return EntityType(0xD200 | HatSkin); }
  constexpr EntityType GlassesSkinEntityType() const { return EntityType(0xD300 | GlassesSkin); }
  constexpr EntityType GlovesSkinEntityType() const { return EntityType(0xD400 | GlovesSkin); }
  constexpr EntityType WeaponSkinEntityType() const { return EntityType(0xD500 | WeaponSkin); }

  // Body, head, hat, glasses, gloves, weapon.
  std::array<EntityType, 6> Skins() const;
  // A category outside 0-5: Lumora::ArgumentOutOfRangeException naming "category".
  EntityType GetSkinTypeByCategory(ESkinCategory category) const;

  friend constexpr bool operator==(const MobViewSkinData&, const MobViewSkinData&) = default;
  bool Equals(const MobViewSkinData& other) const { return *this == other; }
  // h = BodySkin, then h = h × 397 XOR byte for the other five, wrapping in 32 bits.
  std::int32_t GetHashCode() const;
  // "{Body 1, head 2, hat 0, glasses 0, gloves 0, weapon 3}"
  std::string ToString() const;

  // The six keys flat in the object being written or read (no object of its own).
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static MobViewSkinData CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  // The shared reusable sequence (see EnumerableWrapper): walk it before the next GetPerks call.
  auto& GetPerks() const;  // EnumerableWrapper<PerkPair, PerksEnumerator>&
};
static_assert(sizeof(MobViewSkinData) == 6);

// Includes pairs whose perk is None; the consumer skips those.
struct MobViewSkinData::PerksEnumerator {
  MobViewSkinData _mobViewSkin;  // copied at creation
  std::int32_t _current = 0;     // next category
  PerkPair _currentPair{};

  explicit PerksEnumerator(const MobViewSkinData& skin) : _mobViewSkin(skin) {}
  bool MoveNext();
  PerkPair Current() const { return _currentPair; }
  void Reset() {}
  void Dispose() {}
};

inline auto& MobViewSkinData::GetPerks() const {
  return Lumora::Utils::Runtime::EnumerableWrapper<PerkPair, PerksEnumerator>::Get(PerksEnumerator(*this));
}

}  // namespace Korvane::GDI::Entities
