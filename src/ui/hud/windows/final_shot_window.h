// The final shot: after a won (or training) match in first place, a staged slow-motion replay of one
// bullet from the local player to the opponent it damaged last, inside the client battle world. The
// engine's time scale is process-wide: the value saved on show is put back on hide, disable and destroy.
// A tap closes the window. The battle world is reached through IFinalShotStage, so the replay is tested
// against a scripted stage. Main thread only.
#pragma once

#include <cstdint>
#include <utility>

#include "battle/world/player_data.h"
#include "boot/audio/audio_library.h"
#include "platform/task.h"
#include "platform/ui_selectable.h"
#include "ui/framework/widgets/ui_manager.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/final_shot_camera.h"

namespace Platform {
class CanvasGroup;
}

namespace Korvane::View::UI {

// What the replay does in the client battle world.
class IFinalShotStage : public Spectator::IFinalShotCameraRig {
 public:
  using ShootPointId = Battle::Movement::ShootPointId;
  using PlayerId = Battle::Entities::PlayerId;

  // [SECTION] Point selection
  virtual std::optional<glm::vec3> ShootPosition(ShootPointId point) = 0;
  // True when a sphere of the radius cast from origin along direction up to distance hits nothing of mask.
  virtual bool IsSphereCastFree(glm::vec3 origin, glm::vec3 direction, float distance, float radius,
                                std::int32_t mask) = 0;
  // The number of shoot point groups of a team in the local game's mode.
  virtual std::size_t TeamGroupCount(std::int32_t teamId) = 0;
  // A random free point of that group; the undefined id when it has none.
  virtual ShootPointId RandomFreePoint(std::int32_t teamId, std::size_t group) = 0;

  // [SECTION] The stage
  // Destroys every mob of the local session, disposes every character view and destroys weapon views.
  virtual void ClearStage() = 0;
  virtual void SpawnMob(PlayerId player, ShootPointId point) = 0;
  // Turns the shooter's body and head towards the victim and leaves the victim 1 hit point; false while
  // either mob is missing.
  virtual bool AimAndWound(PlayerId shooter, PlayerId victim) = 0;
  // Both Default views exist; once they do, activates them.
  virtual bool ActivateViews(PlayerId shooter, PlayerId victim) = 0;
  // The muzzle of the shooter's firearm view and the victim's head; throws when the shooter holds no
  // firearm view.
  virtual Spectator::ShotFrame MakeShotFrame(PlayerId shooter, PlayerId victim) = 0;
  // Switches the battle camera to its free state with the near clip plane, then places it.
  virtual void OpenCamera(glm::vec3 position, glm::vec3 lookAt, float nearClip) = 0;
  // Fires the bullet marked as the final shot and plays the weapon's shot sound.
  virtual void Fire(PlayerId shooter, PlayerId victim, const Spectator::ShotFrame& frame) = 0;
  // The staged death: 0 hit points and a fake death event with a head hit.
  virtual void Kill(PlayerId shooter, PlayerId victim, const Spectator::ShotFrame& frame) = 0;
  // The victim's view for the body follow; null when it is gone.
  virtual Spectator::IFollowedBody* VictimBody(PlayerId victim) = 0;
};

class FinalShotWindow : public Lumora::UI::SimpleOpenUIWindow,
                        public IFinalShotWindow,
                        public Platform::IPointerClickHandler,
                        public Spectator::IFinalShotCameraRig {
 public:
  using ShootPointId = Battle::Movement::ShootPointId;

  static constexpr float MinShotDistance = 30.0f;  // metres: closer pairs never qualify
  static constexpr float EyeHeight = 1.65f;
  static constexpr float SightRadius = 0.1f;
  static constexpr std::int32_t SightMask = 16385;  // layers 0 and 14
  static constexpr int PointTries = 20;
  static constexpr float BlackoutFadeSeconds = 0.5f;   // real time
  static constexpr double BeforeShotSeconds = 0.5;     // game time
  static constexpr double BodyFollowSeconds = 6.0;     // real time
  static constexpr float FinalBlackoutSeconds = 5.0f;  // game time
  static constexpr double ViewWaitBoundSeconds = 3.0;  // real time: views that never appear end the replay

  // [SECTION] Scene values
  float StartTimeScale = 0.01f;
  glm::vec3 StartCameraOffset{0.3f, 0.0f, 1.0f};
  float StartTime = 2.0f;
  float CloseLookTimeScale = 0.001f;
  glm::vec3 CloseLookInCameraOffset{0.1f, 0.0f, 0.1f};
  float CloseLookTime = 2.0f;
  glm::vec3 CloseLookOutCameraOffset{0.1f, 0.0f, -0.1f};
  float CloseLookOutTime = 1.0f;
  float FinishTimeScale = 0.01f;
  glm::vec3 FinishCameraOffset{0.0f, 0.0f, -2.0f};
  Platform::ObjectRef<Platform::CanvasGroup> Blackout;
  Lumora::Audio::AudioItem FinalShootMusic;
  Lumora::Audio::AudioItem SlowmoSound;

  // The stage the replay plays on; null (the default) skips every replay as having no points.
  static void SetStage(IFinalShotStage* stage);
  static IFinalShotStage* Stage();

  bool IsShowTapToSkip() const { return _isShowTapToSkip; }
  void SetIsShowTapToSkip(bool value) { _isShowTapToSkip = value; }
  PlayerUI* Owner() const { return _owner.Get(); }

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void OnPointerClick(Platform::PointerEventData& eventData) override;

  bool AmIWorthy() override;
  Platform::Task<void> FinalShotLogic(Platform::CancellationToken token);
  std::pair<ShootPointId, ShootPointId> SelectPoints(const Battle::PlayerData& shooter,
                                                     const Battle::PlayerData& victim);
  bool CheckShootPoint(glm::vec3 shooter, glm::vec3 victim);
  Spectator::FinalShotChoreography Choreography() const;

  // [SECTION] The camera rig the choreography drives: the stage's camera and bullet, and the clock's
  // time scale, which is never written after the restore.
  void PlaceCamera(glm::vec3 position, glm::vec3 lookAt) override;
  glm::vec3 CameraPosition() override;
  std::optional<glm::vec3> BulletPosition() override;
  void SetTimeScale(float scale) override;

  static void Describe(Platform::ClassBuilder<FinalShotWindow>& c);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Platform::Task<void> RunBodyFollow(Spectator::IFollowedBody& body, Platform::CancellationToken token);
  Platform::Task<void> RunGuarded(Platform::CancellationToken token);
  void RestoreTimeScale();
  void SetBlackout(float alpha);
  float BlackoutAlpha() const;

  bool _isShowTapToSkip = true;
  Platform::ObjectRef<PlayerUI> _owner;
  std::optional<Platform::CancellationTokenSource> _cancel;
  float _savedTimeScale = 1.0f;
  bool _restorePending = false;  // set by show, cleared by the first restore
  bool _musicPaused = false;
  Platform::Task<void> _sequence;
  Platform::Task<void> _bodyFollow;  // runs on past the 6 s bound until the body goes or the token ends
};

}  // namespace Korvane::View::UI
