// Mob indicators: small HUD panels floating above characters with a name, a health bar with a trailing
// bar and the progress of a medkit in use. Every teammate in front of the camera gets one; an enemy only
// while the local player has it near the screen centre and large enough (practically in the scope) and,
// to be shown first, in sight. The manager keeps one panel per mob of session 0 and drops the panels of
// mobs that are gone. Main thread only.
//
// [SECTION] Frame
// Panels update their trailing bar in Update; the manager places and rebinds them in LateUpdate, after
// every view has moved, then enables exactly the panels rebound in that frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "framework/event.h"
#include "platform/animation_curve.h"
#include "platform/ecs_entity.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Camera;
}
namespace Korvane::View::Entities {
class MobView;
}

namespace Korvane::View::UI {

class Hud;

class MobIndicatorViewModel : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class UsingConsumable : std::int32_t { None = 0, Medkit = 1, Nanobots = 2 };
  static constexpr float TrailRate = 3.0f;  // share of the gap the trailing bar closes per second

  Platform::AnimationCurve _scaleCurve;  // mob screen size -> panel scale

  // [SECTION] Bound properties
  bool IsEnabled() const { return _isEnabled; }
  bool EnabledState() const { return _isEnabled; }
  bool IsTeamMate() const { return _isTeamMate; }
  // HitPoints / MaxHitPoints clamped to 0..1; 0 when the maximum is 0.
  float HealthSingleValue() const;
  float SmoothSingleValue() const { return _smoothHealthValue; }
  // The player's name as plain text: markup in it is shown, not interpreted.
  const std::string& Name() const { return _name; }
  bool IsUseConsumable() const;
  UsingConsumable UsingConsumableType() const;
  float UsingConsumableProgress() const;
  glm::vec3 ScaleView() const;

  // [SECTION] Operations
  void Rebind(bool isTeamMate, Platform::Entity mob, float screenSize);
  void UpdateIsEnabled();

  Platform::Entity Mob() const { return _mob; }

  static void Describe(Platform::ClassBuilder<MobIndicatorViewModel>& c);

 protected:
  void Update() override;

 private:
  float _smoothHealthValue = 0.0f;
  bool _isEnabled = false;
  bool _newEnabledState = false;
  bool _isTeamMate = false;
  float _screenSize = 0.0f;
  Platform::Entity _mob{};
  Battle::Entities::MobData _mobData;
  Battle::PlayerData _playerData;
  Battle::Buffs::ConsumablesData _consumablesData;
  std::string _name;         // reused: the rebind allocates nothing once warm
  std::string _nameScratch;  // the name of the previous rebind
  bool _nameBound = false;
};

class MobsIndicatorManager : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // The 16 mobs of session 0 at most: a table that holds more would be host data out of bounds.
  static constexpr std::size_t MaxIndicators = 16;

  // [SECTION] Editor fields
  Platform::ObjectRef<MobIndicatorViewModel> _enemyIndicatorTemplate;
  Platform::ObjectRef<MobIndicatorViewModel> _teamMateIndicatorTemplate;
  float _minMobInScopeDistance = 100.0f;  // canvas units from the screen centre
  float _mobInScopeSize = 0.1f;           // share of the screen height
  float _indicatorWorldPosOffset = 0.3f;  // m above the head's centre
  float _indicatorScreenOffset = 0.0f;    // canvas units upward

  ~MobsIndicatorManager() override;

  // Canvas position of a world point (x, y) with its depth in z (≤ 0: behind the camera).
  glm::vec3 ScreenPosition(glm::vec3 world) const;
  // Height of the view's bounds on screen as a share of the camera's pixel height; 0 with no pixels.
  float MobScreenSize(const Entities::MobView& view) const;
  bool HasLineOfSight(glm::vec3 point) const;

  // The panel of a mob, or null (tests, tools).
  MobIndicatorViewModel* FindIndicator(Platform::Entity mob) const;
  std::size_t IndicatorCount() const { return _enemyIndicators.size() + _teamMateIndicators.size(); }

  void OnMyMobSpawned(Platform::Entity player, Platform::Entity mob);

  static void Describe(Platform::ClassBuilder<MobsIndicatorManager>& c);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Indicator {
    Platform::Entity Mob{};
    Platform::ObjectRef<MobIndicatorViewModel> Panel;
  };
  MobIndicatorViewModel* TakeOrMake(std::vector<Indicator>& map, Platform::Entity mob,
                                    const MobIndicatorViewModel* prototype);
  void RemoveGone(std::vector<Indicator>& map);
  void ShowTeamMate(Platform::Entity mob);
  void ShowEnemy(Platform::Entity mob, const Battle::Entities::MobData& data);

  Platform::ObjectRef<Hud> _hud;
  Lumora::EventToken _spawnToken = 0;
  Platform::Entity _myMob{}, _myPlayer{};
  std::uint8_t _myTeam = 0;
  Platform::ObjectRef<Platform::Camera> _camera;
  std::vector<Indicator> _enemyIndicators, _teamMateIndicators;  // at most MaxIndicators each, reserved
  std::vector<Indicator> _indicatorsCopy;                        // reused for safe removal
};

}  // namespace Korvane::View::UI
