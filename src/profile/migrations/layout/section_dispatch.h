// The section of a given file name saved or loaded, for the profiles of layouts 3 to 21110 (nine
// sections, the same names). Thread of the profile load.
#pragma once

#include <string_view>

#include "messaging/serializer.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

template <class TProfile>
void SaveNamedSection(Lumora::AsyncApi::ISerializer& s, const TProfile& p, std::string_view name) {
  if (name == "Info") p.Info().Save(s);
  if (name == "Stats") p.Stats().Save(s);
  if (name == "Resources") p.Resources().Save(s);
  if (name == "Loot") p.Loot().Save(s);
  if (name == "Characters") p.Characters().Save(s);
  if (name == "Arsenal") p.Arsenal().Save(s);
  if (name == "Quests") p.Quests().Save(s);
  if (name == "Matches") p.Matches().Save(s);
  if (name == "Sync") p.Sync().Save(s);
}

template <class TProfile>
void LoadNamedSection(Lumora::AsyncApi::ISerializer& s, TProfile& p, std::string_view name) {
  if (name == "Info") p.InfoMut().Load(s);
  if (name == "Stats") p.StatsMut().Load(s);
  if (name == "Resources") p.ResourcesMut().Load(s);
  if (name == "Loot") p.LootMut().Load(s);
  if (name == "Characters") p.CharactersMut().Load(s);
  if (name == "Arsenal") p.ArsenalMut().Load(s);
  if (name == "Quests") p.QuestsMut().Load(s);
  if (name == "Matches") p.MatchesMut().Load(s);
  if (name == "Sync") p.SyncMut().Load(s);
}

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
