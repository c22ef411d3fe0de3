// The boot component of the first scene: copies the process-wide switches into the core, creates the game
// root from its template and then either brings the battle host from its environment to a loaded battle
// world (BootBattle) or the client from its bundles through the login and the lobby network to its first
// scene (BootClient: the lobby, the onboarding battle, a battle that bypasses the lobby, or the map scene
// the process was started in). One per process, surviving scene loads; main thread only.
//
// [SECTION] markers: Scene fields, Operations, Client start-up, Battle host helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "audio/audio_library.h"
#include "gamedata/entity_type.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/task.h"

namespace Korvane::Common::Engine {
class GameNotificationsManager;
}
namespace Korvane::Profile::Store {
class ConnectionId;
class PlayerProfile;
}  // namespace Korvane::Profile::Store
namespace Korvane::GDI {
class GDInfo;
class MapInfo;
}  // namespace Korvane::GDI

namespace Korvane::Boot {

class IBootClientView;

class GameLoader final : public Platform::MonoBehaviour {
 public:
  // The port both battle ports start from before the environment names its own.
  static constexpr std::uint16_t DefaultBattlePort = 9004;
  // Seconds the environment request may take; the scaling service answers a small document at once.
  static constexpr int EnvironmentRequestTimeoutSeconds = 10;
  // Bytes of the environment document at most: a flat object of about thirty short variables.
  static constexpr std::size_t EnvironmentBodyLimit = 64 * 1024;
  // Exit code of a host that cannot serve (no map, no environment, a failed start-up).
  static constexpr int FailedStartExitCode = 1;

  // [SECTION] Scene fields
  Platform::ObjectRef<Platform::GameObject> _game;  // the game-root template, kept inactive while copied
  Common::Engine::GameNotificationsManager* _gameNotificationsManager = nullptr;  // borrowed
  GDI::EntityType _startMap;  // the host's map when its environment names none
  bool UseSecureDiskStorage = true;
  bool GdDataTeam = false;
  bool GdDataFromJson = false;
  // Address the battle transport binds to (deployment configuration); empty: every interface.
  std::string _battleBindAddress;
  // Client: the boot screen and game view templates (asset keys of the bundles).
  std::string _bootClientViewAssetRef = "BootClientView";
  std::string _gameView = "GameView";
  // Client: the match of a start from a map scene.
  GDI::EntityType MapMatchToStart;
  // Client: the boot music, played looped while the login dialog is awaited.
  Lumora::Audio::AudioItem _loaderTheme;
  // Client: a failed start-up quits the process (exit code 1); a headless client has no screen on which
  // a stopped start-up could be seen.
  bool QuitOnFailedStart = true;

  // [SECTION] Operations
  // Creates and returns the running copy of the game root: copied while inactive, so its components wake
  // together once the notifications manager is set. Null without a template.
  Platform::GameObject* InstantiateGame();
  // The battle-host start-up; started by Start when the process is a battle host. A host that cannot
  // serve (no environment, no map, any failure) quits with exit code 1 rather than idle looking healthy.
  Platform::Task<void> BootBattle();
  // The start-up task Start began (an empty task before).
  const Platform::Task<void>& BootTask() const { return _boot; }

  // [SECTION] Client start-up (game_loader_client.cpp)
  // The client start-up; started by Start when the process is not a battle host.
  Platform::Task<void> BootClient();
  // Downloads and mounts every bundle, waiting for the network while it is unreachable and trying again
  // each second, without limit, while bundles stay unmounted (each round logs how many are mounted).
  Platform::Task<void> LoadBundles();
  // The identity the lobby network opens with: a stored PlayService, Facebook or AdvertisingId identity
  // at once, else the boot screen's login dialog.
  Platform::Task<Profile::Store::ConnectionId> Authorization();
  // A battle hosted in this process: the first match of the onboarding (or multiplayer) group for level
  // 1. `battleAddress`: empty or "Offline", a host, or host ":" port; a bad port fails the start.
  Platform::Task<void> LoadBattle(bool isOnboardingMatch, std::string battleAddress);
  // A battle in the open map scene (`mapName`): MapMatchToStart for the player's level, loaded additively.
  Platform::Task<void> StartFromCustomMap(std::string mapName);
  // Switches the map scene's objects frozen at creation back on (audio listeners of the loaded scenes
  // removed first).
  Platform::Task<void> ActivateCurrentMap();
  IBootClientView* BootClientView() const { return _bootClientView; }
  // The boot screen BootClient instantiates; set directly where none is loaded (borrowed).
  void SetBootClientView(IBootClientView* view) { _bootClientView = view; }
  const std::string& MapEditorStartedFrom() const { return _mapEditorStartedFrom; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Platform::Task<void> RunBootBattle();
  Platform::Task<void> RunBootClient();
  Platform::Task<void> LoadFirstScene();
  // Records the login, advertising and device identities in an empty profile and saves its info.
  static void RecordLocalIdentities(Profile::Store::PlayerProfile& profile,
                                    const Profile::Store::ConnectionId& login);
  // A map scene the process was started in: its name kept, its root objects switched off.
  void FreezeMapScene();

  IBootClientView* _bootClientView = nullptr;  // a component of the boot screen, a child of this object
  std::string _mapEditorStartedFrom;
  std::optional<std::vector<Platform::ObjectRef<Platform::GameObject>>> _activeMapRootsArray;

  // The client's log of the operating system's notices (pause, focus, low memory), from BootClient on.
  void ListenToApplicationNotices();

  std::vector<std::uint64_t> _applicationListeners;
  bool _stopped = false;  // set when Awake gave up (a game already alive)
  Platform::Task<void> _boot;
};

// [SECTION] Battle address

struct BattleAddress {
  std::string Host;
  std::uint16_t Port = 0;
};
// Empty: "Offline" on port 0; "Offline" or text without ":" is the host with port 0; otherwise host and
// port split at the first ":". None when the host is empty or the port is not an unsigned 16-bit number.
std::optional<BattleAddress> ParseBattleAddress(std::string_view address);

// Ends a start-up step: throws the reason as an invalid-operation error.
[[noreturn]] void FailStart(const std::string& reason);

// [SECTION] Battle host helpers

// A port of the environment: an unsigned 16-bit number, blanks around it ignored; none otherwise.
std::optional<std::uint16_t> ParseEnvironmentPort(std::string_view text);
// An unsigned 32-bit number, blanks around it ignored; none otherwise.
std::optional<std::uint32_t> ParseEnvironmentLimit(std::string_view text);
// The first map of the design data whose scene is `scene`, else the first whose scene is `scene` +
// "_Night"; null when neither exists.
const GDI::MapInfo* FindBattleMap(const GDI::GDInfo& info, std::string_view scene);
// scaler + "/GetEnv/" + host type + "/" + host name + "/" + map + "/" + local address, each part
// percent-encoded so that no value can change the path.
std::string EnvironmentRequestAddress(std::string_view scaler, std::string_view hostType,
                                      std::string_view hostName, std::string_view map,
                                      std::string_view localIp);
// The battle ports and limits of the network manager from the environment: both ports start at 9004; a
// first battle port sets both, a first external port only the external one; each limit is taken when it
// parses. A value that does not parse, and port 0 (which no client can reach), leave the value as it was.
void ApplyBattlePortsAndLimits();

}  // namespace Korvane::Boot
