/*
 * Turns entity type ids into scene objects. An id is looked up in a table of boxes that is filled
 * on first use; the box gives the asset for the wanted variant, and a copy of the loaded template
 * becomes the view. Characters are then dressed in a skin and given a weapon, and firearms are put
 * together from their modules. Loading is done in coroutines, and the view, its parent or this
 * catalogue may be destroyed while one is suspended, so weak references are checked again after a
 * wait before the objects are used. Views that can't be finished are destroyed or handed back, not
 * left in the scene.
 */
#include "view/battle/world/item_views.h"

#include <exception>
#include <string>

#include "core/common_game.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/gd_info.h"
#include "gamedata/localization.h"
#include "gamedata/weapon_info.h"
#include "platform/game_object.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_skin.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/assets.h"

namespace Korvane::View::Entities {

using Lumora::StringFormat;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::LogType;
using Lumora::Utils::Logger::Modules;

namespace {

std::string IdText(GDI::EntityType id) {
  return id.ToString() + "(" + std::to_string(id.RawUid()) + ")";
}

// The element byte of a module's upgrade table at a level; out-of-range levels are an index error.
std::uint8_t ModuleElement(const std::vector<GDI::EntityType>& table, std::uint8_t level) {
  // The level is a plain index, so a table of three entries accepts 0 to 2 and an empty table
  // fails even at level 0. AssembleWeapon calls this inside its try block.
  if (level >= table.size()) throw Lumora::IndexOutOfRangeException();
  return table[level].Element();
}

}  // namespace

// Logs a warning and nothing more; the caller still has to decide what becomes of the view.
void LogMissingViewComponent(GDI::EntityType id, const char* component) {
  Debug::Log(Modules::Battle, LogType::Warning,
             "[ItemViews] - GetEntityView: the view of " + IdText(id) + " has no " + component);
}

// [SECTION] EntityViewBox

const AssetRef& EntityViewBoxVariant::GetAssetRef(
    const std::unordered_map<std::uint16_t, std::uint16_t>& mapping, GDI::EntityType id) const {
  // The mapping gives the position of an id in the box's id list, and the same position is used in
  // the variant's own assets, so both lists must be in the same order. An id that is not mapped
  // gives the empty reference, while a variant list that is too short is an error: with ids A, B,
  // C and two assets, C maps to 2 and throws.
  const auto found = mapping.find(id.RawUid());
  if (found == mapping.end()) return AssetRef::None();
  if (found->second >= _assets.size()) throw Lumora::IndexOutOfRangeException();
  return _assets[found->second];
}

// Builds the id to position table once; later calls return at once. emplace keeps the first
// position of a repeated id, so ids 5, 9, 5 give 5 at 0 and 9 at 1.
void EntityViewBox::InitMapping() {
  if (!_idMapping.empty()) return;
  for (std::size_t i = 0; i < _assetIds.size(); ++i) {
    _idMapping.emplace(_assetIds[i], static_cast<std::uint16_t>(i));
  }
}

// Makes the default variant out of the box's own asset list. It is a copy, so a later change to
// _assets is not seen until this runs again. FillDict and GetEntityAssetReference call it
// themselves if it has not run yet.
void EntityViewBox::Awake() {
  InitMapping();
  Variant variant;
  variant._viewVariant = ViewVariant::Default;
  variant._assets = _assets;
  _default = std::move(variant);
}

// Enters this box in the shared table under each of its ids. An id may belong to one box only, and
// a repeat within the same box throws as well. The table keeps plain pointers, so the box must
// outlive it and stay at the same address.
void EntityViewBox::FillDict(std::unordered_map<std::uint16_t, EntityViewBox*>& map) {
  if (!_default) Awake();
  for (std::uint16_t id : _assetIds) {
    if (!map.emplace(id, this).second)
      throw Lumora::ArgumentException("An item with the same key has already been added. Key: " +
                                      GDI::EntityType(id).ToString());
  }
}

// The default variant built by Awake wins over one listed in _variants. Otherwise the first entry
// with the wanted variant is taken, and null means there is none.
const EntityViewBox::Variant* EntityViewBox::FindVariant(ViewVariant variant) const {
  if (variant == ViewVariant::Default && _default) return &*_default;
  for (const Variant& v : _variants) {
    if (v._viewVariant == variant) return &v;
  }
  return nullptr;
}

// Prepares the box if needed, so it also works before Awake. A missing variant throws, whereas an
// id unknown to this box gives an empty reference that callers test with IsNone.
const AssetRef& EntityViewBox::GetEntityAssetReference(GDI::EntityType id, ViewVariant variant) {
  InitMapping();
  if (!_default) Awake();
  const Variant* found = FindVariant(variant);
  if (found == nullptr)
    throw Lumora::InvalidOperationException("[EntityViewBox] - GetEntityAssetReference: no variant " +
                                            std::to_string(static_cast<int>(variant)) + " for " + IdText(id));
  return found->GetAssetRef(_idMapping, id);
}

// [SECTION] ItemViews

void ItemViews::Awake() {
  WakeUp();
}

void ItemViews::WakeUp() {
  Init();  // the fallback weapon defaults first
}

// May be called repeatedly: each part checks whether its work is already done. FindBox gets here
// through WakeUp whenever the table is still empty.
void ItemViews::Init() {
  // A fallback weapon that is already set is kept.
  if (_fallbackWeapon == GDI::EntityType::None) _fallbackWeapon = DefaultFallbackWeapon;
  // _uiInfo holds a plain pointer, so _playerIcons has to keep the icons alive. Icons that _uiInfo
  // already has are not replaced.
  if (_uiInfo._playerIcons == nullptr && !_playerIconSprites.empty()) {
    _playerIcons = std::make_shared<GDI::PlayerIcons>();
    _playerIcons->Sprites = _playerIconSprites;
    _uiInfo._playerIcons = _playerIcons.get();
  }
  // Filling a second time would throw, since each id would already be in the table.
  if (!_boxesDict.empty()) return;
  Debug::Log(Modules::Battle, "[ItemViews] - Init: Fill Views Ids");
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  // Just one of the two tool boxes goes into the table, and without game info it is
  // _weaponToolsBox. The choice is made at the fill, so a later change of the switch has no effect
  // on a filled table.
  const bool arsenal20 = info != nullptr && GDI::Arsenal20Enabled(*info);
  for (EntityViewBox* box :
       {&_heroesBox, &_targetsBox, &_consumableBox, &_weaponScopesBox, &_weaponBipodsBox,
        &_weaponSuppressorsBox, &_wearBox, arsenal20 ? &_weaponToolsBox_2_0 : &_weaponToolsBox}) {
    box->FillDict(_boxesDict);
  }
  Debug::Log(Modules::Battle, StringFormat("[{0}] - {1}: Done {2}", "ItemViews", "Init", _boxesDict.size()));
}

// Tables supplied through _uiInfo come first; otherwise the built-in ones are created on the first
// request and kept. The caller gets a borrowed pointer and must not delete it.
GDI::LocalizationInfo* ItemViews::Localization() {
  if (_uiInfo._localization != nullptr) return _uiInfo._localization;
  if (_builtInTables == nullptr) _builtInTables = GDI::LocalizationInfo::CreateBuiltIn();
  return _builtInTables.get();
}

// Fills the table on first use and returns null for an unknown id. The two download methods pass
// false for logMissing, because to them an unknown id simply means nothing to load.
EntityViewBox* ItemViews::FindBox(GDI::EntityType id, bool logMissing) {
  if (_boxesDict.empty()) WakeUp();
  const auto found = _boxesDict.find(id.RawUid());
  if (found != _boxesDict.end()) return found->second;
  if (logMissing) {
    Debug::LogError(Modules::Battle,
                    StringFormat("[ItemViews] - Get: Can not find addressable EntityView for: {0}({1})",
                                 id.ToString(), id.RawUid()));
  }
  return nullptr;
}

Platform::Task<Platform::GameObject*> ItemViews::GetEntityView(GDI::EntityType id,
                                                               Platform::Transform* parent, bool enable,
                                                               ViewVariant variant) {
  // The parent may go while the template loads (its view is destroyed at a battle's end): no copy then.
  const Platform::ObjectRef<Platform::Transform> parentRef(parent);
  Platform::Task<Platform::GameObject*> load = GetEntityViewTemplate<Platform::GameObject>(id, variant);
  Platform::GameObject* source = co_await load;
  if (source == nullptr) co_return nullptr;
  // A null parent is a valid request for a copy without one, so the load is dropped only if a
  // parent was given and has since been destroyed.
  if (parent != nullptr && !parentRef) co_return nullptr;
  const bool wasActive = source->activeSelf();
  // The template is switched off while it is copied, so the copy starts inactive and its
  // components do not wake before the caller is ready. The template then gets its former state
  // back, and the copy is switched on only if asked for.
  source->SetActive(false);
  Platform::GameObject* copy = Platform::Instantiate(*source, parent);
  source->SetActive(wasActive);
  if (enable) copy->SetActive(true);
  co_return copy;
}

Platform::Task<MobView*> ItemViews::GetMobView(GDI::EntityType mobId, ViewVariant variant,
                                               GDI::Entities::MobViewSkinData skin) {
  // The catalogue may go (its battle ends) while a template loads: nothing of it is touched then.
  const Platform::ObjectRef<ItemViews> self(this);
  // Asked for inactive, so that the skin can be put on before the character is seen.
  Platform::Task<MobView*> made = GetEntityViewOf<MobView>(mobId, nullptr, false, variant);
  MobView* view = co_await made;
  if (view == nullptr) co_return nullptr;
  Platform::ObjectRef<MobView> handle(view);
  // The skin step below passes this catalogue on, so it must still exist. The new view has no
  // parent and no other holder yet, so it is destroyed here.
  if (!self) {
    Platform::Destroy(view->gameObject());
    co_return nullptr;
  }
  // A character without this component simply keeps the look of its template.
  if (auto* dress = view->gameObject()->GetComponent<MobViewSkin>()) {
    Platform::Task<void> dressed = dress->ApplySkinData(skin, this);
    co_await dressed;
    // The character may have been destroyed while its skin was loading, so the pointer is fetched
    // again instead of reusing the old one.
    view = handle.Get();
    if (view == nullptr) co_return nullptr;
  }
  MobView::SetSiblingForNewMobView(*view);
  view->SetVariant(variant);
  co_return view;
}

// Builds the dressed character first, then the weapon, then joins them. Until PutItemInHandRoot
// both are loose objects in the scene, so an early exit in between has to destroy whatever still
// exists.
Platform::Task<MobView*> ItemViews::GetMobView(GDI::EntityType mobId, GDI::WeaponItem weapon,
                                               ViewVariant variant, GDI::Entities::MobViewSkinData skin) {
  const Platform::ObjectRef<ItemViews> self(this);
  Platform::Task<MobView*> character = GetMobView(mobId, variant, skin);
  MobView* view = co_await character;
  if (view == nullptr) co_return nullptr;
  Platform::ObjectRef<MobView> handle(view);
  if (!self) {
    Platform::Destroy(view->gameObject());
    co_return nullptr;
  }
  Platform::Task<ShootEntityViewCommon*> made = GetItemInHandView(weapon);
  ShootEntityViewCommon* weaponView = co_await made;
  if (weaponView != nullptr && !self) {
    // The catalogue went while the weapon was assembled: its skin data went with it.
    Platform::Destroy(weaponView->gameObject());
    // The character may have gone during the same wait, so it is reached through its handle and
    // not through `view`.
    if (MobView* alive = handle.Get()) Platform::Destroy(alive->gameObject());
    co_return nullptr;
  }
  // GetItemInHandView has its own fallback for a weapon without a view, so null is not tried again
  // here.
  if (weaponView == nullptr) {
    // An inactive character without a weapon would stay in the scene for good.
    if (MobView* alive = handle.Get()) Platform::Destroy(alive->gameObject());
    throw Lumora::InvalidOperationException("[ItemViews] - GetMobView: no weapon view for " +
                                            IdText(weapon.Type()));
  }
  // The weapon wears the character's skin before it is put in the hand; a failed skin load leaves
  // neither view behind.
  Platform::ObjectRef<ShootEntityViewCommon> weaponHandle(weaponView);
  // A failed skin load removes both views and passes the error on, so the caller sees the real
  // cause and not just a null result.
  try {
    Platform::Task<void> dressed = weaponView->ApplySkinDataAsync(skin, this);
    co_await dressed;
  } catch (...) {
    if (ShootEntityViewCommon* held = weaponHandle.Get()) Platform::Destroy(held->gameObject());
    if (MobView* character = handle.Get()) Platform::Destroy(character->gameObject());
    throw;
  }
  // Either view can disappear while the skin loads. A character without its weapon, or a weapon
  // without its character, is of no use to the caller, so the survivor is destroyed too.
  MobView* alive = handle.Get();
  ShootEntityViewCommon* held = weaponHandle.Get();
  if (alive == nullptr || held == nullptr) {
    if (held != nullptr) Platform::Destroy(held->gameObject());
    if (alive != nullptr) Platform::Destroy(alive->gameObject());
    co_return nullptr;
  }
  alive->PutItemInHandRoot(held);
  co_return alive;
}

// Narrows the result to firearms. Something else, such as a grenade, is logged, handed back
// through Assets and answered with null.
Platform::Task<ShootEntityView*> ItemViews::GetWeaponView(GDI::WeaponItem weapon) {
  Platform::Task<ShootEntityViewCommon*> made = GetItemInHandView(weapon);
  ShootEntityViewCommon* view = co_await made;
  if (view == nullptr) co_return nullptr;
  if (auto* firearm = dynamic_cast<ShootEntityView*>(view)) co_return firearm;
  Debug::LogError(Modules::Battle,
                  "[ItemViews] - GetWeaponView: " + IdText(weapon.Type()) + " is not a firearm");
  Assets::PutItemViewOf(*view);
  co_return nullptr;
}

// Ends in one of three ways: a load that throws is logged and gives null, a load without a view
// tries the fallback weapon, and a loaded view is fitted with its data. Firearms go through
// AssembleWeapon for their modules.
Platform::Task<ShootEntityViewCommon*> ItemViews::GetItemInHandView(GDI::WeaponItem weapon) {
  const Platform::ObjectRef<ItemViews> self(this);
  ShootEntityViewCommon* view = nullptr;
  try {
    Platform::Task<ShootEntityViewCommon*> made =
        GetEntityViewOf<ShootEntityViewCommon>(weapon.Type(), nullptr, true, ViewVariant::Default);
    view = co_await made;
  } catch (const std::exception& e) {
    Debug::LogError(Modules::Battle,
                    "[ItemViews] - GetWeaponView: " + IdText(weapon.Type()) + ": " + e.what());
    co_return nullptr;
  }
  // Checked before _fallbackWeapon is read below, as that is a member of the catalogue.
  if (!self) {
    if (view != nullptr) Platform::Destroy(view->gameObject());
    co_return nullptr;
  }
  if (view == nullptr) {
    // Ends the recursion: if the fallback has no view either, null is returned, so there is at
    // most one extra call.
    if (weapon.Type() == _fallbackWeapon) {
      Debug::LogError(
          Modules::Battle,
          StringFormat("[ItemViews] - GetWeaponView: Can't load weapon view for {0}, it is fallback "
                       "weapon return null ",
                       weapon.Type().ToString()));
      co_return nullptr;
    }
    Debug::Log(Modules::Battle, LogType::Warning,
               StringFormat("ItemsViews-GetMobView: Can't load weapon view for {0}, fallback for {1}",
                            weapon.Type().ToString(), _fallbackWeapon.ToString()));
    // The fallback is a fresh item, so the module levels of the wanted weapon do not carry over to
    // it.
    Platform::Task<ShootEntityViewCommon*> fallback =
        GetItemInHandView(GDI::WeaponItem(_fallbackWeapon, false));
    ShootEntityViewCommon* replacement = co_await fallback;
    co_return replacement;
  }
  auto* firearm = dynamic_cast<ShootEntityView*>(view);
  if (firearm == nullptr) {
    view->SetWeaponData(weapon.Data());  // a grenade carries no module views
    co_return view;
  }
  // A failed assembly gives null here and does not lead to the fallback weapon.
  Platform::Task<ShootEntityView*> assembled = AssembleWeapon(weapon, firearm);
  ShootEntityView* result = co_await assembled;
  co_return result;
}

// Takes over the bare weapon view and returns it complete, or destroys it and returns null.
// Modules are created directly under the weapon's joints, so they are part of it from the start.
Platform::Task<ShootEntityView*> ItemViews::AssembleWeapon(GDI::WeaponItem weapon, ShootEntityView* view) {
  const Platform::ObjectRef<ItemViews> self(this);
  Platform::ObjectRef<ShootEntityView> handle(view);
  try {
    const auto* info = weapon.Type().TypedInfo<GDI::ShootTypeInfo>();
    if (info == nullptr) throw Lumora::InvalidOperationException("no weapon design data");
    const GDI::WeaponData data = weapon.Data();
    ScopeView* scope = nullptr;
    // The level picks an entry of the upgrade table, and that entry's element picks the view. If
    // the entry for the scope level has element 3, the view is 0x9103. Element 0 means that no
    // module is fitted, and the load is skipped.
    if (const std::uint8_t e = ModuleElement(info->ScopeUpgrades, data.ScopeLevel()); e != 0) {
      Platform::Task<ScopeView*> made = GetEntityViewOf<ScopeView>(
          GDI::EntityTypes::Make(0x9100u + e), view->ScopeJoint(), true, ViewVariant::Default);
      scope = co_await made;
      if (scope == nullptr) throw Lumora::InvalidOperationException("no scope view " + std::to_string(e));
    }
    // The weapon is tested first, because its joints are read next, and then the catalogue,
    // because the next load runs through it. If the weapon is already gone, there is nothing to
    // destroy.
    if (!handle.IsAlive()) co_return nullptr;
    if (!self) {
      Platform::Destroy(view->gameObject());  // the catalogue went with its battle
      co_return nullptr;
    }
    const std::pair<const std::vector<GDI::EntityType>*, std::uint8_t> parts[] = {
        {&info->SuppressorUpgrades, data.BarrelLevel()}, {&info->MagazinesUpgrades, data.MagazineLevel()}};
    // Matches `parts` by position: index 0 is the suppressor, chosen by the barrel level, and
    // index 1 the magazine. A magazine of element 2 becomes 0x9402, shown in the error text as
    // 37890.
    const unsigned bases[] = {0x9900u, 0x9400u};
    for (int i = 0; i < 2; ++i) {
      const std::uint8_t e = ModuleElement(*parts[i].first, parts[i].second);
      if (e == 0) continue;
      Platform::Transform* joint = i == 0 ? view->SuppressorJoint() : view->MagazineJoint();
      Platform::Task<Platform::GameObject*> made =
          GetEntityView(GDI::EntityTypes::Make(bases[i] + e), joint, true, ViewVariant::Default);
      Platform::GameObject* part = co_await made;
      // Null also comes back when the joint was destroyed during the load. The code after the
      // catch goes through the handle, so it destroys the weapon only if it still exists.
      if (part == nullptr)
        throw Lumora::InvalidOperationException("no module view " + std::to_string(bases[i] + e));
      if (!handle.IsAlive()) co_return nullptr;
      if (!self) {
        Platform::Destroy(view->gameObject());  // the catalogue went with its battle
        co_return nullptr;
      }
    }
    // Set once all modules are in place, and also without a scope, in which case null is passed.
    view->SetScope(scope);
    view->SetWeaponData(data);
    co_return view;
  } catch (const std::exception& e) {
    // Errors in assembly stop here: the caller gets null and the log holds the cause.
    Debug::LogError(Modules::Battle,
                    "[ItemViews] - GetWeaponView: " + IdText(weapon.Type()) + ": " + e.what());
  }
  // A half-assembled weapon is not left in the scene.
  if (ShootEntityView* alive = handle.Get()) Platform::Destroy(alive->gameObject());
  co_return nullptr;
}

// Returns the character if it still exists, else null. If no weapon could be made, the hand is
// left as it was, so a result that is not null does not prove that the switch happened.
Platform::Task<MobView*> ItemViews::SwitchWeapon(MobView* view, GDI::WeaponItem weapon) {
  Platform::ObjectRef<MobView> handle(view);
  Platform::Task<ShootEntityViewCommon*> made = GetItemInHandView(weapon);
  ShootEntityViewCommon* weaponView = co_await made;
  MobView* alive = handle.Get();
  if (weaponView != nullptr) {
    if (alive != nullptr) {
      alive->PutItemInHandRoot(weaponView);
    } else {
      // The character went while the weapon loaded, and nobody else holds the new weapon.
      Platform::Destroy(weaponView->gameObject());
    }
  }
  co_return alive;
}

// An id without a box or without an asset counts as 0 bytes, but a missing variant still throws.
// The progress callback is not used.
Platform::Task<std::int64_t> ItemViews::GetItemViewDownloadSize(GDI::EntityType id, ViewVariant variant,
                                                                Lumora::AssetBundles::ProgressCallback) {
  EntityViewBox* box = FindBox(id, false);
  if (box == nullptr) co_return 0;
  // Copied into the coroutine, so the reference stays valid during the wait even if the box goes
  // away.
  const AssetRef reference = box->GetEntityAssetReference(id, variant);
  if (reference.IsNone()) co_return 0;
  Platform::Task<std::int64_t> size = reference.GetDownloadSize();
  const std::int64_t bytes = co_await size;
  co_return bytes;
}

// Finds the asset in the same way as GetItemViewDownloadSize and ends quietly if there is none,
// without calling the progress callback.
Platform::Task<void> ItemViews::DownloadItemViewDependencies(
    GDI::EntityType id, ViewVariant variant, Lumora::AssetBundles::ProgressCallback progress) {
  EntityViewBox* box = FindBox(id, false);
  if (box == nullptr) co_return;
  const AssetRef reference = box->GetEntityAssetReference(id, variant);
  if (reference.IsNone()) co_return;
  Platform::Task<void> download = reference.DownloadDependencies(std::move(progress));
  co_await download;
}

// The skin's sub-category picks the box and its element picks the entry. Bodies and gloves have
// two boxes each: View1 uses the _fp one and other variants the _tp one. Heads are the same for
// all variants.
SkinMeshAndMatInfoData ItemViews::GetSkinMeshData(GDI::EntityType skinId, ViewVariant variant) const {
  const std::uint8_t element = skinId.Element();
  switch (static_cast<GDI::ESkinCategory>(skinId.SubCategory())) {
    case GDI::ESkinCategory::Body:
      return (variant == ViewVariant::View1 ? _fpBodiesBox : _tpBodiesBox).GetSkinRendererData(element);
    case GDI::ESkinCategory::Heads:
      return _headsBox.GetSkinRendererData(element);
    case GDI::ESkinCategory::Gloves:
      return (variant == ViewVariant::View1 ? _fpGlovesBox : _tpGlovesBox).GetSkinRendererData(element);
    case GDI::ESkinCategory::Weapon:
      throw Lumora::InvalidCastException();  // the weapon box holds textures
    default:
      throw Lumora::ArgumentOutOfRangeException("skinId");
  }
}

// The counterpart of GetSkinMeshData: each accepts the categories the other rejects. A known
// category of the wrong kind is a cast error, an unknown one an argument error.
SkinTextureInfoData ItemViews::GetSkinTextureData(GDI::EntityType skinId) const {
  switch (static_cast<GDI::ESkinCategory>(skinId.SubCategory())) {
    case GDI::ESkinCategory::Weapon:
      return _weaponBox.GetSkinRendererData(skinId.Element());
    case GDI::ESkinCategory::Body:
    case GDI::ESkinCategory::Heads:
    case GDI::ESkinCategory::Gloves:
      throw Lumora::InvalidCastException();  // those boxes hold meshes and materials
    default:
      throw Lumora::ArgumentOutOfRangeException("skinId");
  }
}

// [SECTION] Descriptions

void EntityViewBoxVariant::Describe(Platform::ClassBuilder<EntityViewBoxVariant>& c) {
  c.Name("Korvane.View.Entities.EntityViewBox+Variant")
      .Field("_viewVariant", &EntityViewBoxVariant::_viewVariant)
      .Field("_assets", &EntityViewBoxVariant::_assets);
}

// _default and _idMapping are left out, because Awake and InitMapping derive them from the fields
// listed here.
void EntityViewBox::Describe(Platform::ClassBuilder<EntityViewBox>& c) {
  c.Name("Korvane.View.Entities.EntityViewBox")
      .Field("_assets", &EntityViewBox::_assets)
      .Field("_assetIds", &EntityViewBox::_assetIds)
      .Field("_variants", &EntityViewBox::_variants);
}

void SkinMeshAndMatInfoData::Describe(Platform::ClassBuilder<SkinMeshAndMatInfoData>& c) {
  c.Name("Korvane.View.Entities.SkinMeshAndMatInfoData")
      .Field("Type", &SkinMeshAndMatInfoData::Type)
      .Field("Mesh", &SkinMeshAndMatInfoData::Mesh)
      .Field("Material", &SkinMeshAndMatInfoData::Material);
}

void SkinTextureInfoData::Describe(Platform::ClassBuilder<SkinTextureInfoData>& c) {
  c.Name("Korvane.View.Entities.SkinTextureInfoData")
      .Field("Type", &SkinTextureInfoData::Type)
      .Field("Texture", &SkinTextureInfoData::Texture);
}

// The cast gives the pointer to member this box's own class type; for a list inherited from a base
// class, the plain expression would have the base's type.
void SkinnedMeshEntityViewBox::Describe(Platform::ClassBuilder<SkinnedMeshEntityViewBox>& c) {
  c.Name("Korvane.View.Entities.SkinnedMeshEntityViewBox")
      .Field("_skinsEntityView", static_cast<std::vector<SkinMeshAndMatInfoData> SkinnedMeshEntityViewBox::*>(
                                     &SkinnedMeshEntityViewBox::_skinsEntityView));
}

void SkinTextureEntityViewBox::Describe(Platform::ClassBuilder<SkinTextureEntityViewBox>& c) {
  c.Name("Korvane.View.Entities.SkinTextureEntityViewBox")
      .Field("_skinsEntityView", static_cast<std::vector<SkinTextureInfoData> SkinTextureEntityViewBox::*>(
                                     &SkinTextureEntityViewBox::_skinsEntityView));
}

// The box table, the owned icons and the built-in localization are not listed, as Init and
// Localization create them at run time. Both tool boxes are, although only one of them enters the
// table.
void ItemViews::Describe(Platform::ClassBuilder<ItemViews>& c) {
  c.Name("Korvane.View.Entities.ItemViews")
      .Field("_heroesBox", &ItemViews::_heroesBox)
      .Field("_targetsBox", &ItemViews::_targetsBox)
      .Field("_consumableBox", &ItemViews::_consumableBox)
      .Field("_weaponToolsBox", &ItemViews::_weaponToolsBox)
      .Field("_weaponToolsBox_2_0", &ItemViews::_weaponToolsBox_2_0)
      .Field("_weaponScopesBox", &ItemViews::_weaponScopesBox)
      .Field("_weaponBipodsBox", &ItemViews::_weaponBipodsBox)
      .Field("_weaponSuppressorsBox", &ItemViews::_weaponSuppressorsBox)
      .Field("_wearBox", &ItemViews::_wearBox)
      .Field("_tpBodiesBox", &ItemViews::_tpBodiesBox)
      .Field("_fpBodiesBox", &ItemViews::_fpBodiesBox)
      .Field("_tpGlovesBox", &ItemViews::_tpGlovesBox)
      .Field("_fpGlovesBox", &ItemViews::_fpGlovesBox)
      .Field("_headsBox", &ItemViews::_headsBox)
      .Field("_weaponBox", &ItemViews::_weaponBox)
      .Field("_uiInfo", &ItemViews::_uiInfo)
      .Field("_fallbackWeapon", &ItemViews::_fallbackWeapon)
      .Field("_playerIconSprites", &ItemViews::_playerIconSprites);
}

}  // namespace Korvane::View::Entities
