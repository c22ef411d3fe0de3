// The lobby's hero: the character view of the battle presentation, with its weapon and skins, stripped of
// what only a battle needs and placed under the hero anchor; the last request wins, and equal requests
// cost nothing. Also the character platforms lit by the drag carousel in front of the camera, and the
// cheats window. Main thread only; loads and waits continue on the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/mob_view_skin.h"
#include "gamedata/owned_items.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/renderer.h"
#include "platform/task.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::Entities {
class MobView;
class MobViewSkin;
class ShootEntityView;
}  // namespace Korvane::View::Entities

namespace Korvane::View::UI {

class Hero3DModel final : public Platform::MonoBehaviour {
 public:
  using Skin = GDI::Entities::MobViewSkinData;
  // An optional step run on the model object (a swap effect).
  using ModelStep = std::function<Platform::Task<void>(Platform::GameObject&)>;
  static constexpr int HeroLayer = 11;
  static constexpr double CharacterDelaySeconds = 0.01;

  // [SECTION] Set in the scene
  bool _centringByBounds = true;
  std::string _animatorController;  // the controller used when the weapon view brings none
  std::int32_t _character = 0;      // the animator's "Character"; 0: none set

  Skin CurrentViewSkin;

  // Shows the hero with the weapon and skins. A newer call supersedes this one: what it loads is then
  // destroyed and placed nowhere.
  Platform::Task<void> UpdateModel(Skin skin, GDI::WeaponItem weapon, ModelStep oldModel = {},
                                   ModelStep newModel = {});
  // Re-skins the shown model; without one it only records the set. Calls that overlap are applied in
  // turn until the model wears the last set asked for.
  Platform::Task<void> ApplySkin(Skin skin, ModelStep oldSkin = {}, ModelStep newSkin = {});
  // Takes a loaded view as the shown model; a view no longer alive is ignored.
  void Update3DModel(Entities::MobView* view);
  void SetAnimatorSetGlovesState(bool value);
  Platform::Transform* GetBoneTransform(Platform::HumanBodyBones bone) const;

  Platform::GameObject* ShownModel() const { return _mobView.Get(); }
  GDI::EntityType ShownMob() const { return _mobEntity; }
  const Skin& AppliedSkin() const { return _appliedSkin; }

  // Where views come from and how skins reach them: the item-view catalogue unless a test installs its own.
  struct Source {
    std::function<Platform::Task<Entities::MobView*>(GDI::EntityType, GDI::WeaponItem, Skin)> Load;
    std::function<Platform::Task<void>(Platform::GameObject&, Skin)> Dress;
  };
  struct Internal {
    static inline Source Views;
    static void ResetForTests() { Views = {}; }
  };

  static void Describe(Platform::ClassBuilder<Hero3DModel>& c);

 private:
  Platform::Task<void> DressInTurn(ModelStep oldSkin, ModelStep newSkin);
  Platform::Task<void> Dress(Skin skin);
  Platform::Task<void> SetCharacterLater();

  GDI::EntityType _mobEntity = GDI::EntityType::None;
  GDI::WeaponItem _weaponItem;
  Platform::ObjectRef<Platform::GameObject> _mobView;
  Platform::ObjectRef<Entities::ShootEntityView> _weaponEntityView;
  Platform::ObjectRef<Entities::MobViewSkin> _skin;
  Platform::ObjectRef<Platform::Animator> _animator;
  Skin _appliedSkin;
  std::uint64_t _modelRequest = 0;
  bool _dressing = false;
};

// A platform under a character: its shine and spot light fade in when it is in front and out otherwise.
class CharacterPlatform final : public Platform::MonoBehaviour {
 public:
  static constexpr const char* ShinePowerProperty = "Vector1_EB28F62E";
  static constexpr const char* SpotLightProperty = "Vector1_73DD0E83";
  static constexpr float ActiveSpotLight = 0.6f;

  float EnabledShinePower = 5.9f;
  float EnableShineTime = 2.0f;   // seconds
  float DisableShineTime = 0.5f;  // seconds
  Platform::ObjectRef<Platform::Renderer> _shineRenderer;
  Platform::ObjectRef<Platform::Renderer> _spotRenderer;
  std::int32_t _spotMaterialIndex = 1;

  // Each call supersedes the running one; a time of 0, below or NaN sets the end value at once.
  void Activate();
  void Deactivate();
  float ShinePower() const { return _shinePower; }
  float SpotLight() const { return _spotLight; }
  bool Activating() const { return _activating; }
  bool Deactivating() const { return _deactivating; }

  static void Describe(Platform::ClassBuilder<CharacterPlatform>& c);

 protected:
  void Awake() override { Init(); }

 private:
  void Init();
  void SetShine(float value);
  void SetSpot(float value);
  Platform::Task<void> Fade(std::uint64_t run, bool up, float seconds);

  Platform::MaterialPropertyBlock _shineBlock;
  Platform::MaterialPropertyBlock _spotBlock;
  std::int32_t _shinePowerId = 0;
  std::int32_t _spotLightId = 0;
  float _shinePower = 0.0f;
  float _spotLight = 0.0f;
  bool _activating = false;
  bool _deactivating = false;
  bool _isInited = false;
  std::uint64_t _run = 0;
  std::int64_t _lastStepFrame = -1;
};

// The drag carousel of character platforms: a horizontal drag turns the ring, a release settles it on
// the current slot, and the platform in front lights up.
class CircleDragPanel final : public Platform::MonoBehaviour,
                              public Platform::IDragHandler,
                              public Platform::IEndDragHandler {
 public:
  static constexpr std::int32_t SlotCount = 3;

  float _stepAngle = 90.0f;  // degrees; 0 or below changes no index
  float _sensitive = 0.1f;
  float _radius = 2.0f;
  float _smoothTime = 0.5f;  // seconds
  Platform::ObjectRef<Platform::Transform> _platform;
  std::vector<Platform::ObjectRef<Platform::Transform>> _transforms;
  std::vector<Platform::ObjectRef<CharacterPlatform>> _platforms;
  std::function<void(std::uint8_t)> OnIndexChange;

  void SetPositionIndex(std::uint8_t index);
  void OnDrag(Platform::PointerEventData& data) override;
  void OnEndDrag(Platform::PointerEventData& data) override;

  // The slot in front for a yaw (degrees): round(yaw in 0..360 / step) modulo 3; -1 for no step.
  std::int32_t IndexForYaw(float yaw) const;
  float PlatformYaw() const;
  std::int32_t CurrentIndex() const { return _prevIndex; }
  float Offset() const { return _offset; }

  static void Describe(Platform::ClassBuilder<CircleDragPanel>& c);

 protected:
  void Update() override;

 private:
  void TurnTo(float yaw);
  void LightOnly(std::int32_t index);

  bool _autoPosition = false;
  float _smoothVelocity = 0.0f;
  std::int32_t _prevIndex = 0;
  float _offset = 0.0f;
};

// The lobby's cheats window: no content of its own.
class CheatsWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  static void Describe(Platform::ClassBuilder<CheatsWindow>& c);
};

}  // namespace Korvane::View::UI
