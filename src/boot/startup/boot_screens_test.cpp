// Tests of the boot screens driven through their widgets: the login dialog's consent and login flows
// (popups pressed as a player would, login routines answering when the test says), the boot screen's
// stages and smoothed percentage on a stepped clock, the battle-address entry, and the shipped boot screen
// answered by clicking its buttons by name, as the test scenarios do; its static texts in the player's
// language.
#include <filesystem>
#include <stdexcept>

#include "audio/audio_library.h"
#include "audio/audio_manager.h"
#include "audio/event_audio_components.h"
#include "boot/startup/authorization_view.h"
#include "boot/startup/boot_client_view.h"
#include "boot/startup/setup_battle_address_view.h"
#include "bundles/bundle_content_loader.h"
#include "bundles/bundle_manager.h"
#include "core/content_loader.h"
#include "game/localized_text.h"
#include "gamedata/localization.h"
#include "integrations/analytics_ids.h"
#include "messaging/http/init_data_manager.h"
#include "platform/audio.h"
#include "platform/folders.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "uikit/binders/pointer_slider_binders.h"

namespace Korvane::Testing {
namespace {

using Integrations::Analytics;
using Integrations::LoginCallback;
using Integrations::LoginResult;
using Profile::Store::ConnectionId;
using Profile::Store::ETypeConnection;
using View::AuthorizationView;
using View::BootClientView;
using View::SetupBattleAddressView;
using View::UI::ChoosePopupView;

void RegisterBootScreenClasses() {
  Platform::ComponentCatalogue().Add<AuthorizationView>();
  Platform::ComponentCatalogue().Add<BootClientView>();
  Platform::ComponentCatalogue().Add<SetupBattleAddressView>();
}

// A login routine that keeps its callback until the test answers it.
struct PendingLogin {
  // Unanswered callbacks, oldest first; Answer takes them from the front.
  std::vector<LoginCallback> calls;
  AuthorizationView::LoginRoutine Routine() {
    // The lambda holds this object's address, so a PendingLogin must stay in place as long as the
    // dialog may start a login. The returned task is complete at once: the outcome reaches the
    // dialog through the callback alone.
    return [this](LoginCallback callback) -> Platform::Task<void> {
      calls.push_back(std::move(callback));
      return Platform::Task<void>::CompletedTask();
    };
  }
  // Answers the oldest pending login. An empty error stands for success, which yields an identity
  // only together with a user id. Reason and description are fixed, so that a test can predict the
  // logged line.
  void Answer(std::string error, std::string userId = {}) {
    ASSERT_FALSE(calls.empty());
    LoginResult result;
    result.Error = std::move(error);
    result.ErrorReason = "reason";
    result.ErrorDescription = "description";
    result.UserId = std::move(userId);
    // The callback leaves the list before it runs, so a login started from inside it can append to
    // the list without disturbing this call.
    LoginCallback callback = std::move(calls.front());
    calls.erase(calls.begin());
    callback(result);
  }
};

class BootScreensTest : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    RegisterBootScreenClasses();
    // With an id already set, a guest flow completes without waiting. The test of the wait clears
    // it again.
    Analytics::SetAdvertisingId("adv-1");
  }
  void TearDown() override {
    // The advertising id and the last init data are shared by the whole process, so they are
    // cleared here or the next test would inherit them.
    Analytics::SetAdvertisingId("");
    Network::InitDataManager::SetLastInitData(nullptr);
    // Only a test that loaded the shipped screen has this to undo. The loader goes before the base
    // teardown and the bundles after it, so the base is taken down while the bundle content is
    // still mounted.
    if (_mounted) Lumora::AssetBundles::BundleContentLoader::Uninstall();
    LobbyShellTest::TearDown();
    if (_mounted) {
      Lumora::AssetBundles::BundleManager::ResetForTests();  // the mounted bundles go with the test
      Platform::Folders::ResetForTests();
    }
  }

  // The shipped boot screen read from its bundle through the content loader, as the start-up reads it (its
  // sounds name the audio bundle's library).
  const Platform::GameObject& LoadShippedBootView() {
    // The classes are registered before the load, because the screen's prefab carries audio
    // components that have to be known by then.
    Lumora::Audio::RegisterAudioClasses();
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Run(Lumora::AssetBundles::BundleManager::Init(true));
    Lumora::AssetBundles::BundleContentLoader::Install();
    // Set before the load is tried, so the teardown also unmounts when the load below fails and
    // throws.
    _mounted = true;
    Platform::Task<const Platform::GameObject*> load =
        Common::Core::ContentLoader::Current().LoadAsset("BootClientView", {});
    // At most 20 frames: a load that never finishes ends in the exception below and not in a
    // hanging test.
    for (int i = 0; i < 20 && !load.IsCompleted(); ++i) Frame();
    const Platform::GameObject* prefab = load.IsCompleted() ? load.GetResult() : nullptr;
    // An exception, because the ASSERT macros return without a value and cannot be used in a
    // function that returns a reference.
    if (prefab == nullptr) throw std::runtime_error("the shipped boot screen did not load");
    return *prefab;
  }
  bool _mounted = false;

  // A popup with its two choice buttons, as the boot screen asset holds them.
  struct PopupWidgets {
    ChoosePopupView* popup;
    Platform::Button* left;
    Platform::Button* right;
    // Reads the popup's own active flag, so the answer does not change when the dialog around it
    // is hidden.
    bool Open() const { return popup->gameObject()->activeSelf(); }
  };
  PopupWidgets MakePopup(const std::string& name, Platform::GameObject* parent) {
    auto* popup = Popup<ChoosePopupView>(name, parent);
    // The "С" in both names is the Cyrillic letter, not the Latin C. Retyped on a Latin keyboard
    // the names look the same but no longer match.
    return {popup, Button(popup, "LeftСhoice"), Button(popup, "RightСhoice")};
  }

  // The dialog with its popups and command buttons; inactive, as it waits in the boot screen.
  void MakeDialog() {
    // Created inactive so that the popups and the test's login routines are in place before the
    // dialog wakes up; the real login routines are never called.
    Platform::GameObject* object = Make("AuthorizationView", nullptr, false);
    dialog = object->AddComponent<AuthorizationView>();
    recommended = MakePopup("Recommended", object);
    approve = MakePopup("Approve", object);
    terms = MakePopup("Terms", object);
    declined = MakePopup("Declined", object);
    dialog->_recommendedPlayGames = recommended.popup;
    dialog->_approvePrivacyPolicy = approve.popup;
    dialog->_termsOfService = terms.popup;
    dialog->_cancelPrivacyPolicy = declined.popup;
    dialog->_loginPlatform = platform.Routine();
    dialog->_loginFB = facebook.Routine();
    guest = Button(dialog, "ContinueAsGuest");
    playGames = Button(dialog, "ContinueWithPlayGames");
    fb = Button(dialog, "ContinueWithFB");
    privacy = Button(dialog, "ShowPrivacyPolicy");
    // The task is taken before the dialog is activated, in the same order as the boot screen does
    // it.
    result = dialog->ShowDialog();
    object->SetActive(true);
    Frame();
  }
  // Each Open() counts as 0 or 1, so the sum also reveals a second popup left open beside the
  // expected one.
  int OpenPopups() const { return recommended.Open() + approve.Open() + terms.Open() + declined.Open(); }
  void ExpectIdentity(ETypeConnection type, const std::string& key) {
    // The assertion leaves only this helper, but it keeps GetResult from being called on an
    // unfinished task.
    ASSERT_TRUE(result.IsCompleted());
    EXPECT_EQ(result.GetResult().Type(), type);
    EXPECT_EQ(result.GetResult().Key(), key);
  }

  AuthorizationView* dialog = nullptr;
  PopupWidgets recommended{}, approve{}, terms{}, declined{};
  Platform::Button *guest = nullptr, *playGames = nullptr, *fb = nullptr, *privacy = nullptr;
  // Members of the fixture, because the routines handed to the dialog point back at them.
  PendingLogin platform, facebook;
  Platform::Task<ConnectionId> result;
};

// [SECTION] Login dialog

TEST_F(BootScreensTest, ANewGuestAgreesInTheConsentPopupThenStaysAGuest) {
  MakeDialog();
  guest->Press();
  EXPECT_TRUE(approve.Open()) << "consent first";
  EXPECT_EQ(OpenPopups(), 1);
  // Agreeing resumes the interrupted guest flow by itself; the guest button is not pressed again.
  approve.right->Press();
  EXPECT_TRUE(dialog->AgreePrivacyPolicy());
  EXPECT_TRUE(recommended.Open()) << "then the recommended login";
  EXPECT_FALSE(result.IsCompleted());
  recommended.left->Press();
  ExpectIdentity(ETypeConnection::AdvertisingId, "adv-1");

  // Consent given, the guest goes straight to the recommended popup; a second result is ignored.
  guest->Press();
  EXPECT_TRUE(recommended.Open());
  EXPECT_FALSE(approve.Open());
  // A different id makes the second result recognisable: had it replaced the first, the key would
  // now read "adv-2".
  Analytics::SetAdvertisingId("adv-2");
  recommended.left->Press();
  ExpectIdentity(ETypeConnection::AdvertisingId, "adv-1");
}

TEST_F(BootScreensTest, DeclinedConsentOffersItAgainAndItsAgreementGoesOnWithTheInterruptedFlow) {
  MakeDialog();
  guest->Press();
  approve.left->Press();
  EXPECT_TRUE(declined.Open());
  EXPECT_FALSE(dialog->AgreePrivacyPolicy());
  // The left choice also drops the interrupted flow: no popup stays open and no identity is
  // produced.
  declined.left->Press();
  EXPECT_EQ(OpenPopups(), 0) << "its left side only closes it";
  EXPECT_FALSE(dialog->AgreePrivacyPolicy());
  EXPECT_FALSE(result.IsCompleted());

  // The Play Games flow, declined then agreed, goes on with the Play Games login.
  playGames->Press();
  approve.left->Press();
  // The right choice gives consent and carries on with the login directly, so one routine call is
  // pending without another press of the button.
  declined.right->Press();
  EXPECT_TRUE(dialog->AgreePrivacyPolicy());
  ASSERT_EQ(platform.calls.size(), 1u);
  platform.Answer("", "play-7");
  ExpectIdentity(ETypeConnection::PlayService, "play-7");
}

TEST_F(BootScreensTest, ALoginHoldsATranslucentBlackoutThatItsCallbackReleases) {
  MakeDialog();
  // Opened from the privacy button, the consent popup has no flow to continue. Agreeing only
  // records the consent, and the single login counted below comes from the button press after it.
  privacy->Press();
  approve.right->Press();
  ASSERT_TRUE(dialog->AgreePrivacyPolicy());

  fb->Press();
  ASSERT_EQ(facebook.calls.size(), 1u);
  Frame();
  EXPECT_TRUE(Blackout());
  EXPECT_EQ(view->Blackout(0).AlphaChanel, GameView::EAlphaChanel::Translucent);
  facebook.Answer("cancelled");
  Frame();
  EXPECT_FALSE(Blackout()) << "released at once";
  EXPECT_TRUE(_log.Contains("cancelled, reason, description")) << "the parts joined by \", \"";
  EXPECT_FALSE(result.IsCompleted()) << "the dialog stays open";

  // A success without a user id is no identity either.
  fb->Press();
  // Neither an error nor a user id: the log line then starts with "no user id" in place of the
  // error.
  facebook.Answer("");
  EXPECT_FALSE(result.IsCompleted());
  EXPECT_TRUE(_log.Contains("no user id, reason, description"));

  // No callback within 30 game seconds: the blackout ends by itself; a late success still counts, and a
  // later one does not replace it.
  fb->Press();
  // Two logins are now pending together, so that the order of their answers can decide the
  // identity.
  playGames->Press();
  // 31 s is just past LoginBlackoutSeconds (30), with neither callback answered.
  Frame(31.0);
  Frame();
  EXPECT_FALSE(Blackout());
  // The social login was answered first, so "fb-3" wins and "play-9" is dropped, although both
  // succeeded.
  facebook.Answer("", "fb-3");
  platform.Answer("", "play-9");
  ExpectIdentity(ETypeConnection::Facebook, "fb-3");
}

TEST_F(BootScreensTest, AGuestWithoutAnAdvertisingIdWaitsForIt) {
  Analytics::SetAdvertisingId("");
  MakeDialog();
  // Setting the consent directly skips the consent popup, so the guest button leads straight to
  // the recommended login.
  dialog->SetAgreePrivacyPolicy(true);
  guest->Press();
  recommended.left->Press();
  // Several frames, to show that the flow waits for the id and is not merely one frame late.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(result.IsCompleted()) << "an empty key is no identity";
  Analytics::SetAdvertisingId("adv-late");
  Frame();
  ExpectIdentity(ETypeConnection::AdvertisingId, "adv-late");
}

TEST_F(BootScreensTest, TheConsentToggleAndThePlayGamesSwitchFollowTheDialog) {
  auto init = std::make_shared<Network::InitData>();
  init->google_play_auth_enable = true;
  Network::InitDataManager::SetLastInitData(init);
  MakeDialog();
  EXPECT_TRUE(dialog->EnableGooglePlayLogin());
  EXPECT_TRUE(dialog->IsPlatformAndroid());

  // The toggle is built inactive, so its binder knows its source and member name before it is
  // switched on.
  Platform::GameObject* object = Make("AgreeToggle", dialog->gameObject(), false);
  auto* toggle = object->AddComponent<Platform::Toggle>();
  auto* binder = object->AddComponent<Lumora::Binding::ToggleBooleanBinder>();
  binder->_source.Component = dialog;
  binder->_source.MemberName = "AgreePrivacyPolicy";
  object->SetActive(true);
  toggle->SetIsOn(true);
  EXPECT_TRUE(dialog->AgreePrivacyPolicy()) << "the toggle writes the consent";
  // Consent is withdrawn again so that the guest button brings up the consent popup; with consent
  // given it would be skipped and nothing would agree.
  dialog->SetAgreePrivacyPolicy(false);
  guest->Press();
  approve.right->Press();
  EXPECT_TRUE(toggle->isOn()) << "agreeing rebinds the dialog";

  // The dialog is already open here: the switch is worked out from the last init data at each call
  // and not remembered from the start.
  Network::InitDataManager::SetLastInitData(nullptr);
  EXPECT_FALSE(dialog->EnableGooglePlayLogin()) << "no init data, no platform login";
}

// [SECTION] Boot screen

class BootScreenTest : public BootScreensTest {
 protected:
  void MakeScreen() {
    Platform::GameObject* object = Make("BootClientView", nullptr, false);
    screen = object->AddComponent<BootClientView>();
    // The entry is an inactive child, as in the scene, and appears only when an address is asked
    // for. The login dialog is left unset; a test that needs it assigns it.
    Platform::GameObject* entryObject = Make("SetupBattleAddressView", object, false);
    entry = entryObject->AddComponent<SetupBattleAddressView>();
    screen->_setupBattleAddressView = entry;
    object->SetActive(true);
  }
  BootClientView* screen = nullptr;
  SetupBattleAddressView* entry = nullptr;
};

TEST_F(BootScreenTest, TheProgressFollowsItsTargetSmoothlyAndTheLoadStagesStartFromZero) {
  MakeScreen();
  screen->SetLoadProgress(0.5f);
  Frame(0.1);  // 0.1 s × 1.5 of the way
  // 0.5 × 0.15 = 0.075; as a percentage 7.5, which is rounded down to 7.
  EXPECT_FLOAT_EQ(screen->SmoothLoadProgress(), 0.075f);
  EXPECT_EQ(screen->PercentComplete(), 7.0f);
  Frame(10.0);  // the factor is clamped: never past the target
  EXPECT_EQ(screen->SmoothLoadProgress(), 0.5f);
  screen->SetLoadProgress(0.2f);
  // Easing alone would give about 0.4955 after this frame (0.5 less 1.5 % of the 0.3 difference);
  // the cap at the target makes it 0.2.
  Frame(0.01);
  EXPECT_EQ(screen->SmoothLoadProgress(), 0.2f) << "drops at once with the target";
  screen->SetLoadProgress(1.0f);
  // In 1 ms easing would cover only 0.15 % of the way and show 20, so 100 proves that a full
  // target is taken over directly.
  Frame(0.001);
  EXPECT_EQ(screen->PercentComplete(), 100.0f) << "a target of 1 shows 100 on the next frame";

  using S = BootClientView::StateGameLoad;
  for (const S state : {S::Prepare, S::GetInit, S::Authorization, S::InitNetwork, S::SetupBattleAddress,
                        S::Complete, S::LoadBundles, S::LoadLobby}) {
    screen->SetLoadProgress(0.6f);
    // Ten seconds bring the displayed value fully to 0.6, so every state starts from the same 60
    // and a reset cannot be confused with easing.
    Frame(10.0);
    screen->SetStateGameLoad(state);
    const bool resets = state == S::LoadBundles || state == S::LoadLobby;
    EXPECT_EQ(screen->PercentComplete(), resets ? 0.0f : 60.0f) << Boot::ToString(state);
    EXPECT_EQ(screen->LoadProgress(), resets ? 0.0f : 0.6f);
    EXPECT_EQ(screen->IsGameLoad(), state != S::Complete);
  }
  EXPECT_TRUE(_log.Contains("[BootClientView] - game load state LoadLobby"));
}

TEST_F(BootScreenTest, SystemLanguageIsRussianOnlyOnARussianDevice) {
  MakeScreen();
  using L = Platform::SystemLanguage;
  for (const L language : {L::Russian, L::English, L::Ukrainian, L::Turkish, L::Unknown}) {
    // A copy of the current device with only the language changed, so nothing else about the
    // device affects the result.
    Platform::DeviceInfo device = Platform::DeviceInfo::Current();
    device.Language = language;
    Platform::DeviceInfo::SetCurrent(device);
    // An EXPECT and not an ASSERT: a failing language still lets the test reach the reset below,
    // which puts the shared device info back.
    EXPECT_EQ(screen->SystemLanguage(), language == L::Russian ? L::Russian : L::English)
        << Platform::ToString(language);
  }
  Platform::DeviceInfo::ResetForTests();
}

TEST_F(BootScreenTest, TheAddressEntryReturnsAfterItsFirstSecondWithTheAddressAsClosed) {
  MakeScreen();
  Platform::Preferences::SetString(SetupBattleAddressView::AddressPreferenceKey, "10.0.0.5:9010");
  Platform::Task<std::string> asked = screen->ShowSetupBattleAddress();
  ASSERT_TRUE(entry->gameObject()->activeSelf());
  EXPECT_EQ(entry->BattleAddress(), "10.0.0.5:9010") << "the last address entered";
  entry->SetBattleAddress("127.0.0.1:9011");
  // Closed at once, before any frame has passed. The request must still stay pending until its
  // first second is over.
  entry->Close();
  Frame(0.5);
  EXPECT_FALSE(asked.IsCompleted()) << "closed within its first second";
  // 0.5 s + 0.6 s = 1.1 s, past the delay of 1 s. The extra frame lets the second wait notice that
  // the entry is closed.
  Frame(0.6);
  Frame();
  ASSERT_TRUE(asked.IsCompleted());
  EXPECT_EQ(asked.GetResult(), "127.0.0.1:9011");
  EXPECT_EQ(Platform::Preferences::GetString(SetupBattleAddressView::AddressPreferenceKey), "127.0.0.1:9011");

  // An over-long address, stored or typed, is cut before it is stored or parsed.
  const std::string huge(10000, 'a');
  // Open has to cut the stored text and Close the typed one, so both ways in are tried. The typed
  // port lies beyond the cut and is lost with the rest.
  Platform::Preferences::SetString(SetupBattleAddressView::AddressPreferenceKey, huge);
  entry->Open();
  EXPECT_EQ(entry->BattleAddress().size(), SetupBattleAddressView::MaxAddressLength);
  entry->SetBattleAddress(huge + ":1");
  entry->Close();
  EXPECT_EQ(Platform::Preferences::GetString(SetupBattleAddressView::AddressPreferenceKey).size(),
            SetupBattleAddressView::MaxAddressLength);
}

TEST_F(BootScreenTest, TheLoginDialogIsShownWhileItIsAwaited) {
  MakeScreen();
  MakeDialog();
  // MakeDialog leaves the dialog active. It is hidden again so that the next check shows
  // ShowAuthDialog itself activating it.
  dialog->gameObject()->SetActive(false);
  screen->_authorizationView = dialog;
  Platform::Task<ConnectionId> shown = screen->ShowAuthDialog();
  // No frame has passed: the call runs up to its wait for the identity and shows the dialog on the
  // way.
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  dialog->SetAgreePrivacyPolicy(true);
  guest->Press();
  recommended.left->Press();
  Frame();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_EQ(shown.GetResult().Type(), ETypeConnection::AdvertisingId);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

// [SECTION] The shipped boot screen

// Pointer down, up and click on the first active button of that name, as the scenario runner clicks.
bool ClickByName(Platform::GameObject& root, const std::string& name) {
  std::vector<Platform::Button*> buttons = root.GetComponentsInChildren<Platform::Button>(false);
  for (Platform::Button* button : buttons) {
    // Several popups have buttons of the same name; the check of the whole hierarchy picks the one
    // that is actually on screen.
    if (button->gameObject()->name != name || !button->gameObject()->activeInHierarchy()) continue;
    Platform::PointerEventData data;
    // The steps share one event and stop at the first that finds no handler, so true means that
    // all three were handled.
    return Platform::ExecuteEvents::PointerDown(*button->gameObject(), data) &&
           Platform::ExecuteEvents::PointerUp(*button->gameObject(), data) &&
           Platform::ExecuteEvents::PointerClick(*button->gameObject(), data);
  }
  return false;
}

TEST_F(BootScreensTest, TheShippedBootScreenIsAnsweredByClickingItsButtonsByName) {
  const Platform::GameObject& prefab = LoadShippedBootView();
  Platform::GameObject* holder = Make("Boot");
  Platform::GameObject* object = Platform::Instantiate(prefab, &holder->transform());
  auto* screen = object->GetComponent<BootClientView>();
  ASSERT_NE(screen, nullptr);
  Boot::IBootClientView& boot = *screen;
  // Every button of the screen clicks through the effects library; here its main source is a test one.
  const std::vector<Lumora::Audio::EventAudioButtonClick*> sounds =
      object->GetComponentsInChildren<Lumora::Audio::EventAudioButtonClick>(true);
  // Equal counts over all children, hidden ones included, catch a button that was added to the
  // screen without its click sound.
  ASSERT_EQ(sounds.size(), object->GetComponentsInChildren<Platform::Button>(true).size());
  Lumora::Audio::AudioLibrary* effects = sounds.front()->_item._library.Get();
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->name, "SfxLibrary");
  auto* clickSource = Make("ClickSource")->AddComponent<Platform::AudioSource>();
  // The library is shared by the buttons' sounds, so one test source set here lets the test count
  // the clicks of whichever button is pressed.
  effects->Init(clickSource);
  boot.SetGameLoadState(Boot::EGameLoadState::Authorization);
  Platform::Task<ConnectionId> shown = boot.ShowAuthDialog();
  // Waits out the guard time, clicks, and checks for exactly one more sound. An ASSERT in here
  // leaves only the lambda, not the test.
  auto clickAfterItsGuard = [&](const std::string& name) {
    Frame(0.5);  // the buttons ignore clicks in their first 0.2 s
    const int clicks = clickSource->OneShotCount();
    EXPECT_TRUE(ClickByName(*object, name)) << name;
    EXPECT_EQ(clickSource->OneShotCount(), clicks + 1) << name << " sounds";
    ASSERT_NE(clickSource->LastOneShotClip(), nullptr);
    EXPECT_EQ(clickSource->LastOneShotClip()->name, "UiClick");
    Frame();
  };
  clickAfterItsGuard("ContinueAsGuest");
  clickAfterItsGuard("RightButton");  // the consent popup: agree
  clickAfterItsGuard("LeftButton");   // the recommended login: stay a guest
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_EQ(shown.GetResult().Type(), ETypeConnection::AdvertisingId);
  EXPECT_EQ(shown.GetResult().Key(), "adv-1");
  EXPECT_FALSE(screen->_authorizationView.Get()->gameObject()->activeSelf()) << "hidden once answered";
}

// The login dialog, its popups and the battle-address entry show every caption in the player's language
// from the shipped tables (the dialog opens after the game view, so its tables are there).
TEST_F(BootScreensTest, TheShippedBootScreensStaticTextsAreInThePlayersLanguage) {
  itemViews->tables = GDI::LocalizationInfo::CreateBuiltIn();
  // The tables take their language from this function, so the test runs in Russian whatever the
  // device reports.
  itemViews->tables->LanguageSource = [] { return Platform::SystemLanguage::Russian; };
  // The game view's localizer, as its Init installs it before the dialog is shown.
  GDI::LocalizationInfo* tables = itemViews->tables.get();
  // The lambda keeps a plain pointer, so the tables owned by itemViews have to live as long as a
  // binder may still call it.
  Lumora::Binding::ABinder::LocalizerFunc = [tables](const std::string& key) {
    return tables->GetString(key);
  };
  const Platform::GameObject& prefab = LoadShippedBootView();
  Platform::GameObject* object = Platform::Instantiate(prefab, &Make("Boot")->transform());
  auto* screen = object->GetComponent<BootClientView>();
  ASSERT_NE(screen, nullptr);
  Boot::IBootClientView& boot = *screen;
  boot.SetGameLoadState(Boot::EGameLoadState::Authorization);
  Platform::Task<ConnectionId> shown = boot.ShowAuthDialog();
  Frame();
  std::vector<ChoosePopupView*> popups = object->GetComponentsInChildren<ChoosePopupView>(true);
  // All popups are opened together, which the dialog's own flow does not do, so that their texts
  // are active and can be checked in one pass.
  for (ChoosePopupView* popup : popups) popup->Open({});
  screen->_setupBattleAddressView.Get()->gameObject()->SetActive(true);
  Frame();

  GDI::LocalizationAsset& russian = *itemViews->tables->_ru;
  int shownTexts = 0;
  for (auto* text : object->GetComponentsInChildren<View::LocalizedText>(true)) {
    // Hidden texts are skipped: only what is on screen is compared and counted.
    if (!text->gameObject()->activeInHierarchy()) continue;
    std::string expected;
    ASSERT_TRUE(russian.TryGetString(text->GetFullKey(), expected)) << text->GetFullKey();
    EXPECT_EQ(text->gameObject()->GetComponent<Platform::TextLabel>()->text(), expected)
        << text->GetFullKey();
    ++shownTexts;
  }
  // The lower bound keeps the loop from passing with nothing checked, for instance when the texts
  // stayed inactive.
  EXPECT_GE(shownTexts, 15) << "the dialog's title, buttons, consent and popups' choices, the address entry";
  // The popups' titles and messages are keys of the tables, translated as the popup opens.
  ASSERT_EQ(popups.size(), 4u);
  for (ChoosePopupView* popup : popups) {
    for (const char* part : {"Title", "Message"}) {
      const Platform::GameObject* shownPart = nullptr;
      // Only direct children of the popup are searched, so its title and message must sit right
      // below it.
      for (Platform::Transform* child : popup->transform()->Children())
        if (child->gameObject()->name == part) shownPart = child->gameObject();
      ASSERT_NE(shownPart, nullptr) << popup->name() << "/" << part;
      const std::string text = shownPart->GetComponent<Platform::TextLabel>()->text();
      EXPECT_FALSE(text.empty()) << popup->name() << "/" << part;
      // A text that was not translated would still show its key, which begins with "Boot/".
      EXPECT_EQ(text.find("Boot/"), std::string::npos) << popup->name() << "/" << part << ": " << text;
      // The popup's key is not looked up here, so the text is compared with every value of the
      // Russian table. This proves that it is a translation, not that it is the right one.
      bool inTable = false;
      for (const auto& pair : russian._strings) inTable = inTable || pair.Value == text;
      EXPECT_TRUE(inTable) << popup->name() << "/" << part << ": " << text;
    }
  }
  // The log also reports keys that the loops above do not look at, such as those of texts hidden
  // at the time.
  for (const auto& entry : _log.Entries())
    EXPECT_EQ(entry.Message.find("Missed key"), std::string::npos) << entry.Message;
}

}  // namespace
}  // namespace Korvane::Testing
