/*
 * Presents a weapon in battle: its skin, its look in the hands, and the effects, sounds and
 * projectile views of its shots. ShootHappened drives most of it: it plays flash and sound, ejects
 * the shell or leaves it pending in _haveShell, schedules the casing sound, then takes a pooled
 * projectile view and links it to the projectile entity. CockEvent and BoltLock later release a
 * pending shell. Delayed calls sit on a shared timeline under the weapon's address and a tag, and
 * must be cancelled before the weapon goes away. The typed classes at the end supply the
 * projectile templates, traces and joints.
 */
#include "view/battle/weapons/shoot_entity_view.h"

#include <exception>
#include <typeinfo>

#include "battle/host/game_world.h"
#include "core/common_game.h"
#include "core/entity_extensions.h"
#include "core/game_settings.h"
#include "framework/action_timeline.h"
#include "framework/engine_helpers.h"
#include "framework/random_manager.h"
#include "gamedata/gd_info.h"
#include "gamedata/weapon_info.h"
#include "platform/animator.h"
#include "platform/clock.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/character_view_seam.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/weapon_timeline.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::View {

void WeaponSounds::Describe(Platform::ClassBuilder<WeaponSounds>& c) {
  c.Name("Korvane.View.WeaponSounds")
      .Field("ShootSfx", &WeaponSounds::ShootSfx)
      .Field("ShootSuppressorSfx", &WeaponSounds::ShootSuppressorSfx)
      .Field("BulletCasingSfx", &WeaponSounds::BulletCasingSfx)
      .Field("BulletCasingSfxDelay", &WeaponSounds::BulletCasingSfxDelay)
      .Field("LoadBulletSfx", &WeaponSounds::LoadBulletSfx)
      .Field("WeaponEquipSfx", &WeaponSounds::WeaponEquipSfx)
      .Field("AimInSfx", &WeaponSounds::AimInSfx)
      .Field("AimOutSfx", &WeaponSounds::AimOutSfx)
      .Field("MagazineOutSfx", &WeaponSounds::MagazineOutSfx)
      .Field("MagazineInSfx", &WeaponSounds::MagazineInSfx)
      .Field("BoltLockSfx", &WeaponSounds::BoltLockSfx)
      .Field("BoltUnlockSfx", &WeaponSounds::BoltUnlockSfx)
      .Field("CockSfx", &WeaponSounds::CockSfx)
      .Field("UIShootSfx", &WeaponSounds::UIShootSfx)
      .Field("UIShootSuppressorSfx", &WeaponSounds::UIShootSuppressorSfx);
}

}  // namespace Korvane::View

namespace Korvane::View::Entities {

using Battle::Shooting::ProjectileSpawnEvent;
using Battle::Shooting::ProjectileViewComponent;
using Lumora::Audio::AudioItem;

namespace {

// Identities of the two delayed calls on the shared timeline (cancelled by key and tag).
constexpr int CasingTag = 0;
// The tags are passed by address, so the two calls of one weapon stay apart although both
// constants hold 0.
constexpr int ShellTag = 0;

// The weapon whose final shot asks the bullet pool for a view; set only during that call (main thread).
const ShootEntityViewCommon* finalShotShooter = nullptr;

// Gives null both for a type without info and for one whose info is not of the shooting kind, so
// callers have to check the result.
const GDI::ShootTypeInfo* ShootInfo(GDI::EntityType type) {
  return dynamic_cast<const GDI::ShootTypeInfo*>(type.Info());
}

}  // namespace

// [SECTION] Properties

ShootEntityViewCommon::~ShootEntityViewCommon() = default;

// Falls back to the weapon's own position, so a shot has an origin even when no shoot point is
// set.
glm::vec3 ShootEntityViewCommon::ShootPoint() const {
  const Platform::Transform* point = _shootPoint.Get();
  return point != nullptr ? point->position() : transform()->position();
}

bool ShootEntityViewCommon::IsWithSuppressor() const {
  const GDI::ShootTypeInfo* info = ShootInfo(EntityType());
  if (info == nullptr) return false;
  const std::uint8_t level = _weaponData.BarrelLevel();
  // Outside the list there is no suppressor (the table has one entry per level).
  if (level >= info->SuppressorUpgrades.size()) return false;
  // The entry counts as a suppressor only above 100: an element of 100 gives false, 101 gives
  // true.
  return info->SuppressorUpgrades[level].Element() > 100;
}

// Null is ignored and does not clear the current scope; that happens in OnPutToPool. A view of
// another kind is refused with bad_cast, leaving the old scope in place.
void ShootEntityViewCommon::SetScope(EntityView* view) {
  if (view == nullptr) return;
  auto* scope = dynamic_cast<ScopeView*>(view);
  if (scope == nullptr) throw std::bad_cast();
  _scope = scope;
}

// [SECTION] Skin

Platform::Task<void> ShootEntityViewCommon::ApplySkinDataAsync(GDI::Entities::MobViewSkinData skin,
                                                               ItemViews* catalog) {
  // ApplySkin takes no skin argument and reads the stored data, so the data has to be set before
  // it starts.
  SetCurrentMobViewSkinData(skin);
  Platform::Task<void> applied = ApplySkin(catalog);
  co_await applied;
}

Platform::Task<void> ShootEntityViewCommon::ApplySkin(ItemViews* catalog) {
  // Runs once per weapon. Reading the materials gives each renderer its own copies, without which
  // a skin set here would also show on other weapons sharing them. Resetting _weaponSkin means
  // that a default skin ends at the comparison below and the weapon keeps its original look.
  if (!_isSkinInitialized) {
    _weaponSkin = GDI::EntityType();
    for (auto& ref : _bodyRenderers) {
      if (Platform::MeshRenderer* renderer = ref.Get()) renderer->materials();  // own copies
    }
    _isSkinInitialized = true;
  }
  const GDI::EntityType skin = _skinData.WeaponSkinEntityType();
  if (_weaponSkin == skin) co_return;
  // Recorded before the load is awaited, so a repeated call for the same skin in the meantime does
  // not start a second load.
  _weaponSkin = skin;
  if (catalog == nullptr) catalog = BattleViewCatalog::Get();
  if (catalog == nullptr)
    throw Lumora::InvalidOperationException("[ShootEntityView] - ApplySkin: no view catalog");
  const SkinTextureInfoData data =
      catalog->GetSkinRendererData<SkinTextureInfoData>(skin, ViewVariant::View3);
  // The view can be destroyed while the texture loads. After the await its members may be reached
  // only through this reference, once it has been found alive.
  Platform::ObjectRef<ShootEntityViewCommon> self(this);
  Platform::Texture2D* texture = nullptr;
  // A skin without a texture record (the factory finish) has nothing to load.
  if (!data.Texture.IsNone()) {
    Platform::Task<Platform::Texture2D*> load = data.Texture.LoadAssetTyped<Platform::Texture2D>(nullptr);
    texture = co_await load;
  }
  ShootEntityViewCommon* alive = self.Get();
  if (alive == nullptr) co_return;
  // The switch follows the skin's element, not the loaded texture: element 0 writes 0, which turns
  // the skin off, and other elements write 1.
  const float enable = skin.Element() != 0 ? 1.0f : 0.0f;
  for (auto& ref : alive->_bodyRenderers) {
    Platform::MeshRenderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    if (const auto material = renderer->material()) {
      // The loaded asset owns the texture: the material only points at it.
      material->SetTexture(SkinTextureProperty,
                           std::shared_ptr<Platform::Texture2D>(std::shared_ptr<void>(), texture));
      material->SetInt(SkinEnableProperty, static_cast<int>(enable));
    }
  }
}

// [SECTION] In the hand

void ShootEntityViewCommon::Init(bool isHands) {
  _isHandsContoller = isHands;
  // The search starts at the parent, so it looks only above the weapon. Without a parent or a
  // holder the casing sound source stays as it was.
  if (MobView* holder =
          gameObject()->transform().parent() != nullptr
              ? gameObject()->transform().parent()->gameObject()->GetComponentInParent<MobView>()
              : nullptr) {
    if (Shooting::CharacterViewSeam::FootstepsSource)
      _bulletCausingSfxSource = Shooting::CharacterViewSeam::FootstepsSource(*holder);
  }
  using Lumora::Utils::Engine::SceneObjectExtensions;
  SceneObjectExtensions::SwitchLayerRecursively(*gameObject(), 0, isHands ? 9 : gameObject()->layer());
  if (!isHands) return;
  // Only the most detailed level is drawn in the hands.
  for (Platform::LODGroup* group : gameObject()->GetComponentsInChildren<Platform::LODGroup>(true)) {
    // A group left enabled would go on choosing levels by itself. Disabled, it shows the renderers
    // of all levels together, which is why the lower ones are then switched off by hand.
    group->enabled = false;
    const auto& lods = group->GetLODs();
    for (std::size_t level = 1; level < lods.size(); ++level) {
      for (Platform::Renderer* renderer : lods[level].renderers) {
        if (renderer == nullptr) continue;
        // A renderer can belong to several levels, and one that is also in level 0 must stay. With
        // levels {A, B} and {B, C} only C is switched off.
        const bool inFirst = !lods.empty() && std::find(lods[0].renderers.begin(), lods[0].renderers.end(),
                                                        renderer) != lods[0].renderers.end();
        if (!inFirst) renderer->gameObject()->SetActive(false);
      }
    }
  }
  Battle::GameWorld* world = Battle::GameWorld::Current();
  if (world == nullptr) return;
  for (Platform::MeshFilter* filter : gameObject()->GetComponentsInChildren<Platform::MeshFilter>(true)) {
    if (filter->sharedMesh == nullptr) continue;
    // Recording comes first because at() throws for a mesh that has no entry. The mesh is shared,
    // so the box written below applies to every object that uses it, and the world's record is
    // what still holds the original.
    world->RememberMeshBounds(filter->sharedMesh);
    // Grown from the untouched box, so a second Init does not grow it again.
    Platform::Bounds bounds = world->ChangedMeshesBounds.at(filter->sharedMesh);
    bounds.Expand(HandsBoundsGrowth);
    filter->sharedMesh->bounds = bounds;
  }
}

// [SECTION] Shot

void ShootEntityViewCommon::ShootHappened(Platform::Entity projectile, const ProjectileSpawnEvent& spawn) {
  // The final shot's flash is instantiated the first time it is needed and then replayed from
  // _finalShotFlash. If that object has been destroyed, the reference is empty and a new one is
  // made.
  if (spawn.IsFinalShot) {
    Platform::GameObject* flash = _finalShotFlash.Get();
    if (flash == nullptr) {
      if (const Platform::GameObject* templ = _finalShotMuzzleFlashGfx.Get()) {
        Platform::Transform* parent = _shootPoint.Get() != nullptr ? _shootPoint.Get() : transform();
        flash = Platform::Instantiate(*templ, parent);
        _finalShotFlash = flash;
      }
    }
    if (flash != nullptr) {
      // Activated before playing, since particles on an inactive object do not run.
      flash->SetActive(true);
      if (auto* effect = flash->GetComponent<Shooting::ParticleEffect>()) effect->Play();
    }
  } else if (Shooting::ParticleEffect* flash = _muzzleFlashGfx.Get()) {
    const ScopeView* scope = Scope();
    // The ordinary flash is left out while the scope picture is on. The final shot's flash above
    // has no such condition.
    if (scope == nullptr || !scope->IsScopeEnabled()) {
      flash->gameObject()->SetActive(true);
      flash->Play();
    }
  }
  if (const WeaponSounds* sounds = GetWeaponSounds()) {
    PlayRandom(IsWithSuppressor() ? sounds->ShootSuppressorSfx : sounds->ShootSfx, _shootSfxSource);
  }
  // Set before the bolt test because PlayShellEjectGfx clears it. A weapon without a bolt, or
  // without info, ejects at once and ends with false; a bolt weapon keeps true until CockEvent or
  // BoltLock.
  _haveShell = true;
  const GDI::ShootTypeInfo* info = ShootInfo(EntityType());
  if (info == nullptr || !info->IsBolt()) PlayShellEjectGfx();
  if (const WeaponSounds* sounds = GetWeaponSounds()) {
    // The timeline may fire after this view is destroyed, so the callback goes through a
    // reference; the raw pointer serves only as the key.
    Platform::ObjectRef<ShootEntityViewCommon> self(this);
    Shooting::WeaponTimeline().AddAction(Lumora::Action::Keyed(this, &CasingTag,
                                                               [self] {
                                                                 if (auto* view = self.Get())
                                                                   view->PlayBulletCasingSfx();
                                                               }),
                                         sounds->BulletCasingSfxDelay);
  }

  Battle::Shooting::Ray ray = spawn.SourceRay;
  // Saved before ray.Origin is moved to the muzzle, because the projectile view needs both: where
  // the shot was aimed from and where it is seen to leave the weapon.
  const glm::vec3 eye = ray.Origin;
  Shooting::ProjectileView* view = nullptr;
  if (spawn.IsFinalShot) {
    ray.Origin = ShootPoint();
    Assets* assets = Assets::Current();
    // By now the flash, the sound and the shell have been dealt with; only the projectile view is
    // missing without assets.
    if (assets == nullptr) return;
    // The pool keeps the creator of its first call for the battle, so the creator reads the weapon
    // shooting now: a pointer into the first shooter's template would dangle once that view is destroyed.
    finalShotShooter = this;
    view = assets->GetView<Shooting::FinalShotBulletView>([]() -> Shooting::FinalShotBulletView* {
      const Shooting::FinalShotBulletView* templ =
          finalShotShooter != nullptr ? finalShotShooter->FinalShotTemplate() : nullptr;
      if (templ == nullptr) return nullptr;
      return Platform::Instantiate(*templ->gameObject())->GetComponent<Shooting::FinalShotBulletView>();
    });
    // Cleared straight after the request, so the pointer does not outlive the call. The creator
    // would then find null and give no view.
    finalShotShooter = nullptr;
  } else {
    // An ordinary shot gets a view only if its number is traced and, with OnlySelfTracers on, only
    // if the local character fired it. Otherwise the method ends here and the entity stays
    // untagged. The final shot bypasses both tests.
    if (!NeedSpawnView(spawn.ShootNumber)) return;
    const Common::Engine::GameSettings* settings = Shooting::PresentationSettings::Get();
    if (settings != nullptr && settings->OnlySelfTracers.Get() &&
        spawn.Source != Shooting::CharacterViewSeam::Local())
      return;
    ray.Origin = ShootPoint();
    view = TakeProjectile();
  }
  // Null when the weapon has no projectile template or the pool gave nothing.
  if (view == nullptr) return;
  // Set up before tagging, since TagProjectile copies values out of the view.
  view->Init(ray, eye, spawn.LerpDist);
  TagProjectile(projectile, *view);
}

// Links the entity to its view. If the entity is null or no longer exists, the view keeps running
// without a tag.
void ShootEntityViewCommon::TagProjectile(Platform::Entity projectile, Shooting::ProjectileView& view) {
  Platform::EntityManager* manager = ECS::EntityExtensions::EntityManager();
  if (manager == nullptr || projectile.IsNull() || !manager->Exists(projectile)) return;
  ProjectileViewComponent tag;
  tag.State = ProjectileViewComponent::ViewState::Driven;
  tag.DieTimeout = view.DieTimeout();
  // The view is named by its pool id and hand-out value instead of a pointer, so the component
  // holds nothing that could dangle.
  tag.ProjectileView = view.PoolId();
  tag.ViewHandOut = view.HandOut();
  // Adding is meant for an entity that lacks the component, so a tag already there is overwritten
  // in place.
  if (manager->HasComponent<ProjectileViewComponent>(projectile)) {
    manager->SetComponentData(projectile, tag);
  } else {
    manager->AddComponentData(projectile, tag);
  }
}

// [SECTION] Aim and animation events

void ShootEntityViewCommon::PlaySfx(const AudioItem* item,
                                    const Platform::ObjectRef<Platform::AudioSource>& source) {
  // A missing item, an item without a value or a missing source leads to silence, so callers pass
  // their fields unchecked.
  if (item == nullptr || !item->HasValue()) return;
  Platform::AudioSource* target = source.Get();
  if (target == nullptr) return;
  // The sounds are reached through a const pointer, while playing needs a mutable item. It is the
  // stored item that plays, not a copy.
  const_cast<AudioItem*>(item)->PlayOneShot(this, target);
}

void ShootEntityViewCommon::PlayRandom(const std::vector<AudioItem>& items,
                                       const Platform::ObjectRef<Platform::AudioSource>& source) {
  // Returns before a random number is asked for, because an empty list has no valid index. With
  // three items the index has to be 0, 1 or 2.
  if (items.empty()) return;
  const auto index =
      static_cast<std::size_t>(Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(items.size())));
  PlaySfx(&items[index], source);
}

void ShootEntityViewCommon::AimHappened(bool value) {
  if (const WeaponSounds* s = GetWeaponSounds())
    PlaySfx(value ? &s->AimInSfx : &s->AimOutSfx, _weaponSfxSource);
}
void ShootEntityViewCommon::MagazineOut() {
  if (const WeaponSounds* s = GetWeaponSounds()) PlaySfx(&s->MagazineOutSfx, _weaponSfxSource);
}
void ShootEntityViewCommon::MagazineIn() {
  if (const WeaponSounds* s = GetWeaponSounds()) PlaySfx(&s->MagazineInSfx, _weaponSfxSource);
}
void ShootEntityViewCommon::BoltUnlock() {
  if (const WeaponSounds* s = GetWeaponSounds()) PlaySfx(&s->BoltUnlockSfx, _weaponSfxSource);
}
void ShootEntityViewCommon::WeaponEquip() {
  if (const WeaponSounds* s = GetWeaponSounds()) PlaySfx(&s->WeaponEquipSfx, _weaponSfxSource);
}
void ShootEntityViewCommon::CockEvent() {
  // Done before the sound and apart from it, so the shell is ejected even when the weapon has no
  // sounds.
  ScheduleShellEject();
  if (const WeaponSounds* s = GetWeaponSounds()) PlaySfx(&s->CockSfx, _weaponSfxSource);
}
void ShootEntityViewCommon::BoltLock() {
  ScheduleShellEject();
  if (const WeaponSounds* s = GetWeaponSounds()) PlaySfx(&s->BoltLockSfx, _weaponSfxSource);
}
void ShootEntityViewCommon::LoadBullet() {
  if (const WeaponSounds* s = GetWeaponSounds()) PlayRandom(s->LoadBulletSfx, _weaponSfxSource);
}

void ShootEntityViewCommon::ScheduleShellEject() {
  // With no shell left from a shot, working the action ejects nothing.
  if (!_haveShell) return;
  Platform::ObjectRef<ShootEntityViewCommon> self(this);
  // Filed under ShellTag, so CancelScheduled can find it apart from the casing sound.
  Shooting::WeaponTimeline().AddUnscaledAction(Lumora::Action::Keyed(this, &ShellTag,
                                                                     [self] {
                                                                       if (auto* view = self.Get())
                                                                         view->PlayShellEjectGfx();
                                                                     }),
                                               ShellEjectDelaySeconds);
}

void ShootEntityViewCommon::PlayBulletCasingSfx() {
  // The source is the one Init took from the holder; if it found none, nothing is heard.
  if (const WeaponSounds* s = GetWeaponSounds()) PlayRandom(s->BulletCasingSfx, _bulletCausingSfxSource);
}

void ShootEntityViewCommon::PlayShellEjectGfx() {
  // Cleared before the effect is checked, so a weapon without a shell effect does not carry a
  // pending shell forward.
  _haveShell = false;
  Shooting::ParticleEffect* shell = _shellEjectGfx.Get();
  if (shell == nullptr) return;
  shell->gameObject()->SetActive(true);
  // Stopped first, so that an effect still running from the previous shot starts again from the
  // beginning.
  shell->Stop(true);
  shell->Play(true);
}

// [SECTION] Pool

void ShootEntityViewCommon::CancelScheduled() {
  Lumora::Utils::ActionTimeline& timeline = Shooting::WeaponTimeline();
  // These actions are made only to be compared. The weapon and the tag identify the scheduled
  // entry, so the empty bodies never run and need not match the real ones.
  timeline.RemoveAllActionOccurrences(Lumora::Action::Keyed(this, &CasingTag, [] {}));
  timeline.RemoveAllActionOccurrences(Lumora::Action::Keyed(this, &ShellTag, [] {}));
}

void ShootEntityViewCommon::OnPutToPool() {
  EntityView::OnPutToPool();
  if (ScopeView* scope = Scope()) {
    // Detached before it is handed back, so the scope does not stay a child of the weapon and
    // travel with it into another pool. Its world position is kept.
    scope->transform()->SetParent(nullptr, true);
    Assets::PutItemViewOf(*scope);
    // Without this the weapon's next user would still control a scope that may already sit on
    // another weapon.
    _scope = nullptr;
  }
}

void ShootEntityViewCommon::OnDestroy() {
  // Cancelled while the weapon is still whole, because the timeline is shared and outlives it.
  CancelScheduled();
  EntityView::OnDestroy();
}

// An empty key means there is no controller for that view and gives null. Otherwise each call
// makes a new controller object from the key, so two results are never the same pointer.
std::shared_ptr<Platform::RuntimeAnimatorController> ShootEntityViewCommon::ControllerFor(bool hands) const {
  const std::string& key = hands ? _handsController : _bodyController;
  if (key.empty()) return nullptr;
  return std::make_shared<Platform::RuntimeAnimatorController>(key);
}

// The name registered here is that of the template further down, not of this class. Run-time state
// such as _haveShell and _finalShotFlash is not listed.
void ShootEntityViewCommon::Describe(Platform::ClassBuilder<ShootEntityViewCommon>& c) {
  c.Name("Korvane.View.Entities.ShootEntityViewBase")
      .Base<EntityView>()
      .Field("_handsController", &ShootEntityViewCommon::_handsController)
      .Field("_bodyController", &ShootEntityViewCommon::_bodyController)
      .Field("_lobbyController", &ShootEntityViewCommon::_lobbyController)
      .Field("_shootPoint", &ShootEntityViewCommon::_shootPoint)
      .Field("_muzzleFlashGfx", &ShootEntityViewCommon::_muzzleFlashGfx)
      .Field("_finalShotMuzzleFlashGfx", &ShootEntityViewCommon::_finalShotMuzzleFlashGfx)
      .Field("_shellEjectGfx", &ShootEntityViewCommon::_shellEjectGfx)
      .Field("_weaponSounds", &ShootEntityViewCommon::_weaponSounds)
      .Field("_shootSfxSource", &ShootEntityViewCommon::_shootSfxSource)
      .Field("_weaponSfxSource", &ShootEntityViewCommon::_weaponSfxSource)
      .Field("_scopeJoint", &ShootEntityViewCommon::_scopeJoint)
      .Field("_bipodJoint", &ShootEntityViewCommon::_bipodJoint)
      .Field("_suppressorJoint", &ShootEntityViewCommon::_suppressorJoint)
      .Field("_magazineJoint", &ShootEntityViewCommon::_magazineJoint)
      .Field("_boltJoint", &ShootEntityViewCommon::_boltJoint)
      .Field("_bulletJoint", &ShootEntityViewCommon::_bulletJoint)
      .Field("_magazineRigHP", &ShootEntityViewCommon::_magazineRigHP)
      .Field("_boltRigHP", &ShootEntityViewCommon::_boltRigHP)
      .Field("_bodyRenderers", &ShootEntityViewCommon::_bodyRenderers);
}

// [SECTION] Firearm and grenade

template <class TProjectile>
TProjectile* ShootEntityViewBase<TProjectile>::CreateProjectile() const {
  // Clones the template's whole object and returns the projectile component of the clone. A weapon
  // without a template gives null, which ShootHappened accepts.
  const TProjectile* templ = _projectile.Get();
  if (templ == nullptr) return nullptr;
  return Platform::Instantiate(*templ->gameObject())->template GetComponent<TProjectile>();
}

// Lets the common shot code draw from the pool of the concrete projectile type without knowing it.
// The creator checks its weapon again when it runs and gives null if that weapon has been
// destroyed.
template <class TProjectile>
Shooting::ProjectileView* ShootEntityViewBase<TProjectile>::TakeProjectile() {
  Assets* assets = Assets::Current();
  if (assets == nullptr) return nullptr;
  // The creator is made once per weapon type's pool; capturing the handle keeps it allocation-free later.
  Platform::ObjectRef<ShootEntityViewBase<TProjectile>> self(this);
  return assets->GetView<TProjectile>([self]() -> TProjectile* {
    auto* view = self.Get();
    return view != nullptr ? view->CreateProjectile() : nullptr;
  });
}

// Gives the common class a template that only the typed class stores; the creator in ShootHappened
// clones it.
template <class TProjectile>
const Shooting::FinalShotBulletView* ShootEntityViewBase<TProjectile>::FinalShotTemplate() const {
  return _finalShotProjectile.Get();
}

// The template bodies are defined in this source file, so other files can link only to the types
// instantiated here. A further projectile type needs its own line.
template class ShootEntityViewBase<Shooting::BulletView>;
template class ShootEntityViewBase<Shooting::Explosible>;

// The first pointer is the joint, the second its rig counterpart. A bullet has none, so callers
// must accept null there, and a type other than Bullet or Bolt gets the magazine pair.
std::pair<Platform::Transform*, Platform::Transform*> ShootEntityView::GetJointByType(EJointType type) const {
  switch (type) {
    case EJointType::Bullet:
      return {_bulletJoint.Get(), nullptr};
    case EJointType::Bolt:
      return {_boltJoint.Get(), _boltRigHP.Get()};
    default:
      return {_magazineJoint.Get(), _magazineRigHP.Get()};
  }
}

// With traces {1, 4} shot 4 gives true and shot 2 false; an empty list hides all ordinary shots.
// The stored byte is widened for the comparison, so shot 257 does not match 1.
bool ShootEntityView::NeedSpawnView(std::int32_t shootNumber) const {
  for (const std::uint8_t traced : _bulletTraces) {
    if (traced == shootNumber) return true;
  }
  return false;
}

// The projectile fields are inherited from the template base, so their member pointers have the
// base's type. The casts turn them into pointers to members of the class described here.
void ShootEntityView::Describe(Platform::ClassBuilder<ShootEntityView>& c) {
  c.Name("Korvane.View.Entities.ShootEntityView")
      .Base<ShootEntityViewCommon>()
      .Field("_projectile", static_cast<Platform::ObjectRef<Shooting::BulletView> ShootEntityView::*>(
                                &ShootEntityView::_projectile))
      .Field("_finalShotProjectile",
             static_cast<Platform::ObjectRef<Shooting::FinalShotBulletView> ShootEntityView::*>(
                 &ShootEntityView::_finalShotProjectile))
      .Field("_bulletTraces", &ShootEntityView::_bulletTraces)
      .Field("_animReloadTime", &ShootEntityView::_animReloadTime)
      .Field("_animBoltTime", &ShootEntityView::_animBoltTime)
      .Field("_weaponType", &ShootEntityView::_weaponType);
}

// Needs the same casts as the firearm, with Explosible as the projectile type. There are no trace,
// timing or weapon type fields here.
void GrenadeEntityView::Describe(Platform::ClassBuilder<GrenadeEntityView>& c) {
  c.Name("Korvane.View.Entities.GrenadeEntityView")
      .Base<ShootEntityViewCommon>()
      .Field("_projectile", static_cast<Platform::ObjectRef<Shooting::Explosible> GrenadeEntityView::*>(
                                &GrenadeEntityView::_projectile))
      .Field("_finalShotProjectile",
             static_cast<Platform::ObjectRef<Shooting::FinalShotBulletView> GrenadeEntityView::*>(
                 &GrenadeEntityView::_finalShotProjectile));
}

}  // namespace Korvane::View::Entities
