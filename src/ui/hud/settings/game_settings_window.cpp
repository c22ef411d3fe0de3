// The settings screen and the crosshair chooser; see game_settings_window.h.
#include "ui/hud/settings/game_settings_window.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "integrations/analytics_ids.h"
#include "messaging/http/init_data_manager.h"
#include "platform/clock.h"
#include "platform/debug_panel.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/url_opener.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/connection_id.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/choose_profile_popup_view.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/send_email_popup.h"
#include "view/battle/world/item_views.h"

namespace {

using Korvane::Common::Engine::Game;
using Korvane::Common::Engine::GameSettings;

// The one place this code asks the game for its settings. The result can be null, so the getters
// that use it fall back to a neutral value (0, false, or -1 for the language) and the setters do
// nothing.
GameSettings* LiveSettings() {
  return Game::Settings();
}

// Whole number of a slider value: nearest, halves to even, saturating; none for NaN.
std::optional<std::int32_t> WholeNumber(float value) {
  // NaN has to leave first: it compares false with both bounds, so the clamp below would pass it
  // on and the cast to an integer would be undefined.
  if (std::isnan(value)) return std::nullopt;
  constexpr float lo = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  // The largest int32, 2147483647, is not a float; converting it rounds up to 2^31, which no
  // longer fits the target type. Clamping to the float just below keeps the cast defined, for
  // infinities too.
  constexpr float hi = 2147483520.0f;  // the largest float below 2^31
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4, while 2.6 gives 3.
  return static_cast<std::int32_t>(std::nearbyint(std::clamp(value, lo, hi)));
}

// A stored fraction as a percentage, truncated toward zero and saturating.
std::int32_t Percent(float fraction) {
  if (std::isnan(fraction)) return 0;
  // 0.555 becomes 55.5 and is shown as 55; 0.999 is shown as 99, so the label reaches 100 only
  // when the product does. The clamp runs before the cast because casting a float outside the
  // int32 range is undefined.
  return static_cast<std::int32_t>(std::clamp(fraction * 100.0f, -2147483520.0f, 2147483520.0f));
}

// Gives null both when there are no item views and when they are of another type, since
// dynamic_cast turns either case into null. The pointer is borrowed from the views object; callers
// use it at once and do not keep it.
const Korvane::View::UI::UIInfo* CatalogueInfo() {
  const auto* views = dynamic_cast<Korvane::View::Entities::ItemViews*>(Korvane::GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}

}  // namespace

// [SECTION] EditScopeWindow

std::int32_t EditScopeWindow::CrossOverlay() const {
  const GameSettings* settings = LiveSettings();
  return settings != nullptr ? settings->CrossOverlay.Get() : 0;
}

// Unlike most setters of the settings screen, which drop a bad number, this one pulls it to the
// nearest end: 9 is stored as 5 and -1 as 0. The full rebind is needed because both the selected
// mark and the large picture depend on the stored index.
void EditScopeWindow::SetCrossOverlay(const std::int32_t& value) {
  GameSettings* settings = LiveSettings();
  if (settings == nullptr) return;
  settings->CrossOverlay.Set(std::clamp(value, 0, MaxCrossOverlay));
  RebindAll();
}

// Compares with the stored value on each call, so a list entry needs no selection state of its
// own. Without settings the stored index reads as 0 and entry 0 counts as selected.
bool EditScopeWindow::IsScopeIndex(std::int32_t index) const {
  return index == CrossOverlay();
}

Platform::Sprite* EditScopeWindow::CrossSolidIcon(std::int32_t index) const {
  const Korvane::View::UI::UIInfo* info = CatalogueInfo();
  if (info == nullptr || index < 0) return nullptr;
  return info->GetCrossOverlayIcon(index, Korvane::View::UI::TypeWeaponIcon::Solid);
}

// CrossOverlay() returns the stored number without clamping it, so a negative index is still ruled
// out here before the catalogue is asked. The picture is the Renderer variant, while the list
// entries use Solid.
Platform::Sprite* EditScopeWindow::CurrentCrossRenderIcon() const {
  const Korvane::View::UI::UIInfo* info = CatalogueInfo();
  const std::int32_t index = CrossOverlay();
  if (info == nullptr || index < 0) return nullptr;
  return info->GetCrossOverlayIcon(index, Korvane::View::UI::TypeWeaponIcon::Renderer);
}

// The entry that controls call by name; clamping and rebinding happen in SetCrossOverlay.
void EditScopeWindow::ChangeCrossScope(std::int32_t value) {
  SetCrossOverlay(value);
}

// The base class runs first, then every binding is read again, so the chooser shows the value
// stored at the moment it is enabled and not what it showed last time.
void EditScopeWindow::OnEnable() {
  APropertyBindableBehaviour::OnEnable();
  RebindAll();
}

// Registers the members under the names that controls bind to. A name is a plain string, so
// renaming a method here leaves the bindings intact only if its string stays the same.
void EditScopeWindow::Describe(Platform::ClassBuilder<EditScopeWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("EditScopeWindow")
      .Property("CrossOverlay", &EditScopeWindow::CrossOverlay, &EditScopeWindow::SetCrossOverlay, bindable)
      .Method("IsScopeIndex", &EditScopeWindow::IsScopeIndex, bindable)
      .Method("CrossSolidIcon", &EditScopeWindow::CrossSolidIcon, bindable)
      .Property("CurrentCrossRenderIcon", &EditScopeWindow::CurrentCrossRenderIcon, bindable)
      .Method("ChangeCrossScope", &EditScopeWindow::ChangeCrossScope, {"Callable"});
}

namespace Korvane::View::UI {

namespace {

using Common::Engine::EDetailWater;
using Common::Engine::ERenderQuality;
using Common::Engine::ERenderScale;
using Common::Engine::ESceneDetails;
using Common::Engine::ETextureLimit;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Profile::Store::ConnectionId;
using Profile::Store::ETypeConnection;

// A whole number inside lo..hi, or none (NaN, or out of range: the write is ignored).
std::optional<std::int32_t> InRange(float value, std::int32_t lo, std::int32_t hi) {
  // Rounding comes before the range test, so values slightly outside still pass: for 0..1, 1.4
  // rounds to 1 and is accepted, -0.4 rounds to 0 and is accepted, and 1.6 rounds to 2 and is
  // refused.
  const std::optional<std::int32_t> whole = WholeNumber(value);
  if (!whole || *whole < lo || *whole > hi) return std::nullopt;
  return whole;
}

// Null while there is no cached profile; the connection checks then report "not connected". The
// pointer refers into the cached profile and is meant for immediate use only.
const Profile::Store::InfoStore* ProfileInfo() {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? &profile->Info() : nullptr;
}

// An id that is present but empty counts as no link at all.
bool HasId(const std::optional<std::string>& id) {
  return id.has_value() && !id->empty();
}

}  // namespace

GameSettings* GameSettingsWindow::Settings() {
  return LiveSettings();
}

// The window hands itself to its manager, with no parameters; without a manager the call has no
// effect.
void GameSettingsWindow::Open() {
  if (Lumora::UI::UIManager* manager = Manager())
    manager->Open(*this, {}, Lumora::UI::UIManager::EOpenType::Open);
}

// All controls read their values again on each showing, so changes made to the settings while the
// screen was hidden become visible.
void GameSettingsWindow::Show(bool fromHistory) {
  UIWindow::Show(fromHistory);
  RebindAll();
}

// [SECTION] Sensitivities, sound and zoom

float GameSettingsWindow::FistPersonSensSlider() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->FistPersonSensivity) : 0.0f;
}
// Stores the fraction and refreshes only the percentage label. The slider itself is not rebound,
// because it is the source of the change; ChangeFPSensivity, which moves the value from outside
// the slider, rebinds it separately.
void GameSettingsWindow::SetFistPersonSensSlider(const float& value) {
  GameSettings* s = Settings();
  if (s == nullptr || std::isnan(value)) return;
  s->FistPersonSensivity.Set(value);
  RebindProperty("FistPersonSensValue");
}
// Derived from the slider's fraction and never stored, so it has to be rebound whenever the
// fraction changes: 0.5 reads as 50.
std::int32_t GameSettingsWindow::FistPersonSensValue() const {
  return Percent(FistPersonSensSlider());
}
float GameSettingsWindow::ThirdPersonSensSlider() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->ThirdPersonSensivity) : 0.0f;
}
void GameSettingsWindow::SetThirdPersonSensSlider(const float& value) {
  GameSettings* s = Settings();
  if (s == nullptr || std::isnan(value)) return;
  s->ThirdPersonSensivity.Set(value);
  RebindProperty("ThirdPersonSensValue");
}
std::int32_t GameSettingsWindow::ThirdPersonSensValue() const {
  return Percent(ThirdPersonSensSlider());
}
float GameSettingsWindow::MusicSlider() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->MusicVolume) : 0.0f;
}
// Two meanings share a name here: the setting MusicVolume holds the fraction, while this window's
// MusicVolume property is the percentage computed from it. The rebind below addresses the latter.
void GameSettingsWindow::SetMusicSlider(const float& value) {
  GameSettings* s = Settings();
  if (s == nullptr || std::isnan(value)) return;
  s->MusicVolume.Set(value);
  RebindProperty("MusicVolume");
}
std::int32_t GameSettingsWindow::MusicVolume() const {
  return Percent(MusicSlider());
}
float GameSettingsWindow::SfxSlider() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->SfxVolume) : 0.0f;
}
// Same split as for music: the fraction goes to the setting, and the SfxVolume property rebound
// here is its percentage.
void GameSettingsWindow::SetSfxSlider(const float& value) {
  GameSettings* s = Settings();
  if (s == nullptr || std::isnan(value)) return;
  s->SfxVolume.Set(value);
  RebindProperty("SfxVolume");
}
std::int32_t GameSettingsWindow::SfxVolume() const {
  return Percent(SfxSlider());
}
std::int32_t GameSettingsWindow::ZoomControl() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<std::int32_t>(s->ZoomControls.Get()) : 0;
}
// The range test must precede the cast, since a cast to an enum would let a number without a
// matching mode through. A refused value leaves the stored mode as it was.
void GameSettingsWindow::SetZoomControl(const std::int32_t& value) {
  GameSettings* s = Settings();
  if (s != nullptr && value >= 0 && value <= 2)
    s->ZoomControls.Set(static_cast<Common::Engine::ZoomControl>(value));
}

// [SECTION] Graphics

std::int32_t GameSettingsWindow::RenderQuality() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<std::int32_t>(s->RenderQuality.Get()) : 0;
}

// Stores the chosen quality, applies its options when a battle is running, and notes that the
// player changed it by hand. Numbers above Custom, the last choice, are dropped before anything is
// logged or stored.
void GameSettingsWindow::SetRenderQuality(const std::int32_t& value) {
  GameSettings* s = Settings();
  if (s == nullptr || value < 0 || value > static_cast<std::int32_t>(ERenderQuality::Custom)) return;
  Debug::Log(Modules::Lobby, Lumora::StringFormat("[GameSettingsWindow] - RenderQuality: About to set render "
                                                  "quality to {0}",
                                                  value));
  // Read before the Set below, which overwrites it; the comparison further down needs the old
  // value.
  const ERenderQuality before = s->RenderQuality.Get();
  const auto quality = static_cast<ERenderQuality>(value);
  s->RenderQuality.Set(quality);
  // In the lobby its own preset stays; the stored quality applies at the next battle.
  if (IsInBattle()) s->SetRenderQualityOptions(quality);
  // Choosing the quality that is already active does not count as a manual change. The flag is
  // only ever raised here, never cleared.
  if (quality != before) s->RQManualChanged.Set(true);
  // Everything is rebound, not just this property, because IsCustomRenderQuality depends on the
  // new value and applying a preset's options can alter other graphics settings shown on the same
  // screen.
  RebindAll();
}

bool GameSettingsWindow::IsCustomRenderQuality() const {
  return RenderQuality() == static_cast<std::int32_t>(ERenderQuality::Custom);
}

// The control and the stored limit run in opposite directions: the control's 3 is stored limit 0,
// and its 0 is stored limit 3. SetTextureQuality applies the mirror image, so both must change
// together.
std::int32_t GameSettingsWindow::TextureQuality() const {
  const GameSettings* s = Settings();
  return s != nullptr ? 3 - static_cast<std::int32_t>(s->TextureQuality.Get()) : 0;
}
void GameSettingsWindow::SetTextureQuality(const std::int32_t& value) {
  // For example, a control value of 1 is stored as |1 - 3| = 2, and the getter turns that back
  // into 3 - 2 = 1.
  GameSettings* s = Settings();
  if (s != nullptr && value >= 0 && value <= 3)
    s->TextureQuality.Set(static_cast<ETextureLimit>(std::abs(value - 3)));
}

std::int32_t GameSettingsWindow::WaterReflection() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<std::int32_t>(s->WaterDetail.Get()) : 0;
}
void GameSettingsWindow::SetWaterReflection(const std::int32_t& value) {
  GameSettings* s = Settings();
  if (s != nullptr && value >= 0 && value <= 2) s->WaterDetail.Set(static_cast<EDetailWater>(value));
}

// The setting is a whole number; it is handed out as a float because the control bound to it is a
// slider.
float GameSettingsWindow::MaxLODLevel() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->MaxLodLevel.Get()) : 0.0f;
}
void GameSettingsWindow::SetMaxLODLevel(const float& value) {
  GameSettings* s = Settings();
  // The stored level is always 0 or 1: 0.5 rounds to even and gives 0, 0.7 gives 1, and 2 is
  // ignored. Nothing is rebound here; ChangeMaxLODSlider does that for button steps.
  if (const auto level = InRange(value, 0, 1); s != nullptr && level) s->MaxLodLevel.Set(*level);
}

float GameSettingsWindow::DefaultFov() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->DefaultFov.Get()) : 0.0f;
}
void GameSettingsWindow::SetDefaultFov(const float& value) {
  GameSettings* s = Settings();
  // Rounded first, then tested: 90.4 is stored as 90, while 0.5 rounds to 0 and is refused.
  const auto fov = InRange(value, 1, 90);  // the camera's field-of-view range
  if (s == nullptr || !fov) return;
  s->DefaultFov.Set(*fov);
  // The slider may have sent a fraction such as 60.3 while 60 was stored; rebinding brings the
  // control back to the stored number.
  RebindProperty("DefaultFov");
}

float GameSettingsWindow::Msaa() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->Msaa.Get()) : 0.0f;
}
void GameSettingsWindow::SetMsaa(const float& value) {
  GameSettings* s = Settings();
  const std::optional<std::int32_t> whole = WholeNumber(value);
  if (s == nullptr || !whole) return;
  // Clearing the lowest bit folds an odd slider position onto the even number below it: 1 becomes
  // 0, 3 becomes 2, 5 becomes 4 and 9 becomes 8.
  const std::int32_t samples = *whole & ~1;
  // Being even is not enough: 6 and 7 both arrive here as 6, which is no valid sample count, so
  // the old value stays. Negative numbers and anything from 10 up are refused too.
  if (samples != 0 && samples != 2 && samples != 4 && samples != 8) return;
  s->Msaa.Set(samples);
  // Moves the slider from the position it sent, say 3, to the count that was stored, 2.
  RebindProperty("Msaa");
}

float GameSettingsWindow::RenderScale() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<float>(s->RenderScale.Get()) : 0.0f;
}
void GameSettingsWindow::SetRenderScale(const float& value) {
  GameSettings* s = Settings();
  // 1.5 rounds to 2 and so does 2.5, a tie going to the even number; 2.6 rounds to 3 and is
  // ignored. Only after this test is the number cast to the enum.
  if (const auto scale = InRange(value, 0, 2); s != nullptr && scale)
    s->RenderScale.Set(static_cast<ERenderScale>(*scale));
}

// Produces the getter and setter pair of one on/off setting. Name becomes the method name and, as
// text, the name that is rebound, so it must equal the string registered in Describe. Member is
// the field in the settings. Rebind tells whether the setter also refreshes the property's
// bindings after storing.
#define KORVANE_SETTINGS_TOGGLE(Name, Member, Rebind)     \
  bool GameSettingsWindow::Name() const {                 \
    const GameSettings* s = Settings();                   \
    return s != nullptr && s->Member.Get();               \
  }                                                       \
  void GameSettingsWindow::Set##Name(const bool& value) { \
    GameSettings* s = Settings();                         \
    if (s == nullptr) return;                             \
    s->Member.Set(value);                                 \
    if (Rebind) RebindProperty(#Name);                    \
  }
// In each line the first two arguments happen to match, but they serve different ends: changing
// the first affects the bound name, changing the second affects which setting is stored.
KORVANE_SETTINGS_TOGGLE(UseHDR, UseHDR, false)
KORVANE_SETTINGS_TOGGLE(SrpBatcher, SrpBatcher, false)
KORVANE_SETTINGS_TOGGLE(DynamicBatcher, DynamicBatcher, false)
KORVANE_SETTINGS_TOGGLE(WaterCaustic, WaterCaustic, false)
KORVANE_SETTINGS_TOGGLE(WaterFX, WaterFX, false)
KORVANE_SETTINGS_TOGGLE(PostProcessing, PostProcessing, true)
KORVANE_SETTINGS_TOGGLE(ToggleFps60, ToggleFps60, false)
KORVANE_SETTINGS_TOGGLE(ShowFps, ShowFps, true)
KORVANE_SETTINGS_TOGGLE(ShowLatency, ShowLatency, true)
KORVANE_SETTINGS_TOGGLE(EnableBlood, EnableBlood, true)
KORVANE_SETTINGS_TOGGLE(StickyMarks, StickyMarks, true)
KORVANE_SETTINGS_TOGGLE(OnlySelfTracers, OnlySelfTracers, true)
KORVANE_SETTINGS_TOGGLE(RealisticScopes, RealisticScopes, true)
KORVANE_SETTINGS_TOGGLE(DeviceVibration, DeviceVibration, true)
#undef KORVANE_SETTINGS_TOGGLE

std::int32_t GameSettingsWindow::SceneDetails() const {
  const GameSettings* s = Settings();
  return s != nullptr ? static_cast<std::int32_t>(s->SceneDetails.Get()) : 0;
}
void GameSettingsWindow::SetSceneDetails(const std::int32_t& value) {
  GameSettings* s = Settings();
  if (s == nullptr) return;
  s->SceneDetails.Set(static_cast<ESceneDetails>(value));
  RebindProperty("SceneDetails");
}

// The control works with a position in AvailableLanguages, not with the platform's language
// number: Russian is 0, English 1, Turkish 7. Reordering that array changes what each position of
// the control selects. A stored language outside the list gives -1, the same as having no
// settings.
std::int32_t GameSettingsWindow::SelectedLanguage() const {
  const GameSettings* s = Settings();
  if (s == nullptr) return -1;
  const auto found = std::find(AvailableLanguages.begin(), AvailableLanguages.end(), s->Locale.Get());
  return found == AvailableLanguages.end() ? -1
                                           : static_cast<std::int32_t>(found - AvailableLanguages.begin());
}
void GameSettingsWindow::SetSelectedLanguage(const std::int32_t& value) {
  GameSettings* s = Settings();
  if (s == nullptr) return;
  // A position outside the list is not ignored as in the numeric setters; it selects English. The
  // test also guards the array access, and comes before the cast to an unsigned index, where -1
  // would turn into a huge number.
  const bool inside = value >= 0 && value < static_cast<std::int32_t>(AvailableLanguages.size());
  s->Locale.Set(inside ? AvailableLanguages[static_cast<std::size_t>(value)]
                       : Platform::SystemLanguage::English);
}

// [SECTION] Read-only

bool GameSettingsWindow::ShowVibration() const {
  const GDI::GDInfo* info = Game::Info();
  const GDI::FeatureTogglesGdInfoSection* features = info != nullptr ? info->FeatureToggles() : nullptr;
  return features != nullptr && features->Match_Vibration;
}

// A value placed in Internal::InBattle takes precedence, whether true or false; otherwise a battle
// is recognised by the existence of a world view. SetRenderQuality relies on this answer to decide
// whether to apply a quality at once.
bool GameSettingsWindow::IsInBattle() const {
  if (Internal::InBattle) return *Internal::InBattle;
  return GameView::World() != nullptr;
}

bool GameSettingsWindow::ShowGooglePlayConnect() const {
  // The local shared pointer keeps this copy of the data alive while its flag is read, even if
  // newer data replaces it meanwhile.
  const std::shared_ptr<Network::InitData> data = Network::InitDataManager::LastInitData();
  return data != nullptr && data->google_play_auth_enable;
}

// The platform link is the Play service id, matching the connection type that ConnectToPlatform
// sends. The three connection checks are read again after a linking attempt, through the rebind in
// LinkStatusArrived.
bool GameSettingsWindow::IsConnectedPlatform() const {
  const Profile::Store::InfoStore* info = ProfileInfo();
  return info != nullptr && HasId(info->PlayServiceId);
}
bool GameSettingsWindow::IsConnectedVkontakte() const {
  const Profile::Store::InfoStore* info = ProfileInfo();
  return info != nullptr && HasId(info->VkontakteId);
}
bool GameSettingsWindow::IsConnectedFacebook() const {
  const Profile::Store::InfoStore* info = ProfileInfo();
  return info != nullptr && HasId(info->FacebookId);
}

// [SECTION] Tabs and steppers

void GameSettingsWindow::OpenTab(std::int32_t index) {
  // Set before the rebinds, because they read the index back through ActiveTabIndex. The callers
  // pass 0, 1 or 2, and two of the tab buttons share 1.
  _activeTabIndex = index;
  RebindProperty("ActiveTabIndex");
  RebindAll();
}

void GameSettingsWindow::ChangeMaxLODSlider(std::int32_t step) {
  GameSettings* s = Settings();
  if (s == nullptr) return;
  // The sum is made in 64 bits, so that an extreme step cannot overflow the 32-bit range before
  // the clamp. At level 1 a step of 1 gives 2 and is brought back to 1, so a button at the end of
  // the range changes nothing.
  const std::int64_t level = std::clamp<std::int64_t>(std::int64_t{s->MaxLodLevel.Get()} + step, 0, 1);
  SetMaxLODLevel(static_cast<float>(level));
  // SetMaxLODLevel does not rebind, so without this the slider would stay at its old position
  // after a button press.
  RebindProperty("MaxLODLevel");
}

void GameSettingsWindow::ChangeRenderScaleSlider(std::int32_t step) {
  GameSettings* s = Settings();
  if (s == nullptr) return;
  // Same scheme as for the detail level, with three positions: from 1 a step of -1 gives 0, and
  // another one stays at 0.
  const std::int64_t scale =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(s->RenderScale.Get()) + step, 0, 2);
  SetRenderScale(static_cast<float>(scale));
  RebindProperty("RenderScale");
}

namespace {
// A step counts in percentage points: 0.50 with a step of 5 gives 0.55, and 0.98 with the same
// step stops at 1.0. Shared by the volume and sensitivity buttons.
float Stepped(float current, std::int32_t step) {
  return std::clamp(current + static_cast<float>(step) / 100.0f, 0.0f, 1.0f);
}
}  // namespace

// The setter stores the value and refreshes the percentage; the line after it moves the slider.
// Both are needed, as here the change does not come from the slider. The next three methods follow
// the same pattern.
void GameSettingsWindow::ChangeMusicValue(std::int32_t step) {
  SetMusicSlider(Stepped(MusicSlider(), step));
  RebindProperty("MusicSlider");
}
void GameSettingsWindow::ChangeSoundValue(std::int32_t step) {
  SetSfxSlider(Stepped(SfxSlider(), step));
  RebindProperty("SfxSlider");
}
void GameSettingsWindow::ChangeFPSensivity(std::int32_t step) {
  SetFistPersonSensSlider(Stepped(FistPersonSensSlider(), step));
  RebindProperty("FistPersonSensSlider");
}
void GameSettingsWindow::ChangeTPSensivity(std::int32_t step) {
  SetThirdPersonSensSlider(Stepped(ThirdPersonSensSlider(), step));
  RebindProperty("ThirdPersonSensSlider");
}

// [SECTION] Child screens, pages and popups

void GameSettingsWindow::OpenEditScopeWindow() {
  // The chooser is a child object that is switched on and off, not a window opened through the
  // manager. Enabling it leads to its OnEnable, which refreshes its pictures. An unassigned
  // reference makes the button do nothing.
  if (EditScopeWindow* scope = _editScopeWindow.Get()) scope->gameObject()->SetActive(true);
}
void GameSettingsWindow::CloseEditScopeWindow() {
  if (EditScopeWindow* scope = _editScopeWindow.Get()) scope->gameObject()->SetActive(false);
}
void GameSettingsWindow::OpenEditHUDWindow() {
  if (Platform::GameObject* editor = _editHUDWindow.Get()) editor->SetActive(true);
}
void GameSettingsWindow::CloseEditHUDWindow() {
  if (Platform::GameObject* editor = _editHUDWindow.Get()) editor->SetActive(false);
}

void GameSettingsWindow::OpenFacebookCommunity() {
  Platform::UrlOpener::OpenURL(CommunityLinks::Facebook);
}
void GameSettingsWindow::OpenDiscordCommunity() {
  Platform::UrlOpener::OpenURL(CommunityLinks::Discord);
}
void GameSettingsWindow::OpenVkontakteCommunity() {
  Platform::UrlOpener::OpenURL(CommunityLinks::Vkontakte);
}
void GameSettingsWindow::OpenYoutubeCommunity() {
  Platform::UrlOpener::OpenURL(CommunityLinks::Youtube);
}
void GameSettingsWindow::OpenTwitterCommunity() {
  Platform::UrlOpener::OpenURL(CommunityLinks::Twitter);
}
void GameSettingsWindow::OpenInstagramCommunity() {
  Platform::UrlOpener::OpenURL(CommunityLinks::Instagram);
}

void GameSettingsWindow::OpenTermOfServices() {
  if (ChoosePopupView* popup = _termsOfServices.Get()) popup->Open(ChoosePopupView::Data{});
}
void GameSettingsWindow::OpenPrivacyPolicy() {
  if (ChoosePopupView* popup = _privacyPolicy.Get()) popup->Open(ChoosePopupView::Data{});
}
void GameSettingsWindow::OpenSupport() {
  if (SendEmailPopup* popup = _sendEmailPopup.Get()) popup->Open();
}

// [SECTION] Account linking

void GameSettingsWindow::ShowLoginError(const Integrations::LoginResult&) {
  // The player sees one general message for every kind of failure; the error text in the result is
  // not used here, which is why the parameter has no name.
  Game::LogError("Common/Dict/LoginResult");
}

void GameSettingsWindow::ConnectToPlatform() {
  ConnectWith(_loginPlatform, ETypeConnection::PlayService);
}
void GameSettingsWindow::ConnectToFacebook() {
  ConnectWith(_loginFB, ETypeConnection::Facebook);
}

// Starts one sign-in behind a blackout. The routine reports through the callback, OnLogin then
// asks the server to link the account, and LinkStatusArrived finishes the attempt. The blackout's
// ticket travels through all these steps, and each way out has to release it.
void GameSettingsWindow::ConnectWith(const LoginRoutine& routine, ETypeConnection type) {
  std::int32_t ticket = GameView::NoTicket;
  // Must come before the lambda is built: the call fills in the ticket, and the lambda takes a
  // copy of it. Made earlier, the copy would still hold NoTicket and could not end this blackout.
  GameView::ShowBlackout(LinkBlackoutSeconds, ticket, GameView::EAlphaChanel::Translucent);
  // The sign-in can finish after the window is gone, so the callback holds this reference and
  // checks it, instead of capturing the raw pointer.
  const Platform::ObjectRef<GameSettingsWindow> self(this);
  auto callback = [self, type, ticket](const Integrations::LoginResult& result) {
    if (GameSettingsWindow* window = self.Get()) {
      window->OnLogin(result, type, ticket);
    } else {
      // No window is left to handle the result, but the blackout covers the whole view and still
      // has to end. The copy is needed because a value captured by this lambda is const and
      // DisableBlackout wants a variable it can change.
      std::int32_t t = ticket;
      GameView::DisableBlackout(t, 0.0f);
    }
  };
  // Calling an empty std::function would throw. Reporting the absence as a failed login sends it
  // down the normal error path, which lifts the blackout and shows the message.
  if (!routine) {
    Integrations::LoginResult missing;
    missing.Error = "auth_unavailable";
    callback(missing);
    return;
  }
  // Finished sign-ins are dropped only when a new one begins, so the list may hold completed tasks
  // in between but does not grow with every attempt.
  std::erase_if(_logins, [](const Platform::Task<void>& t) { return t.IsCompleted(); });
  _logins.push_back(routine(std::move(callback)));
}

// Second stage of an attempt. Each early return lifts the blackout first; on the successful path
// it stays up until the server's status arrives.
void GameSettingsWindow::OnLogin(const Integrations::LoginResult& result, ETypeConnection type,
                                 std::int32_t ticket) {
  if (!result.Error.empty()) {
    GameView::DisableBlackout(ticket, 0.0f);
    ShowLoginError(result);
    return;
  }
  Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor();
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  std::optional<ConnectionId> id;
  // Building the id can throw for a user id it does not accept. Catching that here leaves the
  // optional empty, so the check below ends the attempt and the blackout with it.
  try {
    id.emplace(type, result.UserId);
  } catch (const std::exception& error) {
    Platform::LogOutput::Log(
        Platform::LogType::Error,
        std::string("[GameSettingsWindow] - Connect: the sign-in gave no user id: ") + error.what());
  }
  if (!id || distributor == nullptr || api == nullptr) {
    GameView::DisableBlackout(ticket, 0.0f);
    // With no id the reason was already logged in the catch block, so this message is kept for a
    // missing distributor or API.
    if (id)
      Platform::LogOutput::Log(Platform::LogType::Error, "[GameSettingsWindow] - Connect: no profile API");
    return;
  }
  const Platform::ObjectRef<GameSettingsWindow> self(this);
  const ConnectionId loginId = *id;
  PendingLink link;
  // Counting starts from 0 and increments first, so the first attempt gets 1 and no real attempt
  // shares the default 0 of an empty PendingLink.
  link.Id = ++_nextLinkId;
  // Both subscriptions are in place before the request is sent at the end, so an answer that comes
  // at once still finds its handlers. This one offers the player a choice when the account already
  // belongs to another profile.
  link.Duplicate = distributor->MessageDublicateProfileInfo.Subscribe(
      [self, loginId](const Profile::Api::ProfileDuplicateData& other) {
        GameSettingsWindow* window = self.Get();
        // Two things can be absent by now: the window itself, or the popup assigned to it. In
        // either case the notification is passed over.
        ChooseProfilePopupView* popup = window != nullptr ? window->_chooseProfilePopup.Get() : nullptr;
        if (popup != nullptr) popup->Open(loginId, other);
      });
  // Recorded before the status handler is registered, since LinkStatusArrived looks the attempt up
  // by its id to find the token to unsubscribe.
  _links.push_back(link);
  const std::uint64_t linkId = link.Id;
  distributor->SubscribeOnce(Profile::Api::EProfileApiMessage::ConnectWithId,
                             [self, linkId, ticket](Lumora::AsyncApi::EMessageStatus) {
                               // The status value itself is not examined: success and failure both
                               // end the attempt the same way, and the connection checks show the
                               // outcome from the profile.
                               if (GameSettingsWindow* window = self.Get()) {
                                 window->LinkStatusArrived(linkId, ticket);
                               } else {
                                 std::int32_t t = ticket;
                                 GameView::DisableBlackout(t, 0.0f);
                               }
                             });
  Lumora::AsyncApi::ApiTask reply =
      api->ConnectWithId(loginId, Integrations::Analytics::AdvertisingId(), Profile::Api::EBoolean::None);
  (void)reply;  // the status comes through the distributor
}

// The attempt's duplicate-profile handler goes with its status, so a later notification never offers to
// bind this attempt's sign-in.
void GameSettingsWindow::LinkStatusArrived(std::uint64_t linkId, std::int32_t ticket) {
  // Done before the lookup, so the blackout ends even when no entry with this id is found.
  GameView::DisableBlackout(ticket, 0.0f);
  Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor();
  for (auto it = _links.begin(); it != _links.end(); ++it) {
    if (it->Id != linkId) continue;
    // The token is stored in the entry, so it has to be used before the erase. Without a
    // distributor the entry is still removed, and PendingLinks() goes down either way.
    if (distributor != nullptr) distributor->MessageDublicateProfileInfo.Unsubscribe(it->Duplicate);
    _links.erase(it);
    // Erasing invalidates the iterator, so the loop must not advance it afterwards. Ids are
    // unique, so there is nothing more to find.
    break;
  }
  RebindAll();
}

// [SECTION] Hidden debug switch

void GameSettingsWindow::EnableDebugConsole() {
  const auto now = static_cast<float>(Platform::Clock::Default().Time());
  // The first tap ever compares with the lowest float, a huge gap, so it lands in the else branch
  // and sets the count to 0. Nine more quick taps bring it to 9, so the tenth tap toggles. A gap
  // of exactly one second already counts as a pause.
  if (now - _lastClickTime < DebugTapWindowSeconds) {
    if (++_debugTapCounter >= DebugTapsToToggle) ToggleDebugConsole();
  } else {
    // The tap after a pause is itself the start of a new series, which is why it counts as 0 and
    // not 1.
    _debugTapCounter = 0;
  }
  // Updated on every tap, so the limit applies to the gap between neighbouring taps, not to the
  // length of the whole series.
  _lastClickTime = now;
}

// Flips the console according to a static flag, which is shared by all instances of the window.
// The choice is also written to the preferences, as 1 or 0, so it outlasts the window.
void GameSettingsWindow::ToggleDebugConsole() {
  using Common::Engine::GameSettings;
  if (!GameSettings::WasDebugConsoleEnabledManually) {
    GameSettings::WasDebugConsoleEnabledManually = true;
    // Without the reset the count would stay at 9 and the very next quick tap would toggle again.
    // Since it restarts from 0 here, nine further quick taps switch the console back.
    _debugTapCounter = 0;
    // The filter and the enabled state are set before the console is initialised, so it starts
    // with both in effect.
    Platform::DebugConsole::SetLoggerFilter(static_cast<int>(Platform::LogType::Log));
    Platform::DebugConsole::SetLoggerEnabled(true);
    Platform::DebugConsole::Initialize();
    Platform::Preferences::SetInt(GameSettings::Logs_ManuallyEnabled_Key, 1);
    Debug::Log(Modules::Lobby, "[GameSettingsWindow] - EnableDebugConsole: debug console enabled manually");
  } else {
    // Written while the logger is still enabled; the opposite branch logs only after enabling it,
    // for the same reason.
    Debug::Log(Modules::Lobby, "[GameSettingsWindow] - EnableDebugConsole: debug console disabled manually");
    GameSettings::WasDebugConsoleEnabledManually = false;
    Platform::DebugConsole::SetLoggerEnabled(false);
    Platform::DebugConsole::Stop();
    _debugTapCounter = 0;
    Platform::Preferences::SetInt(GameSettings::Logs_ManuallyEnabled_Key, 0);
  }
}

// The table that connects the scene and its controls to this class. A property registered without
// a setter is read-only for controls.
void GameSettingsWindow::Describe(Platform::ClassBuilder<GameSettingsWindow>& c) {
  using W = GameSettingsWindow;
  // The strings below are what RebindProperty looks for, odd spellings such as
  // "FistPersonSensValue" included. If one is changed, the matching rebind calls and the toggle
  // macro's names must change with it.
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.GameSettingsWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_editScopeWindow", &W::_editScopeWindow)
      .Field("_editHUDWindow", &W::_editHUDWindow)
      .Field("_chooseProfilePopup", &W::_chooseProfilePopup)
      .Field("_privacyPolicy", &W::_privacyPolicy)
      .Field("_termsOfServices", &W::_termsOfServices)
      .Field("_sendEmailPopup", &W::_sendEmailPopup)
      .Property("FistPersonSensSlider", &W::FistPersonSensSlider, &W::SetFistPersonSensSlider, bindable)
      .Property("FistPersonSensValue", &W::FistPersonSensValue, bindable)
      .Property("ThirdPersonSensSlider", &W::ThirdPersonSensSlider, &W::SetThirdPersonSensSlider, bindable)
      .Property("ThirdPersonSensValue", &W::ThirdPersonSensValue, bindable)
      .Property("ZoomControl", &W::ZoomControl, &W::SetZoomControl, bindable)
      .Property("RenderQuality", &W::RenderQuality, &W::SetRenderQuality, bindable)
      .Property("IsCustomRenderQuality", &W::IsCustomRenderQuality, bindable)
      .Property("TextureQuality", &W::TextureQuality, &W::SetTextureQuality, bindable)
      .Property("WaterReflection", &W::WaterReflection, &W::SetWaterReflection, bindable)
      .Property("MaxLODLevel", &W::MaxLODLevel, &W::SetMaxLODLevel, bindable)
      .Property("DefaultFov", &W::DefaultFov, &W::SetDefaultFov, bindable)
      .Property("Msaa", &W::Msaa, &W::SetMsaa, bindable)
      .Property("RenderScale", &W::RenderScale, &W::SetRenderScale, bindable)
      .Property("UseHDR", &W::UseHDR, &W::SetUseHDR, bindable)
      .Property("SrpBatcher", &W::SrpBatcher, &W::SetSrpBatcher, bindable)
      .Property("DynamicBatcher", &W::DynamicBatcher, &W::SetDynamicBatcher, bindable)
      .Property("WaterCaustic", &W::WaterCaustic, &W::SetWaterCaustic, bindable)
      .Property("WaterFX", &W::WaterFX, &W::SetWaterFX, bindable)
      .Property("PostProcessing", &W::PostProcessing, &W::SetPostProcessing, bindable)
      .Property("ToggleFps60", &W::ToggleFps60, &W::SetToggleFps60, bindable)
      .Property("SceneDetails", &W::SceneDetails, &W::SetSceneDetails, bindable)
      .Property("MusicSlider", &W::MusicSlider, &W::SetMusicSlider, bindable)
      .Property("MusicVolume", &W::MusicVolume, bindable)
      .Property("SfxSlider", &W::SfxSlider, &W::SetSfxSlider, bindable)
      .Property("SfxVolume", &W::SfxVolume, bindable)
      .Property("ShowFps", &W::ShowFps, &W::SetShowFps, bindable)
      .Property("ShowLatency", &W::ShowLatency, &W::SetShowLatency, bindable)
      .Property("EnableBlood", &W::EnableBlood, &W::SetEnableBlood, bindable)
      .Property("StickyMarks", &W::StickyMarks, &W::SetStickyMarks, bindable)
      .Property("OnlySelfTracers", &W::OnlySelfTracers, &W::SetOnlySelfTracers, bindable)
      .Property("RealisticScopes", &W::RealisticScopes, &W::SetRealisticScopes, bindable)
      .Property("DeviceVibration", &W::DeviceVibration, &W::SetDeviceVibration, bindable)
      .Property("SelectedLanguage", &W::SelectedLanguage, &W::SetSelectedLanguage, bindable)
      .Property("ActiveTabIndex", &W::ActiveTabIndex, bindable)
      .Property("ShowVibration", &W::ShowVibration, bindable)
      .Property("IsInBattle", &W::IsInBattle, bindable)
      .Property("IsPlatformAndroid", &W::IsPlatformAndroid, bindable)
      .Property("ShowGooglePlayConnect", &W::ShowGooglePlayConnect, bindable)
      .Property("IsConnectedPlatform", &W::IsConnectedPlatform, bindable)
      .Property("IsConnectedVkontakte", &W::IsConnectedVkontakte, bindable)
      .Property("IsConnectedFacebook", &W::IsConnectedFacebook, bindable)
      .Property("IsConnectedReddit", &W::IsConnectedReddit, bindable)
      .Method("OpenTabCommon", &W::OpenTabCommon, callable)
      .Method("OpenTabGraphics", &W::OpenTabGraphics, callable)
      .Method("OpenTabDisplay", &W::OpenTabDisplay, callable)
      .Method("OpenTabAccount", &W::OpenTabAccount, callable)
      .Method("ChangeMaxLODSlider", &W::ChangeMaxLODSlider, callable)
      .Method("ChangeRenderScaleSlider", &W::ChangeRenderScaleSlider, callable)
      .Method("ChangeMusicValue", &W::ChangeMusicValue, callable)
      .Method("ChangeSoundValue", &W::ChangeSoundValue, callable)
      .Method("ChangeFPSensivity", &W::ChangeFPSensivity, callable)
      .Method("ChangeTPSensivity", &W::ChangeTPSensivity, callable)
      .Method("OpenEditScopeWindow", &W::OpenEditScopeWindow, callable)
      .Method("CloseEditScopeWindow", &W::CloseEditScopeWindow, callable)
      .Method("OpenEditHUDWindow", &W::OpenEditHUDWindow, callable)
      .Method("CloseEditHUDWindow", &W::CloseEditHUDWindow, callable)
      .Method("ConnectToPlatform", &W::ConnectToPlatform, callable)
      .Method("ConnectToFacebook", &W::ConnectToFacebook, callable)
      .Method("ConnectToApple", &W::ConnectToApple, callable)
      .Method("OpenFacebookCommunity", &W::OpenFacebookCommunity, callable)
      .Method("OpenDiscordCommunity", &W::OpenDiscordCommunity, callable)
      .Method("OpenVkontakteCommunity", &W::OpenVkontakteCommunity, callable)
      .Method("OpenYoutubeCommunity", &W::OpenYoutubeCommunity, callable)
      .Method("OpenTwitterCommunity", &W::OpenTwitterCommunity, callable)
      .Method("OpenInstagramCommunity", &W::OpenInstagramCommunity, callable)
      .Method("OpenTermOfServices", &W::OpenTermOfServices, callable)
      .Method("OpenPrivacyPolicy", &W::OpenPrivacyPolicy, callable)
      .Method("OpenSupport", &W::OpenSupport, callable)
      .Method("EnableDebugConsole", &W::EnableDebugConsole, callable);
}

}  // namespace Korvane::View::UI
