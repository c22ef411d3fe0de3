// The client start-up's own scene and the shipped assets it loads, run in process as the program runs them
// (the boot scene of CreateClientBootScene, the bundles of content/, the player settings installed) to the
// lobby: the notifications manager reaches the core root and offers a notification event through the
// adapter to analytics, the shipped audio manager is copied in with the volume setting reaching its mixer,
// every field of the shipped game view is set, every shipped audio source plays through its mixer (so the
// volume and mute settings reach it), and the frame-rate meter reports after some frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "audio/audio_manager.h"
#include "audio/event_audio_components.h"
#include "boot/startup/client_boot.h"
#include "boot/startup/client_notifications.h"
#include "boot/startup/game_loader.h"
#include "boot/startup/loader_view.h"
#include "boot/startup/startup_test_support_test.h"
#include "bundles/bundle_manager.h"
#include "core/common_game.h"
#include "core/content_loader.h"
#include "core/game_notifications_manager.h"
#include "core/game_settings.h"
#include "core/state_manager.h"
#include "framework/random_manager.h"
#include "game/client_game.h"
#include "game/error_popup_view.h"
#include "game/fps_meter.h"
#include "game/game_view.h"
#include "game/game_view_hooks.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "platform/application.h"
#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/ui_canvas.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "platform/url_opener.h"
#include "telemetry/analytics/analytics_fixture_test.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "ui/hud/settings/game_settings_window.h"
#include "ui/lobby/shell/lobby.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::Boot {
namespace {

using Testing::ResetClientProcess;

// The object of that name under `parent` (any depth), or null.
Platform::GameObject* Named(Platform::GameObject& parent, const std::string& name) {
  for (Platform::Transform* child : parent.transform().Children()) {
    if (child->gameObject()->name == name) return child->gameObject();
    if (Platform::GameObject* found = Named(*child->gameObject(), name)) return found;
  }
  return nullptr;
}

class ClientBootWiringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClientClasses(); }

  void SetUp() override {
    ResetClientProcess();
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / ("client_boot_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    Platform::Preferences::SetFilePath((_dir / "preferences.json").string());
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    Common::Engine::InstallSettingsFactory();
  }
  void TearDown() override {
    SetBypassOnboarding(false);
    Platform::Application::SetPlaying(false);
    ResetClientProcess();
    Lumora::AssetBundles::BundleManager::UnLoadAllBundles(true);
    Lumora::AssetBundles::BundleManager::ResetForTests();
    Platform::Folders::ResetForTests();
    std::filesystem::remove_all(_dir);
  }

  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    return Testing::StepFramesUntil(done, maxFrames);
  }
  static void SetBypassOnboarding(bool on) {
    const GDI::GDInfo* info = Common::Engine::Game::Info();
    if (info == nullptr || info->FeatureToggles() == nullptr) return;
    const_cast<GDI::FeatureTogglesGdInfoSection*>(info->FeatureToggles())->Match_BypassOnboarding = on;
  }
  static bool LobbyStarted() {
    auto* lobby = dynamic_cast<View::UI::Lobby*>(GameView::Lobby());
    return lobby != nullptr && lobby->StartFinished();
  }
  // The offline client started from its boot scene and brought to the lobby.
  GameLoader& BootToLobby(const std::string& analyticsHost) {
    ClientBootSettings settings;
    settings.ForceOffline = true;
    settings.AnalyticsHost = analyticsHost;
    GameLoader& loader = CreateClientBootScene(settings);
    loader.QuitOnFailedStart = false;
    EXPECT_TRUE(FramesUntil([] { return Common::Engine::Game::Info() != nullptr; })) << "no design data";
    SetBypassOnboarding(true);
    const bool started = FramesUntil(LobbyStarted);
    EXPECT_TRUE(started) << "the lobby did not start";
    if (!started) {
      for (const Platform::LogCapture::Entry& entry : log.Entries())
        if (entry.Type == Platform::LogType::Error || entry.Type == Platform::LogType::Exception)
          ADD_FAILURE() << entry.Message;
    }
    return loader;
  }

  std::filesystem::path _dir;
  Platform::LogCapture log;
};

TEST_F(ClientBootWiringTest, TheNotificationsManagerReachesTheRootAndOffersThroughTheAdapter) {
  Integrations::Testing::TestCollector collector;
  GameLoader& loader = BootToLobby(collector.Host());
  auto* component = loader.gameObject()->GetComponent<ClientNotifications>();
  ASSERT_NE(component, nullptr);
  Common::Engine::GameNotificationsManager* manager = Common::Engine::Game::GameNotificationsManager();
  ASSERT_EQ(manager, &component->Manager()) << "the boot's manager is the core root's";
  EXPECT_TRUE(manager->Initialized());
  EXPECT_FALSE(component->Device().Channels().empty()) << "its channel is registered with the device";

  // The player opens the game from a notification: back in the foreground, the notification event goes
  // through the adapter to the analytics client, which sends it.
  auto opened = std::make_shared<Platform::GameNotification>();
  opened->Id = 41;
  opened->Title = "Your box is ready";
  opened->Body = "Open it now";
  component->Device().SetLastNotification(opened);
  Platform::Application::SetFocused(false);
  Platform::Application::SetFocused(true);
  ASSERT_TRUE(FramesUntil(
      [&] {
        for (const auto& event : collector.Events())
          if (event.Name == "os_notification") return true;
        return false;
      },
      600))
      << "no notification event reached the collector";
  EXPECT_FALSE(manager->HasDelayedOsEvent()) << "the analytics client took the event";
}

TEST_F(ClientBootWiringTest, TheShippedGameViewIsWiredItsAudioManagerTakesTheVolumesAndTheMeterCounts) {
  BootToLobby("https://127.0.0.1:9");
  GameView* view = GameView::Ref();
  ASSERT_NE(view, nullptr);

  // Every field of the shipped asset is set on the running copy.
  EXPECT_NE(view->_canvasContainer.Get(), nullptr);
  EXPECT_NE(view->_itemViews.Get(), nullptr);
  EXPECT_NE(view->_blackOut.Get(), nullptr);
  EXPECT_NE(view->_blackOutMessage.Get(), nullptr);
  EXPECT_NE(dynamic_cast<IGameNotifications*>(view->_gameNotifications.Get()), nullptr);
  EXPECT_NE(view->_errorPopupView.Get(), nullptr);
  EXPECT_NE(view->_publicIdText.Get(), nullptr);
  EXPECT_TRUE(view->GetCoins.HasValue());
  EXPECT_FALSE(view->BattleMusic._audioItems.empty());
  EXPECT_TRUE(view->BattleMusic._audioItems.front().HasValue());
  EXPECT_NE(view->_fpsMeter.Get(), nullptr);

  // The audio manager is the shipped one, copied under the view and initialised; the settings reach it.
  Lumora::Audio::AudioManager* audio = Lumora::Audio::AudioManager::Ref();
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(audio->_music.Get(), nullptr);
  ASSERT_NE(audio->_sound.Get(), nullptr);
  ASSERT_NE(audio->UIAudioSource(), nullptr);
  ASSERT_FALSE(audio->_libs.empty());
  EXPECT_EQ(audio->_libs.front().Library->MainSource(), audio->_libs.front().Source.Get());
  Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  ASSERT_NE(settings, nullptr);
  settings->MusicVolume.Set(0.25f);
  settings->SfxVolume.Set(0.5f);
  float music = 0, sfx = 0;
  ASSERT_TRUE(audio->_music->GetFloat("Volume", music));
  ASSERT_TRUE(audio->_sound->GetFloat("Volume", sfx));
  EXPECT_NEAR(music, 20.0f * std::log10(0.25f), 1e-4);
  EXPECT_NEAR(sfx, 20.0f * std::log10(0.5f), 1e-4);

  // The frame-rate meter counts the frames the loop runs.
  for (int i = 0; i < 30; ++i) Testing::StepFrame();
  EXPECT_GT(Game::FPS(), 0);
}

// The shipped error popup tells the errors the game raises apart: an outdated client is sent to the
// store, maintenance and every other error only close, each with its own translated text (the code in
// the text for an error raised by code). Its appearance and its buttons play the shipped UI sounds.
TEST_F(ClientBootWiringTest, TheErrorPopupShowsTheTextAndButtonOfEachErrorType) {
  using Common::Engine::GameErrorCode;
  using Common::Engine::GameErrorType;
  BootToLobby("https://127.0.0.1:9");
  GameView* view = GameView::Ref();
  ASSERT_NE(view, nullptr);
  View::UI::ErrorPopupView* popup = view->_errorPopupView.Get();
  ASSERT_NE(popup, nullptr);
  Lumora::Audio::AudioManager* audio = Lumora::Audio::AudioManager::Ref();
  ASSERT_NE(audio, nullptr);
  const Platform::AudioSource* sfx = nullptr;
  for (const Lumora::Audio::LibrarySourcePair& pair : audio->_libs)
    if (pair.Library.Get() != nullptr && pair.Library->name == "SfxLibrary") sfx = pair.Source.Get();
  ASSERT_NE(sfx, nullptr);
  const auto localized = [](const std::string& key) { return Common::Engine::Game::LocalizerFunc(key); };

  struct Case {
    GameErrorType Type;
    GameErrorCode Code;
    std::string Panel;    // the one panel shown
    std::string Message;  // its message as shown
    std::string Button;   // its one button
    bool OpensStore;
  };
  std::string unknown = localized("Common/ErrorPopup/Default");
  unknown.replace(unknown.find("{0}"), 3, "520");
  const Case cases[] = {
      {GameErrorType::ServerMaintenance, GameErrorCode::None, "Maintenance",
       localized("Common/ErrorPopup/ServerMaintenance"), "CloseButton", false},
      {GameErrorType::OutdatedVersion, GameErrorCode::None, "Outdated",
       localized("Common/ErrorPopup/OutdatedVersion"), "UpdateButton", true},
      {GameErrorType::DefaultError, GameErrorCode::Unknown, "General", unknown, "CloseButton", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Panel);
    Platform::UrlOpener::ResetForTests();
    const int alerts = sfx->OneShotCount();
    if (c.Type == GameErrorType::DefaultError) {
      Common::Engine::Game::Error(c.Code);
    } else {
      Common::Engine::Game::Error(c.Type);
    }
    ASSERT_TRUE(popup->gameObject()->activeSelf());
    ASSERT_EQ(sfx->OneShotCount(), alerts + 1) << "the popup's appearance sounds";
    ASSERT_NE(sfx->LastOneShotClip(), nullptr);
    EXPECT_EQ(sfx->LastOneShotClip()->name, "UiAlert");
    Platform::GameObject* shown = nullptr;
    for (const char* panel : {"Outdated", "Maintenance", "General"}) {
      Platform::GameObject* object = Named(*popup->gameObject(), panel);
      ASSERT_NE(object, nullptr) << panel;
      EXPECT_EQ(object->activeSelf(), c.Panel == panel) << panel;
      if (c.Panel == panel) shown = object;
    }
    const Platform::GameObject* message = Named(*shown, "Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<Platform::TextLabel>()->text(), c.Message);
    EXPECT_EQ(c.Message.find("Common/"), std::string::npos) << "a text, not a key";
    for (const char* button : {"UpdateButton", "CloseButton"})
      EXPECT_EQ(Named(*shown, button) != nullptr, c.Button == button) << button;

    for (int i = 0; i < 30; ++i) Testing::StepFrame();  // past the button's click delay
    const int clicks = sfx->OneShotCount();
    Platform::EventSystem::Tap(*Named(*shown, c.Button));
    EXPECT_FALSE(popup->gameObject()->activeSelf()) << "its button closes it";
    EXPECT_EQ(sfx->OneShotCount(), clicks + 1) << "the tap sounds";
    EXPECT_EQ(sfx->LastOneShotClip()->name, "UiClick");
    EXPECT_EQ(Platform::UrlOpener::Opened().size(), c.OpensStore ? 1u : 0u);
  }
}

// Every shipped source is routed to the music or the effects mixer: the manager's library sources, the
// pooled source of the battle music, the weapon library the weapon views play from, and the sources of
// the weapon and character prefabs. Muting then silences each source's own mixer.
TEST_F(ClientBootWiringTest, EveryShippedAudioSourcePlaysThroughItsMixer) {
  BootToLobby("https://127.0.0.1:9");
  Lumora::Audio::AudioManager* audio = Lumora::Audio::AudioManager::Ref();
  ASSERT_NE(audio, nullptr);
  Platform::AudioMixer* music = audio->_music.Get();
  Platform::AudioMixer* sfx = audio->_sound.Get();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(sfx, nullptr);
  const auto mixerOf = [](const Platform::AudioSource* source) -> const Platform::AudioMixer* {
    if (source == nullptr || source->outputAudioMixerGroup == nullptr) return nullptr;
    return source->outputAudioMixerGroup->audioMixer;
  };

  const Lumora::Audio::AudioLibrary* weaponLibrary = nullptr;
  for (const Lumora::Audio::LibrarySourcePair& pair : audio->_libs) {
    ASSERT_NE(pair.Library.Get(), nullptr);
    const Platform::AudioMixer* expected = pair.Library->name == "MusicLibrary" ? music : sfx;
    EXPECT_EQ(mixerOf(pair.Source.Get()), expected) << pair.Library->name;
    EXPECT_EQ(pair.Library->MainSource(), pair.Source.Get()) << pair.Library->name;
    if (pair.Library->name == "WeaponSfxLibrary") weaponLibrary = pair.Library.Get();
  }
  EXPECT_EQ(mixerOf(audio->UIAudioSource()), sfx);
  ASSERT_NE(weaponLibrary, nullptr) << "the weapon library is one of the manager's";

  // The battle music plays on a pooled source of the music library, routed like its main source.
  GameView* view = GameView::Ref();
  ASSERT_NE(view, nullptr);
  view->BattleMusic.PlayRandom(view, true);
  const Lumora::Audio::AudioItem* playing = view->BattleMusic.CurrentPlayed();
  ASSERT_NE(playing, nullptr);
  ASSERT_TRUE(playing->IsPlaying());
  EXPECT_EQ(mixerOf(playing->Source()), music);
  view->BattleMusic.Stop(view);

  // The weapon prefabs play their sounds from the manager's weapon library on sources of their own,
  // routed to the effects mixer; the character prefabs' sources too.
  const auto load = [](const std::string& key) -> const Platform::GameObject* {
    Platform::Task<const Platform::GameObject*> task =
        Common::Core::ContentLoader::Current().LoadAsset(key, {});
    EXPECT_TRUE(FramesUntil([&] { return task.IsCompleted(); }, 100)) << key;
    return task.IsCompleted() ? task.GetResult() : nullptr;
  };
  for (const char* key : {"Weapon_1101", "Weapon_1167"}) {
    const Platform::GameObject* prefab = load(key);
    ASSERT_NE(prefab, nullptr) << key;
    const auto* weapon = prefab->GetComponent<View::Entities::ShootEntityView>();
    ASSERT_NE(weapon, nullptr) << key;
    ASSERT_NE(weapon->GetWeaponSounds(), nullptr) << key;
    EXPECT_EQ(weapon->GetWeaponSounds()->ShootSfx.front()._library.Get(), weaponLibrary) << key;
    EXPECT_EQ(mixerOf(weapon->_shootSfxSource.Get()), sfx) << key;
    EXPECT_EQ(mixerOf(weapon->_weaponSfxSource.Get()), sfx) << key;
    // A weapon sound without a source of its own plays on the library's main source.
    const int before = weaponLibrary->MainSource()->OneShotCount();
    weapon->GetWeaponSounds()->AimInSfx.PlayOneShot(weapon);
    EXPECT_EQ(weaponLibrary->MainSource()->OneShotCount(), before + 1) << key;
  }
  for (const char* key : {"Hero", "HeroHands"}) {
    const Platform::GameObject* prefab = load(key);
    ASSERT_NE(prefab, nullptr) << key;
    int sources = 0;
    for (const auto* source : prefab->GetComponentsInChildren<Platform::AudioSource>(true)) {
      ++sources;
      EXPECT_EQ(mixerOf(source), sfx) << key << "/" << source->gameObject()->name;
    }
    EXPECT_GT(sources, 0) << key;
  }

  // The mute setting silences both mixers, and so every source routed to them.
  audio->SetMute(true);
  float volume = 0.0f;
  ASSERT_TRUE(music->GetFloat("Volume", volume));
  EXPECT_EQ(volume, Lumora::Audio::AudioManager::MutedDecibels);
  ASSERT_TRUE(sfx->GetFloat("Volume", volume));
  EXPECT_EQ(volume, Lumora::Audio::AudioManager::MutedDecibels);
  audio->SetMute(false);
}

// In the running lobby the settings window's crosshair chooser shows the catalogue's crosshair pictures,
// and a tapped crosshair is stored and shown as the current one.
TEST_F(ClientBootWiringTest, TheLobbysCrosshairChooserShowsTheCataloguesPicturesAndStoresATap) {
  BootToLobby("https://127.0.0.1:9");
  auto* lobby = dynamic_cast<View::UI::Lobby*>(GameView::Lobby());
  ASSERT_NE(lobby, nullptr);
  auto* window = dynamic_cast<View::UI::GameSettingsWindow*>(lobby->Settings());
  ASSERT_NE(window, nullptr);
  window->Open();
  Testing::StepFrame();
  window->OpenEditScopeWindow();
  Testing::StepFrame();
  EditScopeWindow* scope = window->_editScopeWindow.Get();
  ASSERT_NE(scope, nullptr);
  ASSERT_TRUE(scope->gameObject()->activeInHierarchy());
  for (int i = 0; i <= EditScopeWindow::MaxCrossOverlay; ++i) {
    Platform::GameObject* cross = Named(*scope->gameObject(), "Cross" + std::to_string(i));
    ASSERT_NE(cross, nullptr) << i;
    ASSERT_NE(scope->CrossSolidIcon(i), nullptr) << i;
    EXPECT_EQ(cross->GetComponent<Platform::Image>()->sprite, scope->CrossSolidIcon(i)) << i;
  }
  Platform::EventSystem::Tap(*Named(*scope->gameObject(), "Cross2"));
  Testing::StepFrame();
  EXPECT_EQ(Common::Engine::Game::Settings()->CrossOverlay.Get(), 2);
  Platform::Sprite* current = Named(*scope->gameObject(), "Current")->GetComponent<Platform::Image>()->sprite;
  EXPECT_NE(current, nullptr);
  EXPECT_EQ(current, scope->CurrentCrossRenderIcon());
}

// The analytics app key is the key of a freshly built Tech section as soon as the start-up has made the
// analytics client: what every lobby request's "AnalyticsAppKey" and the match maker's StartMatch read, and
// what a battle's player data carries into battle_start, battle_finish and battle_stats.
TEST_F(ClientBootWiringTest, TheAnalyticsAppKeyIsTheTechSectionsKeyFromStartUp) {
  Integrations::Testing::TestCollector collector;
  BootToLobby(collector.Host());
  const std::optional<std::string> techKey = Integrations::PulsegridIntegration::GetTechSection().AppKey;
  ASSERT_TRUE(techKey.has_value());
  EXPECT_FALSE(techKey->empty());
  EXPECT_EQ(Integrations::Analytics::AppKey(), *techKey);
  const Integrations::PulsegridSettings& settings = Integrations::PulsegridIntegration::Settings();
  EXPECT_TRUE(*techKey == settings.AndroidAppKey || *techKey == settings.IPhoneAppKey ||
              *techKey == settings.DevelopmentAppKey)
      << *techKey;
  const std::optional<Lumora::Guid> guid = Lumora::Guid::TryParse(Integrations::Analytics::AppKey());
  ASSERT_TRUE(guid.has_value());
  EXPECT_FALSE(guid->IsEmpty());

  const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->First(), nullptr);
  const Common::Core::BattlePlayerData player = Game::PlayerDataFor(*group->First());
  EXPECT_EQ(player.AppKey, std::optional<std::string>(*techKey));
}

// The shipped loading screen shows each tip translated, and a new load chooses its tip and background anew.
TEST_F(ClientBootWiringTest, TheLoadingScreenShowsTranslatedTipsChosenAnewOnEveryLoad) {
  using Stage = Common::Engine::StateManager::GameLoadingStageKind;
  BootToLobby("https://127.0.0.1:9");
  GameView* view = GameView::Ref();
  ASSERT_NE(view, nullptr);
  Platform::GameObject* screen = Named(*view->gameObject(), "LoaderView");
  ASSERT_NE(screen, nullptr);
  auto* loader = screen->GetComponent<View::LoaderView>();
  ASSERT_NE(loader, nullptr);
  Platform::GameObject* tipObject = Named(*screen, "CurrentTip");
  ASSERT_NE(tipObject, nullptr);
  const auto* tip = tipObject->GetComponent<Platform::TextLabel>();
  ASSERT_NE(tip, nullptr);
  Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  ASSERT_NE(states, nullptr);
  const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->First(), nullptr);

  Lumora::Utils::RandomManager::SeedForTests(11);
  std::set<std::string> firstTips;
  std::set<const Platform::Texture2D*> backgrounds;
  for (int load = 0; load < 8; ++load) {
    SCOPED_TRACE(load);
    Common::Engine::StateManager::WorldStateEnterData data;
    data.MapName = "Map_Cuba";
    data.PotentialGameMode = GDI::EGameMode::TeamDeathMatch;
    data.StartData.MatchId = group->First()->Type().RawUid();
    states->SetWorldData(data);
    states->SetCurrentLoadKind(Common::Engine::StateManager::LoadKind::LoadBattle);
    states->SetProgress(Stage::InitWorld, 0.1f);
    Testing::StepFrame();
    ASSERT_TRUE(screen->activeSelf());
    const std::string key = loader->CurrentTipKey();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(tip->text(), Common::Engine::Game::LocalizerFunc(key));
    EXPECT_NE(tip->text(), key) << "a text, not its key";
    firstTips.insert(key);
    const auto* image = loader->_image.Get();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->texture, nullptr);
    EXPECT_TRUE(image->texture == loader->_screen1.Get() || image->texture == loader->_screen2.Get() ||
                image->texture == loader->_screen3.Get());
    backgrounds.insert(image->texture);
    states->SetProgress(Stage::Finish, 1.0f);
    Testing::StepFrame();
    EXPECT_FALSE(screen->activeSelf());
  }
  EXPECT_GT(firstTips.size(), 1u) << "a different tip on different loads";
  EXPECT_GT(backgrounds.size(), 1u) << "a different background on different loads";
}

// The lobby's interface sounds come from the shipped content: the home screen's menu badge sounds a
// notification each time it appears, and moving the settings window's volume sliders clicks (through the
// effects mixer, so the player hears the new level).
TEST_F(ClientBootWiringTest, TheLobbysMenuBadgeAndVolumeSlidersSound) {
  BootToLobby("https://127.0.0.1:9");
  auto* lobby = dynamic_cast<View::UI::Lobby*>(GameView::Lobby());
  ASSERT_NE(lobby, nullptr);
  Lumora::Audio::AudioManager* audio = Lumora::Audio::AudioManager::Ref();
  ASSERT_NE(audio, nullptr);
  const Platform::AudioSource* sfx = nullptr;
  for (const Lumora::Audio::LibrarySourcePair& pair : audio->_libs)
    if (pair.Library.Get() != nullptr && pair.Library->name == "SfxLibrary") sfx = pair.Source.Get();
  ASSERT_NE(sfx, nullptr);
  Platform::GameObject* home = Named(*lobby->gameObject(), "ControlCentreWindow");
  ASSERT_NE(home, nullptr);
  Platform::GameObject* menuButton = Named(*home, "MenuButton");
  ASSERT_NE(menuButton, nullptr);
  Platform::GameObject* badge = Named(*menuButton, "Badge");
  ASSERT_NE(badge, nullptr);
  badge->SetActive(false);
  const int before = sfx->OneShotCount();
  badge->SetActive(true);
  EXPECT_EQ(sfx->OneShotCount(), before + 1);
  ASSERT_NE(sfx->LastOneShotClip(), nullptr);
  EXPECT_EQ(sfx->LastOneShotClip()->name, "UiNotification");

  auto* window = dynamic_cast<View::UI::GameSettingsWindow*>(lobby->Settings());
  ASSERT_NE(window, nullptr);
  window->Open();
  Testing::StepFrame();
  for (const char* row : {"Music", "Sfx"}) {
    SCOPED_TRACE(row);
    Platform::GameObject* rowObject = Named(*window->gameObject(), row);
    ASSERT_NE(rowObject, nullptr);
    Platform::GameObject* sliderObject = Named(*rowObject, "Slider");
    ASSERT_NE(sliderObject, nullptr);
    auto* slider = sliderObject->GetComponent<Platform::Slider>();
    auto* sound = sliderObject->GetComponent<Lumora::Audio::EventAudioSlider>();
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(sound, nullptr);
    for (int i = 0; i < 120 && sound->_item.IsPlaying(); ++i) Testing::StepFrame();  // a play of the open
    slider->SetValue(slider->value() > 0.5f ? 0.3f : 0.7f);
    ASSERT_TRUE(sound->_item.IsPlaying());
    const Platform::AudioSource* source = sound->_item.Source();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name, "UiClick");
  }
}

}  // namespace
}  // namespace Korvane::Boot
