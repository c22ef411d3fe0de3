// The client game view; see game_view.h. Main thread only.
#include "game/game_view.h"

#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <vector>

#include <glm/glm.hpp>

#include "battle/host/game_world.h"
#include "game/error_popup_view.h"
#include "game/fps_meter.h"
#include "game/game_view_hooks.h"
#include "game/localized_text.h"
#include "core/game_settings.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/gd_info.h"
#include "gamedata/localization.h"
#include "gamedata/small_settings.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/memory.h"
#include "platform/object_search.h"
#include "platform/reachability.h"
#include "platform/scene.h"
#include "platform/ui_canvas.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane {

namespace {

using Common::Engine::Game;

// Game time as the slots hold it: comparing float to float keeps "expired at once" exact.
float Now() {
  return static_cast<float>(Platform::Clock::Default().Time());
}

// The square root spreads points evenly over the disc's area, given draws even over 0 to 1: a draw
// of 0.25 gives radius 0.5, so the inner disc, a quarter of the area, gets a quarter of the
// points. Without it they would crowd the centre.
glm::vec2 RandomInsideUnitCircle() {
  const float angle = Lumora::Utils::RandomManager::NextFloat() * 2.0f * std::numbers::pi_v<float>;
  const float radius = std::sqrt(Lumora::Utils::RandomManager::NextFloat());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

// The shake offset: a random point in the unit circle scaled by the power, its horizontal part damped.
glm::vec2 ShakeOffset(float shakePwr) {
  glm::vec2 offset = RandomInsideUnitCircle() * shakePwr;
  // With the default power of 0.015 the offset stays within 0.0045 sideways and 0.015 up or down.
  offset.x *= 0.3f;
  return offset;
}

Lumora::UI::UIManager* MainPlayerUIOf(IGameWorldView* world) {
  return world != nullptr ? world->MainPlayerUI() : nullptr;
}

bool RestsOnDesktop(const Lumora::UI::UIManager* manager, bool viewWindow) {
  // A manager without a desktop must answer false here: if its current window were null too, the
  // comparison below would be null against null and count as resting.
  if (manager == nullptr || manager->DesktopWindow() == nullptr) return false;
  return (viewWindow ? manager->CurrentViewWindow() : manager->CurrentWindow()) == manager->DesktopWindow();
}

}  // namespace

// [SECTION] Statics

namespace {
Platform::ObjectRef<Lumora::UI::UIManager>& LobbySlot() {
  // The slot holds a handle, not a raw pointer, so a window manager destroyed without clearing it
  // reads as null.
  static Platform::ObjectRef<Lumora::UI::UIManager> slot;
  return slot;
}
}  // namespace

Lumora::UI::UIManager* GameView::Lobby() {
  return LobbySlot().Get();
}

void GameView::SetLobby(Lumora::UI::UIManager* lobby) {
  LobbySlot() = lobby;
}

GameView* GameView::Ref() {
  Game* root = Instance();
  // The null test has to come before the cast: dynamic_cast also yields null for null, which would
  // turn a missing root into the error below.
  if (root == nullptr) return nullptr;
  auto* view = dynamic_cast<GameView*>(root);
  if (view == nullptr)
    throw Lumora::InvalidOperationException("[GameView] - Ref: the client root is not a game view");
  return view;
}

IGameWorldView* GameView::World() {
  return dynamic_cast<IGameWorldView*>(Game::World());
}

IItemViews* GameView::ItemViews() {
  GameView* view = Ref();
  // The cast is made anew at each call, so a catalogue replaced or destroyed after Init is noticed
  // by the next lookup.
  return view != nullptr ? dynamic_cast<IItemViews*>(view->_itemViews.Get()) : nullptr;
}

const Korvane::Locale* GameView::Locale() {
  GameView* view = Ref();
  // Null also before Init has built the locale. The view owns it, so a caller must not keep the
  // pointer beyond the view's life.
  return view != nullptr ? view->_i18n.get() : nullptr;
}

Platform::SceneManager& GameView::Scenes() {
  GameView* view = Ref();
  // Camera and component searches run in the scenes the view itself lives in; the main scene
  // manager serves only when there is no root or its object is in no scene.
  if (view != nullptr && view->gameObject()->scene() != nullptr)
    return view->gameObject()->scene()->Manager();
  return Platform::SceneManager::Main();
}

// [SECTION] Lifecycle

void GameView::Awake() {
  Game::Awake();
  if (transform()->parent() == nullptr) Platform::DontDestroyOnLoad(*gameObject());
}

void GameView::Update() {
  Game::Update();
  // Only a dead camera reference is replaced, so a live camera stays as set. If there is no main
  // camera yet, the reference stays dead and the next frame tries again.
  if (Platform::Canvas* canvas = _canvasContainer.Get(); canvas != nullptr && !canvas->worldCamera.IsAlive())
    canvas->worldCamera = Platform::Camera::main(Scenes());
  ShowDisplayedBlackout(Now());
  ShowPublicId();
}

void GameView::OnDestroy() {
  // This comes before the base teardown because it asks Game::Settings() and Game::IsAlive() what
  // can still be unsubscribed from.
  RemoveSubscriptions();
  Game::OnDestroy();
}

// Every token and flag is reset once handled, so a second call, or a call on a view whose Init
// never ran, finds nothing to remove.
void GameView::RemoveSubscriptions() {
  if (_lowMemoryListener != 0) Platform::Application::RemoveListener(_lowMemoryListener);
  _lowMemoryListener = 0;
  // The settings die with the engine root; unsubscribe only from the ones still alive.
  if (_subscribedSettings != nullptr && _subscribedSettings == Game::Settings()) {
    _subscribedSettings->MusicVolume.Changed.Unsubscribe(_musicVolumeToken);
    _subscribedSettings->SfxVolume.Changed.Unsubscribe(_sfxVolumeToken);
    _subscribedSettings->Locale.Changed.Unsubscribe(_localeToken);
  }
  _subscribedSettings = nullptr;
  _musicVolumeToken = _sfxVolumeToken = _localeToken = 0;
  if (Game::IsAlive()) {
    if (_gameLogToken != 0) Game::RemoveGameLog(_gameLogToken);
    if (_gameErrorToken != 0) Game::RemoveGameError(_gameErrorToken);
  }
  _gameLogToken = _gameErrorToken = 0;
  // The localizers are static and shared by the process. The flag keeps a view that never
  // installed them from clearing them.
  if (_localizersInstalled) {
    Lumora::Binding::ABinder::LocalizerFunc = nullptr;
    Game::LocalizerFunc = nullptr;
    Game::LocalizerTryGetFunc = nullptr;
    _localizersInstalled = false;
  }
}

// [SECTION] Frame step

void GameView::ShowDisplayedBlackout(float now) {
  int displayed = -1;
  float latest = std::numeric_limits<float>::lowest();
  bool anyOpaque = false;
  bool anyTranslucent = false;
  for (int i = 0; i < BlackoutCount; ++i) {
    const BlackoutData& slot = _blackOuts[static_cast<std::size_t>(i)];
    // Written as a negation so that a NaN timeout counts as expired; the slot search in
    // ShowBlackoutWithMessage treats such a slot as free too.
    if (!(slot.Timeout > now)) continue;
    // The flags take in the displayed slot as well. That does not disturb the result, since each
    // case below asks only about channels darker than its own.
    anyOpaque |= slot.AlphaChanel == EAlphaChanel::Opaque;
    anyTranslucent |= slot.AlphaChanel == EAlphaChanel::Translucent;
    // The strict comparison lets the lower index win a tie: if slots 0 and 1 both expire at 12.0,
    // slot 0 stays displayed.
    if (slot.Timeout > latest) {
      latest = slot.Timeout;
      displayed = i;
    }
  }
  Platform::GameObject* panel = _blackOut.Get();
  Platform::TextLabel* message = _blackOutMessage.Get();
  if (displayed < 0) {
    // The widgets are touched only when something differs, here and below, so an idle frame makes
    // no needless changes to the canvas.
    if (panel != nullptr && panel->activeSelf()) panel->SetActive(false);
    if (message != nullptr && !message->text().empty()) message->SetText({});
    return;
  }
  const BlackoutData& shown = _blackOuts[static_cast<std::size_t>(displayed)];
  // This value stands for a channel value that matches none of the cases.
  float alpha = 0.75f;
  switch (shown.AlphaChanel) {
    case EAlphaChanel::Translucent:
      alpha = anyOpaque ? 1.0f : 0.75f;
      break;
    case EAlphaChanel::Transparent:
      // Example: a Transparent slot lasting to 9 s, with an Opaque one to 4 s and a Translucent
      // one to 6 s, gives alpha 1 at 3 s, 0.75 at 5 s and 0 at 7 s.
      alpha = anyOpaque ? 1.0f : anyTranslucent ? 0.75f : 0.0f;
      break;
    case EAlphaChanel::Opaque:
      alpha = 1.0f;
      break;
  }
  if (panel != nullptr) {
    // The panel is activated even when alpha is 0, which is how a Transparent blackout blocks
    // input without darkening the screen.
    if (!panel->activeSelf()) panel->SetActive(true);
    if (auto* group = panel->GetComponent<Platform::CanvasGroup>()) group->alpha = alpha;
  }
  // The text comes from the displayed slot alone: if that slot has no message the label is blank,
  // even while a slot that expires sooner has one.
  if (message != nullptr && message->text() != shown.Message) message->SetText(shown.Message);
}

void GameView::ShowPublicId() {
  Platform::TextLabel* label = _publicIdText.Get();
  if (label == nullptr) return;
  // Either manager resting on its desktop hides the id. With neither a lobby nor a battle both
  // answers are false and the id is shown.
  const bool onDesktop = RestsOnDesktop(Lobby(), true) || RestsOnDesktop(MainPlayerUIOf(World()), false);
  const Common::Engine::StateManager* state = Game::StateManager();
  const bool loading = state != nullptr && state->IsLoading();
  // This views the profile's own string, so no copy is made per frame; it stays empty when the id
  // is hidden or the profile has none.
  std::string_view shown;
  if (!onDesktop || loading) {
    const Profile::Store::PlayerProfile* profile = ProfileCache();
    if (profile != nullptr && profile->Info().PublicId.has_value()) shown = *profile->Info().PublicId;
  }
  if (label->text() != shown) label->SetText(shown);
}

// [SECTION] Blackouts

void GameView::ShowBlackout(float timeout, std::int32_t& ticket, EAlphaChanel alphaChanel) {
  // The empty message matters: it overwrites the text the slot's previous holder left behind.
  ShowBlackoutWithMessage(timeout, {}, ticket, alphaChanel);
}

void GameView::ShowBlackoutWithMessage(float timeout, std::string_view message, std::int32_t& ticket,
                                       EAlphaChanel alphaChanel) {
  // Reset before any return, so a caller refused a slot never keeps a number that names somebody
  // else's. A blackout the ticket held before is not ended; it runs to its own timeout.
  ticket = NoTicket;
  GameView* view = Ref();
  if (view == nullptr) return;
  const float now = Now();
  for (int i = 0; i < BlackoutCount; ++i) {
    BlackoutData& slot = view->_blackOuts[static_cast<std::size_t>(i)];
    // The same boundary as in the display: a slot whose timeout equals now is already free.
    if (slot.Timeout > now) continue;
    slot.Timeout = now + timeout;
    slot.Message.assign(message);
    slot.AlphaChanel = alphaChanel;
    ticket = i;
    return;
  }
}

void GameView::DisableBlackout(std::int32_t& ticket, float delaySeconds) {
  GameView* view = Ref();
  if (view == nullptr || ticket < 0 || ticket >= BlackoutCount) return;
  // The expiry is replaced, not shortened. At 10 s with a delay of 2, a slot due at 20 s ends at
  // 12 s, and so does one due at 11 s, which therefore lasts longer.
  view->_blackOuts[static_cast<std::size_t>(ticket)].Timeout = Now() + delaySeconds;
  ticket = NoTicket;
}

void GameView::DisableAllBlackout() {
  GameView* view = Ref();
  if (view == nullptr) return;
  const float now = Now();
  // Now is enough to end a slot, as an active one must expire strictly later. Callers' tickets are
  // not reset, so a later DisableBlackout with one still writes to its slot.
  for (BlackoutData& slot : view->_blackOuts) slot.Timeout = now;
}

// [SECTION] Memory, language, shakes

void GameView::ReleaseMemoryOnOsWarning() {
  // Collecting first lets the unload find assets that only garbage still held.
  Platform::Memory::CollectGarbage();
  Platform::Memory::UnloadUnusedAssets();
}

void GameView::RebindAllUI_OnLocaleChanged(Platform::SystemLanguage) {
  // A bind may itself set the language, which calls back into this method. The setting has changed
  // by then, so what the outer pass has yet to reach is translated in the newer language.
  if (_inRebind) return;
  _inRebind = true;
  // An exception that escaped would leave the guard set and block every later language change. It
  // is logged instead, and it ends the pass.
  try {
    Platform::SceneManager& scenes = Scenes();
    // Handles, since a bind may destroy what the pass has yet to reach.
    std::vector<Lumora::Binding::ABinder*> binders;
    Platform::FindObjectsOfType(scenes, binders);
    std::vector<Platform::ObjectRef<Lumora::Binding::ABinder>> binderRefs(binders.begin(), binders.end());
    for (const auto& ref : binderRefs) {
      if (Lumora::Binding::ABinder* binder = ref.Get()) binder->Rebind();
    }
    std::vector<View::LocalizedText*> texts;
    // Searched only after the binders are done, so texts that a rebind created are found too.
    Platform::FindObjectsOfType(scenes, texts);
    std::vector<Platform::ObjectRef<View::LocalizedText>> textRefs(texts.begin(), texts.end());
    for (const auto& ref : textRefs) {
      if (View::LocalizedText* text = ref.Get()) text->Localize();
    }
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception(), this);
  }
  _inRebind = false;
}

void GameView::ShakeMainCameraRect(float shakePwr, float shakeDur) {
  // The task is dropped on purpose: the shake carries on by itself, its first step already applied
  // when this returns.
  static_cast<void>(ShakeRect(shakePwr, shakeDur));
}

void GameView::ShakeMainCameraPosition(float shakePwr, float shakeDur) {
  static_cast<void>(ShakePosition(shakePwr, shakeDur));
}

Platform::Task<void> GameView::ShakeRect(float shakePwr, float shakeDur) {
  const GDI::GDInfo* info = Game::Info();
  const GDI::FeatureTogglesGdInfoSection* toggles = info != nullptr ? info->FeatureToggles() : nullptr;
  if (toggles == nullptr || !toggles->Match_Vibration) co_return;
  // A handle, because the camera may be destroyed while the coroutine waits for the next frame.
  const Platform::ObjectRef<Platform::Camera> camera(Platform::Camera::main(Scenes()));
  if (!camera.IsAlive()) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[GameView] - ShakeMainCameraRect: no main camera");
    co_return;
  }
  const Platform::Rect remembered = camera->rect;
  // At least one step runs even for a duration of 0. With 0.05 s and frames of 0.02 s the
  // remainder goes 0.05, 0.03, 0.01, -0.01, which makes three steps.
  while (shakeDur >= 0.0f) {
    Platform::Camera* current = camera.Get();
    if (current == nullptr) co_return;  // the scene went away with its camera
    // The offset replaces the viewport's origin instead of being added to it, so steps do not
    // accumulate; the size is kept.
    current->rect = Platform::Rect{ShakeOffset(shakePwr), current->rect.size};
    shakeDur -= Platform::Clock::Default().DeltaTime();
    co_await Platform::NextFrame();
  }
  if (Platform::Camera* current = camera.Get()) current->rect = remembered;
}

Platform::Task<void> GameView::ShakePosition(float shakePwr, float shakeDur) {
  const Platform::ObjectRef<Platform::Camera> camera(Platform::Camera::main(Scenes()));
  if (!camera.IsAlive()) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[GameView] - ShakeMainCameraPosition: no main camera");
    co_return;
  }
  // The steps add up, and their sum is subtracted at the end instead of restoring a remembered
  // position. Movement by other code during the shake thus survives: a camera at x = 1 that is
  // moved by 4 meanwhile ends at 5, up to rounding.
  glm::vec3 shift{0.0f};
  while (shakeDur >= 0.0f) {
    Platform::Camera* current = camera.Get();
    if (current == nullptr) co_return;
    const glm::vec2 offset = ShakeOffset(shakePwr);
    const glm::vec3 step{offset.x, offset.y, 0.0f};
    shift += step;
    current->transform()->SetPosition(current->transform()->position() + step);
    shakeDur -= Platform::Clock::Default().DeltaTime();
    co_await Platform::NextFrame();
  }
  if (Platform::Camera* current = camera.Get())
    current->transform()->SetPosition(current->transform()->position() - shift);
}

// [SECTION] Catalogue

void GameView::Describe(Platform::ClassBuilder<GameView>& c) {
  // The last field is inherited, so its address has the type of a member of the declaring base
  // class; the cast makes it a member of GameView like the others.
  c.Name("Korvane.GameView")
      .Field("_canvasContainer", &GameView::_canvasContainer)
      .Field("_itemViews", &GameView::_itemViews)
      .Field("_blackOut", &GameView::_blackOut)
      .Field("_blackOutMessage", &GameView::_blackOutMessage)
      .Field("_gameNotifications", &GameView::_gameNotifications)
      .Field("_errorPopupView", &GameView::_errorPopupView)
      .Field("_publicIdText", &GameView::_publicIdText)
      .Field("GetCoins", &GameView::GetCoins)
      .Field("BattleMusic", &GameView::BattleMusic)
      .Field("_fpsMeter", static_cast<Platform::ObjectRef<FPSMeter> GameView::*>(&GameView::_fpsMeter));
}

void RegisterGameRootViewClasses() {
  Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<GameView>();
  catalogue.Add<FPSMeter>();
  catalogue.Add<View::UI::ErrorPopupView>();
  catalogue.Add<View::LocalizedText>();
  catalogue.Add<View::LocalizedUIRoot>();
}

}  // namespace Korvane
