// The player's whole persistent profile: nine sections held by value (info, stats, resources, loot, sync,
// arsenal, characters, quests, matches), the fresh-profile set-up and the battle hand-over character.
// Plain class owned by whoever creates it; no lock, one thread at a time (main thread, or the worker of
// the first load).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/info_store.h"
#include "profile/store/loot_store.h"
#include "profile/store/match_store.h"
#include "profile/store/profile_common.h"
#include "profile/store/quests_store.h"
#include "profile/store/resources_store.h"
#include "profile/store/stats_store.h"

namespace Korvane::Common::Core {
class BattleCharacterData;
}

namespace Korvane::Profile::Store {

class IProfileStorage;
using Lobby::Core::Profile::Store::MatchStore;
using Lobby::Core::Profile::Store::SyncStore;

class PlayerProfile {
 public:
  static constexpr std::uint16_t ProfileVersion = ProfileLayoutVersion;

  bool IsEmpty() const { return _stats.Version == 0; }
  std::uint64_t Uid() const { return _info.Uid; }
  const std::optional<std::string>& NickName() const { return _info.Name; }

  const InfoStore& Info() const { return _info; }
  InfoStore& InfoMut() { return _info; }
  const StatsStore& Stats() const { return _stats; }
  StatsStore& StatsMut() { return _stats; }
  const ResourcesStore& Resources() const { return _resources; }
  ResourcesStore& ResourcesMut() { return _resources; }
  const LootStore& Loot() const { return _loot; }
  LootStore& LootMut() { return _loot; }
  const SyncStore& Sync() const { return _sync; }
  SyncStore& SyncMut() { return _sync; }
  const ArsenalStore& Arsenal() const { return _arsenal; }
  ArsenalStore& ArsenalMut() { return _arsenal; }
  const CharactersStore& Characters() const { return _characters; }
  CharactersStore& CharactersMut() { return _characters; }
  const QuestsStore& Quests() const { return _quests; }
  QuestsStore& QuestsMut() { return _quests; }
  const MatchStore& Matches() const { return _matches; }
  MatchStore& MatchesMut() { return _matches; }

  // The sections a loot grant changes, by reference into this profile.
  LootStore::Sections LootSections() { return {_stats, _resources, _arsenal, _characters}; }

  // Fire and forget: the storage's task is not awaited (its failure reaches the unobserved-error handler).
  void SaveInfo(IProfileStorage& storage) const;
  void SaveStats(IProfileStorage& storage) const;
  void SaveResources(IProfileStorage& storage) const;
  void SaveLoot(IProfileStorage& storage) const;
  void SaveSync(IProfileStorage& storage) const;
  void SaveArsenal(IProfileStorage& storage) const;
  void SaveCharacters(IProfileStorage& storage) const;
  void SaveQuests(IProfileStorage& storage) const;
  void SaveMatches(IProfileStorage& storage) const;

  static PlayerProfile CreateEmpty() { return PlayerProfile(); }
  // A new player's profile from the design data's fresh-profile record; Uid, login ids and the Matches
  // and Sync sections are kept. Each section's fresh-state step is guarded and logged on its own.
  void SetupFreshProfile();
  Lumora::DateTime GetNearestTimer() const;
  void UpdateTimeInGame(std::uint8_t deltaTime);
  // Stores the key of a decodable login identity; an undecodable text is logged by its kind and a short
  // hash (never the text: it may be a login key) and changes nothing.
  void UpdateInfoIds(std::string_view connectionIdString);
  void MakeAsServerProfile() { _stats.SetServerProfile(true); }
  // An equipped index outside 1..59 and 250..252 gives an empty weapon; a wear index above 3 an empty piece.
  Common::Core::BattleCharacterData ConstructBattleCharacterData() const;

  struct Internal {
    static void ClearProfile(PlayerProfile& profile) { profile = PlayerProfile(); }
    static void CopyProfile(const PlayerProfile& from, PlayerProfile& to) { to = from; }
    static void SetFullFlush(PlayerProfile& profile) { profile._stats.SetNeedFullFlush(true); }
    static void ClearFullFlash(PlayerProfile& profile) { profile._stats.SetNeedFullFlush(false); }
  };

  friend bool operator==(const PlayerProfile&, const PlayerProfile&) = default;

 private:
  InfoStore _info;
  StatsStore _stats;
  ResourcesStore _resources;
  LootStore _loot;
  SyncStore _sync;
  ArsenalStore _arsenal;
  CharactersStore _characters;
  QuestsStore _quests;
  MatchStore _matches;
};

}  // namespace Korvane::Profile::Store
