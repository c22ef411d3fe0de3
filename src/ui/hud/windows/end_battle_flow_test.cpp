// The shipped player-UI prefabs (the end-of-battle one and the battle HUD a client battle spawns) played
// through their end of battle: the match ends, the summary runs by itself, the stats window's and then the
// rewards window's "ContinueButton" are tapped through the event system, and the battle quits to the lobby.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/world/battle_world_classes.h"
#include "core/content_loader.h"
#include "gamedata/small_settings.h"
#include "platform/folders.h"
#include "platform/renderer.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/windows/battle_summary_window.h"
#include "ui/hud/windows/final_shot_window.h"
#include "ui/hud/windows/match_rewards_window.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/stats_windows.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/shell/lobby_classes.h"

namespace Korvane::View::UI {
namespace {

using Battle::GameModes::GameMode;

class EndBattleFlowTest : public Testing::HudTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The shipped HUD's battle map carries the map's point groups, its concentration effect a mesh.
    Battle::RegisterBattleWorldClasses();
    Platform::RegisterRenderers();
    RegisterLobbyShellClasses();  // the HUD's far drag redirector is the lobby's drag relay
    // Its sources name the shipped mixer groups and its effects their clips: the assets load as in the game.
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Common::Core::BuiltInContentLoader::InstallAssetLoader();
    std::ifstream in(std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets/Bundles/battle/assets" /
                     (GetParam() + ".json"));
    const auto asset = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    const Platform::GameObject& prefab =
        _scenes->LoadPrefabFromJson(GetParam(), nlohmann::json{{"object", asset["object"]}}.dump());
    object = Platform::Instantiate(prefab, nullptr);
    ui = object->GetComponent<PlayerUI>();
    ASSERT_NE(ui, nullptr);
    Platform::GameObject* player = Make("Player");
    controller = player->AddComponent<Spectator::PlayerController>();
    ui->Init(*controller, player->AddComponent<Platform::Camera>());
    Frame();
  }
  // The copy went to the process manager, which outlives the test: left there, every later test's battle
  // end would run its windows too.
  void TearDown() override {
    Platform::DestroyImmediate(object);
    HudTest::TearDown();
  }
  // The first active button of that name under the prefab, as the scenario runner finds it.
  Platform::Button* Find(const std::string& name) {
    std::vector<Platform::Button*> found;
    Collect(*object, name, found);
    return found.empty() ? nullptr : found.front();
  }
  static void Collect(Platform::GameObject& o, const std::string& name, std::vector<Platform::Button*>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* b = o.GetComponent<Platform::Button>(); b != nullptr && o.name == name) out.push_back(b);
    for (int i = 0; i < o.transform().childCount(); ++i)
      Collect(*o.transform().GetChild(i)->gameObject(), name, out);
  }
  bool Tap(Platform::Button& button) {
    Platform::PointerEventData data;
    Platform::GameObject& target = *button.gameObject();
    return Platform::ExecuteEvents::PointerDown(target, data) &&
           Platform::ExecuteEvents::PointerUp(target, data) &&
           Platform::ExecuteEvents::PointerClick(target, data);
  }
  // Steps frames of 0.1 s until a "ContinueButton" shows (at most 30 s).
  Platform::Button* WaitForContinue() {
    for (int i = 0; i < 300; ++i) {
      if (Platform::Button* b = Find("ContinueButton")) return b;
      Frame(0.1);
    }
    return nullptr;
  }

  Platform::GameObject* object = nullptr;
  PlayerUI* ui = nullptr;
  Spectator::PlayerController* controller = nullptr;
};

TEST_P(EndBattleFlowTest, TwoContinueTapsAfterTheMatchLeadBackToTheLobby) {
  // The first onboarding match: a team battle, so the team board follows the summary.
  battle.game._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      GDI::EntityType::FromUid(50945), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  battle.results = Common::Core::BattleResults{};
  battle.results->MatchId = 50945;
  battle.results->WinState = Common::Core::BattleResults::EWinState::Win;
  battle.results->Kills = 3;
  battle.rewards = std::vector<std::uint8_t>{};
  battle.SetState(GameMode::EState::GameLoop);
  Frame();
  battle.SetState(GameMode::EState::Done);
  Frames(3);
  EXPECT_NE(dynamic_cast<BattleSummaryWindow*>(ui->CurrentWindow()), nullptr) << "the summary comes first";
  EXPECT_EQ(Find("ContinueButton"), nullptr) << "the summary takes no input";

  Platform::Button* next = WaitForContinue();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(dynamic_cast<TeamDeathMatchStatsWindow*>(ui->CurrentWindow()), nullptr);
  EXPECT_FLOAT_EQ(Platform::Clock::Default().TimeScale(), 1.0f) << "the summary put the time scale back";
  EXPECT_TRUE(Tap(*next));
  Frames(3);

  Platform::Button* close = WaitForContinue();
  ASSERT_NE(close, nullptr);
  auto* rewards = dynamic_cast<MatchRewardsWindow*>(ui->CurrentWindow());
  ASSERT_NE(rewards, nullptr);
  EXPECT_EQ(rewards->Kills("{0}"), "3");
  EXPECT_TRUE(rewards->_onOpen.HasValue());
  EXPECT_TRUE(rewards->_onOpen.IsPlaying()) << "its opening sound";
  EXPECT_TRUE(Tap(*close));
  EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), "hard quit"), 1) << "back to the lobby";
}

TEST_P(EndBattleFlowTest, TheRewardsWindowShowsABoxsLootInTheHudsOwnRewardsPopup) {
  const auto windows = object->GetComponentsInChildren<MatchRewardsWindow>(true);
  ASSERT_EQ(windows.size(), 1u);
  MatchRewardsWindow* rewards = windows.front();
  auto* popup = dynamic_cast<RewardsPopup*>(rewards->_rewardsPopup.Get());
  ASSERT_NE(popup, nullptr) << "the rewards popup of the prefab";
  EXPECT_TRUE(popup->transform()->IsChildOf(object->transform()));
  EXPECT_FALSE(popup->gameObject()->activeSelf()) << "closed until a box's loot is shown";
}

TEST_P(EndBattleFlowTest, AWorthyWinnerReachesTheFinalShotBetweenTheSummaryAndTheStats) {
  const_cast<GDI::FeatureTogglesGdInfoSection*>(Common::Engine::Game::Info()->FeatureToggles())
      ->Battle_FinalShot = true;
  battle.game._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      GDI::EntityType::FromUid(50945), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  battle.localPlayer.LastDamagedPlayer = Platform::Entity{2, 1};
  battle.localPlayer.Uid = 1;
  Battle::PlayerData victim;
  victim.Uid = 2;
  battle.players = {battle.localPlayer, victim};
  battle.results = Common::Core::BattleResults{};
  battle.results->MatchId = 50945;
  battle.results->WinState = Common::Core::BattleResults::EWinState::Win;
  battle.rewards = std::vector<std::uint8_t>{};
  battle.SetState(GameMode::EState::GameLoop);
  Frame();
  battle.SetState(GameMode::EState::Done);
  // No battle world to stage the shot on: the window opens, logs the skip and the sequence goes on.
  Platform::Button* next = WaitForContinue();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(CountLog("[FinalShotWindow]-[FinalShotLogic] opening..."), 1u);
  EXPECT_EQ(CountLog("[FinalShotWindow]-[FinalShotLogic] Cannot find good shoot points, skip final shot"),
            1u);
  EXPECT_NE(dynamic_cast<TeamDeathMatchStatsWindow*>(ui->CurrentWindow()), nullptr);
  EXPECT_FLOAT_EQ(Platform::Clock::Default().TimeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Prefabs, EndBattleFlowTest, ::testing::Values("PlayerUI", "BattleHud"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace Korvane::View::UI
