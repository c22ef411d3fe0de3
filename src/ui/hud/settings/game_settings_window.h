// The player's settings screen (GameSettingsWindow), shared by the lobby and the battle, and its crosshair
// chooser (EditScopeWindow). Every control binds by name to a property that reads or writes one persisted
// setting directly: a change is stored the moment the control changes. Writes are range-checked, so a
// damaged slider or step never stores a value the consumers cannot read. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "framework/event.h"
#include "platform/device_info.h"
#include "platform/task.h"
#include "social/auth.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::Common::Engine {
class GameSettings;
}
namespace Korvane::Profile::Store {
class ConnectionId;
enum class ETypeConnection : std::uint8_t;
}  // namespace Korvane::Profile::Store
namespace Korvane::View::UI {
class ChoosePopupView;
class ChooseProfilePopupView;
class SendEmailPopup;
}  // namespace Korvane::View::UI

// The crosshair chooser: the stored crosshair overlay and its pictures.
class EditScopeWindow : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr std::int32_t MaxCrossOverlay = 5;

  std::int32_t CrossOverlay() const;
  void SetCrossOverlay(const std::int32_t& value);  // clamped to 0..5
  bool IsScopeIndex(std::int32_t index) const;
  // None past the catalogue's list, and for a negative index.
  Platform::Sprite* CrossSolidIcon(std::int32_t index) const;
  Platform::Sprite* CurrentCrossRenderIcon() const;
  void ChangeCrossScope(std::int32_t value);

  static void Describe(Platform::ClassBuilder<EditScopeWindow>& c);

 protected:
  void OnEnable() override;
};

namespace Korvane::View::UI {

class GameSettingsWindow : public Lumora::UI::UIWindow {
 public:
  using LoginRoutine = std::function<Platform::Task<void>(Integrations::LoginCallback)>;

  static constexpr float LinkBlackoutSeconds = 30.0f;   // the overlay ends by itself if no status comes
  static constexpr int DebugTapsToToggle = 9;           // taps after the first, each under a second apart
  static constexpr double DebugTapWindowSeconds = 1.0;  // game time
  static constexpr std::array<Platform::SystemLanguage, 8> AvailableLanguages = {
      Platform::SystemLanguage::Russian, Platform::SystemLanguage::English,
      Platform::SystemLanguage::French,  Platform::SystemLanguage::Portuguese,
      Platform::SystemLanguage::Spanish, Platform::SystemLanguage::Italian,
      Platform::SystemLanguage::German,  Platform::SystemLanguage::Turkish};

  // The product's community pages; build settings, https only.
  struct CommunityLinks {
    static constexpr std::string_view Facebook = "https://www.facebook.com/korvanegame";
    static constexpr std::string_view Discord = "https://discord.gg/korvane";
    static constexpr std::string_view Vkontakte = "https://vk.com/korvanegame";
    static constexpr std::string_view Youtube = "https://www.youtube.com/@korvanegame";
    static constexpr std::string_view Twitter = "https://twitter.com/korvanegame";
    static constexpr std::string_view Instagram = "https://www.instagram.com/korvanegame";
  };

  // [SECTION] Scene fields
  Platform::ObjectRef<EditScopeWindow> _editScopeWindow;
  Platform::ObjectRef<Platform::GameObject> _editHUDWindow;
  Platform::ObjectRef<ChooseProfilePopupView> _chooseProfilePopup;
  Platform::ObjectRef<ChoosePopupView> _privacyPolicy;
  Platform::ObjectRef<ChoosePopupView> _termsOfServices;
  Platform::ObjectRef<SendEmailPopup> _sendEmailPopup;
  // The sign-in routines; tests put their own in.
  LoginRoutine _loginPlatform = &Integrations::Auth::LoginPlatform;
  LoginRoutine _loginFB = &Integrations::Auth::LoginFB;

  void Open();
  void Show(bool fromHistory) override;

  // [SECTION] Controls
  float FistPersonSensSlider() const;
  void SetFistPersonSensSlider(const float& value);
  std::int32_t FistPersonSensValue() const;
  float ThirdPersonSensSlider() const;
  void SetThirdPersonSensSlider(const float& value);
  std::int32_t ThirdPersonSensValue() const;
  std::int32_t ZoomControl() const;
  void SetZoomControl(const std::int32_t& value);  // 0..2
  std::int32_t RenderQuality() const;
  void SetRenderQuality(const std::int32_t& value);  // 0..4
  bool IsCustomRenderQuality() const;
  std::int32_t TextureQuality() const;
  void SetTextureQuality(const std::int32_t& value);  // 0..3, 3 the best
  std::int32_t WaterReflection() const;
  void SetWaterReflection(const std::int32_t& value);  // 0..2
  float MaxLODLevel() const;
  void SetMaxLODLevel(const float& value);  // 0..1
  float DefaultFov() const;
  void SetDefaultFov(const float& value);  // 1..90 degrees
  float Msaa() const;
  void SetMsaa(const float& value);  // stores 0, 2, 4 or 8
  float RenderScale() const;
  void SetRenderScale(const float& value);  // 0..2
  bool UseHDR() const;
  void SetUseHDR(const bool& value);
  bool SrpBatcher() const;
  void SetSrpBatcher(const bool& value);
  bool DynamicBatcher() const;
  void SetDynamicBatcher(const bool& value);
  bool WaterCaustic() const;
  void SetWaterCaustic(const bool& value);
  bool WaterFX() const;
  void SetWaterFX(const bool& value);
  bool PostProcessing() const;
  void SetPostProcessing(const bool& value);
  bool ToggleFps60() const;
  void SetToggleFps60(const bool& value);
  std::int32_t SceneDetails() const;
  void SetSceneDetails(const std::int32_t& value);
  float MusicSlider() const;
  void SetMusicSlider(const float& value);
  std::int32_t MusicVolume() const;
  float SfxSlider() const;
  void SetSfxSlider(const float& value);
  std::int32_t SfxVolume() const;
  bool ShowFps() const;
  void SetShowFps(const bool& value);
  bool ShowLatency() const;
  void SetShowLatency(const bool& value);
  bool EnableBlood() const;
  void SetEnableBlood(const bool& value);
  bool StickyMarks() const;
  void SetStickyMarks(const bool& value);
  bool OnlySelfTracers() const;
  void SetOnlySelfTracers(const bool& value);
  bool RealisticScopes() const;
  void SetRealisticScopes(const bool& value);
  bool DeviceVibration() const;
  void SetDeviceVibration(const bool& value);
  std::int32_t SelectedLanguage() const;
  void SetSelectedLanguage(const std::int32_t& value);

  // [SECTION] Read-only
  std::int32_t ActiveTabIndex() const { return _activeTabIndex; }
  bool ShowVibration() const;
  bool IsInBattle() const;
  bool IsPlatformAndroid() const { return true; }
  bool ShowGooglePlayConnect() const;
  bool IsConnectedPlatform() const;
  bool IsConnectedVkontakte() const;
  bool IsConnectedFacebook() const;
  bool IsConnectedReddit() const { return false; }

  // [SECTION] Buttons
  void OpenTabCommon() { OpenTab(0); }
  void OpenTabGraphics() { OpenTab(1); }
  void OpenTabDisplay() { OpenTab(1); }  // the Display tab shows the Graphics page
  void OpenTabAccount() { OpenTab(2); }
  void ChangeMaxLODSlider(std::int32_t step);
  void ChangeRenderScaleSlider(std::int32_t step);
  void ChangeMusicValue(std::int32_t step);
  void ChangeSoundValue(std::int32_t step);
  void ChangeFPSensivity(std::int32_t step);
  void ChangeTPSensivity(std::int32_t step);
  void OpenEditScopeWindow();
  void CloseEditScopeWindow();
  void OpenEditHUDWindow();
  void CloseEditHUDWindow();
  void ConnectToPlatform();
  void ConnectToFacebook();
  void ConnectToApple() {}
  void OpenFacebookCommunity();
  void OpenDiscordCommunity();
  void OpenVkontakteCommunity();
  void OpenYoutubeCommunity();
  void OpenTwitterCommunity();
  void OpenInstagramCommunity();
  void OpenTermOfServices();
  void OpenPrivacyPolicy();
  void OpenSupport();
  void EnableDebugConsole();

  static void ShowLoginError(const Integrations::LoginResult& result);

  // Linking attempts whose status has not arrived (their duplicate-profile handlers still listen).
  std::size_t PendingLinks() const { return _links.size(); }

  static void Describe(Platform::ClassBuilder<GameSettingsWindow>& c);

  struct Internal {
    static inline std::optional<bool> InBattle;  // tests: stands for the battle world view
  };

 private:
  struct PendingLink {
    std::uint64_t Id = 0;
    Lumora::EventToken Duplicate = 0;
  };

  static Common::Engine::GameSettings* Settings();
  void OpenTab(std::int32_t index);
  void ConnectWith(const LoginRoutine& routine, Profile::Store::ETypeConnection type);
  void OnLogin(const Integrations::LoginResult& result, Profile::Store::ETypeConnection type,
               std::int32_t ticket);
  void LinkStatusArrived(std::uint64_t linkId, std::int32_t ticket);
  void ToggleDebugConsole();

  std::int32_t _activeTabIndex = 0;
  std::int32_t _debugTapCounter = 0;
  float _lastClickTime = std::numeric_limits<float>::lowest();
  std::vector<PendingLink> _links;
  std::uint64_t _nextLinkId = 0;
  std::vector<Platform::Task<void>> _logins;  // running sign-ins, kept while they run
};

}  // namespace Korvane::View::UI
