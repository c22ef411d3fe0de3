// The client's game root (Korvane::Game): the one component through which every client screen reaches the
// game layers. It counts the player's play time, syncs the profile after each battle, follows device
// profile changes, launches online and offline battles and their restarts, and is the analytics client's
// game-data provider. The game view derives from it. One per client process (none on the battle server);
// main thread only. Class-wide accessors read their source anew on every call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/common_game.h"
#include "framework/config/guid.h"
#include "framework/event.h"
#include "telemetry/analytics/game_data_provider.h"
#include "messaging/message_header.h"

namespace Korvane::Battle {
class GameWorld;
class BattleClientDistributor;
namespace Api {
class IBattleApi;
}
}  // namespace Korvane::Battle
namespace Korvane::Network {
class NetworkManager;
}
namespace Korvane::Profile {
class ProfileClientDistributor;
class MatchMakerCache;
namespace Api {
class IProfileApi;
class IMatchMakerApi;
}  // namespace Api
namespace Store {
class PlayerProfile;
}
}  // namespace Korvane::Profile
namespace Korvane::GDI::Matches {
class MatchInfo;
}
namespace Korvane::Common::Core {
class BattlePlayerData;
struct BattleResults;
}  // namespace Korvane::Common::Core

namespace Korvane {

class FPSMeter;

class Game : public Common::Engine::Game, public Integrations::IGameDataProvider {
 public:
  Game();
  ~Game() override;

  // [SECTION] Scene data
  std::uint16_t CustomPort = 0;  // online battle port override; 0: the match maker's port
  Platform::ObjectRef<FPSMeter> _fpsMeter;

  // [SECTION] Accessors
  static std::uint16_t MatchPlayed() { return _matchPlayed; }
  static Network::NetworkManager* Network();
  static Battle::GameWorld* World();
  static Profile::ProfileClientDistributor* ProfileDistributor();
  static Battle::BattleClientDistributor* BattleDistributor();
  static Profile::MatchMakerCache* GetMatchMakerCache();
  static Profile::Store::PlayerProfile* ProfileCache();
  static Profile::Api::IProfileApi* ProfileApi();
  static Profile::Api::IMatchMakerApi* MatchMakerApi();
  static Battle::Api::IBattleApi* BattleApi();
  // 0 without a root or meter.
  static std::int32_t FPS();
  static Game* Instance() { return _ref; }
  // A random (version 4) GUID: battle keys and the keys of analytics entries.
  static Lumora::Guid NewGuid();

  // [SECTION] Battle launch (battle_launch.cpp)
  // The online battle of the match maker's last connect data. Refused (a warning) while a load runs or a
  // battle world exists; without connect data it logs and does nothing.
  static void SwitchStateToBattle();
  // A battle hosted in this process: the match record of session 2, the start report, the world load.
  static void StartOfflineMatch(const GDI::Matches::MatchInfo& match);
  // The state manager's reload request: the same match again, offline or through the match maker.
  void RequestNewBattle_OnBattleReload();
  // The player's hand-over record for a match, from the profile cache (which must exist).
  static Common::Core::BattlePlayerData PlayerDataFor(const GDI::Matches::MatchInfo& match);

  // [SECTION] IGameDataProvider (game_data_provider.cpp)
  Integrations::IGameDataProvider::UserProgressSection GetUserProgress(std::int64_t userId) override;
  Integrations::IGameDataProvider::UserSection GetUser(std::int64_t userId) override;
  Integrations::IGameDataProvider::Slice::ResourcesSection GetUserResources() override;
  Integrations::IGameDataProvider::Slice::LootboxesSection GetUserLootboxes(
      const std::string& progressSliceKey) override;
  Integrations::IGameDataProvider::Slice::StatisticsSection GetUserStatistics() override;
  Integrations::IGameDataProvider::Slice::ProgressSection GetUserTotalProgress() override;
  Integrations::IGameDataProvider::Slice::SettingsSection GetUserSettings() override;
  Integrations::IGameDataProvider::Slice::ContractsSection GetUserContracts(
      const std::string& progressSliceKey) override;
  Integrations::IGameDataProvider::Slice::ArsenalSection GetUserArsenal(
      const std::string& progressSliceKey) override;
  Integrations::IGameDataProvider::Slice::AbilitiesSection GetUserAbilities(
      const std::string& progressSliceKey) override;
  Integrations::IGameDataProvider::Slice::AuthSection GetUserAuth() override;
  std::string GetQualitySetting() override;
  std::string GetUserCharacter() override;
  std::string GetLanguage() override;
  bool IsOnline() override;
  std::uint64_t GetUserId() override;
  std::uint16_t GetGDVersion() override;
  bool CollectFpsActive() override;
  bool IsProfileServer() override;
  std::string PlayerName() override;

  struct Internal {
    static void ResetForTests();
  };

 protected:
  void Awake() override;
  // The play-time step; a deriving view calls it first in its own frame step.
  void Update() override;
  void OnDestroy() override;

 private:
  void BattleResultsMediator(const Common::Core::BattleResults& results);
  void OnDeviceProfileChange();
  void OnGameOnLastMatchMakerMessageResult(Lumora::AsyncApi::Core::EMessageStatus status);
  void Unsubscribe();
  // The XP still needed to the next level − 1, held at 0 at the top level.
  static std::uint32_t OfflineXpPool();

  double _stopwatchTime = 0;  // real seconds since start-up at which the next second of play is counted
  Lumora::EventToken _resultsToken = 0;
  Lumora::EventToken _deviceChangeToken = 0;
  Battle::BattleClientDistributor* _resultsSource = nullptr;
  // The process's battle receiver, made with the root when nothing has installed one before it.
  std::unique_ptr<Battle::BattleClientDistributor> _battleClientDistributor;
  Profile::ProfileClientDistributor* _deviceChangeSource = nullptr;

  static inline Game* _ref = nullptr;
  static inline std::uint16_t _matchPlayed = 0;
};

}  // namespace Korvane
