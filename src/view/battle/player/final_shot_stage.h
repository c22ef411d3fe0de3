// The stage of the final shot replay: what the final shot window does in the client battle world (shoot
// points and the line of sight, clearing the characters, the two respawned mobs and their views, the
// final-shot bullet, the staged death, the battle camera). The window reaches it through IFinalShotStage;
// the client battle world view installs its FinalShotStage while it lives. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/audio_library.h"
#include "battle/world/entities_world.h"
#include "battle/world/shoot_point_id.h"
#include "platform/ecs_entity.h"
#include "view/battle/player/final_shot_camera.h"

namespace Korvane::View {
class GameWorldView;
}
namespace Korvane::View::Entities {
class MobView;
}

namespace Korvane::View::Spectator {

class CameraController;

class IFinalShotStage : public IFinalShotCameraRig {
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
  virtual ShotFrame MakeShotFrame(PlayerId shooter, PlayerId victim) = 0;
  // Switches the battle camera to its free state with the near clip plane, then places it.
  virtual void OpenCamera(glm::vec3 position, glm::vec3 lookAt, float nearClip) = 0;
  // Fires the bullet marked as the final shot and plays the weapon's shot sound.
  virtual void Fire(PlayerId shooter, PlayerId victim, const ShotFrame& frame) = 0;
  // The staged death: 0 hit points and a fake death event with a head hit.
  virtual void Kill(PlayerId shooter, PlayerId victim, const ShotFrame& frame) = 0;
  // The victim's view for the body follow; null when it is gone.
  virtual IFollowedBody* VictimBody(PlayerId victim) = 0;

  // The stage of the running client battle; null when none is up.
  static IFinalShotStage* Current() { return _current; }
  static void SetCurrent(IFinalShotStage* stage) { _current = stage; }

 private:
  static inline IFinalShotStage* _current = nullptr;
};

// The stage over a client battle world view: its session 0 store, the current map and the view's main
// player controller's camera.
class FinalShotStage final : public IFinalShotStage {
 public:
  static constexpr std::size_t OccupiedCapacity = 30;
  static constexpr float BulletLerpDistance = 10.0f;  // metres, handed to the bullet view

  explicit FinalShotStage(GameWorldView& world);
  ~FinalShotStage() override;
  FinalShotStage(const FinalShotStage&) = delete;
  FinalShotStage& operator=(const FinalShotStage&) = delete;

  std::optional<glm::vec3> ShootPosition(ShootPointId point) override;
  bool IsSphereCastFree(glm::vec3 origin, glm::vec3 direction, float distance, float radius,
                        std::int32_t mask) override;
  std::size_t TeamGroupCount(std::int32_t teamId) override;
  ShootPointId RandomFreePoint(std::int32_t teamId, std::size_t group) override;

  void ClearStage() override;
  void SpawnMob(PlayerId player, ShootPointId point) override;
  bool AimAndWound(PlayerId shooter, PlayerId victim) override;
  bool ActivateViews(PlayerId shooter, PlayerId victim) override;
  ShotFrame MakeShotFrame(PlayerId shooter, PlayerId victim) override;
  void OpenCamera(glm::vec3 position, glm::vec3 lookAt, float nearClip) override;
  void Fire(PlayerId shooter, PlayerId victim, const ShotFrame& frame) override;
  void Kill(PlayerId shooter, PlayerId victim, const ShotFrame& frame) override;
  IFollowedBody* VictimBody(PlayerId victim) override;

  void PlaceCamera(glm::vec3 position, glm::vec3 lookAt) override;
  glm::vec3 CameraPosition() override;
  std::optional<glm::vec3> BulletPosition() override;
  void SetTimeScale(float scale) override;

  // The bullet of the last Fire (the null entity before one).
  Platform::Entity Bullet() const { return _bullet; }

 private:
  class Body;

  CameraController* Camera() const;
  bool IsTeamLess() const;

  GameWorldView& _world;
  std::vector<ShootPointId> _occupied;  // always empty: the replay's two mobs are the only ones
  std::vector<Platform::Entity> _mobs;  // reused by ClearStage
  Platform::Entity _bullet = Platform::Entity::Null();
  Lumora::Audio::AudioItem _shotSound;  // kept while it plays
  std::unique_ptr<Body> _body;
};

}  // namespace Korvane::View::Spectator
