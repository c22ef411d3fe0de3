// Tests of the death window: an unknown killer, the countdown and the play mode, the paid respawn's
// confirmation that closes itself, the money check, and one request per kind in flight.
#include "ui/hud/windows/death_window.h"

#include <gtest/gtest.h>

#include "gamedata/battle_match_setting.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/windows/player_ui.h"

namespace Korvane::View::UI {
namespace {

using Battle::Api::EBattleApiMessage;
using Battle::Api::EMessageStatus;
using Lumora::UI::DeathWindow;
using Lumora::UI::SimpleOpenUIWindow;

// Builds a PlayerUI with a death window and its three popups over a scripted battle. The tests
// move the battle clock, set the money and answer recorded requests by hand, so the countdown and
// the one-request rule can be checked step by step.
class DeathWindowTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    battle.started = false;  // the manager's own end-of-battle sequence stays out of these tests
    battle.game._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
        GDI::EntityType::FromUid(49153), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
    battle.game._matchSetting._spawnDelay = Lumora::Utils::RangeInt(12, 13);
    battle.game._matchSetting._duration = 100;
    battle.game._playTimeSynced = 40.0f;  // a delay of 12.4 s
    // The root stays inactive until the popups are wired and the player is registered, so the
    // first frame already sees a complete window.
    Platform::GameObject* root = Make("PlayerUI", nullptr, false);
    ui = root->AddComponent<PlayerUI>();
    ui->SetDesktop(*Make("Hud", root, false)->AddComponent<SimpleOpenUIWindow>());
    window = Make("DeathWindow", root, false)->AddComponent<DeathWindow>();
    window->_forceRespawn = Make("ForceRespawnPopup", root, false)->AddComponent<ChoosePopupView>();
    window->_notMoneyPopup = Make("NotMoneyPopup", root, false)->AddComponent<ChoosePopupView>();
    window->_buyConsumablePopup = Make("BuyPopup", root, false)->AddComponent<ChoosePopupView>();
    // One id links the local player, the player list and the score record; the lookups by id
    // depend on it.
    Battle::PlayerData me;
    me.Id = Battle::Entities::PlayerId(0, 1);
    me._name = Battle::InlineText62("Me");
    battle.localPlayer = me;
    battle.players.push_back(me);
    Battle::GameModes::ScoreRecord mine;
    mine.Id = me.Id;
    mine.Score = 30;
    battle.scores.push_back(mine);
    root->SetActive(true);
    Frame();
  }
  // Writes both copies, because the window reads the player list when it finds a controller's
  // player there and may fall back to the local record otherwise.
  void SetMoney(std::uint32_t soft, std::uint32_t hard) {
    battle.players[0]._softMoney = soft;
    battle.players[0]._hardMoney = hard;
    battle.localPlayer = battle.players[0];
  }
  bool Shows(const ChoosePopupView* popup) const { return popup->gameObject()->activeSelf(); }

  PlayerUI* ui = nullptr;
  DeathWindow* window = nullptr;
};

// The null killer gives the fallback name and zeros, while the player, alone in the table with
// place 0, is shown as first. With the kill at 40, the 12.4 seconds left are cut to 12.
TEST_F(DeathWindowTest, AnUnknownKillerIsAMysteryAndTheCountdownTruncatesToWholeSeconds) {
  window->Open(Platform::Entity::Null());
  Frames(2);
  EXPECT_EQ(ui->CurrentWindow(), window);
  EXPECT_EQ(window->KillerName(), "Mistery");
  EXPECT_EQ(window->KillerScore(), 0);
  EXPECT_EQ(window->KillerTablePosition(), 0);
  EXPECT_EQ(window->PlayerScore(), 30);
  EXPECT_EQ(window->PlayerTablePosition(), 1);
  EXPECT_EQ(window->TimeToRespawn(), "00:12");
  EXPECT_EQ(window->Mode(), DeathWindow::ContentMode::RespawnTimer);
  // 40 + 12.4 - 60 is -7.6, so the text stops at zero and the mode switches.
  battle.game._playTimeSynced = 60.0f;  // past the delay
  EXPECT_EQ(window->TimeToRespawn(), "00:00");
  EXPECT_EQ(window->Mode(), DeathWindow::ContentMode::PlayButton);
}

TEST_F(DeathWindowTest, APaidRespawnIsConfirmedOnceAndTheConfirmationClosesWhenTheDelayEnds) {
  SetMoney(0, 1000);
  window->Open(Platform::Entity::Null());
  Frames(2);
  ASSERT_TRUE(window->IsEnoughMoneyForRespawn());
  window->ForceRespawn();
  ASSERT_TRUE(Shows(window->_forceRespawn.Get()));
  // Takes the confirm action out of the popup's data, so the test can run it repeatedly without
  // the popup's own buttons.
  const auto confirm = window->_forceRespawn->GetData().OnRightСhoiceClick;
  confirm.Run();
  confirm.Run();  // a second tap before the reply
  ASSERT_EQ(battle.requests.size(), 1u) << "the host would take the price twice";
  EXPECT_TRUE(window->IsWaiting(EBattleApiMessage::ForceRespawn));
  // Plays the host's reply by calling the recorded callback, which clears the wait.
  battle.requests[0].second(EMessageStatus::Ok);
  EXPECT_FALSE(window->IsWaiting(EBattleApiMessage::ForceRespawn));
  confirm.Run();
  EXPECT_EQ(battle.requests.size(), 2u) << "after the reply a new request goes";

  // The second request is still unanswered here, yet the popup opens: the wait is checked when
  // sending, not when asking.
  window->ForceRespawn();
  Frames(2);
  EXPECT_TRUE(Shows(window->_forceRespawn.Get()));
  // Moves the clock past the delay; the frames that follow let the popup evaluate its close
  // condition.
  battle.game._playTimeSynced = 60.0f;
  Frames(3);
  EXPECT_FALSE(Shows(window->_forceRespawn.Get())) << "the free respawn is here: the popup closed itself";
}

// With no money each of the three purchases must stop before its confirmation, so neither confirm
// popup shows and the request list stays empty.
TEST_F(DeathWindowTest, NotEnoughMoneyOpensThatPopupAndSendsNothing) {
  SetMoney(0, 0);
  window->Open(Platform::Entity::Null());
  Frames(2);
  window->ForceRespawn();
  EXPECT_TRUE(Shows(window->_notMoneyPopup.Get()));
  EXPECT_FALSE(Shows(window->_forceRespawn.Get()));
  window->BuyMedkit();
  window->BuyAmmoKit();
  EXPECT_FALSE(Shows(window->_buyConsumablePopup.Get()));
  EXPECT_TRUE(battle.requests.empty());
}

// ReadyRespawn needs no confirmation, so each call reaches Send directly and the second is dropped
// by the wait flag.
TEST_F(DeathWindowTest, ThePlayButtonSendsOneReadyRespawnUntilTheReply) {
  window->Open(Platform::Entity::Null());
  window->ReadyRespawn();
  window->ReadyRespawn();
  ASSERT_EQ(battle.requests.size(), 1u);
  EXPECT_EQ(battle.requests[0].first, EBattleApiMessage::ReadyRespawn);
  // A status other than Ok, to show that the wait is cleared whatever the host answers.
  battle.requests[0].second(EMessageStatus::SessionEnded);
  window->ReadyRespawn();
  EXPECT_EQ(battle.requests.size(), 2u) << "a failed reply also ends the wait";
}

}  // namespace
}  // namespace Korvane::View::UI
