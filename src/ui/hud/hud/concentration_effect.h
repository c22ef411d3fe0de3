// UIFX: the full-screen "concentration" effect of the local player's second active perk. It follows the
// perk's buff states, slows the game while the perk is active and fades its plane out during the roll-back.
// An object under the HUD window; main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/event.h"
#include "gamedata/selected_buff.h"
#include "platform/ecs_entity.h"
#include "platform/object_ptr.h"
#include "platform/renderer.h"

namespace Platform {
class AudioClip;
class AudioSource;
}  // namespace Platform

namespace Korvane::View::UI {

class Hud;

class UIFX : public Platform::MonoBehaviour {
 public:
  using BuffState = GDI::Perks::Conditional::BuffState;

  // Shader properties of the roll-back material: refraction scale and refraction strength.
  static constexpr std::string_view RefractionScaleName = "Vector1_C7FB96DC";
  static constexpr std::string_view RefractionStrengthName = "Vector1_108075CD";

  // [SECTION] Scene fields
  Platform::ObjectRef<Platform::Renderer> FXPlane;  // covers the screen
  std::shared_ptr<Platform::Material> Concentration;
  std::shared_ptr<Platform::Material> ConcentrationRollback;
  std::shared_ptr<Platform::AudioClip> ConcentrationSFX;  // optional

  BuffState SeenState() const { return _concentrationBuffState; }
  bool IsRollingBack() const { return _rollback.Running; }
  const Platform::MaterialPropertyBlock& RollbackProperties() const {
    return _concentrationRollbackProperties;
  }
  void OnSpawn(Platform::Entity player, Platform::Entity pawn);

  static void Describe(Platform::ClassBuilder<UIFX>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct RollbackFade {
    bool Running = false;
    double Hold = 0.0;  // unscaled seconds: the values stay until here
    double End = 0.0;   // and reach 0 here
    float StartScale = 0.0f;
    float StartStrength = 0.0f;
  };

  void ChangeState(BuffState state, float slowTimeMult, float rollbackTime);
  void StartRollback(float workTime);
  void StepRollback();
  void ApplyRollback(float factor);
  void TurnOff();
  // Gives the engine's time scale back, only when this effect slowed it.
  void RestoreTimeScale();
  Platform::AudioSource* Source();

  Platform::ObjectRef<Hud> _hud;
  Platform::Entity _playerEntity;
  BuffState _concentrationBuffState = BuffState::Ready;
  Platform::MaterialPropertyBlock _concentrationRollbackProperties;
  RollbackFade _rollback;
  bool _slowed = false;
  Lumora::EventSubscription<Platform::Entity, Platform::Entity> _spawnSub;
};

}  // namespace Korvane::View::UI
