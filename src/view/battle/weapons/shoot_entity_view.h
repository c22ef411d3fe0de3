// The weapon views a character holds: the receiver through which the character view drives the weapon,
// the shared weapon view (muzzle flash, shot and handling sounds, shells, tracers, module joints, skin,
// scope), the firearm and the grenade over their projectile views, and the weapon's sound asset.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_library.h"
#include "battle/world/projectile_data.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/owned_items.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/renderer.h"
#include "platform/task.h"
#include "view/battle/weapons/projectile_views.h"
#include "view/battle/weapons/scope_view.h"
#include "view/battle/weapons/shoot_mark.h"
#include "view/battle/world/entity_view.h"

namespace Platform {
class RuntimeAnimatorController;
}

namespace Korvane::View::Shooting {

class ParticleEffect;

class IsShootActionReceiver {
 public:
  virtual ~IsShootActionReceiver() = default;
  virtual void ShootHappened(Platform::Entity projectile,
                             const Battle::Shooting::ProjectileSpawnEvent& spawn) = 0;
  virtual void AimHappened(bool value) = 0;
  virtual void MagazineOut() = 0;
  virtual void MagazineIn() = 0;
  virtual void CockEvent() = 0;
  virtual void BoltUnlock() = 0;
  virtual void BoltLock() = 0;
  virtual void LoadBullet() = 0;
  virtual void WeaponEquip() = 0;
};

}  // namespace Korvane::View::Shooting

namespace Korvane::View {

// One per weapon: what it sounds like. The two UIShoot lists belong to the final shot window.
class WeaponSounds final : public Platform::EngineObject {
 public:
  using AudioItem = Lumora::Audio::AudioItem;
  std::vector<AudioItem> ShootSfx;
  std::vector<AudioItem> ShootSuppressorSfx;
  std::vector<AudioItem> BulletCasingSfx;
  float BulletCasingSfxDelay = 1.0f;  // game seconds after the shot
  std::vector<AudioItem> LoadBulletSfx;
  AudioItem WeaponEquipSfx, AimInSfx, AimOutSfx, MagazineOutSfx, MagazineInSfx, BoltLockSfx, BoltUnlockSfx,
      CockSfx;
  std::vector<AudioItem> UIShootSfx;
  std::vector<AudioItem> UIShootSuppressorSfx;
  std::shared_ptr<Platform::EngineObject> _library;  // kept while sounds read from a bundle name it

  static void Describe(Platform::ClassBuilder<WeaponSounds>& c);
};

}  // namespace Korvane::View

namespace Korvane::View::Entities {

class ItemViews;

// Everything of a weapon view that does not depend on its projectile view type.
class ShootEntityViewCommon : public EntityView, public Shooting::IsShootActionReceiver {
 public:
  // Shader properties of the weapon skin (the weapon shader's names).
  static constexpr const char* SkinTextureProperty = "Texture2D_DA92E8E0";
  static constexpr const char* SkinEnableProperty = "Boolean_6E5ED13B";
  static constexpr float ShellEjectDelaySeconds = 0.2f;  // real seconds after a cock or bolt-lock event
  static constexpr float HandsBoundsGrowth = 2.0f;       // units per dimension

  std::string _handsController, _bodyController, _lobbyController;  // animator controller keys
  Platform::ObjectRef<Platform::Transform> _shootPoint;
  Platform::ObjectRef<Shooting::ParticleEffect> _muzzleFlashGfx;
  Platform::ObjectRef<Platform::GameObject> _finalShotMuzzleFlashGfx;  // a template, copied per final shot
  Platform::ObjectRef<Shooting::ParticleEffect> _shellEjectGfx;
  Platform::ObjectPtr<WeaponSounds> _weaponSounds;
  Platform::ObjectRef<Platform::AudioSource> _shootSfxSource;
  Platform::ObjectRef<Platform::AudioSource> _weaponSfxSource;
  Platform::ObjectRef<Platform::Transform> _scopeJoint, _bipodJoint, _suppressorJoint, _magazineJoint,
      _boltJoint, _bulletJoint, _magazineRigHP, _boltRigHP;
  std::vector<Platform::ObjectRef<Platform::MeshRenderer>> _bodyRenderers;

  ~ShootEntityViewCommon() override;

  // [SECTION] Properties
  WeaponSounds* GetWeaponSounds() const { return _weaponSounds.Get(); }
  // A joint left unset is the weapon's own transform.
  Platform::Transform* ScopeJoint() const { return JointOr(_scopeJoint); }
  Platform::Transform* SuppressorJoint() const { return JointOr(_suppressorJoint); }
  Platform::Transform* MagazineJoint() const { return JointOr(_magazineJoint); }
  Platform::Transform* ScopeJoinTransform() const { return _scopeJoint.Get(); }
  Platform::Transform* BipodJoinTransform() const { return _bipodJoint.Get(); }
  Platform::Transform* SupperssorJoinTransform() const { return _suppressorJoint.Get(); }
  Platform::Transform* MagazineJoinTransform() const { return _magazineJoint.Get(); }
  Platform::Transform* BoltJoinTransform() const { return _boltJoint.Get(); }
  Platform::Transform* BulletJoint() const { return _bulletJoint.Get(); }
  const std::string& HandsController() const { return _handsController; }
  const std::string& BodyController() const { return _bodyController; }
  const std::string& LobbyController() const { return _lobbyController; }
  // The animator controller for a character holding it (hands or body view); none when left unnamed.
  std::shared_ptr<Platform::RuntimeAnimatorController> ControllerFor(bool hands) const;
  glm::vec3 ShootPoint() const;
  // The suppressor of the weapon's barrel level has an element above 100; a level outside the list: none.
  bool IsWithSuppressor() const;
  bool HaveShell() const { return _haveShell; }

  ScopeView* Scope() const { return _scope.Get(); }
  void SetScope(ScopeView* scope) { _scope = scope; }
  // Any entity view: none clears nothing; a view that is not a scope is an invalid cast.
  void SetScope(EntityView* view);
  GDI::WeaponData WeaponData() const { return _weaponData; }
  void SetWeaponData(GDI::WeaponData data) { _weaponData = data; }
  const GDI::Entities::MobViewSkinData* SkinData() const { return _hasSkin ? &_skinData : nullptr; }
  GDI::Entities::MobViewSkinData CurrentMobViewSkinData() const { return _skinData; }
  void SetCurrentMobViewSkinData(const GDI::Entities::MobViewSkinData& skin) {
    _skinData = skin;
    _hasSkin = true;
  }
  // Sets the record and applies its weapon skin; the catalog awaits it before the weapon is handed out.
  // The skin's texture comes from the given catalog, else from the battle's.
  Platform::Task<void> ApplySkinDataAsync(GDI::Entities::MobViewSkinData skin, ItemViews* catalog = nullptr);
  Platform::Task<void> ApplySkin(ItemViews* catalog = nullptr);
  GDI::EntityType AppliedSkin() const { return _weaponSkin; }

  // [SECTION] In the hand
  void Init(bool isHands);
  bool IsHandsController() const { return _isHandsContoller; }

  // [SECTION] Receiver
  void ShootHappened(Platform::Entity projectile,
                     const Battle::Shooting::ProjectileSpawnEvent& spawn) override;
  void AimHappened(bool value) override;
  void MagazineOut() override;
  void MagazineIn() override;
  void CockEvent() override;
  void BoltUnlock() override;
  void BoltLock() override;
  void LoadBullet() override;
  void WeaponEquip() override;
  virtual bool NeedSpawnView(std::int32_t shootNumber) const = 0;

  void PlayBulletCasingSfx();
  void PlayShellEjectGfx();

  void OnPutToPool() override;

  static void Describe(Platform::ClassBuilder<ShootEntityViewCommon>& c);

 protected:
  // The view for an ordinary shot from its type's pool; none without battle assets.
  virtual Shooting::ProjectileView* TakeProjectile() = 0;
  virtual const Shooting::FinalShotBulletView* FinalShotTemplate() const = 0;
  void OnDestroy() override;

 private:
  Platform::Transform* JointOr(const Platform::ObjectRef<Platform::Transform>& joint) const {
    Platform::Transform* found = joint.Get();
    return found != nullptr ? found : transform();
  }
  void PlaySfx(const Lumora::Audio::AudioItem* item,
               const Platform::ObjectRef<Platform::AudioSource>& source);
  void PlayRandom(const std::vector<Lumora::Audio::AudioItem>& items,
                  const Platform::ObjectRef<Platform::AudioSource>& source);
  void ScheduleShellEject();
  void CancelScheduled();
  void TagProjectile(Platform::Entity projectile, Shooting::ProjectileView& view);

  Platform::ObjectRef<Platform::AudioSource> _bulletCausingSfxSource;
  bool _isHandsContoller = false;
  bool _haveShell = false;
  GDI::EntityType _weaponSkin;
  bool _isSkinInitialized = false;
  Platform::ObjectRef<ScopeView> _scope;
  GDI::WeaponData _weaponData;
  GDI::Entities::MobViewSkinData _skinData;
  bool _hasSkin = false;
  Platform::ObjectRef<Platform::GameObject> _finalShotFlash;  // made on the first final shot, replayed
  bool _casingScheduled = false;
  bool _shellScheduled = false;
};

template <class TProjectile>
class ShootEntityViewBase : public ShootEntityViewCommon {
 public:
  Platform::ObjectRef<TProjectile> _projectile;  // template of ordinary shots' views
  Platform::ObjectRef<Shooting::FinalShotBulletView> _finalShotProjectile;

  // A new copy of the projectile template (the pool's creator); none without a template.
  TProjectile* CreateProjectile() const;

 protected:
  Shooting::ProjectileView* TakeProjectile() override;
  const Shooting::FinalShotBulletView* FinalShotTemplate() const override;
};

class ShootEntityView : public ShootEntityViewBase<Shooting::BulletView> {
 public:
  enum class EWeaponType : std::int32_t { BoltBullet = 1, BoltMag = 2, Auto = 3 };
  enum class EJointType : std::int32_t { Magazine = 1, Bolt = 2, Bullet = 3 };

  std::vector<std::uint8_t> _bulletTraces;  // shot numbers that get a tracer
  float _animReloadTime = 0.0f;             // seconds
  float _animBoltTime = 1.6f;               // seconds
  EWeaponType _weaponType = EWeaponType::Auto;

  float AnimReloadTime() const { return _animReloadTime; }
  float AnimBoltTime() const { return _animBoltTime; }
  EWeaponType WeaponType() const { return _weaponType; }
  std::pair<Platform::Transform*, Platform::Transform*> GetJointByType(EJointType type) const;
  bool NeedSpawnView(std::int32_t shootNumber) const override;

  static void Describe(Platform::ClassBuilder<ShootEntityView>& c);
};

class GrenadeEntityView : public ShootEntityViewBase<Shooting::Explosible> {
 public:
  bool NeedSpawnView(std::int32_t) const override { return true; }
  static void Describe(Platform::ClassBuilder<GrenadeEntityView>& c);
};

}  // namespace Korvane::View::Entities
