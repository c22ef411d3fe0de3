// The battle HUD of one local player: the desktop window of its PlayerUI and a view model. Every frame it
// reads the pawn's and the player's records from the client battle world (each at most once per frame),
// derives what the widgets show, keeps the zoom slider and the aim state in step, forwards the player's
// hits and kills, and runs its side services (render-quality control, kill-streak and contract notices,
// device vibration; hud_notices.cpp). Main thread only.
//
// [SECTION] Lifecycle
// Awake: the window's set-up, the first render-quality check 30 s of real time ahead, design toggles and
// the match info read once, haptics initialised. Update: nothing without a pawn. Destroy: the running
// vibration tasks are cancelled; nothing resumes on a dead HUD.
#pragma once

#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "core/game_settings.h"
#include "framework/event.h"
#include "gamedata/small_settings.h"
#include "platform/animation_curve.h"
#include "platform/task.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud/small_displays.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::GDI::Matches {
class MatchInfo;
}
namespace Korvane::View::Spectator {
class PlayerController;
}

namespace Korvane::View::UI {

class PlayerUI;

// Where the kill-streak and contract toasts go (the HUD's two UINotificationQueue instances).
class IHudNotificationQueue {
 public:
  virtual ~IHudNotificationQueue() = default;
  virtual void AddInQ(std::int32_t kind, const std::string& message) = 0;
};

// The onboarding hint managers' drag redirectors, installed by the layer that builds them; SetHudDragPanel
// hands each the panel.
struct HudHooks {
  HudHooks() = delete;
  static inline std::function<void(Platform::Component* dragPanel)> SetHintDragRedirectors;
};

class Hud : public Lumora::UI::UIWindow {
 public:
  using MobData = Battle::Entities::MobData;
  using MoveData = Battle::Movement::MoveData;
  using UseClassData = Battle::Entities::UseClassData;
  using ConsumablesData = Battle::Buffs::ConsumablesData;
  using ActivePerksData = Battle::Buffs::ActivePerksData;

  // [SECTION] Editor fields
  Platform::ObjectRef<Platform::RectTransform> _aim;  // the crosshair
  float _hitMarkActiveTime = 2.0f;                    // unscaled seconds
  float _deathMarkActiveTime = 2.0f;
  float _selfHitActiveTime = 0.75f;
  float _sliderZoomThreshold = 0.05f;
  Platform::ObjectRef<Platform::Component> _inputController;
  Platform::ObjectRef<Platform::Component> _farHudDragPanelRedirector;  // a UIDragRedirector
  Platform::ObjectRef<FPSDisplay> _fpsDisplay;
  Platform::ObjectRef<Platform::Component> _battleMapView;
  Platform::AnimationCurve _crosshairDispersion;
  glm::vec2 _crosshairMinMaxDeviation{100.0f, 500.0f};  // canvas units
  float _crosshairSmoothTime = 0.01f;                   // seconds
  float _shakePower = 0.015f;
  float _shakeDuration = 0.15f;
  // Toast queues (components that are an IHudNotificationQueue), set by the scene wiring.
  Platform::ObjectRef<Platform::Component> _contractsNotify;
  Platform::ObjectRef<Platform::Component> _killStreaksNotify;

  // [SECTION] Events
  Lumora::Event<Platform::Entity, Platform::Entity> MyMobSpawned;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::Entities::HitComponent> MobHitted;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::Entities::MobDeathEvent> MobDied;
  Lumora::Event<bool> AimStateChanged;

  ~Hud() override;

  // [SECTION] Cached reads (at most once per rendered frame)
  bool IsHasPawn() const;
  MobData GetMobData() const;
  MoveData GetMoveData() const;
  UseClassData GetUseClassData() const;
  ConsumablesData GetConsumablesData() const;
  ActivePerksData GetActivePerks() const;
  std::int32_t GetCoverType() const;

  // [SECTION] Bindable properties
  PlayerUI* GetPlayerUI() const;
  Spectator::PlayerController* Controller() const;
  Battle::GameModes::GameModeData GameModeData() const;
  // Object-valued properties: the scene fields bound as objects (read through the getters below).
  Platform::Component* GetFarHudDragPanelRedirector() const { return _farHudDragPanelRedirector.Get(); }
  Platform::RectTransform* GetAim() const { return _aim.Get(); }
  Platform::Component* GetBattleMapView() const { return _battleMapView.Get(); }
  Platform::Component* GetInput() const { return _inputController.Get(); }
  bool InAim() const { return IsAimActive(); }
  bool IsAimActive() const { return _isAimActive; }
  void SetIsAimActive(bool value) { _isAimActive = value; }
  std::string PlayerProfileName() const;
  // Build, public id and remote session id, then the network state: identifiers only, never a token.
  std::string InfoPanel() const;
  // A name shown as typed: the text renderer does not interpret markup inside it.
  static std::string PlainText(std::string_view name);
  // The same into a reused buffer (cleared first), for texts rebound every frame.
  static void PlainTextTo(std::string& out, std::string_view name);
  bool ShowFps() const;
  bool ShowLatency() const;
  // Development builds show the controls of prototype windows (the game menu), as the lobby does its
  // cheats: their values are placeholders, not for players.
  bool IsDevBuild() const;
  bool UseStickyMarks() const;
  bool HasPawn() const { return IsHasPawn(); }
  bool ShowMobInput() const;
  bool InAimState() const;
  bool HasScope() const;
  const std::string& TargetDistance() const;
  std::int32_t CoverType() const { return GetCoverType(); }
  bool HasCover() const { return IsHasPawn() && GetCoverType() != -1; }
  bool SeekCover() const;
  float OpticalZoom() const { return _newOpticalZoomValue; }
  void SetOpticalZoom(float value);
  const std::string& OpticalZoomText() const;
  bool IsZoomControl(Common::Engine::ZoomControl control) const;
  std::int32_t Health() const;
  std::int32_t HitPoints() const;
  std::int32_t HealthMax() const;
  std::int32_t Armor() const;
  std::int32_t ArmorMax() const;
  std::int32_t TotalAmmo() const;
  std::int32_t Ammo() const;
  float ReloadProgress() const;
  bool ReloadInProgress() const { return ReloadProgress() > 0.0f; }
  float CoverCooldownProgress() const { return _coverCooldownProgress; }
  bool CoverButtonEnable() const { return !(_coverCooldownProgress > 0.0f); }
  Platform::Sprite* Perk1Icon() const { return _perkIcon[0]; }
  Platform::Sprite* Perk2Icon() const { return _perkIcon[1]; }
  Platform::Sprite* Perk3Icon() const { return _perkIcon[2]; }
  bool IsPerk1Present() const { return IsPerkPresent(0); }
  bool IsPerk2Present() const { return IsPerkPresent(1); }
  bool IsPerk3Present() const { return IsPerkPresent(2); }
  float Perk1Progress() const { return PerkProgress(0); }
  float Perk2Progress() const { return PerkProgress(1); }
  float Perk3Progress() const { return PerkProgress(2); }
  float Perk1Rollback() const { return PerkRollback(0); }
  float Perk2Rollback() const { return PerkRollback(1); }
  float Perk3Rollback() const { return PerkRollback(2); }
  float Perk1Cooldown() const { return PerkCooldown(0); }
  float Perk2Cooldown() const { return PerkCooldown(1); }
  float Perk3Cooldown() const { return PerkCooldown(2); }
  bool IsPerk1Enable() const { return IsPerkEnable(0); }
  bool IsPerk2Enable() const { return IsPerkEnable(1); }
  bool IsPerk3Enable() const { return IsPerkEnable(2); }
  bool IsPerk1IsActive() const { return PerkProgress(0) > 0.0f; }
  bool IsPerk2IsActive() const { return PerkProgress(1) > 0.0f; }
  bool IsPerk3IsActive() const { return PerkProgress(2) > 0.0f; }
  bool IsAttackConsVisible() const;
  std::int32_t AttackConsCount() const { return _coverPiercingCount; }
  float AttackConsProgress() const;
  float AttackConsCooldown() const;
  bool IsAttackConsActive() const { return AttackConsProgress() > 0.0f; }
  bool IsAttackConsEnable() const { return _coverPiercingCount >= 1 && !(AttackConsCooldown() > 0.0f); }
  bool IsDefenceConsVisible() const;
  std::int32_t DefenceConsCount() const { return _medikitsCount; }
  float DefenceConsProgress() const;
  float DefenceConsCooldown() const;
  bool IsDefenceConsEnable() const { return _medikitsCount >= 1 && !(DefenceConsCooldown() > 0.0f); }
  bool IsDronesButtonVisible() const;
  std::int32_t DronesCount() const { return _dronesCount; }
  float DroneProgress() const;
  float DroneCooldown() const;
  bool IsDronesEnable() const { return _dronesCount >= 1 && !(DroneCooldown() > 0.0f); }
  std::int32_t Defence2ConsCount() const { return 0; }
  float Defence2ConsProgress() const { return 0.0f; }
  float Defence2ConsCooldown() const { return 0.0f; }
  bool IsDefence2ConsEnable() const { return false; }
  // The design data offers no consumable for this slot (its button, the nanobots, would show 0 and do
  // nothing), so its control stays hidden.
  bool IsDefence2ConsVisible() const { return false; }
  bool IsMapButtonVisible() const;
  float ShotDelay() const;
  bool IsShotInDelay() const { return ShotDelay() > 0.0f; }
  bool IsRiffleLikeWeapon() const { return false; }
  bool IsLeftMostPosition() const;
  bool IsRightMostPosition() const;
  bool IsGoLeftBlocked() const { return IsGoSideBlocked(true); }
  bool IsGoRightBlocked() const { return IsGoSideBlocked(false); }
  float MoveDelay() const;
  bool MoveBlocked() const;
  const std::string& TimeMoveDelay() const;
  glm::quat LastHitterDirection() const;
  bool BlockUI() const;
  bool IsHitMarkActive() const { return _isHitMarkActive; }
  bool IsDeathMarkActive() const { return _isDeathMarkActive; }
  bool IsDeathMarkInHead() const { return _isDeathMarkInHead; }
  bool IsSelfHitActive() const { return _isSelfHitActive; }
  glm::vec3 HitMarkHudPosition() const { return ToHudPosition(_lastHitMarkPoint); }
  glm::vec3 DeathMarkHudPosition() const { return ToHudPosition(_lastDeathMarkPoint); }
  std::string LastVictimName() const;
  std::int32_t LastVictimScore() const { return LastVictimEntry().first; }
  std::int32_t LastVictimTablePosition() const { return LastVictimEntry().second; }
  bool ShowWindIndicator() const;
  std::int32_t WindSpeed() const;
  float WindAngleSigned() const;
  float WindAngle() const { return std::abs(WindAngleSigned()); }
  bool WindIsRight() const { return WindAngleSigned() > 0.0f; }

  // [SECTION] Operations
  void OnAssignPawnInit(Platform::Entity player, Platform::Entity mob);
  void ShootHappened();
  void OnMobHit(Platform::Entity victim, Platform::Entity killer, const Battle::Entities::HitComponent& hit);
  void OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon, glm::vec3 point,
                const Battle::Entities::MobDeathEvent& death);
  void OpenStats();
  void OpenPauseMenu();
  void OpenMap();  // shows the battle map (the BattleMapView of _battleMapView)
  void RebindHealth();
  void SetHudDragPanel(Platform::Component* dragPanel);

  // [SECTION] Side services (hud_notices.cpp)
  void ControlRenderQuality();
  void ShowKillStreaks();
  void ShowContractProgress();
  // Finishes at once with the design toggle off; each step's wait is at least the type's minimum.
  Platform::Task<void> PlayDeviceVibration(const std::vector<GDI::DeviceVibrationData>& pattern);
  float StopwatchControlQuality() const { return _stopwatchControllQuality; }

  // The design data's feature toggles, read once at creation; null without design data.
  const GDI::FeatureTogglesGdInfoSection* _features = nullptr;

  static void Describe(Platform::ClassBuilder<Hud>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Vibration { Shoot = 0, Hit = 1, LowHp = 2 };
  static constexpr std::int64_t NeverFrame = -1;  // the frame caches start empty, not at frame 0

  Platform::EntityManager* Store() const;  // the client battle world
  Platform::Entity Pawn() const;
  Platform::Entity PlayerEntity() const;
  Common::Engine::GameSettings* Settings() const;
  bool IsPerkPresent(int slot) const;
  float PerkProgress(int slot) const;
  float PerkRollback(int slot) const;
  float PerkCooldown(int slot) const;
  bool IsPerkEnable(int slot) const { return !(PerkCooldown(slot) > 0.0f) && !(PerkRollback(slot) > 0.0f); }
  bool IsGoSideBlocked(bool left) const;
  static IHudNotificationQueue* QueueOf(const Platform::ObjectRef<Platform::Component>& ref) {
    return dynamic_cast<IHudNotificationQueue*>(ref.Get());
  }
  // The last victim's score and place + 1 in the local game's table; (0, 0) without one.
  std::pair<std::int32_t, std::int32_t> LastVictimEntry() const;
  // 1 − progress of the consumable's buff while it is in the state, else 0 (and 0 without a pawn).
  float ConsumableLeft(Battle::Buffs::TemporaryBuff ConsumablesData::*buff,
                       GDI::Perks::Conditional::BuffState state) const;
  glm::vec3 ToHudPosition(glm::vec3 world) const;
  void UpdateZoomSlider();
  void UpdateCrosshair();
  float DeviationFactor() const;
  void RebindEveryFrame();
  void RebindEveryTenthFrame();
  void ShowHitMark();
  void ShowDeathMark(bool headShot);
  void HideHitMark();
  void HideDeathMark();
  void HideSelfHit();
  void StartVibration(Vibration trigger);
  void SetInputFlag(void (Battle::Entities::InputData::*setter)(bool));

  mutable std::int64_t _actualFrameHasPawn = NeverFrame;
  mutable bool _hasPawnCache = false;
  Platform::Entity _lastPawnCache{};
  mutable std::int64_t _actualFramePerksData = NeverFrame;
  mutable ActivePerksData _activePerksCache;
  mutable std::int64_t _actualFrameMobData = NeverFrame;
  mutable MobData _pawnMobDataCache;
  mutable std::int64_t _actualFrameUseClassData = NeverFrame;
  mutable UseClassData _pawnUseClassDataCache;
  mutable std::int64_t _actualFrameMoveData = NeverFrame;
  mutable MoveData _pawnMoveDataCache;
  mutable std::int64_t _actualFrameCoverType = NeverFrame;
  mutable std::int32_t _pawnCoverTypeCache = -1;
  mutable std::int64_t _actualFrameConsumablesData = NeverFrame;
  mutable ConsumablesData _playerConsumablesDataCache;
  mutable std::int32_t _coverPiercingCount = 0, _medikitsCount = 0, _dronesCount = 0;

  float _stopwatchControllQuality = 0.0f;  // real seconds since start-up
  float _aimVelocity = 0.0f;
  std::uint16_t _lastDamageScore = 0;
  Platform::Entity _lastVictimPlayer{};
  glm::vec3 _lastHitMarkPoint{0.0f}, _lastDeathMarkPoint{0.0f};
  std::int32_t _oldHitpoints = 0;
  bool _lastCoverState = false, _lastReloadState = false, _lastAimState = false;
  float _lastAimStateChangeTime = 0.0f;
  bool _isAimActive = false;
  float _coverCooldownProgress = 0.0f;
  bool _isHitMarkActive = false, _isDeathMarkActive = false, _isDeathMarkInHead = false,
       _isSelfHitActive = false;
  bool _isPerkPresent[3] = {false, false, false};
  Platform::Sprite* _perkIcon[3] = {nullptr, nullptr, nullptr};
  float _newOpticalZoomValue = 0.0f;
  const GDI::Matches::MatchInfo* _matchInfo = nullptr;
  float _lastShootTime = -1000.0f;  // unscaled seconds; far back, so the crosshair starts settled
  Platform::Task<void> _vibrations[3];
  Platform::CancellationTokenSource _cancel;
  // Reused text buffers: the per-frame text properties allocate nothing once warm.
  mutable std::string _targetDistanceText, _opticalZoomText, _timeMoveDelayText;
};

}  // namespace Korvane::View::UI
