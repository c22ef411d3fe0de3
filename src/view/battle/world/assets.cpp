/*
 * Lends out pooled battle views and hit marks, takes them back, and stores returned item views.
 * Awake publishes the instance as the current one and Start swaps in the high-quality marks if the
 * settings ask for them. A getter finds or makes the pool of its key, takes an object out and
 * switches it on; a put switches the object off and hands it to its pool. Pools are made on first
 * use. An object destroyed while cached has to go through ForgetPooled, or its pool would still
 * hold the pointer.
 */
#include "view/battle/world/assets.h"

#include "core/common_game.h"
#include "core/game_settings.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::View {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::LogType;
using Lumora::Utils::Logger::Modules;
using Lumora::Utils::Pooling::IPoolable;

namespace {

// Lets a plain function serve as a pool's fabricator; an empty function yields null, where calling
// it directly would throw.
class CreatorFabricator final : public Battle::Pooling::FabricatorBase {
 public:
  explicit CreatorFabricator(std::function<IPoolable*()> creator) : _creator(std::move(creator)) {}
  IPoolable* Creator() override { return _creator ? _creator() : nullptr; }

 private:
  std::function<IPoolable*()> _creator;
};

}  // namespace

Assets::Pool::Pool(std::function<IPoolable*()> creator, bool overflow)
    : ObjectPool(0, PoolMaxCapacity, std::make_unique<CreatorFabricator>(std::move(creator)), overflow) {}

// Takes the lock that guards the cache, then erases every entry equal to the pointer. A pointer
// this pool does not hold changes nothing, so a caller need not know which pool has it.
void Assets::Pool::Forget(IPoolable* object) {
  std::lock_guard lock(CacheLock());
  std::erase(Cache, object);
}

void Assets::Awake() {
  _current = this;
}

void Assets::OnDestroy() {
  // A newer instance may already have taken over in its own Awake; clearing without this check
  // would leave it unpublished.
  if (_current == this) _current = nullptr;
}

void Assets::Start() {
  if (const Common::Engine::GameSettings* settings = Common::Engine::Game::Settings())
    ApplyRenderQuality(settings->RenderQuality.Get());
}

// Overwrites table rows in place. Both rows agree on bullet and material, so Id and with it the
// pool key stay the same. A pool that already exists keeps the row it copied, so new templates
// reach only pools made afterwards.
void Assets::ApplyRenderQuality(Common::Engine::ERenderQuality quality) {
  if (quality < Common::Engine::ERenderQuality::High) return;
  for (ShootMarkInfo& kind : _shootMark) {
    for (const ShootMarkInfo& hq : _shootMarkHQ) {
      if (hq._bullet == kind._bullet && hq._material == kind._material) {
        kind = hq;
        break;
      }
    }
  }
}

// [SECTION] Views by type

Assets::Pool& Assets::TypePool(std::type_index type, std::function<IPoolable*()> creator) {
  auto& slot = _viewPools[type];
  // The creator matters only to the call that makes the pool; later ones are dropped. The map
  // holds pointers, so the returned reference survives a rehash.
  if (!slot) slot = std::make_unique<Pool>(std::move(creator), true);
  return *slot;
}

Assets::Pool* Assets::FindTypePool(std::type_index type) const {
  const auto found = _viewPools.find(type);
  return found != _viewPools.end() ? found->second.get() : nullptr;
}

// An id counts only if it is in range and its entry is still this very object. With two entries, a
// matching id 1 is kept, while id 5, or an id 1 whose entry holds another object, is replaced by
// 2.
void Assets::Register(Platform::Component& view, IPoolable& poolable) {
  const std::int32_t id = poolable.PoolId();
  if (id >= 0 && static_cast<std::size_t>(id) < _views.size() &&
      _views[static_cast<std::size_t>(id)].Get() == view.gameObject()) {
    return;  // registered when it first left its pool
  }
  // The size before the append is the new entry's index, so the id is set first. Entries are not
  // removed, which keeps older ids valid.
  poolable.SetPoolId(static_cast<std::int32_t>(_views.size()));
  _views.emplace_back(view.gameObject());
}

// [SECTION] Hit marks

const Assets::ShootMarkInfo* Assets::GetShootMarkInfo(Battle::Shooting::EBullet bullet,
                                                      MaterialType material) const {
  for (const ShootMarkInfo& kind : _shootMark) {
    if (kind._bullet == bullet && kind._material == material) return &kind;
  }
  if (_shootMark.empty()) {
    if (!_loggedEmptyMarks) {
      // The lookup is const, yet the flag must change so that the log gets one line and not one
      // per hit.
      const_cast<Assets*>(this)->_loggedEmptyMarks = true;
      Debug::LogError(Modules::Battle,
                      "[Assets] - GetShootMarkInfo: the shoot mark table is empty, no marks");
    }
    return nullptr;
  }
  return &_shootMark.front();
}

Shooting::ShootMark* Assets::GetShootMark(Battle::Shooting::EBullet bullet, MaterialType material) {
  const ShootMarkInfo* kind = GetShootMarkInfo(bullet, material);
  if (kind == nullptr) return nullptr;
  // Keyed by the kind found, not the pair asked for, so a pair that fell back to the first kind
  // shares that kind's pool.
  auto& slot = _shootMarks[kind->Id()];
  if (!slot) {
    // Copied by value: the creator outlives this call, and ApplyRenderQuality may overwrite the
    // row later.
    const ShootMarkInfo info = *kind;
    slot = std::make_unique<Pool>(
        [info]() -> IPoolable* {
          // Runs only when the pool needs a new mark, so the random pick is made once per mark and
          // a reused one keeps its look.
          const Shooting::ShootMark* source =
              info._hitMarks.empty()
                  ? info._hitMark.Get()
                  : info._hitMarks[static_cast<std::size_t>(Lumora::Utils::RandomManager::Next(
                                       static_cast<std::int32_t>(info._hitMarks.size())))]
                        .Get();
          if (source == nullptr) return nullptr;
          Platform::GameObject* copy = Platform::Instantiate(*source->gameObject());
          auto* mark = copy->GetComponent<Shooting::ShootMark>();
          mark->InfoId = info.Id();
          return mark;
        },
        true);
  }
  auto* mark = dynamic_cast<Shooting::ShootMark*>(slot->Get());
  if (mark == nullptr) return nullptr;
  mark->gameObject()->SetActive(true);
  return mark;
}

void Assets::PutShootMark(Shooting::ShootMark* mark) {
  if (mark == nullptr) return;
  // Detached so that the mark no longer dies with the object it was stuck to.
  mark->transform()->SetParent(nullptr, true);
  mark->gameObject()->SetActive(false);
  auto& slot = _shootMarks[mark->InfoId];
  if (!slot) slot = std::make_unique<Pool>(nullptr, true);
  slot->Put(mark);
}

// [SECTION] Item views

GDI::EntityType Assets::SimplifyId(GDI::EntityType id) {
  return id.Category() == GDI::EnityKind::Block ? GDI::EntityTypes::GetBlockType(GDI::BlockKind::Dirt) : id;
}

std::uint32_t Assets::GetPoolKey(GDI::EntityType id, Entities::ViewVariant variant) {
  // The shift binds before the or: variant 1 with id 0x1104 gives 0x10000 | 0x1104 = 0x11104. All
  // blocks of one variant share the dirt key.
  return static_cast<std::uint32_t>(variant) << 16 | SimplifyId(id).RawUid();
}

void Assets::PutItemView(Entities::EntityView& view) {
  view.transform()->SetParent(nullptr, true);
  view.gameObject()->SetActive(false);
  auto& slot = _itemViewPools[GetPoolKey(view.EntityType(), view.Variant())];
  // Overflow off: nothing takes views out of these pools, so a full pool trims instead of growing.
  if (!slot) slot = std::make_unique<Pool>(nullptr, false);
  slot->Put(&view);
}

void Assets::PutItemViewOf(Entities::EntityView& view) {
  if (Assets* assets = Current()) return assets->PutItemView(view);
  view.transform()->SetParent(nullptr, true);
  view.gameObject()->SetActive(false);
}

std::size_t Assets::CachedItemViews(std::uint32_t key) const {
  // A find and not an index, so asking about an unknown key creates no pool.
  const auto found = _itemViewPools.find(key);
  return found != _itemViewPools.end() ? found->second->CachedCount() : 0;
}

void Assets::ForgetPooled(IPoolable* object) {
  for (auto* pools : {&_itemViewPools}) {
    for (auto& [key, pool] : *pools) pool->Forget(object);
  }
  for (auto& [key, pool] : _viewPools) pool->Forget(object);
  for (auto& [key, pool] : _shootMarks) pool->Forget(object);
}

// [SECTION] Descriptions

Entities::ItemViews* Assets::ItemViews() {
  return BattleViewCatalog::Get();
}

namespace {
// Callers return the catalog's task directly, so a missing catalog throws at the call itself and
// not when the task is awaited.
Entities::ItemViews& RequireCatalog() {
  Entities::ItemViews* catalog = BattleViewCatalog::Get();
  if (catalog == nullptr) throw Lumora::InvalidOperationException("[Assets] - no view catalog is loaded");
  return *catalog;
}
}  // namespace

Platform::Task<Entities::ShootEntityView*> Assets::GetWeaponView(GDI::WeaponItem weapon) {
  return RequireCatalog().GetWeaponView(weapon);
}

Platform::Task<Entities::MobView*> Assets::GetMobViewWithWeapon(GDI::EntityType mobId, GDI::WeaponItem weapon,
                                                                Entities::ViewVariant variant,
                                                                GDI::Entities::MobViewSkinData skin) {
  return RequireCatalog().GetMobView(mobId, weapon, variant, skin);
}

void Assets::ShootMarkInfo::Describe(Platform::ClassBuilder<ShootMarkInfo>& c) {
  c.Name("Korvane.View.Assets+ShootMarkInfo")
      .Field("_bullet", &ShootMarkInfo::_bullet)
      .Field("_material", &ShootMarkInfo::_material)
      .Field("_hitMark", &ShootMarkInfo::_hitMark)
      .Field("_hitMarks", &ShootMarkInfo::_hitMarks);
}

void Assets::Describe(Platform::ClassBuilder<Assets>& c) {
  c.Name("Korvane.View.Assets")
      .Field("_shootMark", &Assets::_shootMark)
      .Field("_shootMarkHQ", &Assets::_shootMarkHQ)
      .Field("_arrowTemplate", &Assets::_arrowTemplate)
      .Field("_bulletTemplate", &Assets::_bulletTemplate)
      .Field("_rocketTemplate", &Assets::_rocketTemplate)
      .Field("_grenadeTemplate", &Assets::_grenadeTemplate);
}

}  // namespace Korvane::View
