// The battle scene's view assets: pools of views by view type with a registry that gives each pooled view
// a numeric id for the life of the scene, pools of hit marks per (bullet, material) kind, and the
// item-view pools that returned hand items go to. Main thread (pool locks guard concurrent returns).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "battle/world/battle_components.h"
#include "battle/world/object_pools.h"
#include "core/quality_presets.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/task.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::Entities {
class ItemViews;
class MobView;
}  // namespace Korvane::View::Entities

namespace Korvane::View {

// The key of hit marks: surface materials count from 10 (the surface type plus 10).
enum class MaterialType : std::uint8_t {
  Default = 0,
  Human = 1,
  HumanHead = 2,
  Brick = 10,
  Ceramic = 11,
  Concrete = 12,
  Dirt = 13,
  SurfaceDefault = 14,
  Electro = 15,
  Fabric = 16,
  Folliage = 17,
  Glass = 18,
  Metall = 19,
  Plaster = 20,
  Rock = 21,
  Sand = 22,
  Water = 23,
  Wood = 24
};

class Assets : public Platform::MonoBehaviour {
 public:
  // Every pool starts empty and caches up to this many returned objects.
  static constexpr std::int32_t PoolMaxCapacity = 50;

  struct ShootMarkInfo {
    Battle::Shooting::EBullet _bullet = Battle::Shooting::EBullet::Bullet;
    MaterialType _material = MaterialType::Default;
    Platform::ObjectRef<Shooting::ShootMark> _hitMark;                // a mark template
    std::vector<Platform::ObjectRef<Shooting::ShootMark>> _hitMarks;  // picked at random when not empty

    Battle::Shooting::EBullet Bullet() const { return _bullet; }
    MaterialType Material() const { return _material; }
    // Unique to the (bullet, material) pair.
    std::int32_t Id() const {
      return static_cast<std::int32_t>(_bullet) << 8 | static_cast<std::int32_t>(_material);
    }

    static void Describe(Platform::ClassBuilder<ShootMarkInfo>& c);
  };

  std::vector<ShootMarkInfo> _shootMark;
  std::vector<ShootMarkInfo> _shootMarkHQ;  // replace matching kinds at render quality High and above
  Platform::ObjectRef<Platform::GameObject> _arrowTemplate;
  Platform::ObjectRef<Platform::GameObject> _bulletTemplate;
  Platform::ObjectRef<Platform::GameObject> _rocketTemplate;
  Platform::ObjectRef<Platform::GameObject> _grenadeTemplate;

  Platform::GameObject* ArrowTemplate() const { return _arrowTemplate.Get(); }
  Platform::GameObject* BulletTemplate() const { return _bulletTemplate.Get(); }
  Platform::GameObject* RocketTemplate() const { return _rocketTemplate.Get(); }
  Platform::GameObject* GrenadeTemplate() const { return _grenadeTemplate.Get(); }

  // The assets of the battle scene now running; none outside a battle.
  static Assets* Current() { return _current; }

  // [SECTION] Views by type
  // A view from T's pool (made by the creator when the pool is empty), registered the first time it
  // leaves the pool, activated. A view keeps its registry id for the life of the scene.
  template <class T>
  T* GetView(const std::function<T*()>& creator);
  // The T of the registry entry, or none for an id outside the registry or a view that is gone.
  template <class T>
  T* GetView(std::int32_t id) const;
  // Deactivated and back into T's pool.
  template <class T>
  void PutView(T* view);
  std::size_t RegisteredViewCount() const { return _views.size(); }

  // [SECTION] Hit marks
  // The kind of the pair, or the first kind when none matches; an empty table gives none (logged once).
  const ShootMarkInfo* GetShootMarkInfo(Battle::Shooting::EBullet bullet, MaterialType material) const;
  // An active mark from the kind's pool; none without a kind or a template.
  Shooting::ShootMark* GetShootMark(Battle::Shooting::EBullet bullet, MaterialType material);
  // Detached, deactivated and back into the pool of its InfoId.
  void PutShootMark(Shooting::ShootMark* mark);

  // [SECTION] Item views
  static std::uint32_t GetPoolKey(GDI::EntityType id, Entities::ViewVariant variant);
  static GDI::EntityType SimplifyId(GDI::EntityType id);
  // Deactivated, detached and kept in the pool of its key (trimmed when full: nothing takes from these).
  void PutItemView(Entities::EntityView& view);
  template <class T>
  void PutItemView(T& view) {
    PutItemView(static_cast<Entities::EntityView&>(view));
  }
  // Through the current assets; without any the view still ends inactive and detached.
  static void PutItemViewOf(Entities::EntityView& view);
  std::size_t ItemViewPoolCount() const { return _itemViewPools.size(); }
  std::size_t CachedItemViews(std::uint32_t key) const;

  // [SECTION] Composite views through the catalog (the game view's, or the battle's own); no catalog is an
  // invalid-operation error.
  static Entities::ItemViews* ItemViews();
  Platform::Task<Entities::ShootEntityView*> GetWeaponView(GDI::WeaponItem weapon);
  Platform::Task<Entities::MobView*> GetMobViewWithWeapon(GDI::EntityType mobId, GDI::WeaponItem weapon,
                                                          Entities::ViewVariant variant,
                                                          GDI::Entities::MobViewSkinData skin);

  // At High and above the high-quality kinds replace the matching ones (the scene start applies the
  // player's setting).
  void ApplyRenderQuality(Common::Engine::ERenderQuality quality);

  // A pooled object whose scene object is destroyed leaves every pool, so it is never handed out.
  void ForgetPooled(Lumora::Utils::Pooling::IPoolable* object);

  static void Describe(Platform::ClassBuilder<Assets>& c);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  class Pool;
  Pool& TypePool(std::type_index type, std::function<Lumora::Utils::Pooling::IPoolable*()> creator);
  Pool* FindTypePool(std::type_index type) const;
  void Register(Platform::Component& view, Lumora::Utils::Pooling::IPoolable& poolable);

  static inline Assets* _current = nullptr;
  std::vector<Platform::ObjectRef<Platform::GameObject>> _views;  // the registry: id = index
  std::unordered_map<std::uint32_t, std::unique_ptr<Pool>> _itemViewPools;
  std::unordered_map<std::type_index, std::unique_ptr<Pool>> _viewPools;
  std::unordered_map<std::int32_t, std::unique_ptr<Pool>> _shootMarks;
  bool _loggedEmptyMarks = false;
};

// An object pool that can drop a destroyed object from its cache.
class Assets::Pool final : public Battle::Pooling::ObjectPool {
 public:
  Pool(std::function<Lumora::Utils::Pooling::IPoolable*()> creator, bool overflow);
  void Forget(Lumora::Utils::Pooling::IPoolable* object);
};

template <class T>
T* Assets::GetView(const std::function<T*()>& creator) {
  // The pool's fabricator is made once, on first use: the steady path allocates nothing.
  Pool* pool = FindTypePool(std::type_index(typeid(T)));
  if (pool == nullptr) {
    pool = &TypePool(std::type_index(typeid(T)), [creator]() -> Lumora::Utils::Pooling::IPoolable* {
      return creator ? creator() : nullptr;
    });
  }
  T* view = dynamic_cast<T*>(pool->Get());
  if (view == nullptr) return nullptr;
  Register(*view, *view);
  view->gameObject()->SetActive(true);
  return view;
}

template <class T>
T* Assets::GetView(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= _views.size()) return nullptr;
  Platform::GameObject* object = _views[static_cast<std::size_t>(id)].Get();
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

template <class T>
void Assets::PutView(T* view) {
  if (view == nullptr) return;
  view->gameObject()->SetActive(false);
  if (Pool* pool = FindTypePool(std::type_index(typeid(T)))) {
    pool->Put(view);
  } else {
    TypePool(std::type_index(typeid(T)), [] { return nullptr; }).Put(view);
  }
}

}  // namespace Korvane::View
