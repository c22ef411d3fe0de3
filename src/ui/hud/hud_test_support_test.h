// Fixture of the battle HUD tests: the game root fixture (clock, frame loop, scenes, design data) with a
// scripted battle installed as the battle UI context. Tests only.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/common_game.h"
#include "game/game_view_test_support_test.h"
#include "platform/log_output.h"
#include "ui/hud/hud_classes.h"
#include "ui/hud/windows/battle_ui_context.h"

namespace Korvane::View::UI::Testing {

// Stands in for the live battle: queries answer from public fields that a test sets directly, and
// most commands just append a line to the call log, so a test can check both what was asked and in
// which order.
class ScriptedBattle final : public IBattleUIContext {
 public:
  bool started = true;
  Battle::GameModes::GameModeData game;
  bool leaving = false;
  bool offline = false;
  bool connectionLost = false;
  // Empty until a test sets it, so the state before the results arrive can be played too; the same
  // goes for the rewards.
  std::optional<Common::Core::BattleResults> results;
  std::optional<std::vector<std::uint8_t>> rewards;
  // The commands in call order, as fixed strings that tests compare, so changing a text here
  // breaks the tests that expect it.
  std::vector<std::string> calls;
  // One value shared by the zoom getter and setter, whichever controller is passed. It is stored
  // unclamped, so a range limit seen in a test comes from the code under test.
  float zoom = 1.0f;
  std::int32_t coverType = -1;
  bool desktopInput = false;
  Profile::Store::PlayerProfile* profile = nullptr;

  void SetState(Battle::GameModes::GameMode::EState state) { game._state = state; }

  bool IsLocalSessionStarted() override { return started; }
  // Returned by value: a caller holds a snapshot and sees a later state change only by asking
  // again.
  Battle::GameModes::GameModeData LocalGame() override { return game; }
  bool LeavingGame() override { return leaving; }
  Battle::PlayerData localPlayer;
  Battle::PlayerData LocalPlayerData() override { return localPlayer; }
  bool IsOfflineGame() override { return offline; }
  void SetMapAmbientAudio(bool on) override { calls.push_back(on ? "ambient on" : "ambient off"); }
  void DestroyLocalMobs() override { calls.push_back("destroy mobs"); }
  void HardQuit() override { calls.push_back("hard quit"); }
  void Restart() override { calls.push_back("restart"); }
  void RequestOnlineQuit() override { calls.push_back("online quit"); }
  void RequestQuitOnLostConnect() override { calls.push_back("quit on lost connect"); }
  bool IsBattleConnectionLost() override { return connectionLost; }
  // The score table: records in table order and the players they name.
  std::vector<Battle::GameModes::ScoreRecord> scores;
  // A score record counts only if its player is listed here, so a test has to fill both lists.
  std::vector<Battle::PlayerData> players;
  // Goes through the in-place version, so both give the same order.
  std::vector<Battle::GameModes::ScoreRecord> SortedScores(GDI::ScoresSortingOrder order,
                                                           std::int32_t teamId) override {
    std::vector<Battle::GameModes::ScoreRecord> out;
    SortedScoresInto(order, teamId, out);
    return out;
  }
  // In place, as the live table sorts: a steady refresh allocates nothing.
  void SortedScoresInto(GDI::ScoresSortingOrder order, std::int32_t teamId,
                        std::vector<Battle::GameModes::ScoreRecord>& out) override {
    // Clearing keeps the vector's capacity, which lets a caller that passes the same vector again
    // avoid a new allocation.
    out.clear();
    for (const auto& r : scores) {
      const auto player = FindPlayer(r.Id);
      // Records without a known player are dropped; team −1 takes all teams.
      if (player && (teamId == -1 || player->TeamId == teamId)) out.push_back(r);
    }
    const bool byDeaths = order == GDI::ScoresSortingOrder::Deaths_Scores_Time;
    // Higher score first, then fewer deaths, then the smaller time; the deaths order puts fewer
    // deaths ahead of the score. With 5 points and 2 deaths against 3 points and 1 death, the
    // first leads by score and the second by deaths. Full ties keep the order of the scores list.
    Battle::GameModes::ScoreTable::StableSortInPlace(out, [byDeaths](const auto& a, const auto& b) {
      if (byDeaths && a.Death != b.Death) return a.Death < b.Death;
      if (a.Score != b.Score) return a.Score > b.Score;
      if (a.Death != b.Death) return a.Death < b.Death;
      return a.Time < b.Time;
    });
  }
  std::optional<Battle::PlayerData> FindPlayer(Battle::Entities::PlayerId id) override {
    for (const auto& p : players)
      if (p.Id == id) return p;
    return std::nullopt;
  }
  // Scripted players stand for the entity whose index is their Uid.
  std::optional<Battle::PlayerData> PlayerOf(Platform::Entity player) override {
    // A null entity matches nobody, even if a player's Uid equals its index.
    for (const auto& p : players)
      if (!player.IsNull() && p.Uid == static_cast<std::uint64_t>(player.Index)) return p;
    return std::nullopt;
  }
  // Gives the score and the zero-based place among all teams. A player without a record gets {0,
  // 0}, the same as a leader with no points.
  std::pair<std::uint16_t, std::uint8_t> ScoreOf(const Battle::PlayerData& player) override {
    const auto sorted = SortedScores(GDI::ScoresSortingOrder::Score_Deaths_Time, -1);
    for (std::size_t i = 0; i < sorted.size(); ++i)
      if (sorted[i].Id == player.Id) return {sorted[i].Score, static_cast<std::uint8_t>(i)};
    return {0, 0};
  }
  // Requests sent, and the replies the test answers.
  std::vector<std::pair<Battle::Api::EBattleApiMessage, StatusCallback>> requests;
  bool SendBattleRequest(Battle::Api::EBattleApiMessage kind, Battle::Entities::PlayerId,
                         StatusCallback reply) override {
    // The reply is stored, not called: the test runs the callback itself, so it can look at the
    // waiting state first and then choose the status. The send itself reports success.
    requests.emplace_back(kind, std::move(reply));
    return true;
  }
  std::optional<Common::Core::BattleResults> BattleResults() override { return results; }
  std::optional<std::vector<std::uint8_t>> BattleRewards() override { return rewards; }
  const GDI::GDInfo* Info() override { return Common::Engine::Game::Info(); }
  Profile::Store::PlayerProfile* ProfileCache() override { return profile; }
  // Through the program's localizer when a test installs one (the shipped tables), else the key marked.
  std::string Localize(std::string_view key) override {
    const std::string k(key);
    // Without a localizer the key comes back in angle brackets, so a test can tell a text that
    // went through here from one written directly.
    return Common::Engine::Game::LocalizerFunc ? Common::Engine::Game::LocalizerFunc(k) : "<" + k + ">";
  }
  void ShowBlackoutWithMessage(float timeout, std::string_view message, std::int32_t& ticket) override {
    // The timeout is cut to whole seconds, so 2.7 is logged as 2.
    calls.push_back("blackout " + std::to_string(static_cast<int>(timeout)) + " " + std::string(message));
    // A fixed ticket for the caller to hand back: switching the blackout off then logs "blackout
    // off 3".
    ticket = 3;
  }
  void DisableBlackout(std::int32_t& ticket, float) override {
    // Logged before the reset, so the entry shows the ticket the caller held and not −1.
    calls.push_back("blackout off " + std::to_string(ticket));
    ticket = -1;
  }
  void DisableController(Spectator::PlayerController&) override { calls.push_back("controller off"); }
  void SetCameraState(Spectator::PlayerController&, EBattleCameraState state) override {
    // Any state other than Free is logged as the finish camera.
    calls.push_back(state == EBattleCameraState::Free ? "camera free" : "camera finish");
  }
  float PawnZoom(const Spectator::PlayerController&) override { return zoom; }
  void SetPawnZoom(Spectator::PlayerController&, float value) override { zoom = value; }
  std::int32_t GetPawnCoverType(const Spectator::PlayerController&) override { return coverType; }
  bool IsDesktopInputEnabled(const Spectator::PlayerController&) override { return desktopInput; }
};

// Installs the scripted battle as the battle UI context for the length of one test and captures
// the log. A derived fixture has to call this SetUp first and this TearDown last.
class HudTest : public Korvane::Testing::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    RegisterHudClasses();
    BattleUI::SetContext(&battle);
    // Cleared last, so messages logged during the set-up don't count in a test.
    log.Clear();
  }
  void TearDown() override {
    // The context is a bare pointer to a member of this fixture, so it is withdrawn first, while
    // the battle is still alive.
    BattleUI::SetContext(nullptr);
    GameViewTest::TearDown();
  }
  // Runs n frames of equal length, so the time that passes is n × seconds: 30 frames of 0.01 make
  // 0.3 s.
  void Frames(int n, double seconds = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Frame(seconds);
  }
  // Counts messages, not occurrences: one that holds the text twice adds 1.
  std::size_t CountLog(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& m : log.Messages()) n += m.find(text) != std::string::npos;
    return n;
  }

  ScriptedBattle battle;
  Platform::LogCapture log;
};

}  // namespace Korvane::View::UI::Testing
