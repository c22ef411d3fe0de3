/*
 * Finds icons by linear search through authored lists, and describes those lists to the platform's
 * class builder under fixed names. A weapon lookup finds the entry of the type and then picks one
 * of its two sprites; a skin lookup picks a list by the type's sub-category and searches only that
 * one. Both hand out raw pointers borrowed from the entries' shared pointers, so a result lasts
 * only as long as something still holds the sprite.
 */
#include "game/icons/weapon_icons.h"

namespace Korvane::View::UI {

namespace {

// The first match ends the search even if its Icon is empty, so null means either no entry or an
// entry without a sprite.
Platform::Sprite* FirstIcon(const std::vector<MobSkinsIcons::IconByType>& list, GDI::EntityType type) {
  for (const auto& entry : list) {
    if (entry.Type == type) return entry.Icon.get();
  }
  return nullptr;
}

}  // namespace

Platform::Sprite* WeaponIcons::GetIcon(GDI::EntityType type, TypeWeaponIcon iconType) const {
  for (const auto& entry : _iconByWeapons) {
    if (entry.Type != type) continue;
    switch (iconType) {
      case TypeWeaponIcon::Renderer:
        return entry.RenderIcon.get();
      case TypeWeaponIcon::Solid:
        return entry.SolidIcon.get();
    }
    // Reached only by a value outside the two cases; a later entry of the same weapon is not
    // tried.
    return nullptr;
  }
  return nullptr;
}

Platform::Sprite* MobSkinsIcons::GetIcon(GDI::EntityType type) const {
  // The numbers do not follow the order of the fields: gloves are declared third but are
  // sub-category 4.
  switch (type.SubCategory()) {
    case 0:
      return FirstIcon(_bodyIcons, type);
    case 1:
      return FirstIcon(_headIcons, type);
    case 2:
      return FirstIcon(_hatsIcons, type);
    case 3:
      return FirstIcon(_glassesIcons, type);
    case 4:
      return FirstIcon(_glovesIcons, type);
    case 5:
      return FirstIcon(_weaponsIcons, type);
    default:
      return nullptr;
  }
}

void WeaponIcons::IconsByWeapon::Describe(Platform::ClassBuilder<IconsByWeapon>& c) {
  c.Name("Korvane.View.UI.WeaponIcons+IconsByWeapon")
      .Field("Type", &IconsByWeapon::Type)
      .Field("SolidIcon", &IconsByWeapon::SolidIcon)
      .Field("RenderIcon", &IconsByWeapon::RenderIcon);
}

void WeaponIcons::Describe(Platform::ClassBuilder<WeaponIcons>& c) {
  c.Name("Korvane.View.UI.WeaponIcons").Field("_iconByWeapons", &WeaponIcons::_iconByWeapons);
}

void MobSkinsIcons::IconByType::Describe(Platform::ClassBuilder<IconByType>& c) {
  c.Name("Korvane.View.UI.MobSkinsIcons+IconByType")
      .Field("Type", &IconByType::Type)
      .Field("Icon", &IconByType::Icon);
}

void MobSkinsIcons::Describe(Platform::ClassBuilder<MobSkinsIcons>& c) {
  c.Name("Korvane.View.UI.MobSkinsIcons")
      .Field("_bodyIcons", &MobSkinsIcons::_bodyIcons)
      .Field("_headIcons", &MobSkinsIcons::_headIcons)
      .Field("_glovesIcons", &MobSkinsIcons::_glovesIcons)
      .Field("_hatsIcons", &MobSkinsIcons::_hatsIcons)
      .Field("_glassesIcons", &MobSkinsIcons::_glassesIcons)
      .Field("_weaponsIcons", &MobSkinsIcons::_weaponsIcons);
}

}  // namespace Korvane::View::UI
