// Character view: binding, lookups, reading the view and the two per-frame updates (the presentation
// system's and the engine's). The reactions to single battle events are in mob_view_events.cpp.
#include "view/battle/characters/mob_view.h"

#include <algorithm>
#include <cmath>

#include "battle/world/battle_map.h"
#include "battle/world/buff_records.h"
#include "battle/world/move_data.h"
#include "battle/world/path_cache.h"
#include "battle/world/player_data.h"
#include "core/entity_extensions.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "platform/clock.h"
#include "view/battle/characters/character_math.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Entities {

using Battle::Entities::Mob;
using Battle::Entities::MobData;
using Battle::Movement::MoveData;
using BuffState = GDI::Perks::Conditional::BuffState;
using GDI::Perks::BuffKind;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace Math = CharacterMath;

namespace {

// Parameter ids, hashed once per process.
struct Ids {
  const std::int32_t MoveState = Platform::Animator::StringToHash("MoveState");
  const std::int32_t TorsoState = Platform::Animator::StringToHash("TorsoState");
  const std::int32_t TorsoStateRepeat = Platform::Animator::StringToHash("TorsoStateRepeat");
  const std::int32_t LookX = Platform::Animator::StringToHash("LookX");
  const std::int32_t ReloadMultiplier = Platform::Animator::StringToHash("ReloadMultiplier");
  const std::int32_t BoltMultiplier = Platform::Animator::StringToHash("BoltMultiplier");
  const std::int32_t DeathMultiplier = Platform::Animator::StringToHash("DeathMultiplier");
  const std::int32_t Aim = Platform::Animator::StringToHash("Aim");
  const std::int32_t AimTrigger = Platform::Animator::StringToHash("AimTrigger");
  const std::int32_t WasInCover = Platform::Animator::StringToHash("WasInCover");
  const std::int32_t IsInCover = Platform::Animator::StringToHash("IsInCover");
  const std::int32_t IsSeekCover = Platform::Animator::StringToHash("IsSeekCover");
  const std::int32_t CurrentPointType = Platform::Animator::StringToHash("CurrentPointType");
  const std::int32_t NextPointType = Platform::Animator::StringToHash("NextPointType");
  const std::int32_t LowRun = Platform::Animator::StringToHash("LowRun");
  const std::int32_t WeaponType = Platform::Animator::StringToHash("WeaponType");
  const std::int32_t CoverExitDirection = Platform::Animator::StringToHash("CoverExitDirection");
  // A state tag, not a parameter: it is compared with the tag of the animator's current state on
  // layer 0.
  const std::int32_t AimStateTag = Platform::Animator::StringToHash("AimState");
};

const Ids& Id() {
  // Built on first use, so nothing depends on the order in which static objects are initialised.
  static const Ids ids;
  return ids;
}

// The sibling markers: six objects in a fixed order, the fourth the anchor new views move to.
std::vector<Platform::ObjectRef<Platform::GameObject>>& Markers() {
  // Held as object references, so markers that were destroyed read as dead and the set can be
  // rebuilt.
  static std::vector<Platform::ObjectRef<Platform::GameObject>> markers;
  return markers;
}

Platform::Clock& Clock() {
  return Platform::Clock::Default();
}

// A random entry of the list, by reference: an item knows whether its own last play still sounds.
AudioItem* RandomEntry(std::vector<AudioItem>& list) {
  // There is no index to draw from an empty list; callers take null as silence.
  if (list.empty()) return nullptr;
  return &list[static_cast<std::size_t>(
      Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(list.size())))];
}

}  // namespace

// Empties each hook of this seam. The calls in the character view test a hook before using it, so
// after a reset the view falls back to its own values: weapon type 0 and animations at the
// simulation's pace.
void CharacterItemSeam::Internal::ResetForTests() {
  WeaponType = {};
  ReloadAnimationTime = {};
  BoltAnimationTime = {};
  Controller = {};
  InitForCharacter = {};
  ShootHappened = {};
  AimHappened = {};
  ShotAction = {};
  Scope = {};
  KillerShotMarkState = {};
  ControllerShootHappened = {};
}

// [SECTION] MobViewLink

Platform::Entity MobViewLink::Entity() const {
  // The link may outlive its view; it then answers a null entity.
  const MobView* view = _view.Get();
  return view != nullptr ? view->Entity() : Platform::Entity{};
}

void MobViewLink::Describe(Platform::ClassBuilder<MobViewLink>& c) {
  // A pointer to an inherited member has the base's type, so _bodyParts is cast to a member of
  // this class before it is registered.
  c.Name("Korvane.View.Entities.MobViewLink")
      .Base<Battle::Shooting::MobPart>()
      .Field("_bodyParts", static_cast<Battle::Shooting::BodyParts MobViewLink::*>(&MobViewLink::_bodyParts))
      .Field("_view", &MobViewLink::_view);
}

// [SECTION] Alive list and lookups

std::vector<MobView*>& MobView::AliveList() {
  // Plain pointers in the order the views were bound. A view enters in SetEntity and must leave
  // before its memory goes. The reserve spares reallocations up to AliveCapacity and is no upper
  // limit.
  static std::vector<MobView*> list = [] {
    std::vector<MobView*> made;
    made.reserve(AliveCapacity);
    return made;
  }();
  return list;
}

void MobView::Internal::ResetForTests() {
  // Only the bookkeeping is dropped: the views and marker objects themselves are not destroyed,
  // and a view that is still around is listed again by its next SetEntity.
  AliveList().clear();
  Markers().clear();
  LocalPlayerSource = {};
  PointSource = {};
}

bool MobView::Internal::IsInWhistlePool(const MobView& view, const void* bullet) {
  return std::find(view._bulletWhistlePool.begin(), view._bulletWhistlePool.end(), bullet) !=
         view._bulletWhistlePool.end();
}

void MobView::SetEntity(Platform::Entity entity) {
  // Binding to null changes the stored entity alone: the view keeps its place in the alive list
  // and its player until it is bound again or destroyed.
  _entity = entity;
  MobData mob;
  if (!entity.IsNull() && ECS::EntityExtensions::TryGetComponent(entity, mob)) {
    // Puts the view at its mob at once, so that it does not glide in from where it was created.
    // The rotation is left to Start and the per-frame update.
    transform()->SetPosition(mob.Position);
  }
  if (entity.IsNull()) return;
  // A view can be bound more than once; a second entry would make a walk over the list meet it
  // twice.
  if (std::find(AliveList().begin(), AliveList().end(), this) == AliveList().end())
    AliveList().push_back(this);
  // The owner is found from the mob through its id, and is kept because the perk sounds read their
  // data from the player, not from the mob.
  _myPlayer = Battle::EntitiesWorld::GetPlayerFromId(Battle::EntitiesWorld::GetIdFromMob(entity));
}

MobView* MobView::FindMobView(Platform::Entity pawn, ESearchType searchType) {
  // One pawn may have several views, so a view that fails the activity condition does not end the
  // walk. With a disabled view bound first and an enabled one second, Enabled passes over the
  // first and returns the second, while Any returns the first. A null pawn finds nothing.
  for (MobView* view : AliveList()) {
    if (view->_entity.IsNull() || view->_entity != pawn) continue;
    switch (searchType) {
      case ESearchType::Any:
        return view;
      case ESearchType::Enabled:
        // The object's own switch counts here, not its parents': a view under an inactive parent
        // still passes as enabled.
        if (view->gameObject()->activeSelf()) return view;
        break;
      case ESearchType::Disabled:
        if (!view->gameObject()->activeSelf()) return view;
        break;
      default:
        // An unknown search type gives up at the first view of the pawn.
        return nullptr;
    }
  }
  return nullptr;
}

MobView* MobView::FindMobView(Platform::Entity pawn, ViewVariant variant) {
  // The first view of the wanted variant is taken whether it is active or not.
  for (MobView* view : AliveList()) {
    if (view->_entity == pawn && view->Variant() == variant) return view;
  }
  return nullptr;
}

void MobView::SetSiblingForNewMobView(MobView& view) {
  auto& markers = Markers();
  // The set is used only as a whole. If a single marker has died, the survivors are destroyed and
  // all six are made again, so that two half sets of labels never stand in the scene together.
  const bool whole = markers.size() == 6 &&
                     std::all_of(markers.begin(), markers.end(), [](const auto& m) { return m.IsAlive(); });
  if (!whole) {
    for (auto& marker : markers) {
      if (Platform::GameObject* object = marker.Get()) Platform::Destroy(object);
    }
    markers.clear();
    for (const char* name :
         {"", "--- === [MOBS VIEWS] === ---", "", "", "--- ^^^ [MOBS VIEWS] ^^^ ---", ""}) {
      markers.emplace_back(Platform::GameObject::Create(name, view.gameObject()->scene()));
    }
  }
  // Index 3 is the unnamed marker just before the closing label, so a view placed at its index
  // lands between the two labels.
  Platform::GameObject* anchor = markers[3].Get();
  // Detached first, because a sibling index counts among the children of the current parent and
  // the anchor's index is one among the root objects.
  view.transform()->SetParent(nullptr);
  view.transform()->SetSiblingIndex(anchor->transform().GetSiblingIndex());
}

Platform::Entity MobView::FindLocalPlayer() {
  // A source that has been set replaces the search completely, even when it answers null.
  if (Internal::LocalPlayerSource) return Internal::LocalPlayerSource();
  for (const auto& slot : Battle::EntitiesWorld::SessionSlots(0)) {
    Battle::PlayerData data;
    // A slot may have no player yet, or a player without data; both are passed over. The result is
    // the player's entity, so callers go through GetMobFromPlayer to reach its pawn.
    if (!slot.Player.IsNull() && ECS::EntityExtensions::TryGetComponent(slot.Player, data) && data.IsLocal())
      return slot.Player;
  }
  return {};
}

std::optional<CharacterPoint> MobView::GetPoint(Battle::Movement::ShootPointId id) {
  // The replacement source gets the id unchecked, undefined ones included.
  if (Internal::PointSource) return Internal::PointSource(id);
  const Battle::Map* map = Battle::Map::Current();
  // An empty answer is normal: callers then leave the point parameters as they are and do not turn
  // the view to a cover. The point's values are copied, so a caller holds no pointer into the map.
  if (map == nullptr || id.IsUndefined()) return std::nullopt;
  const Battle::ShootPoint* point = map->GetShootPointComponent(id);
  if (point == nullptr) return std::nullopt;
  return CharacterPoint{point->Type(), point->transform()->position(), point->transform()->rotation(),
                        point->IsBalkon()};
}

// [SECTION] Reading the view

ShootEntityView* MobView::ItemView() const {
  // Null for an empty hand and also for a held grenade, which is no ShootEntityView. Code that
  // serves both kinds uses HeldWeaponView.
  return dynamic_cast<ShootEntityView*>(_itemView.Get());
}

ShootEntityViewCommon* MobView::HeldWeaponView() const {
  return dynamic_cast<ShootEntityViewCommon*>(_itemView.Get());
}

Platform::Transform* MobView::Weapon() const {
  Platform::Transform* holder = _handHolderR.Get();
  if (holder == nullptr) return nullptr;
  // An empty hand answers the holder itself, so null means only that there is no holder.
  return holder->childCount() > 0 ? holder->GetChild(0) : holder;
}

glm::vec3 MobView::Position() const {
  return transform()->position();
}

glm::quat MobView::Rotation() const {
  return transform()->rotation();
}

Platform::Bounds MobView::Bounds() const {
  const Platform::Renderer* body = _bodyRenderer.Get();
  const Platform::Renderer* head = _headRenderer.Get();
  // With one renderer its bounds are used alone, and with none the result is a default value;
  // callers who must tell the difference check the renderers first.
  if (body == nullptr) return head != nullptr ? head->bounds : Platform::Bounds{};
  Platform::Bounds bounds = body->bounds;
  if (head != nullptr) {
    // The two boxes are joined by their corners and turned back into centre and half size. A body
    // from y 0 to 2 and a head from 1.8 to 2.2 give 0 to 2.2, which is centre 1.1 and half size
    // 1.1.
    const glm::vec3 lo = glm::min(bounds.min(), head->bounds.min());
    const glm::vec3 hi = glm::max(bounds.max(), head->bounds.max());
    bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  return bounds;
}

bool MobView::IsAimAnimationPlaying() const {
  const Platform::Animator* animator = _animator.Get();
  // Asks what the animator is playing, not what the simulation wants: the Aim parameter can be set
  // some frames before the tagged state is reached.
  return animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).tagHash == Id().AimStateTag;
}

glm::vec3 MobView::GetHeadPosition(float verticalOffset) const {
  // The record is read without a check, so the view must be bound to an entity that has MobData.
  // The offset runs along the mob's own up axis, which may differ from the world's.
  const MobData mob = ECS::EntityExtensions::GetComponent<MobData>(_entity);
  return mob.GetHeadPosition() + mob.Up() * verticalOffset;
}

bool MobView::ActiveInHierarchy() const {
  return gameObject()->activeInHierarchy();
}

// [SECTION] Commands

void MobView::JumpToPosition() {
  MobData mob;
  // An unbound view, or one whose entity has no mob record, stays where it is.
  if (_entity.IsNull() || !ECS::EntityExtensions::TryGetComponent(_entity, mob)) return;
  transform()->SetPosition(mob.Position);
  transform()->SetRotation(mob.Rotation());
}

void MobView::SetScale(float scale) {
  transform()->localScale = glm::vec3(scale);
  // Only direct children get the same local scale; deeper ones keep their own.
  for (Platform::Transform* child : transform()->Children()) child->localScale = glm::vec3(scale);
}

void MobView::ResetAnimations() {
  // Clears the two state integers on the body's and the item's animator. The remembered states are
  // not touched, so the next update writes the real ones again only if they changed or a rewrite
  // is forced.
  for (Platform::Animator* animator : {_animator.Get(), _itemAnimator.Get()}) {
    if (animator == nullptr) continue;
    animator->SetInteger(Id().MoveState, 0);
    animator->SetInteger(Id().TorsoState, 0);
  }
}

void MobView::AddParticle(Platform::ParticleSystem* particles) {
  if (particles == nullptr) return;
  // The slots form a ring: once all are taken, the next system replaces the oldest entry. The
  // counter only grows, and the remainder picks the slot, so after ControlledParticlesCapacity
  // additions the next one goes to slot 0.
  _controlledParticles[_controlledParticlesNext % ControlledParticlesCapacity] = particles;
  ++_controlledParticlesNext;
}

std::size_t MobView::ControlledParticlesCount() const {
  // Systems that have been destroyed leave dead references in their slots, and these are not
  // counted.
  return static_cast<std::size_t>(std::count_if(_controlledParticles.begin(), _controlledParticles.end(),
                                                [](const auto& p) { return p.IsAlive(); }));
}

void MobView::SetWeaponTypeParameter() {
  Platform::Animator* animator = _animator.Get();
  // With an empty hand the last value stays. A hands view is left out as well.
  if (animator == nullptr || HeldWeaponView() == nullptr || _isHands) return;
  ShootEntityView* firearm = ItemView();  // a grenade has no weapon type
  // Zero is written for a grenade, not skipped; otherwise a rifle's type would remain in the
  // animator after the switch.
  animator->SetInteger(Id().WeaponType, firearm != nullptr && CharacterItemSeam::WeaponType
                                            ? CharacterItemSeam::WeaponType(*firearm)
                                            : 0);
}

void MobView::SetItemAnimatorStates(Mob::EState move, Mob::EUseState use) {
  Platform::Animator* item = _itemAnimator.Get();
  // The held item animates beside the character, so it gets the same two integers under the same
  // parameter names.
  if (item == nullptr) return;
  item->SetInteger(Id().MoveState, static_cast<std::int32_t>(move));
  item->SetInteger(Id().TorsoState, static_cast<std::int32_t>(use));
}

// [SECTION] Per-frame update of the presentation system

void MobView::PresentationUpdate(Platform::Entity entity, MobData& mob) {
  // Leaving before the states are compared keeps a change pending while the view is inactive.
  if (!ActiveInHierarchy()) return;
  const MoveData* found = FindRecord<MoveData>(entity);
  if (found == nullptr) throw Lumora::Exception("There is no such component on entity");
  // A copy keeps the movement values steady for the rest of the frame, whatever the listeners
  // raised by the state check do to the component storage.
  const MoveData move = *found;
  // Comes before the movement code because it sets _justStartedRun, which decides below whether
  // the body turns at once.
  CheckMobStateChanged(mob, move);
  Platform::Transform* self = transform();
  Platform::Transform* head = _head.Get();
  // Hands follow their mob's position and rotation on scaled time, bodies on unscaled time, so a
  // slowed clock slows only the hands' smoothing.
  const float dt = Clock().DeltaTime();
  const float realDt = Clock().UnscaledDeltaTime();

  if (_isHands) {
    // The zoom is passed on each frame, but the picture appears only when the mob is aiming and
    // the animator has reached its aim state, so it does not show while the weapon is still being
    // raised.
    if (ShootEntityViewCommon* weapon = HeldWeaponView(); weapon != nullptr && CharacterItemSeam::Scope)
      CharacterItemSeam::Scope(*weapon, mob.Zoom, mob.States.IsAim() && IsAimAnimationPlaying());
    const double now = Clock().Time();
    // Smoothing goes on for 0.15 s after the last moving frame, so that the hands settle and do
    // not jump at the stop. If movement was last seen at 10.00, they are eased until 10.15 and
    // from then on placed exactly.
    if (move.IsMoving()) _smoothEndTime = now + 0.15;
    if (now < _smoothEndTime) {
      self->SetPosition(Math::SmoothDamp(self->position(), mob.Position, _positionVelocity, 0.1f, dt));
      self->SetRotation(Lumora::Utils::Engine::TransformExtensions::QuaternionSmoothDump(
          self->rotation(), mob.Rotation(), _rotationVelocity, 0.1f, dt));
    } else {
      self->SetPosition(mob.Position);
      self->SetRotation(mob.Rotation());
    }
    // Set after the body, since a world rotation written to the head first would be carried along
    // when its parent turns.
    if (head != nullptr) head->SetRotation(mob.HeadRotation());
  } else {
    // Repeated each frame, so a changed weapon needs no event of its own to reach the animator.
    SetWeaponTypeParameter();
    if (move.IsVisible()) {
      self->SetPosition(SmoothMobPosition(mob));
      // Serves both the low run, which depends on the kind of point being run to, and the turn
      // into cover.
      const std::optional<CharacterPoint> point = GetPoint(move.ShootPointId);
      if (move.IsMoving()) {
        // False is written as well: a run to any point other than low cover has to clear a low run
        // left from before.
        bool lowRun = false;
        if (point && point->Type == Battle::Movement::ShootPoint::EType::CoverLow) {
          if (Platform::EntityManager* manager = ECS::EntityExtensions::EntityManager()) {
            const auto& paths = Battle::Movement::PathCache::Of(*manager);
            // The straight line to the path's end is tested first, squared to spare the root. The
            // remaining path length is asked only when that line is short, because a path round a
            // corner can be much longer than the line.
            const glm::vec3 toEnd = paths.GetPathEndPoint(move.PathIndex) - self->position();
            lowRun =
                glm::dot(toEnd, toEnd) < LowRunDistanceSquared &&
                paths.GetPathLength(move.PathIndex, move.SegmentIndex, move.SegmentLerp) < LowRunDistance;
          }
        }
        if (Platform::Animator* animator = _animator.Get()) animator->SetBool(Id().LowRun, lowRun);
      }
      // In cover the point's own rotation wins over the mob's, without easing. If the point cannot
      // be found, the branches below turn the view by the mob as usual.
      if (mob.States.IsInCover() && point) {
        self->SetRotation(point->Rotation);
      } else if (_justStartedRun) {
        // On the frame a run starts the body faces its way at once; easing would show the first
        // steps going sideways.
        self->SetRotation(mob.Rotation());
      } else {
        self->SetRotation(Lumora::Utils::Engine::TransformExtensions::QuaternionSmoothDump(
            self->rotation(), mob.Rotation(), _rotationVelocity, 0.1f, realDt));
      }
      if (head != nullptr)
        head->SetRotation(Lumora::Utils::Engine::TransformExtensions::QuaternionSmoothDump(
            head->rotation(), mob.HeadRotation(), _headRotVelocity, 0.1f, realDt));
    } else {
      self->SetPosition(mob.Position);
      // Clears the speed built up while visible, or the first eased frame after reappearing would
      // start with an old velocity.
      _positionVelocity = glm::vec3(0.0f);
      self->SetRotation(mob.Rotation() * mob.HeadRotation());
      if (head != nullptr) head->SetRotation(mob.HeadRotation());
    }
  }

  // While moving with the cooldown timer within 0.5 of its full value, the body takes the exact
  // rotation and the frame ends here, without look offsets, LookX or footsteps. With a cooldown of
  // 3 this holds while the timer is above 2.5. It has to follow the eased rotations above, because
  // it overrides them.
  if (move.IsMoving() && move.MoveCooldownTimer > static_cast<float>(mob.Stats.MoveCooldown()) - 0.5f) {
    self->SetRotation(mob.Rotation());
    return;
  }
  // Must follow the head rotation set above: it reads the head's pitch and adds the offsets to it.
  // In the other order that write would wipe them out.
  UpdateLookOffsets(mob);
  if (!_isHands) {
    if (Platform::Animator* animator = _animator.Get()) animator->SetFloat(Id().LookX, mob.HeadAngle);
  }
  UpdateFootsteps(mob);
}

glm::vec3 MobView::SmoothMobPosition(const MobData& mob) {
  const glm::vec3 position = transform()->position();
  const glm::vec3 offset = mob.Position - position;
  // Compares squares, so the limit is 2 units. A gap of 1.5 gives 2.25 and is eased; a gap of 2
  // gives 4 and the view jumps, as after a respawn or teleport, with the old velocity cleared.
  if (glm::dot(offset, offset) < 4.0f)
    return Math::SmoothDamp(position, mob.Position, _positionVelocity, 0.1f, Clock().UnscaledDeltaTime());
  _positionVelocity = glm::vec3(0.0f);
  return mob.Position;
}

void MobView::UpdateLookOffsets(const MobData& mob) {
  Platform::Transform* head = _head.Get();
  if (head == nullptr) return;
  const float dt = Clock().DeltaTime();
  // Taken before the local rotation is rewritten at the end; it is the only part of the old
  // rotation that is kept.
  const float pitch = Math::ToEuler(head->localRotation).x;
  // The vertical crosshair offset and the sprite and recoil offset each sink back to zero with
  // their own time, so a kick added between frames fades by itself.
  _crosshairOffset =
      Math::SmoothDamp(_crosshairOffset, 0.0f, _crosshairOffsetVelocity, _crosshairVerticalBackTime, dt);
  _spriteAndRecoilOffset = Math::SmoothDamp(_spriteAndRecoilOffset, glm::vec2(0.0f), _targetOffsetVelocity,
                                            _crosshairBackTime, dt);
  glm::vec2 shake(0.0f);
  // The character's shake grows in over about 0.3 s while aiming. Out of aim the shake target is
  // zero at once, and the smoothing of _actualOffset below keeps the head from jerking.
  if (mob.States.IsAim()) {
    _currentCharacterShake = Math::SmoothDamp(_currentCharacterShake, mob.Stats.CharacterShake(),
                                              _currentCharacterShakeVelocity, 0.3f, dt);
    const float t = static_cast<float>(Clock().RealtimeSinceStartup());
    shake = mob.Stats.GetCreatureShake(t, false) * _currentCharacterShake + mob.Stats.GetWeaponShake(t);
  }
  _shakeOffset = shake;
  // The sum of shake, recoil and crosshair offset is only a target; the head follows this smoothed
  // value.
  _actualOffset =
      Math::SmoothDamp(_actualOffset, shake + _spriteAndRecoilOffset + glm::vec2(0.0f, _crosshairOffset),
                       _actualOffsetVelocity, _crosshairSmoothTime, dt);
  const glm::vec3 up = mob.Up();
  const glm::vec3 right(1.0f, 0.0f, 0.0f);
  // The offsets become a small sideways and upward shift of a point 10 units ahead. An offset of
  // 100 shifts it by 0.1, which turns the head by about 0.57 degrees.
  const glm::vec3 direction = glm::vec3(0.0f, 0.0f, 10.0f) + right * (_actualOffset.x * 0.001f) +
                              glm::vec3(0.0f, 1.0f, 0.0f) * (_actualOffset.y * 0.001f);
  glm::quat look;
  // When no rotation can be built from the direction and the up axis, the head keeps the one it
  // has.
  if (!Math::LookRotation(direction, up, look)) return;
  glm::vec3 euler = Math::ToEuler(look);
  // The look was built from straight ahead, so the head's own pitch is added back; without it the
  // view would level out each frame.
  euler.x += pitch;
  head->localRotation = Math::FromEuler(euler);
}

void MobView::UpdateFootsteps(const MobData& mob) {
  const Mob::EState state = mob.States.MobState();
  const double now = Clock().Time();
  if (state == Mob::EState::Idle) {
    // Zero marks that no run is being timed; the next run starts its rhythm afresh.
    _footstepLastTimeHappens = 0.0;
    return;
  }
  // States other than Idle and Run make no steps but keep the timer.
  if (state != Mob::EState::Run) return;
  if (_footstepLastTimeHappens == 0.0) {
    // Dated back by 0.25 s so that the first step comes early. A run starting at 10.00 stores
    // 9.75, so the first step falls just after 10.10 and later ones more than 0.35 s apart.
    _footstepLastTimeHappens = now - 0.25;
    return;
  }
  if (now - _footstepLastTimeHappens <= 0.35) return;
  // Stored before the sound is chosen, so a step that cannot be played still uses up its interval.
  _footstepLastTimeHappens = now;
  AudioItem* step = RandomEntry(_mobViewSounds.FootstepDirts);
  Platform::AudioSource* source = _footstepsAudioSource.Get();
  if (step != nullptr && step->HasValue() && source != nullptr && !step->IsPlaying())
    step->PlaySimple(this, source);
}

void MobView::CheckMobStateChanged(const MobData& mob, const MoveData& move) {
  if (!ActiveInHierarchy()) return;
  // Cleared before the comparison, so the flag holds for one frame even if the states then stay
  // the same.
  _justStartedRun = false;
  // The packed states are compared as one value. A forced pass goes on even when they are equal,
  // so that an animator that has missed changes is written in full.
  if (!_forceInvalidateStates && mob.States.Value() == _lastStates.Value()) return;
  // Raised before the remembered states are replaced, so while listeners run the view still holds
  // the previous ones.
  OnMobStateChange.Raise(mob, move);
  const Battle::Entities::MobStates previous = _lastStates;
  _lastStates = mob.States;
  _forceInvalidateStates = false;
  const Mob::EState newMove = mob.States.MobState();
  const Mob::EUseState newUse = mob.States.UseState();
  const Ids& ids = Id();
  Platform::Animator* animator = _animator.Get();
  if (animator != nullptr) {
    // Writing an integer that is already set changes nothing for the animator, so a repeated torso
    // state, such as a second shot in a row, is signalled by a trigger. The test must come before
    // the write below, after which the two would always be equal.
    if (animator->GetInteger(ids.TorsoState) == static_cast<std::int32_t>(newUse)) {
      animator->SetTrigger(ids.TorsoStateRepeat);
      if (Platform::Animator* item = _itemAnimator.Get()) item->SetTrigger(ids.TorsoStateRepeat);
    }
    animator->SetInteger(ids.MoveState, static_cast<std::int32_t>(newMove));
    animator->SetInteger(ids.TorsoState, static_cast<std::int32_t>(newUse));
    if (_isHands) {
      // The old value is read before it is overwritten; the trigger fires only when aiming begins
      // or ends.
      const bool wasAim = animator->GetBool(ids.Aim);
      animator->SetBool(ids.Aim, mob.States.IsAim());
      if (wasAim != mob.States.IsAim()) animator->SetTrigger(ids.AimTrigger);
    } else {
      // The order matters: the old IsInCover moves to WasInCover before the new value is written.
      // On entering cover this gives WasInCover false and IsInCover true; the other way round both
      // would be true.
      animator->SetBool(ids.WasInCover, animator->GetBool(ids.IsInCover));
      animator->SetBool(ids.IsInCover, mob.States.IsInCover());
      animator->SetBool(ids.IsSeekCover, mob.States.IsSeekingCover());
    }
  }
  if (!_isHands) {
    const std::optional<CharacterPoint> point = GetPoint(move.ShootPointId);
    const Mob::EState before = previous.MobState();
    if (before == Mob::EState::Idle && newMove == Mob::EState::Run) {
      // Set even without an animator or a known point, since the rotation of the body depends on
      // it.
      _justStartedRun = true;
      if (animator != nullptr && point) {
        // At a start the point in the move record is already the destination, so only
        // NextPointType is written and CurrentPointType keeps the point being left.
        animator->SetInteger(ids.NextPointType, static_cast<std::int32_t>(point->Type));
        int exit = 0;
        if (Platform::EntityManager* manager = ECS::EntityExtensions::EntityManager()) {
          const auto segment =
              Battle::Movement::PathCache::Of(*manager).GetPathSegment(move.PathIndex, move.SegmentIndex);
          // The exit angle is asked for the direction in which the segment is run. A positive
          // angle gives 1; zero, a negative angle or a missing segment gives 0.
          if (segment.Segment != nullptr &&
              segment.Segment->GetSegmentPointExitAngle(segment.Reversed) > 0.0f)
            exit = 1;
        }
        animator->SetInteger(ids.CoverExitDirection, exit);
      }
    } else if (before == Mob::EState::Run && newMove == Mob::EState::Idle) {
      // The run has ended at its destination, so the point is now the current one. NextPointType
      // needs no write, having been set at the start.
      if (animator != nullptr && point)
        animator->SetInteger(ids.CurrentPointType, static_cast<std::int32_t>(point->Type));
    } else if (animator != nullptr && point) {
      // For other changes, a forced rewrite among them, both parameters get the same point, which
      // leaves no stale type from an earlier run.
      animator->SetInteger(ids.CurrentPointType, static_cast<std::int32_t>(point->Type));
      animator->SetInteger(ids.NextPointType, static_cast<std::int32_t>(point->Type));
    }
  }
  ShootEntityView* weapon = ItemView();
  if (animator != nullptr && newUse == Mob::EUseState::Reload) {
    // A reload time of 0 gets the bolt's guard: a multiplier of 0 / 0 would freeze the animation.
    const float t = mob.Stats.ReloadTime() > 0 ? mob.Stats.ReloadTime() / 1000.0f : 1.0f;
    float animation = weapon != nullptr && CharacterItemSeam::ReloadAnimationTime
                          ? CharacterItemSeam::ReloadAnimationTime(*weapon)
                          : t;
    // A weapon authored without a reload animation length (0, the default) plays at the simulation's
    // pace: a multiplier of 0 would freeze the reload.
    if (!(animation > 0.0f) || !std::isfinite(animation)) animation = t;
    // An animation of 3 s for a reload of 2000 ms gives 3 / 2 = 1.5, so it plays faster and ends
    // with the simulated reload. Without a firearm view or its hook the multiplier is 1.
    animator->SetFloat(ids.ReloadMultiplier, animation / t);
  }
  if (animator != nullptr && newUse == Mob::EUseState::BoltAction) {
    // A bolt time of 0 counts as 1000 ms, which keeps the division below valid.
    const float t = (mob.Stats.BoltTime() > 0 ? mob.Stats.BoltTime() : 1000) / 1000.0f;
    float animation = weapon != nullptr && CharacterItemSeam::BoltAnimationTime
                          ? CharacterItemSeam::BoltAnimationTime(*weapon)
                          : t;
    // The negated comparison also catches NaN, and the second test catches infinity. An animation
    // of 0.6 s for a bolt time of 1200 ms gives 0.5.
    if (!(animation > 0.0f) || !std::isfinite(animation)) animation = t;
    animator->SetFloat(ids.BoltMultiplier, animation / t);
  }
  // Outside the animator checks, so the held item follows the states even if the character has no
  // animator.
  SetItemAnimatorStates(newMove, newUse);
}

// [SECTION] Engine callbacks

void MobView::Awake() {
  Debug::Log(Modules::Battle, "[MobView] - Awake: " + gameObject()->name);
  const auto animators = gameObject()->GetComponentsInChildren<Platform::Animator>(true);
  // The first animator found on the object or below it drives the character. Without one the view
  // still moves, and animator writes are skipped.
  if (!animators.empty()) _animator = animators.front();
}

void MobView::Start() {
  MobData mob;
  if (_entity.IsNull() || !ECS::EntityExtensions::TryGetComponent(_entity, mob)) return;
  // Adds the rotation, which SetEntity does not set, and takes the position again in case the mob
  // moved between binding and the first frame.
  transform()->SetPosition(mob.Position);
  transform()->SetRotation(mob.Rotation());
}

void MobView::OnEnable() {
  // Updates are skipped while the view is inactive, so the states are written afresh whether or
  // not they differ from the remembered ones.
  _forceInvalidateStates = true;
  if (!IsLocalPlayerView()) return;
  // Takes over the perk's present state without a sound; otherwise a perk already active when the
  // view is enabled would be announced as if it had just begun.
  Battle::Buffs::ActivePerksData perks;
  Battle::Buffs::ActivePerkData perk;
  if (ECS::EntityExtensions::TryGetComponent(_myPlayer, perks) && perks.TryGetActivePerk(perk))
    _currentActiveBuffState = perk.Buff.State;
}

void MobView::Update() {
  if (!ActiveInHierarchy()) return;
  // The local player may join after this view was made, so it is looked for each frame until
  // found. Finding it forces one full rewrite of the states.
  if (_localPlayer.IsNull() && !_entity.IsNull()) {
    const Platform::Entity local = FindLocalPlayer();
    if (!local.IsNull()) {
      _localPlayer = local;
      _forceInvalidateStates = true;
    }
  }
  if (!_localPlayer.IsNull() && !_entity.IsNull()) {
    if (Platform::Component* mark = _killerShotMark.Get();
        mark != nullptr && CharacterItemSeam::KillerShotMarkState) {
      MobData local;
      // The mark depends on the local player's perk, not on this mob's. If the local player has no
      // pawn, the answer is false and the mark is hidden.
      const bool deadly = ECS::EntityExtensions::TryGetComponent(
                              Battle::EntitiesWorld::GetMobFromPlayer(_localPlayer), local) &&
                          local.Stats.ActivePerk() == BuffKind::Active_DeadlyShot;
      CharacterItemSeam::KillerShotMarkState(*mark, deadly);
    }
  }
  // The death animation's speed is read from a curve by its own progress on layer 2, so it is set
  // again each frame while the mob is dying.
  if (_isDying && !_isHands) {
    if (Platform::Animator* animator = _animator.Get())
      animator->SetFloat(Id().DeathMultiplier,
                         _deathAnimSpeed.Evaluate(animator->GetCurrentAnimatorStateInfo(2).normalizedTime));
  }
  if (_isHands) UpdateRecoil();
  UpdateReadyShout();
  UpdateActivePerksSounds();
}

void MobView::UpdateRecoil() {
  const float realDt = Clock().UnscaledDeltaTime();
  // Recoil sinks back to rest on unscaled time: the translation towards zero and the rotation
  // towards identity.
  _recoilTranslationOffset = Math::SmoothDamp(_recoilTranslationOffset, glm::vec3(0.0f),
                                              _recoilTranslationVelocity, _recoilTime, realDt);
  _recoilRotationOffset = Lumora::Utils::Engine::TransformExtensions::QuaternionSmoothDump(
      _recoilRotationOffset, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), _recoilRotationVelocity, _recoilTime, realDt);
  if (Platform::Transform* head = _head.Get()) {
    head->localPosition = _recoilTranslationOffset;
    // The position is replaced, but the rotation is multiplied onto the present one. This relies
    // on the presentation update setting the head's rotation anew; otherwise the recoil would add
    // up from frame to frame.
    head->localRotation = head->localRotation * _recoilRotationOffset;
  }
}

void MobView::UpdateReadyShout() {
  if (_entity.IsNull() || _localPlayer.IsNull()) return;
  const MobData* own = FindRecord<MobData>(_entity);
  const MobData* local = FindRecord<MobData>(Battle::EntitiesWorld::GetMobFromPlayer(_localPlayer));
  // Only mobs of another team than the local player's shout.
  if (own == nullptr || local == nullptr || own->TeamId == local->TeamId) return;
  const bool running = own->States.MobState() == Mob::EState::Run;
  // The shout belongs to the moment a run ends: running last frame and not running now. A mob that
  // keeps standing stays silent.
  if (_isMoving && !running) {
    if (AudioItem* shout = RandomEntry(_mobViewSounds.ReadyShout)) PlayShoutSimple(*shout);
  }
  _isMoving = running;
}

void MobView::UpdateActivePerksSounds() {
  // Perk sounds are heard only from the local player's own view.
  if (!IsLocalPlayerView()) return;
  Battle::Buffs::ActivePerksData perks;
  Battle::Buffs::ActivePerkData perk;
  // Without an active perk the remembered state stays as it was.
  if (!ECS::EntityExtensions::TryGetComponent(_myPlayer, perks) || !perks.TryGetActivePerk(perk)) return;
  const BuffState now = perk.Buff.State;
  // Compared with the state of the last frame, so a perk that stays active for many frames sounds
  // once, when it becomes active.
  if (_currentActiveBuffState != BuffState::Active && now == BuffState::Active) {
    PlayShoutSimple(perk.Kind == BuffKind::Active_Concentration ? _mobViewSounds.Concentration
                    : perk.Kind == BuffKind::Active_HoldBreath  ? _mobViewSounds.HoldBreathEnter
                                                                : _mobViewSounds.OtherAbility);
  }
  // Only holding the breath has a sound for its end; other perks finish silently.
  if (now == BuffState::Finish && _currentActiveBuffState != BuffState::Finish &&
      perk.Kind == BuffKind::Active_HoldBreath)
    PlayShoutSimple(_mobViewSounds.HoldBreathExit);
  // Stored last, since both comparisons above need the previous state.
  _currentActiveBuffState = now;
}

void MobView::PlayShoutSimple(AudioItem& item) {
  Platform::AudioSource* source = _mobShoutAudioSource.Get();
  // A shout that is still sounding is not started again, so quick repeats do not cut it off.
  if (!item.HasValue() || source == nullptr || item.IsPlaying()) return;
  MobData mob;
  if (!_entity.IsNull() && ECS::EntityExtensions::TryGetComponent(_entity, mob))
    source->transform()->SetPosition(mob.GetHeadPosition());
  item.PlaySimple(this, source);
}

void MobView::PlayShoutOneShot(AudioItem& item) {
  Platform::AudioSource* source = _mobShoutAudioSource.Get();
  // Unlike PlayShoutSimple, this does not ask whether the item is still playing, and it places the
  // source by the head's transform, so it needs no mob record.
  if (!item.HasValue() || source == nullptr) return;
  if (Platform::Transform* head = _head.Get()) source->transform()->SetPosition(head->position());
  item.PlayOneShot(this, source);
}

void MobView::OnDestroy() {
  *_alive = false;
  // Leaves before the base class tears down, so lookups no longer return this view.
  LeaveAliveList();
  EntityView::OnDestroy();
}

// A view bound while never active gets no OnDestroy (it never woke), yet SetEntity listed it: it leaves
// the list here too, or the next scene's lookups would read it after its scene went.
MobView::~MobView() {
  LeaveAliveList();
}

void MobView::LeaveAliveList() {
  // Erasing a view that is not listed does nothing, so the destructor may repeat what OnDestroy
  // has done.
  std::erase(AliveList(), this);
}

// [SECTION] Catalogue

void MobViewSounds::Describe(Platform::ClassBuilder<MobViewSounds>& c) {
  // The registered names are plain strings: renaming a member in the code does not change the name
  // it is registered under.
  c.Name("Korvane.View.Entities.MobViewSounds")
      .Field("FootstepDirts", &MobViewSounds::FootstepDirts)
      .Field("BulletWhistle", &MobViewSounds::BulletWhistle)
      .Field("BulletFlesh", &MobViewSounds::BulletFlesh)
      .Field("ReadyShout", &MobViewSounds::ReadyShout)
      .Field("BulletHitShout", &MobViewSounds::BulletHitShout)
      .Field("DieShout", &MobViewSounds::DieShout)
      .Field("HoldBreathEnter", &MobViewSounds::HoldBreathEnter)
      .Field("HoldBreathExit", &MobViewSounds::HoldBreathExit)
      .Field("Concentration", &MobViewSounds::Concentration)
      .Field("OtherAbility", &MobViewSounds::OtherAbility)
      .Field("KillSomeone", &MobViewSounds::KillSomeone);
}

void MobView::Describe(Platform::ClassBuilder<MobView>& c) {
  // Registers settings and references only. Run-time state such as the entity, the animator and
  // the remembered states is left out, and is filled in by binding, waking and the updates.
  c.Name("Korvane.View.Entities.MobView")
      .Base<EntityView>()
      .Field("_head", &MobView::_head)
      .Field("_headBone", &MobView::_headBone)
      .Field("_neckBone", &MobView::_neckBone)
      .Field("_spine2Bone", &MobView::_spine2Bone)
      .Field("_pelvisBone", &MobView::_pelvisBone)
      .Field("_handHolderR", &MobView::_handHolderR)
      .Field("_killerShotMark", &MobView::_killerShotMark)
      .Field("_isHands", &MobView::_isHands)
      .Field("_bodyRenderer", &MobView::_bodyRenderer)
      .Field("_headRenderer", &MobView::_headRenderer)
      .Field("_mobViewSounds", &MobView::_mobViewSounds)
      .Field("_footstepsAudioSource", &MobView::_footstepsAudioSource)
      .Field("_bulletWhistleAudioSource", &MobView::_bulletWhistleAudioSource)
      .Field("_mobShoutAudioSource", &MobView::_mobShoutAudioSource)
      .Field("_crosshairRecoil", &MobView::_crosshairRecoil)
      .Field("_crosshairBackTime", &MobView::_crosshairBackTime)
      .Field("_crosshairVerticalBackTime", &MobView::_crosshairVerticalBackTime)
      .Field("_crosshairSmoothTime", &MobView::_crosshairSmoothTime)
      .Field("_crosshairLag", &MobView::_crosshairLag)
      .Field("_deathAnimSpeed", &MobView::_deathAnimSpeed)
      .Field("_ragdollEnableTime", &MobView::_ragdollEnableTime)
      .Field("_ragdollHeadImpulse", &MobView::_ragdollHeadImpulse)
      .Field("_ragdollChestImpulse", &MobView::_ragdollChestImpulse)
      .Field("_ragdollPelvisImpulse", &MobView::_ragdollPelvisImpulse)
      .Field("_fallBackChance", &MobView::_fallBackChance)
      .Field("_ragdollFallForwardForce", &MobView::_ragdollFallForwardForce)
      .Field("_ragdollUpForceAmount", &MobView::_ragdollUpForceAmount)
      .Field("_ragdollFallForwardTime", &MobView::_ragdollFallForwardTime)
      .Field("_ragdollBalkonEnableTime", &MobView::_ragdollBalkonEnableTime)
      .Field("_fallBackOnBalkonChance", &MobView::_fallBackOnBalkonChance)
      .Field("_ragdollBalkonFallForwardForce", &MobView::_ragdollBalkonFallForwardForce)
      .Field("_ragdollBalkonUpForceAmount", &MobView::_ragdollBalkonUpForceAmount)
      .Field("_ragdollBalkonFallForwardTime", &MobView::_ragdollBalkonFallForwardTime);
}

}  // namespace Korvane::View::Entities
