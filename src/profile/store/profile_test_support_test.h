// Test helpers of the profile sections: a small design-data root with the items the sections read, a
// clock setter and a round trip through the binary, JSON and config-text serializers. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/game_core.h"
#include "framework/store_ptr.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/progression_test_support_test.h"
#include "gamedata/ranks_info.h"
#include "gamedata/skins_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "messaging/binary_serializer.h"
#include "messaging/config_serializer.h"
#include "messaging/json_serializer.h"
#include "platform/clock.h"

namespace Korvane::Profile::Store::Testing {

// Sets the platform clock's UTC now to a civil UTC time.
inline void SetUtcNow(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  const Lumora::DateTime t =
      *Lumora::DateTime::FromParts(year, month, day, hour, minute, second, 0, Lumora::DateTimeKind::Utc);
  Platform::Clock::Default().SetUtcNowUnixMilliseconds((t.Ticks - Lumora::DateTime::UnixEpochTicks) /
                                                       Lumora::DateTime::TicksPerMillisecond);
}

inline Lumora::DateTime Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return *Lumora::DateTime::FromParts(year, month, day, hour, minute, second, 0, Lumora::DateTimeKind::Utc);
}

// Weapons 0x1101..0x1106 (tier 1 for 1..4, tier 2 for 5..6; body levels 0..2, so level 2 is maxed), the
// starting weapon 0x1103, chest and glove pieces 0..3 (armour 10 × level + element), skins of every
// category with elements 0 and 2 (Infinity), 1 (X10 uses) and the variants 0x41 and 0x42 (X10).
class ProfileDesignData {
 public:
  ProfileDesignData() {
    auto& levels = tree.Section(&GDI::GDInfo::_levels);
    levels._hpAddPerLevel = 3;
    levels._hpStartPoint = 55;  // not the health base
    tree.Section(&GDI::GDInfo::_ranks);
    auto& fresh = tree.Section(&GDI::GDInfo::_profileFreshData);
    fresh.Weapon = GDI::EntityType(0x1103);
    fresh.Soft = 1000;
    fresh.Hard = 20;
    fresh.DefaultPlayerName = "Player";
    auto& limits = tree.Section(&GDI::GDInfo::_battleRewardLimits);
    limits.OfflineModeXpPool = 5000;
    limits.OfflineRewardResetOffset = 4;
    limits.OfflineRewardResetPeriod = 8;
    toggles = &tree.Section(&GDI::GDInfo::_featureToggles);

    auto& weapons = tree.Section(&GDI::GDInfo::_weapons);
    for (std::uint16_t e = 1; e <= 6; ++e) {
      auto& w = tree.Add<GDI::ShootTypeInfo>(weapons, static_cast<std::uint16_t>(0x1100 | e));
      w.Tier = e <= 4 ? 1 : 2;
      w.BodyLevels.resize(3);
      w.ModuleLevels.resize(3);
    }
    for (std::size_t t = 0; t < weapons.TempWeaponsPerTier.size(); ++t) {
      weapons.TempWeaponsPerTier[t] = std::make_unique<GDI::WeaponsGdInfoSection::PerTierData>();
      weapons.TempWeaponsPerTier[t]->UseMin = static_cast<std::uint8_t>(5 + t);
    }

    auto& equipment = tree.Section(&GDI::GDInfo::_equipment);
    for (GDI::EWear wear : {GDI::EWear::ArmorChest, GDI::EWear::ArmorGlove}) {
      for (std::uint8_t e = 0; e <= 3; ++e) {
        auto& piece =
            tree.Add<GDI::EquipmentInfo>(equipment, GDI::EntityTypes::GetArmorType(wear, e).RawUid());
        for (int level = 0; level < 5; ++level) piece._upgrades.push_back({0, 0, 10 * level + e, 0});
      }
    }

    auto& skins = tree.Section(&GDI::GDInfo::_skins);
    for (std::uint8_t c = 0; c <= 5; ++c) {
      for (std::uint8_t e :
           {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{0x41}, std::uint8_t{0x42}}) {
        auto& s = tree.Add<GDI::Entities::SkinInfo>(
            skins, GDI::EntityTypes::GetSkinType(static_cast<GDI::ESkinCategory>(c), e).RawUid());
        s._useLeftCount =
            e == 2 || e == 0 ? GDI::Entities::EUseLeftCount::Infinity : GDI::Entities::EUseLeftCount::X10;
      }
    }
  }

  // Makes the root current (after changes to it).
  const GDI::GDInfo& Use() {
    tree.Init();
    return *tree.root;
  }

  GDI::TestSupport::Tree tree;
  GDI::FeatureTogglesGdInfoSection* toggles = nullptr;
};

// A record saved and loaded back through each serializer; Load must fill a fresh record.
template <class T>
struct RoundTrip {
  static T Binary(const T& record, std::int32_t* size = nullptr) {
    alignas(8) static std::array<std::uint8_t, 65536> buffer;
    Lumora::AsyncApi::BinarySerializer s;
    s.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    record.Save(s);
    const std::int32_t n = s.WriteEnd(buffer.data(), true);
    if (size != nullptr) *size = n;
    Lumora::AsyncApi::BinarySerializer r;
    r.Read(buffer.data(), n);
    T loaded{};
    loaded.Load(r);
    return loaded;
  }
  static T Json(const T& record, std::string* text = nullptr) {
    Lumora::AsyncApi::JsonSerializer s;
    s.StartMessage();
    record.Save(s);
    if (text != nullptr) *text = s.ToString();
    Lumora::AsyncApi::JsonSerializer r;
    r.Read(s.ToString());
    T loaded{};
    loaded.Load(r);
    return loaded;
  }
  static T Config(const T& record, std::string* text = nullptr) {
    static std::array<std::uint8_t, 65536> buffer;
    Lumora::AsyncApi::ConfigSerializer s;
    s.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    record.Save(s);
    const std::int32_t n = s.WriteEnd(buffer.data(), false);
    if (text != nullptr) *text = std::string(buffer.begin(), buffer.begin() + n);
    Lumora::AsyncApi::ConfigSerializer r;
    r.Read(buffer.data(), n);
    T loaded{};
    loaded.Load(r);
    return loaded;
  }
};

}  // namespace Korvane::Profile::Store::Testing
