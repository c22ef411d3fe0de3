// The global map: the game's locations on a day and a night map with their lock level, contracts
// progress and online figure; a match tab listing the selected location's multiplayer matches one at a
// time on a match card, whose play button first warns about weak armour or a weak weapon; level and rank
// tabs with what each step unlocks; the active special offers. The selected map index survives a restart
// in "GLOBAL_MAP_SELECTED_MAP_INDEX" (255: none). A window of the lobby window manager; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/match_info.h"
#include "platform/task.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "uikit/binding/binder.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class CanvasGroup;
}
namespace Korvane::GDI {
class MapInfo;
}

namespace Korvane::View::UI {

class ChoosePopupView;
class Lobby;
class MatchSettingViewModel;

// The location figures and buttons the global map and the team desktop share. A location is a map
// index (the element byte of its map id).
struct MapLocations {
  static constexpr const char* SelectedMapIndexKey = "GLOBAL_MAP_SELECTED_MAP_INDEX";
  static constexpr std::uint8_t NoMap = 255;

  // The multiplayer matches of the location; none for a location without matches.
  static std::vector<const GDI::Matches::MatchInfo*> MatchesOf(std::int32_t index);
  // Lowest lock level of the location's matches; 0 without matches.
  static std::int32_t MapLockedLevel(std::int32_t index);
  static bool IsMapLocked(std::int32_t index);
  // The contracts score of the location's group over its pack's reward line, 0 for a line of 0.
  static float MapContractsProgress(std::int32_t index);
  static std::string MapOnlineCount(std::int32_t index);
  // The stored index; NoMap when absent, outside 0..254 or without map data.
  static std::uint8_t StoredMapIndex();
  static void StoreMapIndex(std::uint8_t index);
  static const GDI::MapInfo* MapOf(std::int32_t index);

  static void OpenArsenal(Lobby& lobby);
  static void OpenContracts(Lobby& lobby, std::uint8_t group);
  static void OpenLeaderboards(Lobby& lobby);
};

class GlobalMapWindow_MatchTab final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // [SECTION] Set in the scene
  Platform::ObjectRef<MatchSettingViewModel> _battleVariantViewModel;
  Platform::ObjectRef<ChoosePopupView> _upgradeWeapon;
  Platform::ObjectRef<ChoosePopupView> _upgradeModules;
  Platform::ObjectRef<ChoosePopupView> _upgradeArmor;

  // Takes the location, rebuilds its match list (unlocked first, last-stand first, then lock level).
  void SetupMap(const GDI::MapInfo* mapInfo);
  void MakeBindReadyAndRebindAll() override;

  // [SECTION] Bound members
  std::string SelectedMatchMode() const;
  std::int32_t MatchesCount() const { return static_cast<std::int32_t>(_matches.size()); }
  std::int32_t MatchesLastIndex() const { return MatchesCount() - 1; }
  // The stored position for the location held to the list; -1 for an empty list (no match).
  std::int32_t SelectedMatchIndex() const;

  // [SECTION] Buttons
  // Direction 0 nothing; else one step by its sign, wrapping at both ends.
  void ChangeMatchButton(std::int32_t direction);
  // Warns about weak armour, then a weak weapon, then starts the match; a press while a warning waits
  // does nothing.
  void OnPlayButtonClick();

  const GDI::Matches::MatchInfo* SelectedMatch() const { return _selectedMatch; }
  const std::vector<const GDI::Matches::MatchInfo*>& Matches() const { return _matches; }
  bool IsPlaying() const { return _playing; }

  // The display order of a location's matches.
  static std::vector<const GDI::Matches::MatchInfo*> OrderMatches(
      std::vector<const GDI::Matches::MatchInfo*> matches, std::int32_t playerLevel);
  // Class-wide: the selected position per map index, for the life of the process.
  static std::map<std::uint8_t, std::uint8_t>& SelectedMatchIndexPerMapId() {
    static std::map<std::uint8_t, std::uint8_t> positions;
    return positions;
  }

  static void Describe(Platform::ClassBuilder<GlobalMapWindow_MatchTab>& c);

 protected:
  void OnDisable() override;

 private:
  Platform::Task<void> PlayRoutine();
  std::uint8_t MapIndex() const;

  const GDI::MapInfo* _mapInfo = nullptr;
  std::vector<const GDI::Matches::MatchInfo*> _matches;
  const GDI::Matches::MatchInfo* _selectedMatch = nullptr;
  bool _playing = false;
};

class GlobalMapWindow_LevelTab final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  void Setup(std::uint8_t level, std::vector<UnlockedItem> unlockedItems);
  bool IsLocked() const;
  std::int32_t Level() const { return _level; }
  Lumora::Binding::Collection UnlockedItems() const;
  static void Describe(Platform::ClassBuilder<GlobalMapWindow_LevelTab>& c);

 private:
  std::uint8_t _level = 0;
  std::vector<UnlockedItem> _unlockedItems;
};

class GlobalMapWindow_RankTab final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  void Setup(std::uint8_t rank, std::vector<UnlockedItem> unlockedItems);
  bool IsLocked() const;
  Platform::Sprite* RankIcon() const;
  Lumora::Binding::Collection UnlockedItems() const;
  static void Describe(Platform::ClassBuilder<GlobalMapWindow_RankTab>& c);

 private:
  std::uint8_t _rank = 0;
  std::vector<UnlockedItem> _unlockedItems;
};

class GlobalMapWindow final : public Lumora::UI::UIWindow {
 public:
  using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;
  static constexpr float CrossfadeSeconds = 0.5f;

  // [SECTION] Set in the scene
  Platform::ObjectRef<GlobalMapWindow_MatchTab> _matchTab;
  Platform::ObjectRef<GlobalMapWindow_LevelTab> _levelTab;
  Platform::ObjectRef<GlobalMapWindow_RankTab> _rankTab;
  Platform::ObjectRef<Platform::CanvasGroup> _dayMap;
  Platform::ObjectRef<Platform::CanvasGroup> _nightMapMap;

  void Open();
  void Show(bool fromHistory) override;
  void MakeBindReadyAndRebindAll() override;

  // [SECTION] Bound members
  std::int32_t SelectedTab() const { return Statics().SelectedTab; }
  bool IsSelectedMap(std::int32_t index) const { return index == MapLocations::StoredMapIndex(); }
  std::int32_t MapLockedLevel(std::int32_t index) const { return MapLocations::MapLockedLevel(index); }
  bool IsMapLocked(std::int32_t index) const { return MapLocations::IsMapLocked(index); }
  float MapContractsProgress(std::int32_t index) const { return MapLocations::MapContractsProgress(index); }
  std::string MapContractsResetTime(std::int32_t) const { return {}; }
  std::string MapOnlineCount(std::int32_t index) const { return MapLocations::MapOnlineCount(index); }
  Lumora::Binding::Collection PlayerProgressionLevels();
  Lumora::Binding::Collection PlayerProgressionRanks();
  bool Lock_Arsenal() const;
  std::int32_t Lock_ArsenalLevel() const;
  bool Lock_Leaderboard() const;
  std::int32_t Lock_LeaderboardLevel() const;
  bool Lock_CubaContracts() const;
  std::int32_t Lock_CubaContractsLevel() const;
  Lumora::Binding::Collection ActiveSpecialOffers();

  // [SECTION] Buttons
  void OpenArsenal();
  void OpenContractsCuba();
  void OpenContractsHotel();
  void OpenContractsAirport();
  void OpenLeaderboards();
  void SelectMap(std::int32_t index);
  void SelectLevelProgression(std::int32_t level);
  void SelectRankProgression(std::int32_t rank);

  // A level or rank row's progress: within [key, next) the fraction of the span (held to 0..1); past
  // it 1, before it 0. A span of 0 counts as reached.
  static float RowProgress(std::int64_t key, std::int64_t next, std::int64_t player, std::int64_t value,
                           std::int64_t keyValue, std::int64_t nextValue);
  std::optional<EMapAppearance> AppliedAppearance() const { return _appliedAppearance; }

  struct Internal {
    static void ResetForTests() {
      Statics() = {};
      GlobalMapWindow_MatchTab::SelectedMatchIndexPerMapId().clear();
    }
  };

  static void Describe(Platform::ClassBuilder<GlobalMapWindow>& c);

 protected:
  void OnDisable() override;

 private:
  struct ClassWide {
    std::uint8_t SelectedTab = 0;
    std::uint8_t SelectedProgressionLevel = 0;
    std::uint8_t SelectedProgressionRank = 0;
  };
  static ClassWide& Statics() {
    static ClassWide statics;
    return statics;
  }
  Lobby* LobbyManager();
  Platform::Task<void> CheckSelectedMatch(std::uint64_t run);
  void Crossfade(EMapAppearance appearance);
  void CompleteCrossfade();
  Lumora::Binding::Collection ProgressionRows(bool ranks);

  UnlockedItemsByKey _unlockedItemsPerLevel;
  UnlockedItemsByKey _unlockedItemsPerRank;
  EMapAppearance _unlockedRememberedAppearance = EMapAppearance::Day;
  std::optional<EMapAppearance> _appliedAppearance;
  std::uint64_t _watchRun = 0;  // a newer Show or the window going ends the older watch
  std::uint64_t _crossfade = 0;
  std::function<void()> _finishCrossfade;  // the running crossfade's end state
};

}  // namespace Korvane::View::UI
