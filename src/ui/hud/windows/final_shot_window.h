// The final shot: after a won (or training) match in first place, a staged slow-motion replay of one
// bullet from the local player to the opponent it damaged last, inside the client battle world. The
// engine's time scale is process-wide: the value saved on show is put back on hide, disable and destroy.
// A tap closes the window. The battle world is reached through IFinalShotStage, which the client battle
// world view installs (tests script one). Main thread only.
#pragma once

#include <cstdint>
#include <utility>

#include "audio/audio_library.h"
#include "battle/world/player_data.h"
#include "platform/task.h"
#include "platform/ui_selectable.h"
#include "ui/hud/windows/player_ui.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/player/final_shot_camera.h"
#include "view/battle/player/final_shot_stage.h"

namespace Platform {
class CanvasGroup;
}

namespace Korvane::View::UI {

// What the replay does in the client battle world (the world view installs its stage).
using IFinalShotStage = Spectator::IFinalShotStage;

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

  // The stage the replay plays on: one set here (tests), else the running client battle's; with neither
  // every replay is skipped as having no points.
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
