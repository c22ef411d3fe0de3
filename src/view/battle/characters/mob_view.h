// The view of one character (a pawn or a bot): a third-person body view or the local player's
// first-person hands view. Views are found only through the class-wide list of alive views; a view's
// entity is cleared at its death. It follows the simulated pose every frame, drives the character's
// animator and look offsets, plays footsteps, shouts and perk sounds, and reacts to shots, hits, kills,
// bullets flying by, the item in hand and death (mob_view_events.cpp). Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/projectile_data.h"
#include "battle/world/shoot_point_id.h"
#include "core/entity_extensions.h"
#include "framework/event.h"
#include "gamedata/perk_settings.h"
#include "gamedata/selected_buff.h"
#include "platform/animation_curve.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/ecs_entity.h"
#include "platform/game_object.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/renderer.h"
#include "platform/task.h"
#include "view/battle/characters/mob_view_sounds.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::Battle::Movement {
struct MoveData;
}
namespace Platform {
class Collider;
class Rigidbody;
}  // namespace Platform

namespace Korvane::View::Entities {

class ShootEntityView;
class ShootEntityViewCommon;

// What a character view asks of the weapon view in its hand (a firearm or a grenade). The weapon views
// install these; unset, a weapon has no type, animations last as long as the simulation says, and shot
// actions go nowhere. Type and animation lengths are a firearm's; a grenade has none.
struct CharacterItemSeam {
  enum class EShotAction : std::uint8_t {
    MagazineOut,
    MagazineIn,
    CockEvent,
    BoltUnlock,
    BoltLock,
    LoadBullet,
    WeaponEquip
  };
  // BoltBullet 1, BoltMag 2, Auto 3; 0 without a weapon view.
  static inline std::function<std::int32_t(ShootEntityView&)> WeaponType;
  // Seconds of the weapon's reload and bolt animations; none: the simulation's time.
  static inline std::function<float(ShootEntityView&)> ReloadAnimationTime;
  static inline std::function<float(ShootEntityView&)> BoltAnimationTime;
  // The animator controller for the character holding it (hands or body); none keeps the character's.
  static inline std::function<std::shared_ptr<Platform::RuntimeAnimatorController>(ShootEntityViewCommon&,
                                                                                   bool hands)>
      Controller;
  static inline std::function<void(ShootEntityViewCommon&, bool hands)> InitForCharacter;
  static inline std::function<void(ShootEntityViewCommon&, Platform::Entity,
                                   const Battle::Shooting::ProjectileSpawnEvent&)>
      ShootHappened;
  static inline std::function<void(ShootEntityViewCommon&, bool)> AimHappened;
  static inline std::function<void(ShootEntityViewCommon&, EShotAction)> ShotAction;
  // The scope on a hands view's weapon: its zoom, and whether its picture shows.
  static inline std::function<void(ShootEntityViewCommon&, float zoom, bool pictureOn)> Scope;
  // Shows or hides the deadly-shot mark over a character.
  static inline std::function<void(Platform::Component& mark, bool shown)> KillerShotMarkState;
  // The local player controller whose pawn fired (its camera kick).
  static inline std::function<void(Platform::Entity pawn)> ControllerShootHappened;

  struct Internal {
    static void ResetForTests();
  };
};

// The shoot point a mob stands at or runs to, as the character view reads it.
struct CharacterPoint {
  Battle::Movement::ShootPoint::EType Type = Battle::Movement::ShootPoint::EType::Stand;
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool IsBalkon = false;
  glm::vec3 Forward() const { return Rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
};

// The entity's record in the current entity manager, read in place (per-frame reads copy no record);
// null without a manager, for the empty entity or when the entity has none.
template <Platform::ComponentData T>
const T* FindRecord(Platform::Entity entity) {
  const Platform::EntityManager* manager = ECS::EntityExtensions::EntityManager();
  return manager != nullptr && !entity.IsNull() ? manager->GetComponentPtr<T>(entity) : nullptr;
}

// A skeleton collider's link to its character view; carries the collider's body part.
class MobViewLink : public Battle::Shooting::MobPart {
 public:
  Platform::ObjectRef<class MobView> _view;
  class MobView* View() const {
    return _view.Get();
  }
  Platform::Entity Entity() const;
  Platform::Entity GetEntity() const override { return Entity(); }
  static void Describe(Platform::ClassBuilder<MobViewLink>& c);
};

class MobView : public EntityView {
 public:
  enum class ESearchType : std::int32_t { Any = 0, Enabled = 1, Disabled = 2 };

  ~MobView() override;

  static constexpr std::size_t AliveCapacity = 40;
  static constexpr float LowRunDistance = 4.0f;          // metres
  static constexpr float LowRunDistanceSquared = 16.0f;  // square metres
  static constexpr std::size_t BulletWhistleCapacity = 5;
  static constexpr std::size_t ControlledParticlesCapacity = 8;  // the newest marks; the oldest drop out

  // [SECTION] Scene references (set on the template)
  Platform::ObjectRef<Platform::Transform> _head;
  Platform::ObjectRef<Platform::Transform> _headBone;
  Platform::ObjectRef<Platform::Transform> _neckBone;
  Platform::ObjectRef<Platform::Transform> _spine2Bone;
  Platform::ObjectRef<Platform::Transform> _pelvisBone;
  Platform::ObjectRef<Platform::Transform> _handHolderR;     // the right hand's item holder
  Platform::ObjectRef<Platform::Component> _killerShotMark;  // the deadly-shot mark; may be absent
  bool _isHands = false;
  Platform::ObjectRef<Platform::Renderer> _bodyRenderer;
  Platform::ObjectRef<Platform::Renderer> _headRenderer;
  MobViewSounds _mobViewSounds;
  Platform::ObjectRef<Platform::AudioSource> _footstepsAudioSource;
  Platform::ObjectRef<Platform::AudioSource> _bulletWhistleAudioSource;
  Platform::ObjectRef<Platform::AudioSource> _mobShoutAudioSource;

  // [SECTION] Tuning
  float _crosshairRecoil = 10;
  float _crosshairBackTime = 0.2f;           // seconds
  float _crosshairVerticalBackTime = 0.05f;  // seconds
  float _crosshairSmoothTime = 0.05f;        // seconds
  float _crosshairLag = 0.6f;
  Platform::AnimationCurve _deathAnimSpeed;  // over the death animation's normalised time
  float _ragdollEnableTime = 1.2f;           // seconds
  float _ragdollHeadImpulse = 100;
  float _ragdollChestImpulse = 400;
  float _ragdollPelvisImpulse = 300;
  float _fallBackChance = 0.5f;
  float _ragdollFallForwardForce = 400;
  float _ragdollUpForceAmount = 500;
  float _ragdollFallForwardTime = 1;      // seconds
  float _ragdollBalkonEnableTime = 0.1f;  // seconds
  float _fallBackOnBalkonChance = 0.2f;
  float _ragdollBalkonFallForwardForce = 400;
  float _ragdollBalkonUpForceAmount = 500;
  float _ragdollBalkonFallForwardTime = 1;  // seconds

  // [SECTION] Events
  Lumora::Event<> OnHitHappened;
  Lumora::Event<Battle::Entities::MobData, Battle::Movement::MoveData> OnMobStateChange;
  Lumora::Event<Battle::Entities::MobDeathEvent> OnMobDeath;
  Lumora::Event<> Shooted;

  // [SECTION] Binding and lookup
  // Setting a non-empty entity binds the view: placed at the mob, added to the alive list.
  Platform::Entity Entity() const { return _entity; }
  void SetEntity(Platform::Entity entity);
  Platform::Entity LocalPlayer() const { return _localPlayer; }
  Platform::Entity MyPlayer() const { return _myPlayer; }

  static const std::vector<MobView*>& AllMobViews() { return AliveList(); }
  static MobView* FindMobView(Platform::Entity pawn, ESearchType searchType);
  static MobView* FindMobView(Platform::Entity pawn, ViewVariant variant);

  // [SECTION] Reading the view
  Platform::Animator* Animator() const { return _animator.Get(); }
  bool IsHands() const { return _isHands; }
  Platform::AudioSource* FootStepAudioSource() const { return _footstepsAudioSource.Get(); }
  Platform::Transform* Transform() const { return transform(); }
  Platform::Transform* Head() const { return _head.Get(); }
  Platform::Transform* HeadBone() const { return _headBone.Get(); }
  Platform::Transform* NeckBone() const { return _neckBone.Get(); }
  Platform::Renderer* HeadRenderer() const { return _headRenderer.Get(); }
  // The firearm in the hand; none for a grenade or no weapon.
  ShootEntityView* ItemView() const;
  // The weapon in the hand, firearm or grenade.
  ShootEntityViewCommon* HeldWeaponView() const;
  EntityView* ItemEntityView() const { return _itemView.Get(); }
  GDI::Item ItemInHand() const { return _itemInHand; }
  bool IsVisible() const { return _isVisible; }
  void SetIsVisible(bool visible) { _isVisible = visible; }
  bool IsDying() const { return _isDying; }
  // The first child of the right-hand holder, or the holder itself.
  Platform::Transform* Weapon() const;
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  // The body renderer's bounds grown to enclose the head renderer's.
  Platform::Bounds Bounds() const;
  bool IsAimAnimationPlaying() const;
  // Fails (key-not-found) when the bound entity has no MobData.
  glm::vec3 GetHeadPosition(float verticalOffset) const;

  // [SECTION] Commands
  // The per-frame update from the presentation system; fails when the entity has no MoveData.
  void PresentationUpdate(Platform::Entity entity, Battle::Entities::MobData& mob);
  void JumpToPosition();
  void SetScale(float scale);
  void ResetAnimations();
  // Keeps new character views together in the scene listing, between two marker objects made on first
  // use (remade when gone).
  static void SetSiblingForNewMobView(MobView& view);
  // Keeps the newest few (nothing reads them; they belong to pooled marks).
  void AddParticle(Platform::ParticleSystem* particles);
  void SetParticlesPlaybackSpeed(float) {}
  std::size_t ControlledParticlesCount() const;

  // [SECTION] Events of the battle (mob_view_events.cpp)
  void ShootHappened(Platform::Entity projectile, const Battle::Shooting::ProjectileSpawnEvent& spawn);
  void AimHappened(bool value);
  void AnimExecuteEvent(std::string_view key);
  void HitHappened();
  void OnKill(const Battle::Entities::MobDeathEvent& death);
  // One whistle per bullet (its identity) within its die time-out.
  void BulletWhistle(const void* bullet, glm::vec3 bulletPosition, float dieTimeout);
  Platform::Task<void> UpdateItemInHandView();
  // The item view goes into the right hand; the one it replaces goes back to its pool.
  void PutItemInHandRoot(EntityView* itemView);
  void InitItemInHand();
  Platform::Task<void> OnDeath(Battle::Entities::MobDeathEvent deathEvent);
  void OnDeathTriggerHandler(Platform::Collider& sender, Platform::Collider& other);
  void EnableRagdoll(glm::vec3 hitPoint, glm::vec3 hitDirection, Battle::Shooting::BodyParts hitPart,
                     const std::optional<CharacterPoint>& point, bool isBalkon, bool isFallBack,
                     bool useImpulse);
  // The point of an id on the current map; none for an undefined or unknown id.
  static std::optional<CharacterPoint> GetPoint(Battle::Movement::ShootPointId id);
  void DestroyView();
  // Leaves the alive list and destroys the view's object; never fails.
  void Dispose() override;
  // Character views are never pooled (invalid-operation error).
  void OnPutToPool() override;

  static void Describe(Platform::ClassBuilder<MobView>& c);

  struct Internal {
    // Forgets the alive list and the sibling markers (tests).
    static void ResetForTests();
    // The local player entity the views compare against; none: the battle's local player.
    static inline std::function<Platform::Entity()> LocalPlayerSource;
    // The points by id; none: the current map's.
    static inline std::function<std::optional<CharacterPoint>(Battle::Movement::ShootPointId)> PointSource;
    static bool IsDeathCollided(const MobView& view) { return view._isCollidedWithStaticObstacle; }
    static glm::vec2 ActualOffset(const MobView& view) { return view._actualOffset; }
    static glm::vec2 SpriteAndRecoilOffset(const MobView& view) { return view._spriteAndRecoilOffset; }
    static bool IsInWhistlePool(const MobView& view, const void* bullet);
  };

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static std::vector<MobView*>& AliveList();
  void LeaveAliveList();
  static Platform::Entity FindLocalPlayer();
  bool IsLocalPlayerView() const { return !_localPlayer.IsNull() && _localPlayer == _myPlayer; }
  bool ActiveInHierarchy() const;

  void CheckMobStateChanged(const Battle::Entities::MobData& mob, const Battle::Movement::MoveData& move);
  glm::vec3 SmoothMobPosition(const Battle::Entities::MobData& mob);
  void UpdateLookOffsets(const Battle::Entities::MobData& mob);
  void UpdateFootsteps(const Battle::Entities::MobData& mob);
  void UpdateRecoil();
  void UpdateReadyShout();
  void UpdateActivePerksSounds();
  // One-shot at the head, on the shout source (when the entry has a sound and the source exists).
  void PlayShoutOneShot(AudioItem& item);
  // Once unless already playing, on the shout source at the head.
  void PlayShoutSimple(AudioItem& item);
  void SetWeaponTypeParameter();
  void SetItemAnimatorStates(Battle::Entities::Mob::EState move, Battle::Entities::Mob::EUseState use);
  void DropWeapon();
  Platform::Task<void> PullForce(Platform::ObjectRef<Platform::Rigidbody> chest,
                                 Platform::ObjectRef<Platform::Rigidbody> head, glm::vec3 pointPosition,
                                 glm::vec3 upForce, glm::vec3 forwardForce, float time);

  Platform::Entity _entity{};
  Platform::ObjectRef<Platform::Animator> _animator;
  Platform::ObjectRef<Platform::Animator> _itemAnimator;
  Platform::ObjectRef<EntityView> _itemView;
  GDI::Item _itemInHand;
  Platform::Entity _localPlayer{};
  Platform::Entity _myPlayer{};

  Battle::Entities::MobStates _lastStates;
  bool _forceInvalidateStates = false;
  bool _justStartedRun = false;

  glm::vec3 _positionVelocity{0.0f};
  float _rotationVelocity = 0.0f;
  float _headRotVelocity = 0.0f;
  double _smoothEndTime = 0.0;

  float _crosshairOffset = 0.0f;
  float _crosshairOffsetVelocity = 0.0f;
  glm::vec2 _spriteAndRecoilOffset{0.0f};
  glm::vec2 _targetOffsetVelocity{0.0f};
  glm::vec2 _shakeOffset{0.0f};
  glm::vec2 _actualOffset{0.0f};
  glm::vec2 _actualOffsetVelocity{0.0f};
  float _currentCharacterShake = 1.0f;
  float _currentCharacterShakeVelocity = 0.0f;

  glm::vec3 _recoilTranslationOffset{0.0f};
  glm::vec3 _recoilTranslationVelocity{0.0f};
  glm::quat _recoilRotationOffset{1.0f, 0.0f, 0.0f, 0.0f};
  float _recoilRotationVelocity = 0.0f;
  float _recoilTime = 0.0f;

  double _footstepLastTimeHappens = 0.0;
  bool _isMoving = false;
  GDI::Perks::Conditional::BuffState _currentActiveBuffState = GDI::Perks::Conditional::BuffState::Ready;
  bool _isDying = false;
  bool _isCollidedWithStaticObstacle = false;
  bool _isVisible = false;

  std::array<Platform::ObjectRef<Platform::ParticleSystem>, ControlledParticlesCapacity>
      _controlledParticles{};
  std::size_t _controlledParticlesNext = 0;
  // Bullets that whistled past; a slot is freed when its bullet's time-out passes.
  std::array<const void*, BulletWhistleCapacity> _bulletWhistlePool{};
  // Outlives the view, so delayed actions can tell that it went.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::uint32_t _itemChange = 0;  // the newest item change wins
};

}  // namespace Korvane::View::Entities
