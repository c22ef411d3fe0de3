// Map and match-picture icons; see match_icons.h. Main thread only.
#include "game/match_icons.h"

#include "platform/log_output.h"

namespace Korvane::View::UI {

Platform::Sprite* MatchIcons::GetSpriteByMap(GDI::EntityType map) const {
  for (const IconByMapId& entry : _locationIcons) {
    if (entry.Type == map) return entry.Icon.get();
  }
  return nullptr;
}

Platform::Sprite* MatchIcons::GetSpriteByMatch(GDI::Matches::EMatchImage image) const {
  for (const MatchIconAsset& entry : _matchIconsList) {
    if (entry.IconName == image) return entry.IconSprite.get();
  }
  if (_matchIconsList.empty()) {
    // The list must hold at least one entry; an empty one is refused rather than read past its end.
    Platform::LogOutput::Log(Platform::LogType::Error, "[MatchIcons] - GetSpriteByMatch: no match icons set");
    return nullptr;
  }
  return _matchIconsList.back().IconSprite.get();
}

void MatchIcons::IconByMapId::Describe(Platform::ClassBuilder<IconByMapId>& c) {
  c.Name("Korvane.View.UI.MatchIcons+IconByMapId")
      .Field("Type", &IconByMapId::Type)
      .Field("Icon", &IconByMapId::Icon);
}

void MatchIcons::MatchIconAsset::Describe(Platform::ClassBuilder<MatchIconAsset>& c) {
  c.Name("Korvane.View.UI.MatchIcons+MatchIconAsset")
      .Field("IconName", &MatchIconAsset::IconName)
      .Field("IconSprite", &MatchIconAsset::IconSprite);
}

void MatchIcons::Describe(Platform::ClassBuilder<MatchIcons>& c) {
  c.Name("Korvane.View.UI.MatchIcons")
      .DataAsset()
      .Field("_locationIcons", &MatchIcons::_locationIcons)
      .Field("_matchIconsList", &MatchIcons::_matchIconsList);
}

}  // namespace Korvane::View::UI
