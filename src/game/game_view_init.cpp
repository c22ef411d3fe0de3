// Init of the client game view: its subscriptions, the audio manager, the localizers and the tables; see
// game_view.h. Apart from the overlay's widgets (game_view.cpp), since the bundle headers it loads
// through declare their own sprite type. Main thread only.
#include <string>
#include <utility>

#include "audio/audio_manager.h"
#include "bundles/asset_ref.h"
#include "game/error_popup_view.h"
#include "game/game_view.h"
#include "game/game_view_hooks.h"
#include "core/game_settings.h"
#include "framework/errors.h"
#include "gamedata/localization.h"
#include "platform/device_info.h"
#include "platform/game_object.h"
#include "platform/reachability.h"
#include "uikit/binding/binder.h"

namespace Korvane {

GameView::GameView() : _audioManager(std::make_unique<Lumora::AssetBundles::AssetRef>("AudioManager")) {}
// Defined here because deleting the asset reference needs its complete type, which the header only
// forward-declares.
GameView::~GameView() = default;

// [SECTION] Init

Platform::Task<void> GameView::Init(std::optional<std::string> localizationVersion) {
  // Created before the first suspension, so Locale() answers while the audio manager is still
  // loading.
  _i18n = std::make_unique<Korvane::Locale>();
  _lowMemoryListener = Platform::Application::AddLowMemoryListener([this] { ReleaseMemoryOnOsWarning(); });

  Platform::Task<Lumora::Audio::AudioManager*> load =
      _audioManager->LoadAssetTyped<Lumora::Audio::AudioManager>({});
  Lumora::Audio::AudioManager* audioTemplate = co_await std::move(load);
  Lumora::Audio::AudioManager* audio = nullptr;
  // A missing template, or a copy without the component, is no error: audio stays null and only
  // the volume wiring is skipped.
  if (audioTemplate != nullptr) {
    Platform::GameObject* copy = Platform::Instantiate(*audioTemplate->gameObject(), transform());
    audio = copy != nullptr ? copy->GetComponent<Lumora::Audio::AudioManager>() : nullptr;
  }
  Common::Engine::GameSettings* settings = Game::Settings();
  // Remembered so that RemoveSubscriptions can tell whether these are still the live settings
  // before it touches them.
  _subscribedSettings = settings;
  if (audio != nullptr) {
    audio->Init();
    if (settings != nullptr) {
      // The handlers capture a handle because the settings may outlive the audio manager; a change
      // after its destruction is then ignored.
      Platform::ObjectRef<Lumora::Audio::AudioManager> manager(audio);
      // The current volume is applied by hand, as the subscription reports only later changes.
      audio->SetMusicVolume(settings->MusicVolume);
      _musicVolumeToken = settings->MusicVolume.Changed.Subscribe([manager](float v) {
        if (Lumora::Audio::AudioManager* m = manager.Get()) m->SetMusicVolume(v);
      });
      audio->SetSfxVolume(settings->SfxVolume);
      _sfxVolumeToken = settings->SfxVolume.Changed.Subscribe([manager](float v) {
        if (Lumora::Audio::AudioManager* m = manager.Get()) m->SetSfxVolume(v);
      });
    }
  }

  _gameLogToken =
      Game::AddGameLog([this](Common::Engine::GameNotificationType type, const std::string& text) {
        // The queue is looked up at each message, so one assigned after Init is used, and without
        // one the message is dropped.
        if (auto* queue = dynamic_cast<IGameNotifications*>(_gameNotifications.Get()))
          queue->AddInQ(type, text);
      });
  _gameErrorToken =
      Game::AddGameError([this](Common::Engine::GameErrorType type, Common::Engine::GameErrorCode code) {
        if (View::UI::ErrorPopupView* popup = _errorPopupView.Get()) popup->ShowErrorPopup(type, code);
      });
  if (settings != nullptr) {
    _localeToken = settings->Locale.Changed.Subscribe(
        [this](Platform::SystemLanguage language) { RebindAllUI_OnLocaleChanged(language); });
  }

  // Every localizer reads the catalogue's tables at the call, so none outlives the tables it reads.
  Lumora::Binding::ABinder::LocalizerFunc = [](const std::string& key) {
    IItemViews* views = ItemViews();
    GDI::LocalizationInfo* tables = views != nullptr ? views->Localization() : nullptr;
    // Without a catalogue or tables the key itself becomes the text, so "Common/Dict/Ok" would
    // appear as written.
    return tables != nullptr ? tables->GetString(key) : key;
  };
  Game::LocalizerFunc = Lumora::Binding::ABinder::LocalizerFunc;
  Game::LocalizerTryGetFunc = [](const std::string& key, std::string& text) {
    IItemViews* views = ItemViews();
    GDI::LocalizationInfo* tables = views != nullptr ? views->Localization() : nullptr;
    // Unlike the function above, this one returns false when there are no tables, leaving the text
    // untouched.
    return tables != nullptr && tables->TryGetString(key, text);
  };
  // Set before the checks below, which may throw: destroying the view then clears the localizers
  // even after a failed Init.
  _localizersInstalled = true;

  IItemViews* itemViews = dynamic_cast<IItemViews*>(_itemViews.Get());
  if (itemViews == nullptr)
    throw Lumora::InvalidOperationException("[GameView] - Init: the item views catalogue is missing");
  // The catalogue starts first and is asked for its tables afterwards; having none by then is an
  // error.
  itemViews->Init();
  GDI::LocalizationInfo* localization = itemViews->Localization();
  if (localization == nullptr)
    throw Lumora::InvalidOperationException(
        "[GameView] - Init: the item views catalogue has no localization");
  // The tables follow the player's language setting and the device's reachability.
  localization->LanguageSource = [] {
    // The settings are fetched at each call, so a later language change is seen; the device's
    // language serves when there are none.
    Common::Engine::GameSettings* live = Game::Settings();
    return live != nullptr ? live->Locale.Get() : Platform::DeviceInfo::Current().Language;
  };
  localization->IsNetworkReachable = [] { return Platform::Reachability::IsReachable(); };
  // Both sources are assigned beforehand, so they are in place for anything the tables read while
  // starting.
  localization->Init(false);
  if (localizationVersion.has_value()) {
    // Init completes only after this download has ended; without a version it finishes with the
    // tables as they are.
    Platform::Task<void> download = localization->DownloadLocalization(std::move(localizationVersion));
    co_await std::move(download);
  }
}

}  // namespace Korvane
