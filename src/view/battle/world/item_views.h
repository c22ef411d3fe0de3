// The view catalog: from an entity type and a view variant to the asset reference of its view template,
// through boxes of ids; it makes views from the templates (copied while inactive) and assembles the
// composite ones: a character with its skin and weapon, a weapon with its scope, suppressor and magazine.
// It also serves the skin render records and holds the UI icon catalogue. Authored on the catalog's
// template object; loads are awaitable and continue on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "bundles/asset_ref.h"
#include "game/game_view_hooks.h"
#include "game/icons/ui_info.h"
#include "gamedata/entity_type.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/owned_items.h"
#include "gamedata/small_settings.h"
#include "platform/component.h"
#include "platform/task.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::Entities {

class MobView;
class ShootEntityView;
class ShootEntityViewCommon;
using Lumora::AssetBundles::AssetRef;

// [SECTION] Boxes

// One view variant of a box. At namespace scope: a nested record with member initialisers is not yet
// default-constructible (for clang) where the box's own members name it.
struct EntityViewBoxVariant {
  ViewVariant _viewVariant = ViewVariant::Default;
  std::vector<AssetRef> _assets;  // parallel to the box's _assetIds

  ViewVariant viewVariant() const { return _viewVariant; }
  // The asset of the id's index; None when the id is not in the mapping. An index outside this list is
  // an authoring fault (index error).
  const AssetRef& GetAssetRef(const std::unordered_map<std::uint16_t, std::uint16_t>& mapping,
                              GDI::EntityType id) const;
  static void Describe(Platform::ClassBuilder<EntityViewBoxVariant>& c);
};

struct EntityViewBox {
  using Variant = EntityViewBoxVariant;

  std::vector<AssetRef> _assets;         // the Default variant, parallel to _assetIds
  std::vector<std::uint16_t> _assetIds;  // the ids this box serves
  std::vector<Variant> _variants;        // the other variants

  // Builds the id mapping (when empty) and the Default variant.
  void Awake();
  void InitMapping();
  // Adds every id of the box to the map; a duplicate id is an authoring fault (argument error).
  void FillDict(std::unordered_map<std::uint16_t, EntityViewBox*>& map);
  const Variant* FindVariant(ViewVariant variant) const;
  bool HasVariant(ViewVariant variant) const { return FindVariant(variant) != nullptr; }
  // A variant the box lacks is an authoring fault (invalid-operation error).
  const AssetRef& GetEntityAssetReference(GDI::EntityType id, ViewVariant variant);

  static void Describe(Platform::ClassBuilder<EntityViewBox>& c);

 private:
  std::optional<Variant> _default;
  std::unordered_map<std::uint16_t, std::uint16_t> _idMapping;
};

struct SkinMeshAndMatInfoData {
  GDI::EntityType Type;
  AssetRef Mesh;
  AssetRef Material;
  static void Describe(Platform::ClassBuilder<SkinMeshAndMatInfoData>& c);
};

struct SkinTextureInfoData {
  GDI::EntityType Type;
  AssetRef Texture;
  static void Describe(Platform::ClassBuilder<SkinTextureInfoData>& c);
};

// A list of skin records; a lookup takes the first whose type has the element byte, else an empty one.
template <class T>
struct SkinsEntityViewBoxBase {
  std::vector<T> _skinsEntityView;

  T GetSkinRendererData(std::uint8_t element) const {
    for (const T& record : _skinsEntityView) {
      if (record.Type.Element() == element) return record;
    }
    return T{};
  }
};

struct SkinnedMeshEntityViewBox : SkinsEntityViewBoxBase<SkinMeshAndMatInfoData> {
  static void Describe(Platform::ClassBuilder<SkinnedMeshEntityViewBox>& c);
};
struct SkinTextureEntityViewBox : SkinsEntityViewBoxBase<SkinTextureInfoData> {
  static void Describe(Platform::ClassBuilder<SkinTextureEntityViewBox>& c);
};

// [SECTION] Catalog

class ItemViews : public Platform::MonoBehaviour, public IItemViews {
 public:
  // Shown when a weapon's view cannot be made (kind Weapon, subcategory 1, element 4).
  static constexpr GDI::EntityType DefaultFallbackWeapon{0x1104};
  // Every character uses the one hero template (kind Mob, Heroes, id 0).
  static constexpr GDI::EntityType HeroMobViewId{0x6000};

  EntityViewBox _heroesBox;
  EntityViewBox _targetsBox;
  EntityViewBox _consumableBox;
  EntityViewBox _weaponToolsBox;
  EntityViewBox _weaponToolsBox_2_0;  // used while the design data's Arsenal_2_0 switch is on
  EntityViewBox _weaponScopesBox;
  EntityViewBox _weaponBipodsBox;
  EntityViewBox _weaponSuppressorsBox;
  EntityViewBox _wearBox;
  SkinnedMeshEntityViewBox _tpBodiesBox;
  SkinnedMeshEntityViewBox _fpBodiesBox;
  SkinnedMeshEntityViewBox _tpGlovesBox;
  SkinnedMeshEntityViewBox _fpGlovesBox;
  SkinnedMeshEntityViewBox _headsBox;
  SkinTextureEntityViewBox _weaponBox;
  View::UI::UIInfo _uiInfo;
  GDI::EntityType _fallbackWeapon;
  // The selectable player icons (image asset names, in icon-index order): this catalogue owns the
  // player icon set its UI info lends to the profile screens.
  std::vector<std::string> _playerIconSprites;

  const View::UI::UIInfo& UIInfo() const { return _uiInfo; }
  View::UI::UIInfo& UIInfo() { return _uiInfo; }
  GDI::EntityType FallbackWeapon() const { return _fallbackWeapon; }

  // Fills the id table once; every lookup runs it first.
  void Init() override;
  // The UI catalogue's tables, which the game view starts and every screen translates with: the
  // borrowed ones when set, else the built-in tables, read once on first use and kept.
  GDI::LocalizationInfo* Localization() override;
  std::size_t KnownIdCount() const { return _boxesDict.size(); }

  // [SECTION] Views (awaitable)
  // The loaded template of the id's view (none for an unknown id, logged, or a missing asset).
  template <class T>
  Platform::Task<T*> GetEntityViewTemplate(GDI::EntityType id, ViewVariant variant);
  // A copy of the template under the parent, made while the template is inactive so its components
  // start only when the copy is activated; activated when asked.
  Platform::Task<Platform::GameObject*> GetEntityView(GDI::EntityType id, Platform::Transform* parent,
                                                      bool enable, ViewVariant variant);
  // The copy's T component; a copy without one is destroyed (logged) and gives none.
  template <class T>
  Platform::Task<T*> GetEntityViewOf(GDI::EntityType id, Platform::Transform* parent, bool enable,
                                     ViewVariant variant);
  // An inactive character view dressed in the skin; none when the template is missing.
  Platform::Task<MobView*> GetMobView(GDI::EntityType mobId, ViewVariant variant,
                                      GDI::Entities::MobViewSkinData skin);
  // The same holding its weapon. Without a weapon view it fails (invalid-operation error) and the
  // character view it made is destroyed.
  Platform::Task<MobView*> GetMobView(GDI::EntityType mobId, GDI::WeaponItem weapon, ViewVariant variant,
                                      GDI::Entities::MobViewSkinData skin);
  // The view of the item a character holds, a firearm or a grenade: a firearm with the module views of
  // its upgrade state; the fallback weapon's view when the item's cannot be made; none (logged) for the
  // fallback itself or any failure while assembling.
  Platform::Task<ShootEntityViewCommon*> GetItemInHandView(GDI::WeaponItem weapon);
  // The same for a firearm only: an item whose view is not one gives none (logged, the view pooled).
  Platform::Task<ShootEntityView*> GetWeaponView(GDI::WeaponItem weapon);
  // Puts a new weapon view into the character's hand; the hand stays as it was without one.
  Platform::Task<MobView*> SwitchWeapon(MobView* view, GDI::WeaponItem weapon);

  Platform::Task<std::int64_t> GetItemViewDownloadSize(GDI::EntityType id, ViewVariant variant,
                                                       Lumora::AssetBundles::ProgressCallback progress);
  Platform::Task<void> DownloadItemViewDependencies(GDI::EntityType id, ViewVariant variant,
                                                    Lumora::AssetBundles::ProgressCallback progress);

  // By the skin's subcategory: body and gloves by variant (View1 the first-person box), heads, weapon
  // textures. Hats, glasses and others: argument-out-of-range error naming "skinId".
  // A record of the other kind than the box holds is an invalid-cast error.
  template <class T>
  T GetSkinRendererData(GDI::EntityType skinId, ViewVariant variant) const {
    if constexpr (std::is_same_v<T, SkinTextureInfoData>) {
      return GetSkinTextureData(skinId);
    } else {
      static_assert(std::is_same_v<T, SkinMeshAndMatInfoData>, "a skin render record");
      return GetSkinMeshData(skinId, variant);
    }
  }
  SkinMeshAndMatInfoData GetSkinMeshData(GDI::EntityType skinId, ViewVariant variant) const;
  SkinTextureInfoData GetSkinTextureData(GDI::EntityType skinId) const;

  static void Describe(Platform::ClassBuilder<ItemViews>& c);

 protected:
  void Awake() override;

 private:
  void WakeUp();
  // The box of an id, or null (logged as "Can not find addressable EntityView").
  EntityViewBox* FindBox(GDI::EntityType id, bool logMissing);
  Platform::Task<ShootEntityView*> AssembleWeapon(GDI::WeaponItem weapon, ShootEntityView* view);

  std::unordered_map<std::uint16_t, EntityViewBox*> _boxesDict;
  std::shared_ptr<GDI::LocalizationInfo> _builtInTables;
  std::shared_ptr<GDI::PlayerIcons> _playerIcons;  // shared by copies, as their UI info points to it
};

// [SECTION] Templates

template <class T>
Platform::Task<T*> ItemViews::GetEntityViewTemplate(GDI::EntityType id, ViewVariant variant) {
  EntityViewBox* box = FindBox(id, true);
  if (box == nullptr) co_return nullptr;
  const AssetRef reference = box->GetEntityAssetReference(id, variant);
  if (reference.IsNone()) co_return nullptr;
  Platform::Task<T*> load = reference.LoadAssetTyped<T>(nullptr);
  T* loaded = co_await load;
  co_return loaded;
}

void LogMissingViewComponent(GDI::EntityType id, const char* component);

template <class T>
Platform::Task<T*> ItemViews::GetEntityViewOf(GDI::EntityType id, Platform::Transform* parent, bool enable,
                                              ViewVariant variant) {
  Platform::Task<Platform::GameObject*> made = GetEntityView(id, parent, enable, variant);
  Platform::GameObject* copy = co_await made;
  if (copy == nullptr) co_return nullptr;
  T* component = copy->GetComponent<T>();
  if (component == nullptr) {
    // Not left behind: nothing else would ever find or remove it.
    LogMissingViewComponent(id, typeid(T).name());
    Platform::Destroy(copy);
  }
  co_return component;
}

}  // namespace Korvane::View::Entities
