// A battle as the HUD benchmarks see it: in its game loop, with no game root (settings and design data read
// as absent), every request a no-op. Release benchmarks only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/world/entities_world.h"
#include "ui/hud/windows/battle_ui_context.h"

namespace Korvane::Bench {

// Implements the whole context with fixed answers, apart from the score and player queries, which
// read the public game field and the live battle world. A benchmark sets up its case by changing
// these two, not by overriding methods.
class BenchBattle final : public Korvane::View::UI::IBattleUIContext {
 public:
  // Written directly by the benchmark. LocalGame returns it by value, so changes to the returned
  // copy do not come back here.
  Korvane::Battle::GameModes::GameModeData game;
  bool IsLocalSessionStarted() override { return true; }
  Korvane::Battle::GameModes::GameModeData LocalGame() override { return game; }
  bool LeavingGame() override { return false; }
  Korvane::Battle::PlayerData LocalPlayerData() override { return {}; }
  bool IsOfflineGame() override { return true; }
  void SetMapAmbientAudio(bool) override {}
  void DestroyLocalMobs() override {}
  void HardQuit() override {}
  void Restart() override {}
  void RequestOnlineQuit() override {}
  void RequestQuitOnLostConnect() override {}
  bool IsBattleConnectionLost() override { return false; }
  // The score table of `game` over the players of the live battle world (none unless a benchmark makes
  // them), read as the client's context reads it.
  std::vector<Korvane::Battle::GameModes::ScoreRecord> SortedScores(Korvane::GDI::ScoresSortingOrder order,
                                                                    std::int32_t teamId) override {
    // Returns a new vector on each call, so its storage is part of the caller's cost; the variant
    // below fills a vector that the caller can keep and reuse between frames.
    return game.Score.Table.GetSortedScores(order, teamId);
  }
  void SortedScoresInto(Korvane::GDI::ScoresSortingOrder order, std::int32_t teamId,
                        std::vector<Korvane::Battle::GameModes::ScoreRecord>& out) override {
    game.Score.Table.SortScoresInto(order, teamId, out);
  }
  std::optional<Korvane::Battle::PlayerData> FindPlayer(Korvane::Battle::Entities::PlayerId id) override {
    Korvane::Battle::PlayerData data;
    const Platform::Entity player = Korvane::Battle::EntitiesWorld::GetPlayerFromId(id);
    // The null test comes first, so player data is looked up only for an entity that was found. An
    // unknown id and an entity without player data both end as nullopt.
    if (player.IsNull() || !Korvane::Battle::EntitiesWorld::TryGetPlayerData(player, data, id.SessionId()))
      return std::nullopt;
    return data;
  }
  std::optional<Korvane::Battle::PlayerData> PlayerOf(Platform::Entity) override { return std::nullopt; }
  std::pair<std::uint16_t, std::uint8_t> ScoreOf(const Korvane::Battle::PlayerData&) override {
    return {0, 0};
  }
  // Reports that nothing was sent and drops the callback without calling it, so code under
  // measurement must not wait for a reply.
  bool SendBattleRequest(Korvane::Battle::Api::EBattleApiMessage, Korvane::Battle::Entities::PlayerId,
                         StatusCallback) override {
    return false;
  }
  // Results and rewards stay absent, so a window that waits for them remains in its waiting state.
  std::optional<Korvane::Common::Core::BattleResults> BattleResults() override { return std::nullopt; }
  std::optional<std::vector<std::uint8_t>> BattleRewards() override { return std::nullopt; }
  // Null here and in ProfileCache is the absent design data and profile: callers have to take
  // their path without them.
  const Korvane::GDI::GDInfo* Info() override { return nullptr; }
  Korvane::Profile::Store::PlayerProfile* ProfileCache() override { return nullptr; }
  // The key itself serves as the text, so labels have a predictable length and no table is needed.
  std::string Localize(std::string_view key) override { return std::string(key); }
  // The reference argument is left as the caller set it, here and in DisableBlackout.
  void ShowBlackoutWithMessage(float, std::string_view, std::int32_t&) override {}
  void DisableBlackout(std::int32_t&, float) override {}
  void DisableController(Korvane::View::Spectator::PlayerController&) override {}
  void SetCameraState(Korvane::View::Spectator::PlayerController&,
                      Korvane::View::UI::EBattleCameraState) override {}
  // Constant, since SetPawnZoom stores nothing: after setting 2.0 the zoom still reads 1.0.
  float PawnZoom(const Korvane::View::Spectator::PlayerController&) override { return 1.0f; }
  void SetPawnZoom(Korvane::View::Spectator::PlayerController&, float) override {}
  std::int32_t GetPawnCoverType(const Korvane::View::Spectator::PlayerController&) override { return -1; }
  bool IsDesktopInputEnabled(const Korvane::View::Spectator::PlayerController&) override { return false; }
};

}  // namespace Korvane::Bench
