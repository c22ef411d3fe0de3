// Tests of the settings screen: range-checked writes and their stored forms, the steppers, the render
// quality in the lobby and in a battle, the swapped sensitivity keys, the hidden debug switch, account
// linking with its duplicate-profile popup, and the crosshair chooser.
#include "ui/hud/settings/game_settings_window.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/debug_panel.h"
#include "platform/preferences.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/profile_storage_disk.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/lobby/shell/choose_profile_popup_view.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {
namespace {

using Common::Engine::ERenderQuality;
using Common::Engine::ETextureLimit;
using Common::Engine::GameSettings;

// Puts a GameSettingsWindow on a bare object beside the process-wide GameSettings. The tests write
// through the window and read the settings, the preferences or a recorded server call, so they
// check what a write leaves behind, not just what the window reports.
class SettingsWindowTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // A null result fails the ASSERT_NE, and GoogleTest then skips the test body, so the tests use
    // settings without checking it again.
    settings = Common::Engine::Game::Settings();
    ASSERT_NE(settings, nullptr);
    window = Make("Settings")->AddComponent<GameSettingsWindow>();
    Platform::DebugConsole::ResetForTests();
    GameSettings::WasDebugConsoleEnabledManually = false;
  }
  void TearDown() override {
    // All of this is static and outlives the fixture. The three LobbyRoot pointers lead to locals
    // of the duplicate-profile test, already destroyed by now, so they are cleared before the base
    // class tears the rest down.
    GameSettingsWindow::Internal::InBattle.reset();
    LobbyRoot::Internal::Distributor = nullptr;
    LobbyRoot::Internal::Api = nullptr;
    LobbyRoot::Internal::Cache = nullptr;
    GameSettings::WasDebugConsoleEnabledManually = false;
    Platform::DebugConsole::ResetForTests();
    HudTest::TearDown();
  }

  GameSettings* settings = nullptr;
  GameSettingsWindow* window = nullptr;
};

TEST_F(SettingsWindowTest, WritesStoreTheirConvertedFormsAndIgnoreWhatIsOutOfRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float input;
    std::int32_t stored;  // the Msaa samples stored after the write, from 4
  };
  // Clearing the low bit turns 3 (binary 11) into 2, 5 (101) into 4 and 1 into 0. 7 becomes 6,
  // which is no sample count, so the write is dropped like NaN and 1e30 and the earlier 4 stays.
  for (const Case& c : {Case{"3 clears its low bit", 3.0f, 2}, Case{"5", 5.0f, 4}, Case{"1", 1.0f, 0},
                        Case{"8", 8.0f, 8}, Case{"7 gives 6, no sample count", 7.0f, 4}, Case{"NaN", nan, 4},
                        Case{"huge saturates, no count", 1e30f, 4}}) {
    // Put back for each case: after the 8, a refused 7 would otherwise leave 8 and not the 4 the
    // table expects.
    settings->Msaa.Set(4);
    window->SetMsaa(c.input);
    EXPECT_EQ(settings->Msaa.Get(), c.stored) << c.what;
  }

  // The window's index grows with quality, 0 for an eighth and 3 for full resolution. The refused
  // 7 follows the 0, so Eighth is the value that must survive it.
  window->SetTextureQuality(3);
  EXPECT_EQ(settings->TextureQuality.Get(), ETextureLimit::FullRes);
  window->SetTextureQuality(0);
  EXPECT_EQ(settings->TextureQuality.Get(), ETextureLimit::Eighth);
  EXPECT_EQ(window->TextureQuality(), 0);
  window->SetTextureQuality(7);
  EXPECT_EQ(settings->TextureQuality.Get(), ETextureLimit::Eighth) << "out of range: ignored";

  // 74.6 rounds to 75, where cutting off the fraction would give 74.
  window->SetDefaultFov(74.6f);
  EXPECT_EQ(settings->DefaultFov.Get(), 75);
  // NaN belongs in this list because it compares false with both bounds: a check written as "below
  // the minimum or above the maximum" would let it through.
  for (float bad : {0.0f, 120.0f, nan}) {
    window->SetDefaultFov(bad);
    EXPECT_EQ(settings->DefaultFov.Get(), 75) << bad;
  }
  window->SetZoomControl(2);
  window->SetZoomControl(3);
  window->SetWaterReflection(-1);
  EXPECT_EQ(window->ZoomControl(), 2);
  // Rounding halves away from zero would give 3, past the top scale of 2, and the write would not
  // end at 2.
  window->SetRenderScale(2.5f);  // halves to even: 2
  EXPECT_EQ(window->RenderScale(), 2.0f);
  window->SetMaxLODLevel(1.5f);  // 2: past the range
  EXPECT_LE(window->MaxLODLevel(), 1.0f);

  window->SetSelectedLanguage(3);
  EXPECT_EQ(settings->Locale.Get(), Platform::SystemLanguage::Portuguese);
  EXPECT_EQ(window->SelectedLanguage(), 3);
  // The language differs from the range-checked numbers above: an unknown index does not keep the
  // old choice but replaces Portuguese with English.
  window->SetSelectedLanguage(8);
  EXPECT_EQ(settings->Locale.Get(), Platform::SystemLanguage::English) << "outside the list: English";
}

TEST_F(SettingsWindowTest, SteppersStayInsideTheirRanges) {
  // 5 and -7 overshoot both ends in one step, and the single steps then walk up and down across
  // the range. Just the bounds are checked, so the test does not settle which value inside them a
  // step lands on.
  for (int step : {5, -7, 1, 1, -1, -1}) {
    window->ChangeMaxLODSlider(step);
    EXPECT_GE(settings->MaxLodLevel.Get(), 0);
    EXPECT_LE(settings->MaxLodLevel.Get(), 1);
    window->ChangeRenderScaleSlider(step);
    EXPECT_GE(static_cast<int>(settings->RenderScale.Get()), 0);
    EXPECT_LE(static_cast<int>(settings->RenderScale.Get()), 2);
  }
  // Steps count in hundredths: 0.95 plus 10 would be 1.05 and stops at 1, which reads as 100.
  // Below, 0.03 less 10 would be -0.07 and stops at 0.
  window->SetMusicSlider(0.95f);
  window->ChangeMusicValue(10);
  EXPECT_FLOAT_EQ(static_cast<float>(settings->MusicVolume), 1.0f);
  EXPECT_EQ(window->MusicVolume(), 100);
  window->SetSfxSlider(0.03f);
  window->ChangeSoundValue(-10);
  EXPECT_FLOAT_EQ(static_cast<float>(settings->SfxVolume), 0.0f);
}

// The first-person slider is stored under TPSensivity and the third-person one under FPSensivity.
// Preferences saved on a device already use these keys, so matching the names up would make a
// player's two values change places.
TEST_F(SettingsWindowTest, SensitivitiesKeepTheirSwappedKeys) {
  window->SetFistPersonSensSlider(0.25f);
  window->SetThirdPersonSensSlider(0.5f);
  EXPECT_FLOAT_EQ(Platform::Preferences::GetFloat("TPSensivity"), 0.25f);
  EXPECT_FLOAT_EQ(Platform::Preferences::GetFloat("FPSensivity"), 0.5f);
  EXPECT_EQ(window->FistPersonSensValue(), 25);
  // 0.5 less 60 hundredths would be -0.1, so the value stops at 0.
  window->ChangeTPSensivity(-60);
  EXPECT_FLOAT_EQ(static_cast<float>(settings->ThirdPersonSensivity), 0.0f);
}

TEST_F(SettingsWindowTest, RenderQualityAppliesItsPresetOnlyInABattleAndMarksOnlyRealChanges) {
  // The preset's field of view, 45, differs from the 60 set below, so the later checks can tell
  // whether the preset was applied.
  GameSettings::RenderQualityOptions preset;
  preset.Quality = ERenderQuality::High;
  preset.Options.DefaultFov = 45;
  preset.Options.MaxLodLevel = 1;
  settings->SerializedData.QualityOptions.push_back(preset);
  settings->RenderQuality.Set(ERenderQuality::Medium);
  settings->RQManualChanged.Set(false);
  settings->DefaultFov.Set(60);

  window->SetRenderQuality(static_cast<int>(ERenderQuality::Medium));
  EXPECT_FALSE(settings->RQManualChanged.Get()) << "the stored quality again";

  GameSettingsWindow::Internal::InBattle = false;
  window->SetRenderQuality(static_cast<int>(ERenderQuality::High));
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::High);
  EXPECT_TRUE(settings->RQManualChanged.Get());
  EXPECT_EQ(settings->DefaultFov.Get(), 60) << "the lobby keeps its own preset";
  EXPECT_EQ(CountLog("[GameSettingsWindow] - RenderQuality: About to set render quality to 2"), 1u);

  // Set on the setting itself, past the window, so that choosing High again is a real change.
  settings->RenderQuality.Set(ERenderQuality::Medium);
  GameSettingsWindow::Internal::InBattle = true;
  window->SetRenderQuality(static_cast<int>(ERenderQuality::High));
  EXPECT_EQ(settings->DefaultFov.Get(), 45);
  EXPECT_EQ(settings->MaxLodLevel.Get(), 1);
  window->SetRenderQuality(9);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::High) << "no such quality";
}

TEST_F(SettingsWindowTest, TabsShowThreePagesForFourButtons) {
  window->OpenTabDisplay();
  EXPECT_EQ(window->ActiveTabIndex(), 1);
  window->OpenTabAccount();
  EXPECT_EQ(window->ActiveTabIndex(), 2);
  // Page 0 is opened after two others, so the check cannot pass just because the window started
  // there.
  window->OpenTabCommon();
  EXPECT_EQ(window->ActiveTabIndex(), 0);
}

TEST_F(SettingsWindowTest, TenQuickTapsToggleTheDebugConsoleAndAPauseStartsTheCountAgain) {
  // The half-second frame after each tap spaces the taps 0.5 s apart, which still counts as quick.
  auto taps = [&](int n) {
    for (int i = 0; i < n; ++i) {
      window->EnableDebugConsole();
      Frame(0.5);
    }
  };
  Frame(2.0);
  taps(9);
  EXPECT_FALSE(GameSettings::WasDebugConsoleEnabledManually) << "nine quick taps";
  // With the half second that ends the last tap, the gap is 2 s. Had the nine taps survived it,
  // the first tap of the next nine would be the tenth and would switch the console on.
  Frame(1.5);  // a pause
  taps(9);
  EXPECT_FALSE(GameSettings::WasDebugConsoleEnabledManually) << "the pause started the count again";
  taps(1);
  EXPECT_TRUE(GameSettings::WasDebugConsoleEnabledManually);
  EXPECT_TRUE(Platform::DebugConsole::IsRunning());
  EXPECT_TRUE(Platform::DebugConsole::LoggerEnabled());
  EXPECT_EQ(Platform::Preferences::GetInt(GameSettings::Logs_ManuallyEnabled_Key), 1);

  // The same gesture switches off again, but it needs ten new taps after a gap. The flag, the
  // console, its logger and the stored key must all change together, in both directions.
  Frame(2.0);
  taps(10);
  EXPECT_FALSE(GameSettings::WasDebugConsoleEnabledManually);
  EXPECT_FALSE(Platform::DebugConsole::IsRunning());
  EXPECT_FALSE(Platform::DebugConsole::LoggerEnabled());
  EXPECT_EQ(Platform::Preferences::GetInt(GameSettings::Logs_ManuallyEnabled_Key), 0);
}

TEST_F(SettingsWindowTest, ADuplicateOffersOnlyTheAttemptStillWaitingAndAFailedSignInTouchesNothing) {
  auto profile =
      std::make_unique<Profile::Store::PlayerProfile>(Profile::Store::PlayerProfile::CreateEmpty());
  Profile::Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  // Built on the profile and the storage, so it is declared after them and destroyed before them.
  Profile::ProfileClientDistributor distributor(*profile, storage);
  Profile::Api::Testing::RecordingProfileApi api;
  LobbyRoot::Internal::Distributor = &distributor;
  LobbyRoot::Internal::Api = &api;
  LobbyRoot::Internal::Cache = profile.get();
  // Created inactive, so finding it active later shows that the duplicate message opened it.
  Platform::GameObject* popupObject = Make("ChooseProfile", nullptr, false);
  window->_chooseProfilePopup = popupObject->AddComponent<ChooseProfilePopupView>();
  std::string userId = "first";
  std::string error;
  // Stands in for the sign-in. It captures userId and error by reference, so the test changes the
  // outcome of the next attempt by assigning to them.
  window->_loginFB = [&](Integrations::LoginCallback callback) -> Platform::Task<void> {
    Integrations::LoginResult result;
    result.UserId = userId;
    result.Error = error;
    callback(result);
    co_return;
  };

  error = "cancelled";
  window->ConnectToFacebook();
  EXPECT_TRUE(api.Calls.empty()) << "a failed sign-in sends nothing";
  EXPECT_EQ(window->PendingLinks(), 0u);
  error.clear();

  // The first attempt sends its id and leaves one handler waiting for the server. The Ok status
  // for ConnectWithId must remove that handler, or it would still be there to answer the second
  // attempt's duplicate.
  window->ConnectToFacebook();
  ASSERT_EQ(api.Calls.size(), 1u);
  EXPECT_NE(api.Calls[0].find("first"), std::string::npos);
  EXPECT_EQ(window->PendingLinks(), 1u);
  distributor.StatusMessage(Profile::Api::EProfileApiMessage::ConnectWithId,
                            Lumora::AsyncApi::EMessageStatus::Ok);
  EXPECT_EQ(window->PendingLinks(), 0u) << "the first attempt's handler went with its status";

  userId = "second";
  window->ConnectToFacebook();
  Profile::Api::ProfileDuplicateData other;
  other.SoftMoney = 77;
  distributor.DuplicateInfo(9, other);
  ChooseProfilePopupView* popup = window->_chooseProfilePopup.Get();
  ASSERT_TRUE(popupObject->activeSelf());
  EXPECT_EQ(popup->OtherProfileSoft(), 77);
  // Emptied so that the calls checked below can only come from the player's choice in the popup,
  // which must name the second id and not the first.
  api.Calls.clear();
  popup->TakeLocal();
  ASSERT_FALSE(api.Calls.empty());
  EXPECT_NE(api.Calls.back().find("second"), std::string::npos) << api.Calls.back();
  EXPECT_EQ(api.Calls.back().find("first"), std::string::npos);
}

TEST_F(SettingsWindowTest, TheCrosshairChooserClampsItsNumberAndShowsNoPictureForANegativeIndex) {
  auto* scope = Make("Scope")->AddComponent<EditScopeWindow>();
  // Writes are pulled into 0 to 5: 9 becomes 5 and -3 becomes 0. The icon lookup below does not
  // clamp, and gives null for an index outside its pictures.
  scope->ChangeCrossScope(9);
  EXPECT_EQ(settings->CrossOverlay.Get(), 5);
  EXPECT_TRUE(scope->IsScopeIndex(5));
  scope->SetCrossOverlay(-3);
  EXPECT_EQ(settings->CrossOverlay.Get(), 0);
  EXPECT_EQ(scope->CrossSolidIcon(-1), nullptr);
  EXPECT_EQ(scope->CrossSolidIcon(1000), nullptr);

  window->_editScopeWindow = scope;
  // Closed first, so that opening is a real change from inactive to active.
  window->CloseEditScopeWindow();
  EXPECT_FALSE(scope->gameObject()->activeSelf());
  window->OpenEditScopeWindow();
  EXPECT_TRUE(scope->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Korvane::View::UI
