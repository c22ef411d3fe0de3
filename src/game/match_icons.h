// Icons of maps and of match card pictures: a data asset of the UI catalogue, authored as two lists.
// The asset holds its sprites; widgets show them borrowed. Main thread only.
#pragma once

#include <vector>

#include <memory>
#include "gamedata/entity_type.h"
#include "gamedata/match_info.h"

#include "platform/type_catalogue.h"
#include "platform/ui_color.h"

namespace Korvane::View::UI {

class MatchIcons final : public Platform::ScriptableObject {
 public:
  struct IconByMapId {
    GDI::EntityType Type;  // a map id
    std::shared_ptr<Platform::Sprite> Icon;
    static void Describe(Platform::ClassBuilder<IconByMapId>& c);
  };
  struct MatchIconAsset {
    GDI::Matches::EMatchImage IconName{};
    std::shared_ptr<Platform::Sprite> IconSprite;
    static void Describe(Platform::ClassBuilder<MatchIconAsset>& c);
  };

  std::vector<IconByMapId> _locationIcons;
  std::vector<MatchIconAsset> _matchIconsList;

  // The icon of the first entry of the map; null when the map has none.
  Platform::Sprite* GetSpriteByMap(GDI::EntityType map) const;
  // The sprite of the first entry of the image; the last entry's when the image has none. An empty list
  // is a configuration error (logged): null.
  Platform::Sprite* GetSpriteByMatch(GDI::Matches::EMatchImage image) const;

  static void Describe(Platform::ClassBuilder<MatchIcons>& c);
};

}  // namespace Korvane::View::UI
