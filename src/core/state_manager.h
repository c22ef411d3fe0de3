// Switches the client between the lobby and a battle: remembers what the battle scene needs to start,
// loads the lobby or a battle in a fixed sequence through the content loader, and tracks the loading
// stage and progress for the loading screen. A component of the core root; one instance. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "core/battle_connect_data.h"
#include "framework/event.h"
#include "gamedata/game_modes.h"
#include "gamedata/match_info.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/task.h"

namespace Korvane::Common::Core {
class IContentLoader;
}

namespace Korvane::Common::Engine {

class GameSettings;

class StateManager final : public Platform::MonoBehaviour {
 public:
  enum class LoadKind : std::int32_t { LoadBattle = 0, LoadLobby = 1 };
  enum class GameLoadingStageKind : std::uint8_t {
    None = 0,
    InitWorld = 1,
    LoadingMap = 2,
    SpawnHero = 3,
    StartPlay = 4,
    Finish = 255
  };
  enum class MenuLoadingStageKind : std::uint8_t {
    None = 0,
    StopTheWorld = 1,
    LoadMainMenu = 2,
    Finish = 255
  };

  struct WorldStateEnterData {
    std::string MapName;
    GDI::EGameMode PotentialGameMode{};
    Core::BattleConnectData StartData;
    std::uint32_t OfflineModeXpPool = 0;
    bool IsLocalOnlineMode = false;
    GDI::Matches::MatchInfo::EMapAppearance Appearance = GDI::Matches::MatchInfo::EMapAppearance::Day;
    // Host "Offline", and for a local online battle only when the match's design data allows offline launch.
    bool IsOfflineGame() const;
  };

  static constexpr std::string_view OfflineHostName = "Offline";
  static constexpr std::string_view LastMatchIdKey = "LastMatchId";
  static constexpr std::string_view DummySceneName = "x.Dummy";
  static constexpr std::string_view MainMenuSceneName = "1.MainMenu";

  // Set in the scene: the battle-world prefab; the content loader and settings (the live root's when null).
  std::string _world = "BattleWorld";
  Core::IContentLoader* Loader = nullptr;
  GameSettings* Settings = nullptr;

  // The player's statistics section at the last battle launch (the profile layer's record, copied whole).
  std::any LastKnownStatsStore;
  std::int8_t BotsAmount = -1;  // -1: the match's own player count
  std::int8_t TeamId = -1;      // -1: no override
  bool LoadSyncAdditive = false;
  std::function<void()> ProcessReloadRequest;
  Lumora::Event<> ProgressChanged;

  // Lumora::InvalidOperationException while a load is running. A failed load fails the task and returns
  // the manager to idle, so the play buttons work again.
  Platform::Task<void> LoadWorld(std::uint16_t matchId, GDI::Matches::MatchInfo::EMapAppearance appearance,
                                 std::uint64_t localProfileUid, std::string mapName, GDI::EGameMode mode,
                                 Core::BattleConnectData data, std::uint32_t offlineModeXpPool,
                                 bool isLocalOnlineMode, std::any statsStore);
  Platform::Task<void> LoadLobby();
  // Lumora::InvalidOperationException when no reload action is set.
  void ReloadBattle();

  void SetProgress(GameLoadingStageKind stage, float overallProgress);
  void SetProgress(MenuLoadingStageKind stage, float overallProgress);
  std::uint8_t Stage() const { return _stage; }
  float OverallProgress() const { return _overallProgress; }
  bool IsLoading() const { return _stage != 0 && _stage != 255; }

  const WorldStateEnterData& WorldData() const { return _worldData; }
  void SetWorldData(WorldStateEnterData data) { _worldData = std::move(data); }
  LoadKind CurrentLoadKind() const { return _loadKind; }
  void SetCurrentLoadKind(LoadKind kind) { _loadKind = kind; }
  std::uint64_t LocalProfileUid() const { return _localProfileUid; }
  static std::uint16_t LastMatchId();
  static void SetLastMatchId(std::uint16_t matchId);

  // The battle-world object made by the last battle load (null before one).
  Platform::GameObject* WorldInstance() const { return _worldInstance.Get(); }

 private:
  void StoreProgress(std::uint8_t stage, float progress);
  void RequireIdle(const char* operation) const;
  Core::IContentLoader& ContentLoader() const;
  Platform::Task<void> RunWorldLoad();
  Platform::Task<void> RunLobbyLoad();

  std::uint8_t _stage = 255;
  float _overallProgress = 0;
  WorldStateEnterData _worldData;
  LoadKind _loadKind = LoadKind::LoadBattle;
  std::uint64_t _localProfileUid = 0;
  Platform::ObjectRef<Platform::GameObject> _worldInstance;
};

}  // namespace Korvane::Common::Engine
