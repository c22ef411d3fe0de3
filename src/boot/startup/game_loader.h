// The boot component of the first scene: copies the process-wide switches into the core, creates the game
// root from its template and, in the battle-host role, brings the host from its environment to a loaded
// battle world (BootBattle). One per process, surviving scene loads; main thread only.
//
// [SECTION] markers: Scene fields, Operations, Battle host helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedata/entity_type.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/task.h"

namespace Korvane::Common::Engine {
class GameNotificationsManager;
}
namespace Korvane::GDI {
class GDInfo;
class MapInfo;
}  // namespace Korvane::GDI

namespace Korvane::Boot {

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

  // [SECTION] Operations
  // Creates and returns the running copy of the game root: copied while inactive, so its components wake
  // together once the notifications manager is set. Null without a template.
  Platform::GameObject* InstantiateGame();
  // The battle-host start-up; started by Start when the process is a battle host. A host that cannot
  // serve (no environment, no map, any failure) quits with exit code 1 rather than idle looking healthy.
  Platform::Task<void> BootBattle();
  // The start-up task Start began (an empty task before).
  const Platform::Task<void>& BootTask() const { return _boot; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  Platform::Task<void> RunBootBattle();

  bool _stopped = false;  // set when Awake gave up (a game already alive)
  Platform::Task<void> _boot;
};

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
