// Character view: reactions to single battle events (shots, aim, animation events, hits, kills, bullets
// flying by, the item in hand) and the death with its ragdoll fall and the removal of the view.
#include <algorithm>
#include <cmath>

#include "battle/host/game_world.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/move_data.h"
#include "core/entity_extensions.h"
#include "core/game_settings.h"
#include "framework/engine_helpers_scene_scripts.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/rigidbody.h"
#include "view/battle/characters/character_math.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_attachments.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::View::Entities {

using Battle::Entities::Mob;
using Battle::Entities::MobData;
using Battle::Movement::MoveData;
using Battle::Shooting::BodyParts;
using Lumora::StringFormat;
using Lumora::Utils::RandomManager;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

using EGameState = Battle::GameModes::GameMode::EState;

namespace {

std::int32_t Hash(const char* name) {
  return Platform::Animator::StringToHash(name);
}

struct EventIds {
  const std::int32_t MoveState = Hash("MoveState");
  const std::int32_t TorsoState = Hash("TorsoState");
  const std::int32_t Fire = Hash("Fire");
  const std::int32_t Hitted = Hash("Hitted");
  const std::int32_t WeaponType = Hash("WeaponType");
  const std::int32_t DeathDirection = Hash("DeathDirection");
  const std::int32_t DeathByHeadshot = Hash("DeathByHeadshot");
  const std::int32_t DeathOnRun = Hash("DeathOnRun");
};

const EventIds& Id() {
  static const EventIds ids;
  return ids;
}

EGameState LocalGameState() {
  return GameWorldView::LocalGame().State();
}

bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// After the delay on the battle world's timeline, or on game time without a battle world.
void AfterDelay(float seconds, std::function<void()> action) {
  if (Battle::GameWorld* world = Battle::GameWorld::Current()) {
    world->AddTimelineAction(std::move(action), seconds);
    return;
  }
  (void)[](float delay, std::function<void()> run)->Platform::Task<void> {
    Platform::Task<void> wait = Platform::Delay(delay);
    co_await wait;
    run();
  }
  (seconds, std::move(action));
}

}  // namespace

// [SECTION] Shots, aim and animation events

void MobView::ShootHappened(Platform::Entity projectile,
                            const Battle::Shooting::ProjectileSpawnEvent& spawn) {
  glm::vec2 deviation = spawn.Deviation;
  // A non-finite deviation would pass the length test and poison the look offsets for good.
  if (!std::isfinite(deviation.x) || !std::isfinite(deviation.y)) deviation = glm::vec2(0.0f);
  const float squared = glm::dot(deviation, deviation);
  if (squared > 2250000.0f) deviation *= 1500.0f / std::sqrt(squared);
  _crosshairOffset = _crosshairRecoil;
  _spriteAndRecoilOffset = deviation * _crosshairLag;
  if (ShootEntityViewCommon* weapon = HeldWeaponView(); weapon != nullptr && CharacterItemSeam::ShootHappened)
    CharacterItemSeam::ShootHappened(*weapon, projectile, spawn);
  if (CharacterItemSeam::ControllerShootHappened && !_entity.IsNull())
    CharacterItemSeam::ControllerShootHappened(_entity);
  if (Platform::Animator* animator = _animator.Get()) animator->SetTrigger(Id().Fire);
  MobData mob;
  if (!_entity.IsNull() && ECS::EntityExtensions::TryGetComponent(_entity, mob) &&
      mob.ItemInHand.Type().Exists()) {
    const auto* info = dynamic_cast<const GDI::ShootTypeInfo*>(mob.ItemInHand.Type().Info());
    if (info != nullptr) {
      const float m = mob.Stats.RecoilMult();
      _recoilTranslationOffset = glm::vec3(info->VisualRecoilTranslation.x, info->VisualRecoilTranslation.y,
                                           info->VisualRecoilTranslation.z) *
                                 m;
      _recoilRotationOffset =
          CharacterMath::FromEuler({-m * info->VisualRecoilRotation, m * info->VisualRecoilRotation, 0.0f});
      _recoilTime = m * info->VisualRecoilTime;
    }
  }
  Shooted.Raise();
}

void MobView::AimHappened(bool value) {
  if (ShootEntityViewCommon* weapon = HeldWeaponView(); weapon != nullptr && CharacterItemSeam::AimHappened)
    CharacterItemSeam::AimHappened(*weapon, value);
}

void MobView::AnimExecuteEvent(std::string_view key) {
  using EAction = CharacterItemSeam::EShotAction;
  static constexpr std::pair<std::string_view, EAction> table[] = {
      {"OnMagazineOutEvent", EAction::MagazineOut}, {"OnMagazineInEvent", EAction::MagazineIn},
      {"OnCockEvent", EAction::CockEvent},          {"OnBoltUnlockEvent", EAction::BoltUnlock},
      {"OnBoltLockEvent", EAction::BoltLock},       {"OnLoadBulletEvent", EAction::LoadBullet},
      {"OnWeaponEquipEvent", EAction::WeaponEquip}};
  ShootEntityViewCommon* weapon = HeldWeaponView();
  if (weapon == nullptr || !CharacterItemSeam::ShotAction) return;
  for (const auto& [name, action] : table) {
    if (name == key) {
      CharacterItemSeam::ShotAction(*weapon, action);
      return;
    }
  }
}

// [SECTION] Hits, kills and bullets flying by

void MobView::HitHappened() {
  OnHitHappened.Raise();
  PlayShoutOneShot(_mobViewSounds.BulletFlesh);
  if (!_isHands) {
    if (Platform::Animator* animator = _animator.Get()) animator->SetTrigger(Id().Hitted);
  }
  // The shout runs later: the view may be gone by then.
  std::weak_ptr<bool> alive = _alive;
  Platform::ObjectRef<MobView> self(this);
  AfterDelay(0.3f, [alive, self] {
    MobView* view = self.Get();
    if (alive.expired() || view == nullptr || !*alive.lock()) return;
    MobData mob;
    const Platform::Entity pawn = Battle::EntitiesWorld::GetMobFromPlayer(view->_myPlayer);
    if (!pawn.IsNull() && ECS::EntityExtensions::TryGetComponent(pawn, mob) && !mob.IsDead())
      view->PlayShoutOneShot(view->_mobViewSounds.BulletHitShout);
  });
}

void MobView::OnKill(const Battle::Entities::MobDeathEvent&) {
  if (IsLocalPlayerView()) PlayShoutOneShot(_mobViewSounds.KillSomeone);
}

void MobView::BulletWhistle(const void* bullet, glm::vec3 bulletPosition, float dieTimeout) {
  if (bullet == nullptr || Internal::IsInWhistlePool(*this, bullet)) return;
  auto free = std::find(_bulletWhistlePool.begin(), _bulletWhistlePool.end(), nullptr);
  // Full: the oldest entry gives way (its bullet has flown the longest).
  if (free == _bulletWhistlePool.end()) {
    std::rotate(_bulletWhistlePool.begin(), _bulletWhistlePool.begin() + 1, _bulletWhistlePool.end());
    free = _bulletWhistlePool.end() - 1;
  }
  *free = bullet;
  std::weak_ptr<bool> alive = _alive;
  Platform::ObjectRef<MobView> self(this);
  AfterDelay(std::isfinite(dieTimeout) ? std::max(0.0f, dieTimeout) : 0.0f, [alive, self, bullet] {
    MobView* view = self.Get();
    if (alive.expired() || view == nullptr) return;
    std::replace(view->_bulletWhistlePool.begin(), view->_bulletWhistlePool.end(), bullet,
                 static_cast<const void*>(nullptr));
  });
  Platform::AudioSource* source = _bulletWhistleAudioSource.Get();
  if (!_mobViewSounds.BulletWhistle.HasValue() || source == nullptr) return;
  source->transform()->SetPosition(bulletPosition);
  _mobViewSounds.BulletWhistle.PlayOneShot(this, source);
}

// [SECTION] The item in hand

void MobView::PutItemInHandRoot(EntityView* itemView) {
  EntityView* previous = _itemView.Get();
  if (previous != nullptr && previous != itemView) Assets::PutItemViewOf(*previous);
  if (itemView == nullptr) {
    _itemView = nullptr;
    return;
  }
  Platform::Transform* holder = _handHolderR.Get();
  Platform::Transform* t = itemView->transform();
  t->SetParent(holder != nullptr ? holder : transform(), false);
  t->localScale = glm::vec3(1.0f);
  t->localPosition = glm::vec3(0.0f);
  t->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  itemView->gameObject()->SetActive(true);
  _itemView = itemView;
  if (dynamic_cast<ShootEntityViewCommon*>(itemView) != nullptr) itemView->gameObject()->name = "weapon";
}

void MobView::InitItemInHand() {
  const MobData mob = ECS::EntityExtensions::GetComponent<MobData>(_entity);
  _itemInHand = mob.ItemInHand;
  EntityView* item = _itemView.Get();
  if (item == nullptr) return;
  _itemAnimator = nullptr;
  for (Platform::Animator* found : item->gameObject()->GetComponentsInChildren<Platform::Animator>()) {
    _itemAnimator = found;
    break;
  }
  Platform::Animator* animator = _animator.Get();
  if (auto* weapon = dynamic_cast<ShootEntityViewCommon*>(item)) {
    if (animator != nullptr && CharacterItemSeam::Controller) {
      if (auto controller = CharacterItemSeam::Controller(*weapon, _isHands))
        animator->runtimeAnimatorController = std::move(controller);
    }
    if (CharacterItemSeam::InitForCharacter) CharacterItemSeam::InitForCharacter(*weapon, _isHands);
  }
  float scale = 1.0f;
  switch (_itemInHand.Type().Category()) {
    case GDI::EnityKind::Block:
    case GDI::EnityKind::Misc:
      scale = 0.6f;
      break;
    case GDI::EnityKind::Mob:
      scale = 0.5f;
      break;
    default:
      break;
  }
  Platform::Transform* holder = _handHolderR.Get();
  Platform::Transform* t = item->transform();
  t->SetParent(holder != nullptr ? holder : transform(), false);
  t->localScale = glm::vec3(scale);
  t->localPosition = glm::vec3(0.0f);
  t->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (auto* mover = item->gameObject()->GetComponent<View::HandViewMover>()) mover->Move();
  if (animator != nullptr) animator->Rebind();
  _forceInvalidateStates = true;
  SetWeaponTypeParameter();
  SetItemAnimatorStates(mob.States.MobState(), mob.States.UseState());
}

Platform::Task<void> MobView::UpdateItemInHandView() {
  const std::uint32_t change = ++_itemChange;
  const MobData mob = ECS::EntityExtensions::GetComponent<MobData>(_entity);
  _itemInHand = mob.ItemInHand;
  _itemAnimator = nullptr;
  if (EntityView* old = _itemView.Get()) {
    Platform::Transform* t = old->transform();
    old->gameObject()->SetActive(false);
    t->SetParent(nullptr, false);
    t->localScale = glm::vec3(1.0f);
    t->localPosition = glm::vec3(0.0f);
    t->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Debug::Log(Modules::Battle, StringFormat("[{0}] - {1}: old item {2}", "MobView", "UpdateItemInHandView",
                                             old->EntityType().ToString()));
    _itemView = nullptr;
    Assets::PutItemViewOf(*old);
  }
  Debug::Log(Modules::Battle, StringFormat("[{0}] - {1}: new item {2}", "MobView", "UpdateItemInHandView",
                                           _itemInHand.Type().ToString()));
  if (_itemInHand.Type() == GDI::EntityType()) co_return;
  ItemViews* catalog = BattleViewCatalog::Get();
  if (catalog == nullptr)
    throw Lumora::InvalidOperationException("[MobView] - UpdateItemInHandView: no view catalog");
  std::weak_ptr<bool> alive = _alive;
  Platform::Task<ShootEntityViewCommon*> made =
      catalog->GetItemInHandView(GDI::WeaponItemExt::AsWeaponItem(_itemInHand));
  ShootEntityViewCommon* weapon = co_await made;
  if (alive.expired() || !*alive.lock() || change != _itemChange) {
    // The view went, or a newer change is in flight: the newest wins and this weapon goes back.
    if (weapon != nullptr) Assets::PutItemViewOf(*weapon);
    co_return;
  }
  if (weapon == nullptr) co_return;
  PutItemInHandRoot(weapon);
  InitItemInHand();
}

// [SECTION] Death

Platform::Task<void> MobView::OnDeath(Battle::Entities::MobDeathEvent deathEvent) {
  _isDying = true;
  const Platform::Entity e = _entity;
  _entity = {};
  if (Platform::Animator* animator = _animator.Get()) {
    animator->SetInteger(Id().MoveState, static_cast<std::int32_t>(Mob::EState::Dead));
    animator->SetInteger(Id().TorsoState, 0);
  }
  if (LocalGameState() == EGameState::GameLoop) {
    std::weak_ptr<bool> alive = _alive;
    Platform::ObjectRef<MobView> self(this);
    AfterDelay(10.0f, [alive, self] {
      if (MobView* view = self.Get(); view != nullptr && !alive.expired()) view->DestroyView();
    });
  }
  if (_isHands) co_return;
  PlayShoutOneShot(_mobViewSounds.DieShout);
  OnMobDeath.Raise(deathEvent);

  MoveData move;
  ECS::EntityExtensions::TryGetComponent(e, move);
  MobData mob;
  ECS::EntityExtensions::TryGetComponent(e, mob);
  if (move.IsMoving()) {
    if (Platform::Animator* animator = _animator.Get()) animator->SetTrigger(Id().DeathOnRun);
  }
  const std::optional<CharacterPoint> point = GetPoint(move.ShootPointId);
  float chance = 1.0f;
  if (!IsLocalPlayerView() && LocalGameState() == EGameState::GameLoop) {
    if (!point || !point->IsBalkon) {
      chance = _fallBackChance;
    } else if (!mob.States.IsInCover()) {
      glm::vec3 towards = -deathEvent.HitDirection;
      towards.y = 0.0f;
      if (!IsFinite(towards)) towards = glm::vec3(0.0f);
      const glm::vec3 own = transform()->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
      const bool facing = CharacterMath::Angle(point->Forward(), towards) < 30.0f &&
                          CharacterMath::Angle(own, towards) < 30.0f;
      chance = facing ? _fallBackOnBalkonChance : 1.0f;
    }
  }
  const bool isFallBack = RandomManager::NextFloat() < chance;
  float delay = 0.0f;
  Platform::Animator* animator = _animator.Get();
  if (isFallBack) {
    delay = _ragdollEnableTime;
    if (animator != nullptr) {
      animator->SetBool(Id().DeathDirection, true);
      if (deathEvent.KilledIn == BodyParts::Head) animator->SetBool(Id().DeathByHeadshot, true);
    }
  } else {
    delay = _ragdollBalkonEnableTime;
    if (animator != nullptr) animator->SetBool(Id().DeathDirection, false);
  }
  const bool isBalkon = point && point->IsBalkon;
  if (delay <= 0.0f) {
    EnableRagdoll(deathEvent.HitPoint, deathEvent.HitDirection, deathEvent.KilledIn, point, isBalkon,
                  isFallBack, true);
    co_return;
  }
  for (Platform::Rigidbody* body : gameObject()->GetComponentsInChildren<Platform::Rigidbody>(true)) {
    auto* link = body->gameObject()->GetComponent<MobViewLink>();
    if (link == nullptr || static_cast<std::uint8_t>(link->BodyPart()) >= 3) continue;
    auto* relay = body->gameObject()->AddComponent<Lumora::Utils::Engine::TriggerEnterRelay>();
    Platform::ObjectRef<MobView> self(this);
    relay->Handler = [self](Platform::Collider& sender, Platform::Collider& other) {
      if (MobView* view = self.Get()) view->OnDeathTriggerHandler(sender, other);
    };
    if (auto* collider = body->gameObject()->GetComponent<Platform::Collider>()) {
      collider->isTrigger = true;
      collider->enabled = true;
    }
  }
  // Ends without a ragdoll when the view goes while it waits.
  std::weak_ptr<bool> alive = _alive;
  const double until = Platform::Clock::Default().UnscaledTime() + delay;
  Platform::Task<void> wait = Platform::WaitUntil([alive, this, until] {
    if (alive.expired() || !*alive.lock()) return true;
    return _isCollidedWithStaticObstacle || Platform::Clock::Default().UnscaledTime() >= until;
  });
  co_await wait;
  if (alive.expired() || !*alive.lock()) co_return;
  EnableRagdoll(deathEvent.HitPoint, deathEvent.HitDirection, deathEvent.KilledIn, point, isBalkon,
                isFallBack, false);
}

void MobView::OnDeathTriggerHandler(Platform::Collider&, Platform::Collider& other) {
  if (!_isDying || _isCollidedWithStaticObstacle) return;
  if (other.gameObject()->layer() == 0) _isCollidedWithStaticObstacle = true;
}

void MobView::DropWeapon() {
  Platform::Transform* holder = _handHolderR.Get();
  if (holder == nullptr) return;
  auto weapons = holder->gameObject()->GetComponentsInChildren<ShootEntityViewCommon>(true);
  if (weapons.empty()) return;
  ShootEntityViewCommon* weapon = weapons.front();
  if (weapon == _itemView.Get()) _itemView = nullptr;
  weapon->transform()->SetParent(nullptr, true);
  if (auto* collider = weapon->gameObject()->GetComponent<Platform::Collider>()) {
    collider->isTrigger = false;
    collider->enabled = true;
  }
  if (auto* body = weapon->gameObject()->GetComponent<Platform::Rigidbody>()) {
    body->isKinematic = false;
    glm::vec3 spin(RandomManager::NextFloat() * 2.0f - 1.0f, RandomManager::NextFloat() * 2.0f - 1.0f,
                   RandomManager::NextFloat() * 2.0f - 1.0f);
    spin = glm::length(spin) > 1e-6f ? glm::normalize(spin) : glm::vec3(0.0f, 1.0f, 0.0f);
    body->AddTorque(spin * 10.0f);
  }
  Platform::ObjectRef<Platform::GameObject> dropped(weapon->gameObject());
  AfterDelay(10.0f, [dropped] {
    if (Platform::GameObject* object = dropped.Get()) Platform::Destroy(object);
  });
}

void MobView::EnableRagdoll(glm::vec3 hitPoint, glm::vec3 hitDirection, BodyParts hitPart,
                            const std::optional<CharacterPoint>& point, bool isBalkon, bool isFallBack,
                            bool useImpulse) {
  if (!*_alive || !ActiveInHierarchy()) return;
  if (Platform::Animator* animator = _animator.Get()) animator->SetEnabled(false);
  DropWeapon();
  for (Platform::Rigidbody* body : gameObject()->GetComponentsInChildren<Platform::Rigidbody>(true)) {
    if (auto* collider = body->gameObject()->GetComponent<Platform::Collider>()) {
      collider->enabled = true;
      collider->isTrigger = false;
    }
    body->isKinematic = false;
  }
  if (static_cast<int>(LocalGameState()) > 29 || !useImpulse) return;
  auto bodyOf = [](const Platform::ObjectRef<Platform::Transform>& bone) -> Platform::Rigidbody* {
    Platform::Transform* t = bone.Get();
    return t != nullptr ? t->gameObject()->GetComponent<Platform::Rigidbody>() : nullptr;
  };
  if (isFallBack) {
    Platform::Rigidbody* body = nullptr;
    float impulse = 0.0f;
    switch (hitPart) {
      case BodyParts::Chest:
      case BodyParts::LArm:
      case BodyParts::RArm:
        body = bodyOf(_spine2Bone);
        impulse = _ragdollChestImpulse;
        break;
      case BodyParts::Head:
        body = bodyOf(_spine2Bone);
        impulse = _ragdollHeadImpulse;
        break;
      default:
        body = bodyOf(_pelvisBone);
        impulse = _ragdollPelvisImpulse;
        break;
    }
    // A non-finite hit point or direction would fling the body out of the level.
    if (body != nullptr && IsFinite(hitPoint) && IsFinite(hitDirection))
      body->AddForceAtPosition(hitDirection * impulse * Platform::Clock::Default().TimeScale(), hitPoint,
                               Platform::ForceMode::Impulse);
    Debug::Log(Modules::Battle, "[MobView] - EnableRagdoll: fall back");
    return;
  }
  const CharacterPoint at = point.value_or(CharacterPoint{
      Battle::Movement::ShootPoint::EType::Stand, transform()->position(), transform()->rotation(), false});
  const glm::vec3 up =
      glm::vec3(0.0f, 1.0f, 0.0f) * (isBalkon ? _ragdollBalkonUpForceAmount : _ragdollUpForceAmount);
  const glm::vec3 forward =
      at.Forward() * (isBalkon ? _ragdollBalkonFallForwardForce : _ragdollFallForwardForce);
  const float time = isBalkon ? _ragdollBalkonFallForwardTime : _ragdollFallForwardTime;
  Platform::Rigidbody* chest = bodyOf(_spine2Bone);
  Platform::Rigidbody* head = bodyOf(_headBone);
  (void)PullForce(Platform::ObjectRef<Platform::Rigidbody>(chest),
                  Platform::ObjectRef<Platform::Rigidbody>(head), at.Position, up, forward, time);
  Debug::Log(Modules::Battle, isBalkon ? "[MobView] - EnableRagdoll: fall forward balkon"
                                       : "[MobView] - EnableRagdoll: fall forward no balkon");
}

Platform::Task<void> MobView::PullForce(Platform::ObjectRef<Platform::Rigidbody> chest,
                                        Platform::ObjectRef<Platform::Rigidbody> head,
                                        glm::vec3 pointPosition, glm::vec3 upForce, glm::vec3 forwardForce,
                                        float time) {
  Platform::Clock& clock = Platform::Clock::Default();
  const double stop = clock.Time() + time;
  const float minY = pointPosition.y - 0.5f;
  std::weak_ptr<bool> alive = _alive;
  while (clock.Time() < stop && chest.IsAlive() && head.IsAlive()) {
    const float step = clock.DeltaTime();
    chest.Get()->AddForce(upForce * step);
    head.Get()->AddForce(forwardForce * step);
    co_await Platform::NextFrame(Platform::EFramePhase::Update);
    if (alive.expired() || !*alive.lock()) break;
    if (transform()->position().y < minY) break;
  }
  if (Platform::Rigidbody* body = head.Get()) body->mass = 30.0f;
}

// [SECTION] Removal

void MobView::DestroyView() {
  Dispose();
}

void MobView::Dispose() {
  try {
    if (!*_alive || IsDestroyRequested()) return;
    LeaveAliveList();
    _entity = {};
    Platform::Destroy(gameObject());
    _controlledParticles.fill({});
    _controlledParticlesNext = 0;
  } catch (...) {
    // Disposal never fails outward: the end-of-battle sequence disposes every view in one walk.
  }
}

void MobView::OnPutToPool() {
  throw Lumora::InvalidOperationException("Do not pool it, should be created every time to ragdoll work");
}

}  // namespace Korvane::View::Entities
