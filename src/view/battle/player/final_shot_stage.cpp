// The final shot's stage in the client battle world; see final_shot_stage.h. Main thread only.
#include "view/battle/player/final_shot_stage.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "battle/combat/movement_path_system.h"
#include "battle/world/battle_map.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "battle/world/projectile_data.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/game_modes.h"
#include "platform/clock.h"
#include "platform/object_search.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/pawn_view_access.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Spectator {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Entities::MobView;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// Stages the final shot in the local client battle world and acts as the camera rig for its
// replay. The stage is emptied and both pawns are spawned, then posed and shown; the muzzle and
// the victim's head are then fixed in a ShotFrame that Fire and Kill both use. Pawns are looked up
// by player id in each step, while the bullet handle and the followed body are kept as members
// until ClearStage drops them. Steps that cannot go on without an object throw; the queries and
// per-frame camera calls return an empty result or do nothing instead.
constexpr std::uint16_t Session = GameWorldView::LocalSessionId();

Platform::EntityManager& Store() {
  Platform::EntityManager* store = EntitiesWorld::GetEntityManager(Session);
  // For the steps that change the world. BulletPosition asks for the manager itself, since a
  // vanished world just ends the bullet there.
  if (store == nullptr) throw Lumora::InvalidOperationException("the client battle world is gone");
  return *store;
}

MobView* DefaultView(Platform::Entity mob) {
  // Null for a null entity, so callers can pass a lookup by player id straight in and test one
  // result.
  return mob.IsNull() ? nullptr : MobView::FindMobView(mob, Entities::ViewVariant::Default);
}

}  // namespace

// The victim's character view, followed while it exists.
class FinalShotStage::Body final : public IFollowedBody {
 public:
  explicit Body(MobView& view) : _view(&view) {}
  // Lets VictimBody tell whether the kept body still stands for the victim's present view.
  bool Is(const MobView& view) const { return _view.Get() == &view; }
  bool Exists() override { return _view.IsAlive(); }
  glm::vec3 HeadPosition() override {
    const MobView* view = _view.Get();
    // The zero point is a fallback for a view that is gone; FollowBody asks Exists first in the
    // same frame.
    return view != nullptr ? PawnViewAccess::HeadPosition(*view) : glm::vec3(0.0f);
  }
  glm::vec3 BoundsCenter() override {
    const MobView* view = _view.Get();
    return view != nullptr ? PawnViewAccess::ViewBounds(*view).center : glm::vec3(0.0f);
  }

 private:
  // Resolved anew on each call, because the view can be destroyed between two frames of the
  // follow.
  Platform::ObjectRef<MobView> _view;
};

FinalShotStage::FinalShotStage(GameWorldView& world) : _world(world) {
  _occupied.reserve(OccupiedCapacity);
  _mobs.reserve(16);
}

FinalShotStage::~FinalShotStage() {
  // A stage that has since taken over as current stays registered when an older one is destroyed.
  if (Current() == this) SetCurrent(nullptr);
}

// Looked up on each call and null without a main player controller. OpenCamera treats that as an
// error, the per-frame calls do not.
CameraController* FinalShotStage::Camera() const {
  const PlayerController* controller = _world.MainPlayerController();
  return controller != nullptr ? controller->GetCameraController() : nullptr;
}

bool FinalShotStage::IsTeamLess() const {
  return GDI::EGameModeExtensions::IsTeamLess(GameWorldView::LocalGame().Settings().Mode());
}

// [SECTION] Point selection

std::optional<glm::vec3> FinalShotStage::ShootPosition(ShootPointId point) {
  const Battle::Map* map = Battle::Map::Current();
  if (map == nullptr) return std::nullopt;
  const std::optional<Battle::ShootPointPose> pose = map->GetShootPoint(point);
  return pose ? std::optional(pose->Position) : std::nullopt;
}

bool FinalShotStage::IsSphereCastFree(glm::vec3 origin, glm::vec3 direction, float distance, float radius,
                                      std::int32_t mask) {
  Platform::RaycastHit hit;
  // True when nothing is hit. The physics call takes the radius before the direction, unlike this
  // method, so keep the order in mind when editing.
  return !Platform::Physics::SphereCast(origin, radius, direction, hit, distance, mask);
}

std::size_t FinalShotStage::TeamGroupCount(std::int32_t teamId) {
  Battle::Map* map = Battle::Map::Current();
  // The map takes the team as one byte. Without the range test, 256 would wrap to team 0 and -1 to
  // team 255.
  if (map == nullptr || teamId < 0 || teamId > 255) return 0;
  return map->GetTeamPoints(static_cast<std::uint8_t>(teamId), Session).size();
}

FinalShotStage::ShootPointId FinalShotStage::RandomFreePoint(std::int32_t teamId, std::size_t group) {
  Battle::Map* map = Battle::Map::Current();
  if (map == nullptr || teamId < 0 || teamId > 255) return {};
  const auto& groups = map->GetTeamPoints(static_cast<std::uint8_t>(teamId), Session);
  // The group index must be below TeamGroupCount for the same team; a bad index or an empty slot
  // yields a default id.
  if (group >= groups.size() || groups[group] == nullptr) return {};
  // Each pick starts with no point marked as occupied, whatever an earlier call left in the reused
  // buffer.
  _occupied.clear();
  return Battle::Movement::Movement_PathSystem::GetRandomShootPoint(_occupied, *groups[group], IsTeamLess());
}

// [SECTION] The stage

void FinalShotStage::ClearStage() {
  Platform::EntityManager& store = Store();
  // Collected first: destroying a pawn changes the slots the walk reads.
  _mobs.clear();
  for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(Session)) _mobs.push_back(mob);
  for (const Platform::Entity mob : _mobs) EntitiesWorld::DestroyMob(store, mob);
  _mobs.clear();
  // Each disposal leaves the list; one that stays would loop for ever, so the walk is bounded.
  for (std::size_t left = MobView::AllMobViews().size(); left > 0 && !MobView::AllMobViews().empty(); --left)
    MobView::AllMobViews().back()->Dispose();
  // Searched after the pawns and their views are gone, to catch weapon views still in the main
  // scene.
  std::vector<Entities::ShootEntityViewCommon*> weapons;
  Platform::FindObjectsOfType(Platform::SceneManager::Main(), weapons);
  for (Entities::ShootEntityViewCommon* weapon : weapons) Platform::Destroy(weapon->gameObject());
  // Ends the life of the object VictimBody handed out, so no FollowBody may still be running on
  // it. With the bullet handle null, BulletPosition reports none until the next Fire.
  _body.reset();
  _bullet = Platform::Entity::Null();
}

void FinalShotStage::SpawnMob(PlayerId player, ShootPointId point) {
  const Battle::Map* map = Battle::Map::Current();
  const Battle::ShootPoint* component = map != nullptr ? map->GetShootPointComponent(point) : nullptr;
  const std::optional<Battle::ShootPointPose> pose =
      map != nullptr ? map->GetShootPoint(point) : std::nullopt;
  // Both lookups must succeed, as the spawn takes its position from the component and its yaw from
  // the pose.
  if (component == nullptr || !pose)
    throw Lumora::InvalidOperationException("shoot point " + point.ToString() + " is not on the map");
  Platform::EntityManager& store = Store();
  const Platform::Entity entity = EntitiesWorld::GetPlayerFromId(player);
  const auto* data = entity.IsNull() ? nullptr : store.GetComponentPtr<Battle::PlayerData>(entity);
  if (data == nullptr) throw Lumora::InvalidOperationException("player " + player.ToString() + " is gone");
  // Team, skin, weapon and stats come from the player's record, so the player must still exist
  // even if no pawn of theirs does.
  EntitiesWorld::CreateMobSpawnEvent(store, player, data->TeamId, data->Skin, data->CurrentWeapon(),
                                     {component->Position(), pose->YRotation, point},
                                     data->Stats.GetUpgradedStats(), false, data->Uid == 0, true);
}

bool FinalShotStage::AimAndWound(PlayerId shooter, PlayerId victim) {
  Platform::EntityManager& store = Store();
  const Platform::Entity from = EntitiesWorld::GetMobFromId(shooter);
  const Platform::Entity to = EntitiesWorld::GetMobFromId(victim);
  MobData* shooterMob = from.IsNull() ? nullptr : store.GetComponentPtr<MobData>(from);
  MobData* victimMob = to.IsNull() ? nullptr : store.GetComponentPtr<MobData>(to);
  // Tested before the first write, so a false result leaves both pawns unchanged.
  if (shooterMob == nullptr || victimMob == nullptr) return false;
  // The look rotation's Euler angles: yaw about up from +z towards +x, pitch positive downwards.
  const glm::vec3 d = victimMob->Position - shooterMob->Position;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // Pawns at the same spot keep their angles. For d = (3, -4, 0), flat is 3, the yaw is 90 degrees
  // and the pitch about 53 degrees, looking down. A target straight above or below keeps the old
  // yaw, as it gives no horizontal direction.
  if (flat > 0.0f || d.y != 0.0f) {
    shooterMob->BodyAngle = flat > 0.0f ? glm::degrees(std::atan2(d.x, d.z)) : shooterMob->BodyAngle;
    shooterMob->HeadAngle = glm::degrees(-std::atan2(d.y, flat));
  }
  // One point above the 0 that Kill sets later.
  victimMob->SetHitPoints(1);
  return true;
}

bool FinalShotStage::ActivateViews(PlayerId shooter, PlayerId victim) {
  MobView* shooterView = DefaultView(EntitiesWorld::GetMobFromId(shooter));
  MobView* victimView = DefaultView(EntitiesWorld::GetMobFromId(victim));
  // Both views are found before either is switched on, so a false result changes nothing.
  if (shooterView == nullptr || victimView == nullptr) return false;
  for (MobView* view : {shooterView, victimView}) {
    view->gameObject()->SetActive(true);
    if (Platform::Animator* animator = view->Animator())
      animator->updateMode = Platform::AnimatorUpdateMode::Normal;
  }
  return true;
}

ShotFrame FinalShotStage::MakeShotFrame(PlayerId shooter, PlayerId victim) {
  const MobView* shooterView = DefaultView(EntitiesWorld::GetMobFromId(shooter));
  const Entities::ShootEntityView* weapon = shooterView != nullptr ? shooterView->ItemView() : nullptr;
  if (weapon == nullptr)
    throw Lumora::InvalidOperationException("the shooter " + shooter.ToString() + " holds no firearm view");
  // Read once: a shooter who turns afterwards does not move the origin of the frame.
  const glm::vec3 origin = weapon->ShootPoint();
  // The head in the hit-test world, where the bullet's flight ends; the view's head when the victim has no
  // actor there.
  if (Battle::Map* map = Battle::Map::Current()) {
    if (Battle::SimpleCast::HeroActor* actor = map->HitWorld().Find(victim)) {
      // Brings the actor up to date before its head is read, because the target stays fixed in the
      // frame from here on.
      actor->Update();
      return ShotFrame::Make(origin, actor->Head().Position());
    }
  }
  const MobView* victimView = DefaultView(EntitiesWorld::GetMobFromId(victim));
  if (victimView == nullptr)
    throw Lumora::InvalidOperationException("the victim " + victim.ToString() + " has no view");
  return ShotFrame::Make(origin, PawnViewAccess::HeadPosition(*victimView));
}

void FinalShotStage::OpenCamera(glm::vec3 position, glm::vec3 lookAt, float nearClip) {
  CameraController* camera = Camera();
  if (camera == nullptr) throw Lumora::InvalidOperationException("the battle has no camera controller");
  // The free state is set first, so the opening placement already happens in it.
  camera->SetFreeState();
  // With the default offsets the camera comes within about 0.1 m of the bullet in phase 2, so the
  // near plane has to be closer than that; FinalShotCamera offers 0.05.
  if (Platform::Camera* lens = camera->Camera()) lens->nearClipPlane = nearClip;
  camera->SetPositionAndLookAt(position, lookAt);
}

void FinalShotStage::Fire(PlayerId shooter, PlayerId victim, const ShotFrame& frame) {
  Platform::EntityManager& store = Store();
  const Platform::Entity source = EntitiesWorld::GetMobFromId(shooter);
  const Platform::Entity target = EntitiesWorld::GetMobFromId(victim);
  const MobData* mob = source.IsNull() ? nullptr : store.GetComponentPtr<MobData>(source);
  if (mob == nullptr)
    throw Lumora::InvalidOperationException("the shooter " + shooter.ToString() + " is gone");
  Battle::Shooting::ProjectileSpawnEvent spawn(*mob);
  spawn.SourceRay = {frame.Origin, frame.Z};
  spawn.LerpDist = BulletLerpDistance;
  // Spread, power loss and wind factor are zeroed so that none of them disturbs the flight along
  // frame.Z, the line the camera offsets are built on.
  spawn.Deviation = glm::vec2(0.0f);
  spawn.SourceEntity = source;
  spawn.ShootNumber = 0;
  spawn.PowerDecreasePerMeter = 0.0f;
  spawn.KWindSail = 0.0f;
  spawn.Wind = frame.Target;  // a final shot stops here with a head hit
  spawn.IsBot = true;
  spawn.SpawnTime = GameWorldView::LocalGame().PlayTimeSynced();
  spawn.IsFinalShot = true;
  spawn.TargetEntity = target;
  // BulletPosition polls this handle, so Fire must come before FollowBullet; with a null handle
  // the follow ends without placing the camera.
  _bullet = _world.ProjectileFactory().Create(store, GameWorldView::LocalSession(), spawn);

  const MobView* view = DefaultView(source);
  const Entities::ShootEntityView* weapon = view != nullptr ? view->ItemView() : nullptr;
  const WeaponSounds* sounds = weapon != nullptr ? weapon->GetWeaponSounds() : nullptr;
  // The bullet is already in flight here, so a missing weapon view or sound set just leaves the
  // shot silent.
  if (sounds == nullptr) return;
  const std::vector<Lumora::Audio::AudioItem>& list =
      weapon->IsWithSuppressor() ? sounds->UIShootSuppressorSfx : sounds->UIShootSfx;
  // Guards the random pick below, which needs at least one entry to index.
  if (list.empty()) return;
  _shotSound = list[static_cast<std::size_t>(
      Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(list.size())))];
  // The view cannot be null here, since the sounds were reached through it.
  _shotSound.PlayOneShot(view);
}

void FinalShotStage::Kill(PlayerId shooter, PlayerId victim, const ShotFrame& frame) {
  Platform::EntityManager& store = Store();
  const Platform::Entity shooterMob = EntitiesWorld::GetMobFromId(shooter);
  const Platform::Entity victimMob = EntitiesWorld::GetMobFromId(victim);
  // A victim without a pawn is tolerated, and the death event below is still created.
  if (MobData* mob = victimMob.IsNull() ? nullptr : store.GetComponentPtr<MobData>(victimMob))
    mob->SetHitPoints(0);
  const MobData* killer = shooterMob.IsNull() ? nullptr : store.GetComponentPtr<MobData>(shooterMob);
  Battle::Entities::MobDeathEvent death;
  death.Victim = victim;
  death.Killer = shooter;
  // Falls back to an empty item when the shooter's pawn is gone.
  death.Weapon = killer != nullptr ? killer->ItemInHand : GDI::Item{};
  death.HitPoint = frame.Target;
  // The full vector from muzzle to head, not a unit one: a shot over 30 m passes a length of 30.
  death.HitDirection = frame.Direction;
  death.KilledIn = Battle::Shooting::BodyParts::Head;
  death.FakeDeath = true;
  // The death is announced as an entity of its own that carries the filled record.
  const Platform::Entity e = store.CreateEntity(EntitiesWorld::MobDeathEventArchetype(store));
  store.SetComponentData(e, death);
}

IFollowedBody* FinalShotStage::VictimBody(PlayerId victim) {
  MobView* view = DefaultView(EntitiesWorld::GetMobFromId(victim));
  if (view == nullptr) return nullptr;
  // Reused while the view is the same, so repeated calls return the same pointer. The stage owns
  // it; a call that finds another view replaces it and invalidates the old pointer.
  if (!_body || !_body->Is(*view)) _body = std::make_unique<Body>(*view);
  return _body.get();
}

// [SECTION] The camera rig

void FinalShotStage::PlaceCamera(glm::vec3 position, glm::vec3 lookAt) {
  // Without a camera the placement is dropped, so a follow in progress does not throw from here.
  if (CameraController* camera = Camera()) camera->SetPositionAndLookAt(position, lookAt);
}

glm::vec3 FinalShotStage::CameraPosition() {
  const CameraController* camera = Camera();
  // FollowBody adds its rise to this value and hands the sum back to PlaceCamera.
  return camera != nullptr ? camera->transform()->position() : glm::vec3(0.0f);
}

std::optional<glm::vec3> FinalShotStage::BulletPosition() {
  if (_bullet.IsNull()) return std::nullopt;
  const Platform::EntityManager* store = EntitiesWorld::GetEntityManager(Session);
  const auto* projectile =
      store != nullptr ? store->GetComponentPtr<Battle::Shooting::ProjectileData>(_bullet) : nullptr;
  // No bullet, no world and no projectile record all read as none, which FollowBullet takes as the
  // end of the flight.
  return projectile != nullptr ? std::optional(projectile->Position) : std::nullopt;
}

void FinalShotStage::SetTimeScale(float scale) {
  // Acts on the same clock the camera coroutines read. At a scale of 0.001, two real seconds
  // advance game time by 2 ms.
  Platform::Clock::Default().SetTimeScale(scale);
}

}  // namespace Korvane::View::Spectator
