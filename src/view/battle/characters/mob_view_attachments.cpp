// Small components of character views; see mob_view_attachments.h.
#include "view/battle/characters/mob_view_attachments.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "battle/host/game_world.h"
#include "battle/world/player_data.h"
#include "core/entity_extensions.h"
#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "gamedata/weapon_info.h"
#include "platform/animator.h"
#include "platform/clock.h"
#include "platform/rigidbody.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "view/battle/characters/character_math.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Entities {

namespace Math = CharacterMath;
using Battle::Entities::MobData;

namespace {

// After the delay on game time; nothing when the object went meanwhile.
void DestroyAfter(Platform::GameObject* object, float seconds) {
  (void)[](Platform::ObjectRef<Platform::GameObject> target, float delay)->Platform::Task<void> {
    // The object reference and the delay come in as parameters, not captures: a coroutine keeps
    // its parameters in its own frame, while captures would die with this temporary lambda at the
    // first suspension.
    Platform::Task<void> wait = Platform::Delay(delay);
    co_await wait;
    if (Platform::GameObject* alive = target.Get()) Platform::Destroy(alive);
  }
  (Platform::ObjectRef<Platform::GameObject>(object), seconds);
}

}  // namespace

// [SECTION] Item catcher

Platform::Transform* WeaponJointSeam::Joint(ShootEntityView& weapon, EJointType type) {
  // An installed lookup answers for every joint type, the magazine included, and a null from it is
  // final: there is no falling back to MagazineJoint.
  if (GetJointByType) return GetJointByType(weapon, type);
  return type == EJointType::Magazine ? weapon.MagazineJoint() : nullptr;
}

std::int32_t AnimCurveCatchProperties::AnimCurveHash() {
  // Hashed on first use and then kept, so a later change to _animatorProperty has no effect once
  // the hash is non-zero.
  if (_animCurveHash == 0) _animCurveHash = Platform::Animator::StringToHash(_animatorProperty);
  return _animCurveHash;
}

std::int32_t AnimCurveDropProperties::AnimCurveHash() {
  if (_animCurveHash == 0) _animCurveHash = Platform::Animator::StringToHash(_animatorProperty);
  return _animCurveHash;
}

// The holder's first child is the part that moves. Its rest pose is stored in local space, so
// Release can put it back in its place however the weapon has moved since.
void AnimCurveCatchProperties::InitByWeapon(ShootEntityView& weapon) {
  Platform::Transform* holder = WeaponJointSeam::Joint(weapon, static_cast<EJointType>(_jointType));
  _jointRig = holder;
  // Cleared before the checks: an entry whose holder is missing or empty ends with no joint, and
  // the catcher's Update passes over it.
  _jointTransform = nullptr;
  if (holder == nullptr || holder->childCount() == 0) return;
  Platform::Transform* joint = holder->GetChild(0);
  _jointTransform = joint;
  _itemDefaultPosition = joint->localPosition;
  _itemDefaultRotation = joint->localRotation;
}

void AnimCurveDropProperties::InitByWeapon(ShootEntityView& weapon) {
  Platform::Transform* holder = WeaponJointSeam::Joint(weapon, static_cast<EJointType>(_jointType));
  _jointTransform = nullptr;
  if (holder == nullptr || holder->childCount() == 0) return;
  Platform::Transform* joint = holder->GetChild(0);
  _jointTransform = joint;
  // Seeds the speed measurement. Without it the first MoveUpdate would measure the jump from the
  // old stored position, at first the world origin.
  _jointPreviusPos = joint->position();
}

// Called on every frame the curve is high, but _isCatched lets only the first call through. It
// freezes the offset between hand and part at that moment by placing a helper under the hand with
// the part's pose; MoveUpdate then follows the helper.
void AnimCurveCatchProperties::Catch(Platform::Transform* leftHand, Platform::Transform* rightHand) {
  Platform::Transform* joint = _jointTransform.Get();
  if (_isCatched || joint == nullptr) return;
  Platform::Transform* grip1 = _itemStickTransform.Get();
  Platform::Transform* grip2 = _itemStickTransform2.Get();
  // With both grip points set, the part first jumps to their midpoint: grips at x 0.0 and 0.2 put
  // it at x 0.1. With one or none it is caught where it is.
  if (grip1 != nullptr && grip2 != nullptr)
    joint->SetPosition((grip1->position() + grip2->position()) * 0.5f);
  Platform::GameObject* helper = _helperObj.Get();
  // The helper is made once and reused by later catches; one that has been destroyed is replaced
  // here.
  if (helper == nullptr) {
    helper = Platform::GameObject::Create("CatchHelper", joint->gameObject()->scene());
    _helperObj = helper;
  }
  // Any value other than Right picks the left hand.
  Platform::Transform* hand =
      static_cast<HandBoneSide>(_useHand) == HandBoneSide::Right ? rightHand : leftHand;
  helper->transform().SetParent(hand, false);
  helper->transform().localPosition = glm::vec3(0.0f);
  helper->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // The world pose must be set after the parenting and the local reset, because it is what fixes
  // the helper's offset from the hand. In the other order the reset would pull the helper onto the
  // hand bone itself.
  helper->transform().SetPosition(joint->position());
  helper->transform().SetRotation(joint->rotation());
  _isCatched = true;
}

void AnimCurveCatchProperties::MoveUpdate() {
  Platform::Transform* joint = _jointTransform.Get();
  Platform::GameObject* helper = _helperObj.Get();
  if (joint == nullptr || helper == nullptr) return;
  const Platform::Transform& follower = helper->transform();
  const auto mode = static_cast<OnlyMoveBy>(_onlyMoveBy);
  // Free movement copies the whole pose, so the part turns with the hand. The single-axis modes
  // below slide the part and keep its rest rotation.
  if (mode == OnlyMoveBy::All) {
    joint->SetPosition(follower.position());
    joint->SetRotation(follower.rotation());
    return;
  }
  if (mode != OnlyMoveBy::X && mode != OnlyMoveBy::Y && mode != OnlyMoveBy::Z)
    throw Lumora::ArgumentOutOfRangeException("_onlyMoveBy");
  // The rest rotation goes back first because the axis on the next line is taken from the joint's
  // world rotation.
  joint->localRotation = _itemDefaultRotation;
  const glm::vec3 axis = joint->rotation() * (mode == OnlyMoveBy::X   ? glm::vec3(1, 0, 0)
                                              : mode == OnlyMoveBy::Y ? glm::vec3(0, 1, 0)
                                                                      : glm::vec3(0, 0, 1));
  const glm::vec3 offset = follower.position() - joint->position();
  // Only the share of the offset along the axis is applied. With X along world x, an offset of
  // (0.3, 0.1, 0) moves the part by 0.3 in x and drops the 0.1, so a bolt stays on its rail while
  // the hand wanders.
  joint->SetPosition(joint->position() + axis * glm::dot(offset, axis));
}

// The helper stays under the hand for the next catch; only the part returns to its rest pose. Does
// nothing unless a catch is in force, so it can run on every frame the curve is low.
void AnimCurveCatchProperties::Release() {
  Platform::Transform* joint = _jointTransform.Get();
  if (!_isCatched || joint == nullptr) return;
  joint->localPosition = _itemDefaultPosition;
  joint->localRotation = _itemDefaultRotation;
  _isCatched = false;
}

void AnimCurveDropProperties::Drop() {
  Platform::Transform* joint = _jointTransform.Get();
  if (_isDropped || joint == nullptr) return;
  Platform::GameObject& part = *joint->gameObject();
  // The part is hidden before it is copied, so the copy starts inactive too and its collider, body
  // and velocity are all in place before SetActive(true) lets physics see it.
  part.SetActive(false);
  Platform::GameObject* copy = Platform::Instantiate(part);
  // The copy is made without a parent, so it needs the joint's world pose; from here on it no
  // longer moves with the weapon.
  copy->transform().SetPosition(joint->position());
  copy->transform().SetRotation(joint->rotation());
  // A mesh collider already on the part is kept as it is. A new one takes the part's own mesh and
  // is made convex, the form physics engines commonly require for moving bodies.
  if (copy->GetComponent<Platform::MeshCollider>() == nullptr) {
    auto* collider = copy->AddComponent<Platform::MeshCollider>();
    if (auto* filter = copy->GetComponent<Platform::MeshFilter>()) collider->sharedMesh = filter->sharedMesh;
    collider->convex = true;
  }
  auto* body = copy->GetComponent<Platform::Rigidbody>();
  if (body == nullptr) body = copy->AddComponent<Platform::Rigidbody>();
  body->collisionDetectionMode = Platform::CollisionDetectionMode::Continuous;
  // The catcher calls Drop before MoveUpdate, so this is the speed measured up to the previous
  // frame, and the copy carries on with the motion of the hand.
  body->velocity = _jointVelocity;
  copy->SetActive(true);
  // Kept for ever, each reload would add a physics object to the level.
  DestroyAfter(copy, DroppedLifetime);
  _isDropped = true;
}

// Shows the held part again and arms the next Drop. The fallen copy is not touched and lives out
// its own time.
void AnimCurveDropProperties::TakeBack() {
  Platform::Transform* joint = _jointTransform.Get();
  if (!_isDropped || joint == nullptr) return;
  joint->gameObject()->SetActive(true);
  _isDropped = false;
}

void AnimCurveDropProperties::MoveUpdate() {
  Platform::Transform* joint = _jointTransform.Get();
  if (joint == nullptr) return;
  const float dt = Platform::Clock::Default().DeltaTime();
  // The speed is distance over frame time: 0.05 units in 0.02 seconds gives 2.5 units per second.
  // It is measured while the part is hidden as well, so the stored position never goes stale.
  const glm::vec3 position = joint->position();
  // At time scale 0 the step is 0: the last velocity stays rather than dividing by zero.
  if (dt > 0.0f) _jointVelocity = (position - _jointPreviusPos) / dt;
  // Stored even when the step is 0, so movement made while time stands still does not show up
  // later as one burst of speed.
  _jointPreviusPos = position;
}

// A weapon already assigned is set up here; otherwise Update looks for one on the view.
void MobViewAnimCurveItemCatcher::Awake() {
  _mobView = gameObject()->GetComponent<MobView>();
  if (ShootEntityView* weapon = _shootEntityView.Get()) {
    for (auto& entry : _animCurveCatchProperties) entry.InitByWeapon(*weapon);
    for (auto& entry : _animCurveDropProperties) entry.InitByWeapon(*weapon);
  }
}

void MobViewAnimCurveItemCatcher::Update() {
  MobView* view = _mobView.Get();
  // Repeats each frame until the view has a weapon in hand, and starts again if the referenced
  // weapon is destroyed.
  if (_shootEntityView.Get() == nullptr && view != nullptr) {
    if (ShootEntityView* weapon = view->ItemView()) {
      _shootEntityView = weapon;
      for (auto& entry : _animCurveCatchProperties) entry.InitByWeapon(*weapon);
    }
  }
  Platform::Animator* animator = view != nullptr ? view->Animator() : nullptr;
  if (animator == nullptr) return;
  for (auto& entry : _animCurveCatchProperties) {
    if (entry.JointTransform() == nullptr) continue;
    // The curve works as a switch: 0.5 and above holds the part, 0.49 lets it go. Catch must come
    // before MoveUpdate, which needs the helper that Catch places.
    if (animator->GetFloat(entry.AnimCurveHash()) >= 0.5f) {
      entry.Catch(_leftHandBone.Get(), _rightHandBone.Get());
      entry.MoveUpdate();
    } else {
      entry.Release();
    }
  }
  for (auto& entry : _animCurveDropProperties) {
    if (entry.JointTransform() == nullptr) continue;
    if (animator->GetFloat(entry.AnimCurveHash()) >= 0.5f) {
      entry.Drop();
    } else {
      entry.TakeBack();
    }
    // Runs in both states and after the switch, keeping the speed up to date for the next Drop.
    entry.MoveUpdate();
  }
}

// [SECTION] Shooting-range fan

void MobViewShootRange::Awake() {
  _mobView = gameObject()->GetComponent<MobView>();
}

void MobViewShootRange::Update() {
  MobView* view = _mobView.Get();
  if (view == nullptr || view->Entity().IsNull()) return;
  // Asked again each frame until the mob's player data can be read; once the player proves to be
  // local, the lookup is not repeated.
  if (!_isLocal) {
    Battle::PlayerData player;
    if (ECS::EntityExtensions::TryGetComponent(Battle::EntitiesWorld::GetPlayerFromMob(view->Entity()),
                                               player)) {
      if (player.IsLocal()) {
        _isLocal = true;
      } else {
        SetEnabled(false);
        // The skin turns every renderer of the view on and off with its visibility; another player's fan
        // object goes for good so that it cannot come back with it.
        Platform::MeshRenderer* renderer = _renderer.Get();
        // A renderer on the view's own object is spared here and merely disabled below, since
        // switching that object off would take the whole character with it.
        if (renderer != nullptr && renderer->gameObject() != gameObject())
          renderer->gameObject()->SetActive(false);
      }
    }
  }
  // Reached in the same call that disabled the component above, so another player's fan is hidden
  // at once.
  if (!enabled()) {
    if (Platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(false);
    return;
  }
  const GDI::Item item = view->ItemInHand();
  // The same item type keeps the present mesh. An empty hand never passes this test, so the steps
  // below run each frame until an item arrives.
  if (_itemInHand.Type() != GDI::EntityType() && _itemInHand.Type() == item.Type()) return;
  _itemInHand = item;
  // The info is read only for a type that is set and exists. The cast gives null for items that
  // are not shooting items, and no fan is built for those.
  _itemInfo = item.Type() != GDI::EntityType() && item.Type().Exists()
                  ? dynamic_cast<const GDI::ShootTypeInfo*>(item.Type().Info())
                  : nullptr;
  if (_itemInfo != nullptr) ReGenerateShootRangeMesh();
}

void MobViewShootRange::ReGenerateShootRangeMesh() {
  if (_itemInfo == nullptr) return;
  const float alpha = static_cast<float>(_itemInfo->ShootRangeAngle);
  const float nearDistance = _itemInfo->ShootRangeNear;
  const float farDistance = _itemInfo->ShootRangeFar;
  // Turns the forward direction about the vertical axis; positive degrees lean towards +x.
  auto turned = [](float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
  };
  // The fan is three equal sectors. For an angle of 60 the edges lie at 10 and 30 degrees, and the
  // mirrored ones at -10 and -30, so each sector spans 20. The far edge is three straight chords,
  // not a true arc.
  const glm::vec3 d1 = turned(alpha / 6.0f), d2 = turned(alpha / 2.0f);
  const glm::vec3 m1(-d1.x, d1.y, d1.z), m2(-d2.x, d2.y, d2.z);
  if (!_mesh) _mesh = std::make_shared<Platform::Mesh>();
  _mesh->name = "ShootRange";
  // Vertices run from -x to +x in near and far pairs: even indices are near, odd ones far. The
  // triangle list depends on this order.
  _mesh->vertices = {m2 * nearDistance, m2 * farDistance, m1 * nearDistance, m1 * farDistance,
                     d1 * nearDistance, d1 * farDistance, d2 * nearDistance, d2 * farDistance};
  // Two triangles per sector, all wound the same way, so back-face culling treats the whole fan
  // alike. The first sector uses vertices 0 to 3, the next 2 to 5, the last 4 to 7.
  _mesh->triangles = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
  _mesh->RecalculateBounds();
  Platform::MeshRenderer* renderer = _renderer.Get();
  if (renderer == nullptr) return;
  auto* filter = renderer->gameObject()->GetComponent<Platform::MeshFilter>();
  if (filter == nullptr) filter = renderer->gameObject()->AddComponent<Platform::MeshFilter>();
  // Later calls refill the same mesh object, so the filter goes on pointing at the current fan.
  filter->sharedMesh = _mesh;
  renderer->SetEnabled(true);
  if (auto material = renderer->material()) material->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
}

// [SECTION] Blob shadow

void Shadow::SetScale(float min, float max) {
  _min = min;
  _max = max;
  ApplyScale(false);
}

void Shadow::ApplyScale(bool child) {
  // The flag picks the smaller of the two stored sizes; SetScale applies the larger one.
  const float s = child ? _min : _max;
  Platform::Transform* self = transform();
  // Touches at most the first four children. Odd ones come out 5 percent larger: a size of 2 gives
  // 2, 2.1, 2, 2.1.
  for (int i = 0; i < std::min(4, self->childCount()); ++i)
    self->GetChild(i)->localScale = glm::vec3(i % 2 == 0 ? s : s * 1.05f);
}

void Shadow::LateUpdate() {
  UpdateCore();
}

// Places the shadow on the whole-number floor level under the followed transform and shrinks it as
// that transform rises above the level. An explicitly set parent wins over the hierarchy parent;
// with neither, nothing is moved.
void Shadow::UpdateCore() {
  Platform::Transform* self = transform();
  Platform::Transform* parent = _parent.Get();
  if (parent == nullptr) parent = self->parent();
  if (parent == nullptr) return;
  const glm::vec3 at = parent->position();
  const float diff = at.y - _offset;
  // Kept in one byte: levels outside 0..255 saturate instead of wrapping.
  const float raw = std::trunc(diff + 0.002f);
  // The 0.002 added above absorbs small height errors: 2.999 still counts as level 3. Heights
  // below zero give level 0, and so does NaN or infinity, whose conversion to an integer would be
  // undefined.
  const auto level = static_cast<std::uint8_t>(std::isfinite(raw) ? std::clamp(raw, 0.0f, 255.0f) : 0.0f);
  // On a step down to a lower level the shadow collapses to nothing and grows again there, instead
  // of jumping to the new floor at its old size.
  if (level < _lastShadowPos) self->localScale = glm::vec3(0.0f);
  _lastShadowPos = level;
  self->SetPosition({at.x, static_cast<float>(level) - 0.5f, at.z});
  // With _scale 1, standing on the level gives 1.2 - 0.2 = 1, half a unit up gives 0.4, and from
  // about 0.83 up the target is 0. _scale must not be negative, or the clamp limits would be
  // reversed.
  _scaleTarget = std::clamp(_scale * ((static_cast<float>(level) - diff + 1.0f) * 1.2f - 0.2f), 0.0f, _scale);
  // Only x is smoothed and then reused for z. The velocity has to persist between frames, as the
  // damping carries on from it.
  const float x = Math::SmoothDamp(self->localScale.x, _scaleTarget, _scaleVelocity, 0.1f,
                                   Platform::Clock::Default().DeltaTime());
  self->localScale = {x, 1.0f, x};
  // A fixed world rotation keeps the shadow flat and unturned whatever its parent does.
  self->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// [SECTION] Bounds extender

namespace {
// Meshes already grown: the change is to the shared mesh, so each grows once.
std::set<const Platform::Mesh*>& GrownMeshes() {
  static std::set<const Platform::Mesh*> grown;
  return grown;
}
}  // namespace

void BoundsExtender::Internal::ResetForTests() {
  // Forgets which meshes were grown but does not shrink them.
  GrownMeshes().clear();
}

void BoundsExtender::Awake() {
  auto* filter = gameObject()->GetComponent<Platform::MeshFilter>();
  if (filter == nullptr || !filter->sharedMesh) return;
  const std::shared_ptr<Platform::Mesh>& mesh = filter->sharedMesh;
  // insert reports false for a mesh already in the set. Without this, each further object sharing
  // the mesh would add another Growth to the same bounds.
  if (!GrownMeshes().insert(mesh.get()).second) return;
  // Must come before Expand, so that the world is handed the mesh with its bounds still ungrown.
  if (Battle::GameWorld* world = Battle::GameWorld::Current()) world->RememberMeshBounds(mesh);
  mesh->bounds.Expand(Growth);
}

void AnimCurveCatchProperties::Describe(Platform::ClassBuilder<AnimCurveCatchProperties>& c) {
  // Only the authored settings are registered. The joint, helper, rest pose and caught flag are
  // run-time state that InitByWeapon and Catch fill in.
  c.Name("Korvane.View.Entities.AnimCurveCatchProperties")
      .Field("_animatorProperty", &AnimCurveCatchProperties::_animatorProperty)
      .Field("_jointType", &AnimCurveCatchProperties::_jointType)
      .Field("_useHand", &AnimCurveCatchProperties::_useHand)
      .Field("_onlyMoveBy", &AnimCurveCatchProperties::_onlyMoveBy)
      .Field("_itemStickTransform", &AnimCurveCatchProperties::_itemStickTransform)
      .Field("_itemStickTransform2", &AnimCurveCatchProperties::_itemStickTransform2);
}

void AnimCurveDropProperties::Describe(Platform::ClassBuilder<AnimCurveDropProperties>& c) {
  c.Name("Korvane.View.Entities.AnimCurveDropProperties")
      .Field("_animatorProperty", &AnimCurveDropProperties::_animatorProperty)
      .Field("_jointType", &AnimCurveDropProperties::_jointType);
}

void MobViewAnimCurveItemCatcher::Describe(Platform::ClassBuilder<MobViewAnimCurveItemCatcher>& c) {
  c.Name("Korvane.View.Entities.MobViewAnimCurveItemCatcher")
      .Field("_leftHandBone", &MobViewAnimCurveItemCatcher::_leftHandBone)
      .Field("_rightHandBone", &MobViewAnimCurveItemCatcher::_rightHandBone)
      .Field("_shootEntityView", &MobViewAnimCurveItemCatcher::_shootEntityView)
      .Field("_animCurveCatchProperties", &MobViewAnimCurveItemCatcher::_animCurveCatchProperties)
      .Field("_animCurveDropProperties", &MobViewAnimCurveItemCatcher::_animCurveDropProperties);
}

void MobViewShootRange::Describe(Platform::ClassBuilder<MobViewShootRange>& c) {
  c.Name("Korvane.View.Entities.MobViewShootRange").Field("_renderer", &MobViewShootRange::_renderer);
}

void Shadow::Describe(Platform::ClassBuilder<Shadow>& c) {
  c.Name("Korvane.View.Entities.Shadow")
      .Field("_parent", &Shadow::_parent)
      .Field("_scale", &Shadow::_scale)
      .Field("_offset", &Shadow::_offset);
}

void BoundsExtender::Describe(Platform::ClassBuilder<BoundsExtender>& c) {
  c.Name("Korvane.View.Entities.BoundsExtender");
}

}  // namespace Korvane::View::Entities

namespace Korvane::View {

void HandViewMover::MoveJob::Describe(Platform::ClassBuilder<MoveJob>& c) {
  c.Name("Korvane.View.HandViewMover.MoveJob")
      .Field("What", &MoveJob::What)
      .Field("NewParent", &MoveJob::NewParent);
}

void HandViewMover::Describe(Platform::ClassBuilder<HandViewMover>& c) {
  c.Name("Korvane.View.HandViewMover").Field("_moves", &HandViewMover::_moves);
}

void PeekRotation::Describe(Platform::ClassBuilder<PeekRotation>& c) {
  c.Name("Korvane.View.PeekRotation").Field("_source", &PeekRotation::_source);
}

void OverrideFrustrumCulling::Describe(Platform::ClassBuilder<OverrideFrustrumCulling>& c) {
  c.Name("Korvane.View.OverrideFrustrumCulling").Field("NewFov", &OverrideFrustrumCulling::NewFov);
}

// [SECTION] Hand re-parenting and peek roll

namespace {
// The engine's path search below a transform: "a/b" names a child "a" and its child "b".
Platform::Transform* FindPath(Platform::Transform& from, std::string_view path) {
  // Takes one name per round: for "a/b" it steps to child "a", leaves "b" as the path, then steps
  // to its child "b". A name that is not found gives null, and an empty path gives the starting
  // transform.
  Platform::Transform* at = &from;
  while (!path.empty() && at != nullptr) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Platform::Transform* next = nullptr;
    for (Platform::Transform* child : at->Children()) {
      // The first child with the name wins and there is no going back: if two children are called
      // "a" and only the second has a "b", "a/b" is not found.
      if (child->gameObject()->name == name) {
        next = child;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}
}  // namespace

void HandViewMover::Move() {
  for (MoveJob& job : _moves) {
    Platform::Transform* what = job.What.Get();
    if (what == nullptr || job.NewParent.empty()) continue;
    // Climbs from the mover's parent, so the nearest ancestor under which the whole path resolves
    // is used. If none matches, the part stays where it is.
    for (Platform::Transform* ancestor = transform()->parent(); ancestor != nullptr;
         ancestor = ancestor->parent()) {
      if (Platform::Transform* found = FindPath(*ancestor, job.NewParent)) {
        // Passing true keeps the part's world pose, so it does not jump when it changes parent.
        what->SetParent(found, true);
        break;
      }
    }
  }
}

void HandViewMover::OnEnable() {
  Move();
}

// Parts come back under the mover itself, whatever their parent was before Move. Left in the hand
// skeleton, they would not be hidden along with this object.
void HandViewMover::OnDisable() {
  for (MoveJob& job : _moves) {
    if (Platform::Transform* what = job.What.Get()) what->SetParent(transform(), true);
  }
}

void PeekRotation::LateUpdate() {
  Platform::Transform* source = _source.Get();
  if (source == nullptr) return;
  // The source's pitch becomes a roll about this transform's own z axis: an x of 170 gives a roll
  // of 10 degrees. The roll is multiplied onto the current local rotation, so it builds up unless
  // something else rewrites that rotation between frames.
  const float x = Entities::CharacterMath::ToEuler(source->localRotation).x;
  transform()->localRotation =
      transform()->localRotation * glm::angleAxis(glm::radians(180.0f - x), glm::vec3(0.0f, 0.0f, 1.0f));
  // Cleared only after it has been read, so the source no longer shows the pitch that was turned
  // into roll.
  source->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// [SECTION] Culling field of view

void OverrideFrustrumCulling::Start() {
  _myCamera = gameObject()->GetComponent<Platform::Camera>();
  // Drops any earlier handler first, so there is at most one registered.
  Unregister();
  // The handler captures an object reference rather than this, so a call that comes after the
  // component is gone finds null and returns.
  Platform::ObjectRef<OverrideFrustrumCulling> self(this);
  _handler = Platform::BeginCameraRendering::Add([self](Platform::Camera& camera) {
    OverrideFrustrumCulling* culling = self.Get();
    // The event reports every camera that renders; all but the one on this object are ignored.
    if (culling == nullptr || culling->_myCamera.Get() != &camera) return;
    // Only the angle differs from the camera's own view, as aspect and clip planes are the
    // camera's. NewFov is read on each render, so a change takes effect at the next one.
    const glm::mat4 projection = glm::perspective(glm::radians(culling->NewFov), camera.PixelAspect(),
                                                  camera.nearClipPlane, camera.farClipPlane);
    // View first, then projection: the matrix takes world points to clip space. Only culling uses
    // it, so the picture keeps its normal field of view.
    camera.SetCullingMatrix(projection * camera.worldToCameraMatrix());
  });
}

void OverrideFrustrumCulling::Unregister() {
  // Zero means no handler, which makes a second call harmless, as when OnDestroy follows
  // OnDisable.
  if (_handler != 0) Platform::BeginCameraRendering::Remove(_handler);
  _handler = 0;
}

void OverrideFrustrumCulling::OnDisable() {
  if (Platform::Camera* camera = _myCamera.Get()) camera->ResetCullingMatrix();
  // A handler left registered would set the matrix again on the next frame.
  Unregister();
}

void OverrideFrustrumCulling::OnDestroy() {
  Unregister();
}

}  // namespace Korvane::View

namespace Korvane::View::Spectator {

// [SECTION] Medkit effect

void CharacterFX::Describe(Platform::ClassBuilder<CharacterFX>& c) {
  c.Name("Korvane.View.Spectator.CharacterFX")
      .Field("_healFXTemplate", &CharacterFX::_healFXTemplate)
      .Field("_repairFXTemplate", &CharacterFX::_repairFXTemplate);
}

void EnemyHighlighter::Describe(Platform::ClassBuilder<EnemyHighlighter>& c) {
  c.Name("Korvane.View.Spectator.EnemyHighlighter")
      .Field("_playerController", &EnemyHighlighter::_playerController);
}

void CharacterFX::Awake() {
  // The search starts at this object and goes up, so the nearest controller wins. With none,
  // Update keeps the effect off.
  for (Platform::Transform* t = transform(); t != nullptr; t = t->parent()) {
    if (auto* controller = t->gameObject()->GetComponent<PlayerController>()) {
      _pc = controller;
      break;
    }
  }
}

void CharacterFX::Update() {
  bool on = false;
  if (PlayerController* controller = _pc.Get()) {
    Battle::Entities::MobData mob;
    // The order matters: the pawn is tested for null before its data is read, and the buff is
    // looked at only if that read succeeded. Any failure counts as off.
    on = !controller->Pawn().IsNull() && ECS::EntityExtensions::TryGetComponent(controller->Pawn(), mob) &&
         mob.Stats.ActiveDefenceConsumable() == GDI::Perks::BuffKind::Medkit;
  }
  SetMedikitState(on);
}

Platform::ParticleSystem* CharacterFX::GetFX(Platform::ParticleSystem* fxTemplate,
                                             Platform::ObjectRef<Platform::ParticleSystem>& slot) {
  // An existing instance is returned before the template is looked at, so the template is needed
  // only for the first request.
  if (Platform::ParticleSystem* made = slot.Get()) return made;
  if (fxTemplate == nullptr) return nullptr;
  Platform::GameObject* copy = Platform::Instantiate(*fxTemplate->gameObject(), transform());
  // Templates sit inactive on the rig; the instance is the one shown.
  copy->SetActive(true);
  slot = copy->GetComponent<Platform::ParticleSystem>();
  return slot.Get();
}

void CharacterFX::SetMedikitState(bool state) {
  // Update calls this every frame; acting only on a change keeps Play from being called again
  // while the effect is already on.
  if (state == _isHealfxEnabled) return;
  Platform::ParticleSystem* fx = GetFX(_healFXTemplate.Get(), _healFX);
  if (state) {
    if (fx != nullptr) fx->Play(true);
  } else if (fx != nullptr) {
    fx->Stop(true);
  }
  // Recorded even when there is no effect to play, so a missing template is not tried again until
  // the state next changes.
  _isHealfxEnabled = state;
}

}  // namespace Korvane::View::Spectator

namespace Korvane::View::UI {

// [SECTION] Facing labels

void FaceCamera::Describe(Platform::ClassBuilder<FaceCamera>& c) {
  c.Name("Korvane.View.UI.FaceCamera")
      .Field("Inverted", &FaceCamera::Inverted)
      .Field("FaceCameraPlane", &FaceCamera::FaceCameraPlane);
}

void FaceCamera::FindCamera() {
  Platform::Camera* camera = Platform::Camera::main(Platform::SceneManager::Main());
  _camera = camera;
  _cameraTransform = camera != nullptr ? camera->transform() : nullptr;
  // Uses unscaled time, so the search goes on while the game is paused. A look at 12.0 seconds
  // allows the next one at 13.0.
  _nextCameraLookup = Platform::Clock::Default().UnscaledTime() + CameraLookupInterval;
}

void FaceCamera::Start() {
  FindCamera();
}

void FaceCamera::LateUpdate() {
  // A label made before the battle camera (or after its camera went) looks again now and then rather
  // than staying unturned for its whole life.
  if (_camera.Get() == nullptr && Platform::Clock::Default().UnscaledTime() >= _nextCameraLookup) FindCamera();
  Platform::Transform* eye = _cameraTransform.Get();
  if (_camera.Get() == nullptr || eye == nullptr) return;
  const glm::vec3 own = transform()->position();
  glm::vec3 target = eye->position();
  // In plane mode the target is the label's own position dropped onto the camera's plane, so
  // labels stand parallel to the screen instead of each turning towards the eye. With the camera
  // at the origin facing +z, a label at (3, 0, 10) aims at (3, 0, 0).
  if (FaceCameraPlane) {
    const glm::vec3 normal = eye->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    target = own - normal * glm::dot(own - eye->position(), normal);
  }
  // Mirrors the target through the label: from z 5, a target at z 0 becomes z 10, and the label
  // looks directly away from the camera.
  if (Inverted) target = 2.0f * own - target;
  glm::quat look;
  // A target on the object itself keeps the rotation.
  if (Entities::CharacterMath::LookRotation(target - own, glm::vec3(0.0f, 1.0f, 0.0f), look))
    transform()->SetRotation(look);
}

}  // namespace Korvane::View::UI
