// Icon catalogues of weapons and of character skin parts: authored records (filled from content
// descriptions) that map an entity type to its icons. Lookups only; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/entity_type.h"
#include "platform/ui_color.h"

namespace Korvane::View::UI {

enum class TypeWeaponIcon : std::int32_t { Solid = 0, Renderer = 1 };

struct WeaponIcons {
  struct IconsByWeapon {
    GDI::EntityType Type;
    std::shared_ptr<Platform::Sprite> SolidIcon;
    std::shared_ptr<Platform::Sprite> RenderIcon;

    static void Describe(Platform::ClassBuilder<IconsByWeapon>& c);
  };

  std::vector<IconsByWeapon> _iconByWeapons;

  // The icon of the first entry of the weapon; none without one or for another icon type.
  Platform::Sprite* GetIcon(GDI::EntityType type, TypeWeaponIcon iconType) const;

  static void Describe(Platform::ClassBuilder<WeaponIcons>& c);
};

// One list per skin part, chosen by the skin's sub-category.
struct MobSkinsIcons {
  struct IconByType {
    GDI::EntityType Type;
    std::shared_ptr<Platform::Sprite> Icon;

    static void Describe(Platform::ClassBuilder<IconByType>& c);
  };

  std::vector<IconByType> _bodyIcons;     // sub-category 0
  std::vector<IconByType> _headIcons;     // 1
  std::vector<IconByType> _glovesIcons;   // 4
  std::vector<IconByType> _hatsIcons;     // 2
  std::vector<IconByType> _glassesIcons;  // 3
  std::vector<IconByType> _weaponsIcons;  // 5

  // None for another sub-category or when no entry has the type.
  Platform::Sprite* GetIcon(GDI::EntityType type) const;

  static void Describe(Platform::ClassBuilder<MobSkinsIcons>& c);
};

}  // namespace Korvane::View::UI
