// What the battle windows and the HUD read and ask of the battle around them: the local session, the
// battle world root, the client distributor's results, the profile cache, the network manager, the
// blackout and the player controller's pawn control. One interface, so the battle screens are tested
// against a scripted battle; by default the live roots answer. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/world/battle_api.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "core/battle_results.h"
#include "gamedata/game_modes.h"

namespace Korvane::GDI {
class GDInfo;
}
namespace Korvane::Profile::Store {
class PlayerProfile;
}
namespace Korvane::View::Spectator {
class PlayerController;
}

namespace Korvane::View::UI {

// The battle camera states the end-of-battle sequence switches to.
enum class EBattleCameraState : std::uint8_t { Free = 0, BattleFinish = 1 };

class IBattleUIContext {
 public:
  virtual ~IBattleUIContext() = default;

  // [SECTION] Local session and battle world
  virtual bool IsLocalSessionStarted() = 0;
  // A copy of session 0's record; zeroed without one.
  virtual Battle::GameModes::GameModeData LocalGame() = 0;
  virtual bool LeavingGame() = 0;
  // The main local player's record (its controller's player); a zeroed record without one.
  virtual Battle::PlayerData LocalPlayerData() = 0;
  virtual bool IsOfflineGame() = 0;
  virtual void SetMapAmbientAudio(bool on) = 0;
  // Disposes the views of every mob of session 0 and destroys the mobs in the client world.
  virtual void DestroyLocalMobs() = 0;
  virtual void HardQuit() = 0;
  virtual void Restart() = 0;  // the battle world root's restart
  virtual void RequestOnlineQuit() = 0;
  // The battle world view's leave results for a lost connection (hands in results and quits).
  virtual void RequestQuitOnLostConnect() = 0;
  virtual bool IsBattleConnectionLost() = 0;

  // [SECTION] Score table of session 0
  // The records whose player exists, of one team (-1: all), in the table's order.
  virtual std::vector<Battle::GameModes::ScoreRecord> SortedScores(GDI::ScoresSortingOrder order,
                                                                   std::int32_t teamId) = 0;
  // The same, into a list the caller keeps, for the per-frame score boards.
  virtual void SortedScoresInto(GDI::ScoresSortingOrder order, std::int32_t teamId,
                                std::vector<Battle::GameModes::ScoreRecord>& out) {
    out = SortedScores(order, teamId);
  }
  virtual std::optional<Battle::PlayerData> FindPlayer(Battle::Entities::PlayerId id) = 0;
  // The record of a player entity of session 0; none for the null entity or one that is gone.
  virtual std::optional<Battle::PlayerData> PlayerOf(Platform::Entity player) = 0;
  // (score, 0-based place) of the player in the local game's table, in the mode's order.
  virtual std::pair<std::uint16_t, std::uint8_t> ScoreOf(const Battle::PlayerData& player) = 0;

  // [SECTION] Requests to the battle host
  using StatusCallback = std::function<void(Battle::Api::EMessageStatus)>;
  // Registers reply for the request's status with the client distributor, then sends it (ForceRespawn,
  // ReadyRespawn, BuyMedkit or BuyAmmo). False when nothing could be sent (no battle API).
  virtual bool SendBattleRequest(Battle::Api::EBattleApiMessage kind, Battle::Entities::PlayerId player,
                                 StatusCallback reply) = 0;

  // [SECTION] Results the client distributor received
  virtual std::optional<Common::Core::BattleResults> BattleResults() = 0;
  virtual std::optional<std::vector<std::uint8_t>> BattleRewards() = 0;

  // [SECTION] Game root
  virtual const GDI::GDInfo* Info() = 0;
  virtual Profile::Store::PlayerProfile* ProfileCache() = 0;
  virtual std::string Localize(std::string_view key) = 0;
  // timeout in game seconds; the ticket is what DisableBlackout takes.
  virtual void ShowBlackoutWithMessage(float timeout, std::string_view message, std::int32_t& ticket) = 0;
  virtual void DisableBlackout(std::int32_t& ticket, float delaySeconds) = 0;

  // [SECTION] The player controller's pawn control
  virtual void DisableController(Spectator::PlayerController& controller) = 0;
  virtual void SetCameraState(Spectator::PlayerController& controller, EBattleCameraState state) = 0;
  virtual float PawnZoom(const Spectator::PlayerController& controller) = 0;
  virtual void SetPawnZoom(Spectator::PlayerController& controller, float zoom) = 0;
  virtual std::int32_t GetPawnCoverType(const Spectator::PlayerController& controller) = 0;  // -1: none
  virtual bool IsDesktopInputEnabled(const Spectator::PlayerController& controller) = 0;
};

struct BattleUI {
  BattleUI() = delete;
  // The installed context, else the live one.
  static IBattleUIContext& Context();
  // Borrowed; null puts the live context back.
  static void SetContext(IBattleUIContext* context);
};

}  // namespace Korvane::View::UI
