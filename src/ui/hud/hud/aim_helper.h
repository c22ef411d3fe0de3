// The aim hint: after a stretch without action it makes a flare blink on the scope lens of a random
// visible enemy that is not yet large on screen, for a few seconds. Times and limits come from the
// design data by the match's tier; a player who keeps dying without killing gets it at once after the
// respawn. A HUD widget (the flare image under the HUD); main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/event.h"
#include "platform/ecs_entity.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Material;
}
namespace Korvane::View::Entities {
class ScopeView;
}
namespace Korvane::View::Spectator {
class CameraController;
class PlayerController;
}  // namespace Korvane::View::Spectator

namespace Korvane::View::UI {

class Hud;

class AimHelper : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr std::int32_t MaxTier = 6;
  static constexpr std::int32_t DefaultLayerMask = 1 << 0;  // what may hide a scope from the camera

  // The tier's settings, taken once at wake-up.
  struct Settings {
    float MaxMobInScopeSize = 0.16f;
    std::uint16_t StartMatchDisableTime = 30;
    std::uint8_t MiserableDeath = 3;
    std::uint16_t TimeWithoutAction = 30;
    float HelperShowTime = 1.5f;
  };

  // [SECTION] Editor fields and bound values
  Platform::ObjectRef<Platform::Image> FlareImage;
  std::optional<bool> ExternalEnabled;
  Lumora::Event<> Show;

  // [SECTION] State
  Platform::ObjectRef<Hud> _hud;
  Platform::Entity _myPlayer{};
  Platform::ObjectRef<Platform::Camera> _camera;
  Platform::ObjectRef<Spectator::CameraController> _cameraController;
  bool _isEnabled = false;
  Platform::Entity _targetEnemyPlayer{};
  Platform::Entity _lastSelectedEnemy{};
  Platform::ObjectRef<Entities::ScopeView> _enemyScope;
  float _lastActionTime = 0.0f;
  float _idleCounter = 0.0f;
  std::int32_t _miserableDeathCounter = 0;
  float _startTime = 0.0f;
  float _hideTime = 0.0f;
  Settings _settings;

  bool IsEnabled() const;
  glm::vec3 Position() const { return _position; }
  std::optional<bool> GetExternalEnabled() const { return ExternalEnabled; }
  void SetExternalEnabled(std::optional<bool> value) { ExternalEnabled = value; }
  float IdleTime() const { return _idleCounter - _lastActionTime; }
  static std::int32_t FlareAnimateParamName();
  // The random source of the candidate shuffle (tests seed it).
  void Seed(std::uint32_t seed) { _random.seed(seed); }

  // [SECTION] Event handlers
  void OnMyMobSpawned(Platform::Entity player, Platform::Entity mob);
  void OnMobDied(Platform::Entity victim, Platform::Entity killer);
  void OnShooted() { ResetIdle(); }

  static void Describe(Platform::ClassBuilder<AimHelper>& c);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  float Now() const;
  void ResetIdle();
  void Subscribe(Spectator::PlayerController& controller);
  void Unsubscribe();
  // The enemy and its scope of a search; false when none qualifies.
  bool SearchEnemy(Platform::Entity& enemy, Entities::ScopeView*& scope);
  bool Qualifies(Platform::Entity mob, Entities::ScopeView*& scope) const;
  bool IsVisible(const Entities::ScopeView& scope) const;
  std::optional<glm::vec2> PointInParent(glm::vec3 world) const;
  void StartHint(Platform::Entity enemy, Entities::ScopeView& scope);
  void Animate();
  void Hide();
  void SetFlare(float value);

  glm::vec3 _position{0.0f};
  std::vector<Platform::Entity> _candidates;  // reused by every search
  std::mt19937 _random{0x5eed};
  std::shared_ptr<Platform::Material> _animationMaterial;
  Platform::ObjectRef<Spectator::PlayerController> _subscribedController;
  Platform::ObjectRef<Platform::Component> _subscribedWorld;  // the battle world view
  Lumora::EventToken _spawnedToken = 0, _diedToken = 0, _shotToken = 0;
};

}  // namespace Korvane::View::UI
